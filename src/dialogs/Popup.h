#pragma once
// Popup: the base of every modal dialog.
//
// Showing: the popup dims the screen behind it with its mask, slides in,
// and until its slide-out has ended everything under the parent it was
// shown on hears no touch and no key (the parent's listeners are paused,
// so a popup over a popup leaves the screen deaf until both have closed).
// Its own listeners sit at its place in the scene graph: its controls hear
// a touch first; a touch no control takes reaches the popup, which swallows
// it or, with closeOnTouchOutside, closes. Every released key stops at the
// popup; a back key (back, escape, backspace) closes it when closeOnBackKey
// is set.
//
// Closing: the slide-out, then one step that resumes the screen beneath,
// detaches the popup and calls onClose(). However often close() is called
// (from a second button, the back key, or from inside onClose) that step
// runs once. The popup is held across its close step, so onClose() and the
// listeners it calls may use it although detaching dropped the last other
// reference.
//
// Sections: creation · show and close · slide · closing buttons · hooks.
//
// The dialog pattern: a dialog calls initWithMask(true, POPUP_MASK_COLOR)
// from its own init, looks its nodes up, installs its buttons with
// addClosingButton (or Util::doButtonClick for buttons that stay), and calls
// onLanguageChanged() once. A dialog that also derives from ILocalized is
// registered with Localization from initWithMask to its destruction.

#include <functional>

#include "engine/Geometry.h"
#include "engine/Input.h"
#include "engine/Ref.h"
#include "engine/Scene.h"

namespace engine {
class FiniteTimeAction;
class Widget;
}  // namespace engine

class ILocalized;

// Black at alpha 180: the mask of every dialog of the game.
inline constexpr engine::Color4B POPUP_MASK_COLOR{0, 0, 0, 180};

class Popup : public engine::Layer {
public:
    // Where the popup slides in from (and out to).
    enum class Slide {
        FROM_ABOVE,  // starts at (0, H), moves (0, -H); out (0, +H). The default.
        FROM_BELOW,  // starts at (0, -H), moves (0, +H); out (0, -H).
        FROM_RIGHT,  // starts at (W, 0), moves (-W, 0); out (+W, 0).
    };
    static constexpr float SLIDE_DURATION = 0.15f;
    static constexpr int MASK_Z_ORDER = -10000;

    // Creation
    // A popup with the mask shown or hidden; null when init fails.
    static Popup* createWithMask(bool maskVisible, engine::Color4B maskColor);
    // A popup whose mask exists but is hidden.
    static Popup* create();
    // Initialises the layer and builds the mask: a colour layer of the
    // visible size W x H, scaled by 4 about its centre so that it spans
    // (-W, -H) to (3W, 3H) from the popup's origin and still covers the
    // screen while the popup stands a screen away during its slide.
    bool initWithMask(bool maskVisible, engine::Color4B maskColor);
    Popup() = default;
    ~Popup() override;

    // Show and close
    // Puts the popup on parent at zOrder: onBeforeShow(), pauses the
    // listeners of parent's whole subtree, adds the popup, and runs action
    // (null: getDefaultShowAction(), or an instant show when that is null
    // too) followed by onShow(). A null parent, or a popup that already has
    // a parent, is refused with a logged line.
    void show(engine::Node* parent, int zOrder, engine::FiniteTimeAction* action = nullptr);
    // Runs action (null: getDefaultCloseAction(), or an instant hide), then
    // resumes the screen beneath, detaches and calls onClose(). Only the
    // first call counts; a popup that is not shown ignores it. A show
    // animation still playing is stopped (its onShow() is not called).
    void close(engine::FiniteTimeAction* action = nullptr);
    // close() has been called (or a closing button was pressed).
    bool isClosing() const { return _closing || _closePressed; }

    // Slide
    void setSlide(Slide slide) { _slide = slide; }
    Slide getSlide() const { return _slide; }
    // The start position and the two moves of a slide, for W x H = the
    // visible size.
    static engine::Vec2 slideStart(Slide slide);
    static engine::Vec2 slideInMove(Slide slide);

    // Closing buttons
    // The click handler of a button that closes the dialog: SE_BUTTON, the
    // press effect on the button, then close() and then action (the listener
    // the creator installed; empty for a plain close button). It acts for
    // the first press only: later presses on this or any other closing
    // button of the dialog, and presses after close() has begun, do nothing,
    // and the back key and a tap outside no longer close the popup meanwhile.
    // action runs right after the slide-out has started; onCloseListener
    // runs when it has ended. A null button does nothing.
    //
    // A press for which holdOpen (when given) returns true is the dialog's
    // own business (a price the player cannot pay): nothing closes, and the
    // button still counts as a closing button for later presses.
    void addClosingButton(engine::Widget* button, std::function<void()> action = {},
                          std::function<bool()> holdOpen = {});

    // Hooks
    // Default: calls onShowListener when set.
    virtual void onShow();
    // Default: calls onCloseListener when set.
    virtual void onClose();
    // Default: puts the popup at the start of its slide.
    virtual void onBeforeShow();
    // Defaults: the slide in and out, 0.15 s, bounce-in and bounce-out.
    virtual engine::FiniteTimeAction* getDefaultShowAction();
    virtual engine::FiniteTimeAction* getDefaultCloseAction();
    // Input that no control of the popup took.
    virtual void onKeyReleased(engine::KeyCode key, engine::Event* event);
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    // Registers the popup's own key and touch listeners (once).
    void onEnterTransitionDidFinish() override;

    engine::Node* maskLayer = nullptr;  // a child
    bool closeOnBackKey = false;
    bool closeOnTouchOutside = false;
    std::function<void()> onShowListener;
    std::function<void()> onCloseListener;

    static constexpr int SHOW_ACTION_TAG = 0x504f5053;
    static constexpr int CLOSE_ACTION_TAG = 0x504f5043;

private:
    void finishClose();

    engine::WeakRef<engine::Node> _pausedParent;  // the screen made deaf by show()
    ILocalized* _localized = nullptr;             // registered with Localization
    Slide _slide = Slide::FROM_ABOVE;
    bool _listening = false;
    bool _closing = false;
    bool _closePressed = false;
    bool _closed = false;
};
