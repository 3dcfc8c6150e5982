#pragma once
// HintDialog: a first-time hint over the paused board: a speech panel with
// one line of text from the string table and "Tap to continue", and, for a
// lesson that a move teaches, a hand that slides from one cell to its
// neighbour and back, over and over. A tap anywhere (or the back key)
// closes it.
//
// The mask is lighter than a dialog's: the board stays readable under the
// hand. The panel keeps clear of the hand: it stands in the upper part of
// the board unless the hand works there, then in the lower part.
//
// Sections: creation · the hand · lookup.

#include <string>

#include "dialogs/SceneDialog.h"
#include "engine/Geometry.h"

class HintDialog : public SceneDialog {
public:
    static constexpr const char* SCENE_FILE = "scene/HintDlg.csb";
    // Black at this alpha over the board.
    static constexpr unsigned char MASK_ALPHA = 90;
    // One way of the hand's slide, and its rest at either end.
    static constexpr float HAND_SLIDE = 0.6f;
    static constexpr float HAND_REST = 0.35f;
    static constexpr int HAND_ACTION_TAG = 0x48414e44;
    // The panel's centre when the hand works in the upper half of the board
    // (design units; the scene file has the other place).
    static constexpr float PANEL_LOW_Y = 420.0f;
    static constexpr float BOARD_MIDDLE_Y = 635.0f;

    // Creation
    // A hint showing the text of textKey; null when the layer fails (a
    // missing scene file still gives a dialog that shows and closes).
    static HintDialog* create(const std::string& textKey);
    bool initWithTextKey(const std::string& textKey);
    const std::string& getTextKey() const { return _textKey; }

    // The hand
    // Loops the hand from `from` to `to` and back; both are points of the
    // parent the dialog is shown on (it rests at that parent's origin). The
    // hand's fingertip is its anchor. Without a call the hand stays hidden.
    void pointAtSwap(engine::Vec2 from, engine::Vec2 to);
    bool isPointing() const { return _pointing; }
    engine::Vec2 getSwapFrom() const { return _from; }
    engine::Vec2 getSwapTo() const { return _to; }

    // Lookup
    engine::Node* getHand() const { return _hand; }
    engine::Node* getPanel() const { return _panel; }
    engine::Node* getTextLabel() const { return _text; }

    void onLanguageChanged() override;

private:
    std::string _textKey;
    engine::Node* _hand = nullptr;
    engine::Node* _panel = nullptr;
    engine::Node* _text = nullptr;
    engine::Node* _tap = nullptr;
    engine::Vec2 _from;
    engine::Vec2 _to;
    bool _pointing = false;
};
