/*
 * Runs the life of a modal dialog: initialisation with a mask, the slide in, input while it is
 * open, and a closing that happens once. show() pauses the parent's listeners and finishClose()
 * resumes them, so each way of closing has to end in finishClose() or the screen beneath stays
 * deaf. Three flags mark the way out: _closePressed from the accepted press of a closing button,
 * _closing from close(), and _closed from the final step. Subclasses change the look through the
 * hooks for the actions and the start position.
 */
#include "dialogs/Popup.h"

#include <utility>

#include "dialogs/Util.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Ease.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"
#include "engine/Widget.h"
#include "meta/ILocalized.h"
#include "meta/Localization.h"
#include "meta/SoundManager.h"

namespace {

engine::EventDispatcher* dispatcher() {
    return engine::Director::getInstance()->getEventDispatcher();
}

}  // namespace

// Creation

Popup* Popup::createWithMask(bool maskVisible, engine::Color4B maskColor) {
    // A new object starts with a reference of its own: a failed init gives it back at once, a
    // successful one hands it to the autorelease pool. The caller must therefore show or retain
    // the popup to keep it.
    auto* popup = new Popup();
    if (!popup->initWithMask(maskVisible, maskColor)) {
        popup->release();
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

Popup* Popup::create() {
    return createWithMask(false, POPUP_MASK_COLOR);
}

bool Popup::initWithMask(bool maskVisible, engine::Color4B maskColor) {
    if (!engine::Layer::init()) return false;
    // Dialogs open over a paused screen (the pause, quit and out-of-moves
    // dialogs over the paused level) and must still slide and listen.
    setKeepRunning(true);
    // The object is whole by now (a base constructor could not see the
    // dialog's ILocalized part), and nothing can change the language between
    // its construction and here.
    if (_localized == nullptr) {
        _localized = dynamic_cast<ILocalized*>(this);
        if (_localized) Localization::getInstance()->registerLocalized(_localized);
    }
    if (maskLayer == nullptr) {
        engine::Size size = engine::Director::getInstance()->getVisibleSize();
        engine::LayerColor* mask = engine::LayerColor::create(maskColor, size.width, size.height);
        mask->setAnchorPoint({0.5f, 0.5f});
        mask->setPosition(size.width / 2.0f, size.height / 2.0f);
        mask->setScale(4.0f);
        addChild(mask, MASK_Z_ORDER);
        maskLayer = mask;
    }
    maskLayer->setVisible(maskVisible);
    return true;
}

Popup::~Popup() {
    // Only the pointer is handed over: the ILocalized part is already gone.
    if (_localized) {
        // peekInstance() may give null, and then there is no table left to unregister from.
        if (Localization* table = Localization::peekInstance())
            table->unregisterLocalized(_localized);
    }
}

// Show and close

void Popup::show(engine::Node* parent, int zOrder, engine::FiniteTimeAction* action) {
    if (parent == nullptr || getParent() != nullptr) {
        engine::logWarning("Popup::show: %s", parent ? "the popup is already shown" : "no parent");
        return;
    }
    // The hook runs before the popup is in the scene, so the first frame already finds it at the
    // start of its slide.
    onBeforeShow();
    if (action == nullptr) action = getDefaultShowAction();
    // An overridden hook may return null; an instant action then stands in, so onShow() still
    // follows in the sequence.
    if (action == nullptr) action = engine::Show::create();
    // Paused before the popup joins the parent, so its own listeners and
    // those of its controls stay awake.
    dispatcher()->pauseEventListenersForTarget(parent, true);
    // Remembered for finishClose(), which must resume the same node that was paused here. The
    // reference is weak because the parent may be gone by then.
    _pausedParent = parent;
    parent->addChild(this, zOrder);
    engine::Action* sequence =
        engine::Sequence::create({action, engine::CallFunc::create([this] { onShow(); })});
    if (sequence) {
        sequence->setTag(SHOW_ACTION_TAG);
        runAction(sequence);
    }
}

void Popup::close(engine::FiniteTimeAction* action) {
    if (_closing || getParent() == nullptr) return;
    _closing = true;
    // A show sequence left running would move the popup against the slide-out and could call
    // onShow() on a closing dialog.
    stopActionByTag(SHOW_ACTION_TAG);
    if (action == nullptr) action = getDefaultCloseAction();
    if (action == nullptr) action = engine::Hide::create();
    engine::Action* sequence =
        engine::Sequence::create({action, engine::CallFunc::create([this] { finishClose(); })});
    if (sequence) {
        sequence->setTag(CLOSE_ACTION_TAG);
        runAction(sequence);
    } else {
        // Without a sequence nothing would call finishClose() later, and the parent's listeners
        // would stay paused.
        finishClose();
    }
}

void Popup::finishClose() {
    if (_closed) return;
    _closed = true;
    // Detaching drops the parent's reference, which may be the last one
    // apart from this.
    engine::RefPtr<Popup> keep(this);
    // Resumed before onClose() runs, so a listener that opens another popup on the same parent
    // pauses it anew and is not undone by this step.
    if (engine::Node* parent = _pausedParent.get())
        dispatcher()->resumeEventListenersForTarget(parent, true);
    _pausedParent.reset();
    removeFromParent(true);
    onClose();
}

// Slide

engine::Vec2 Popup::slideStart(Slide slide) {
    // For a visible size of 640 x 960, FROM_BELOW starts at (0, -960); slideInMove() negates that
    // to (0, 960), which ends at the origin, and the default close action negates it again.
    engine::Size size = engine::Director::getInstance()->getVisibleSize();
    switch (slide) {
        case Slide::FROM_BELOW:
            return {0.0f, -size.height};
        case Slide::FROM_RIGHT:
            return {size.width, 0.0f};
        case Slide::FROM_ABOVE:
            break;
    }
    return {0.0f, size.height};
}

engine::Vec2 Popup::slideInMove(Slide slide) {
    return -slideStart(slide);
}

// Closing buttons

void Popup::addClosingButton(engine::Widget* button, std::function<void()> action,
                             std::function<bool()> holdOpen) {
    if (button == nullptr) return;
    // Weak, because the button's handler and the press effect may outlive the popup; a strong
    // reference held by its own button would keep the popup alive.
    engine::WeakRef<Popup> self(this);
    button->addClickEventListener(
        [self, action = std::move(action), holdOpen = std::move(holdOpen)](engine::Ref* sender) {
            Popup* popup = self.get();
            if (popup == nullptr || popup->isClosing()) return;
            // Asked before _closePressed is set, so a refused press leaves the buttons, the back
            // key and the tap outside working. It also comes before the sound, so holdOpen has to
            // play its own if it wants one.
            if (holdOpen && holdOpen()) return;
            // Set before the press effect starts, as close() comes only in the effect's callback;
            // until then this flag alone stops a second press, the back key or a tap outside.
            popup->_closePressed = true;
            SoundManager::playEffectSound(SoundManager::SE_BUTTON);
            Util::doButtonClick(dynamic_cast<engine::Node*>(sender), [self, action] {
                // Tests _closing and not isClosing(): this very press has set _closePressed, so
                // isClosing() would be true here and the dialog would never close.
                Popup* popup = self.get();
                // Closed meanwhile by code: the press no longer decides anything.
                if (popup == nullptr || popup->_closing) return;
                // Held: the listener may drop the popup's last reference.
                engine::RefPtr<Popup> keep(popup);
                // close() comes first, so action finds the popup already closing and cannot start
                // a second closing from inside.
                popup->close(nullptr);
                if (action) action();
            });
        });
}

// Hooks

void Popup::onShow() {
    if (onShowListener) onShowListener();
}

void Popup::onClose() {
    if (onCloseListener) onCloseListener();
}

void Popup::onBeforeShow() {
    // A subclass that replaces this hook without calling it must set the position itself, or the
    // default show action will carry the popup from the origin off the screen.
    setPosition(slideStart(_slide));
}

engine::FiniteTimeAction* Popup::getDefaultShowAction() {
    return engine::Ease::create(engine::MoveBy::create(SLIDE_DURATION, slideInMove(_slide)),
                                engine::TweenType::BOUNCE_IN);
}

engine::FiniteTimeAction* Popup::getDefaultCloseAction() {
    // The move is relative to where the popup stands. Closed halfway through a slide from below,
    // at y = -480 of a 960 high screen, it ends at -1440, still out of sight.
    return engine::Ease::create(engine::MoveBy::create(SLIDE_DURATION, -slideInMove(_slide)),
                                engine::TweenType::BOUNCE_OUT);
}

void Popup::onKeyReleased(engine::KeyCode key, engine::Event* event) {
    if (closeOnBackKey && engine::isBackKey(key) && !_closePressed) close(nullptr);
    // Stopped whether or not the key closed the popup, so a back key that is refused here does not
    // act on something behind the dialog.
    event->stopPropagation();
}

bool Popup::onTouchBegan(engine::Touch* /*touch*/, engine::Event* /*event*/) {
    if (closeOnTouchOutside && !_closePressed) {
        close(nullptr);
        return false;
    }
    // Claims the touch, which the swallowing listener then keeps from whatever lies behind. This
    // also holds for a tap outside while a button's press effect is running.
    return true;
}

void Popup::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    // The node may enter a scene more than once; a second pair of listeners would handle each key
    // and touch twice.
    if (_listening) return;
    _listening = true;
    engine::KeyListener* keys = engine::KeyListener::create();
    // Presses are stopped as well as releases, so nothing behind the popup sees a key go down
    // without seeing it come up.
    keys->onKeyPressed = [](engine::KeyCode, engine::Event* event) { event->stopPropagation(); };
    keys->onKeyReleased = [this](engine::KeyCode key, engine::Event* event) {
        onKeyReleased(key, event);
    };
    dispatcher()->addEventListener(keys, this);
    engine::TouchListener* touches = engine::TouchListener::create();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) {
        return onTouchBegan(touch, event);
    };
    dispatcher()->addEventListener(touches, this);
}
