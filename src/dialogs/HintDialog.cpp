/*
 * Shows one text, looked up by the key given at creation, and on request animates a hand over the
 * board. Creation finds the scene's nodes and hides the hand; a later pointAtSwap uses those nodes
 * to move the panel aside and start the hand's loop. The key is kept, so the text can be looked up
 * again whenever the language changes.
 */
#include "dialogs/HintDialog.h"

#include "engine/Actions.h"
#include "engine/Ease.h"
#include "engine/Node.h"
#include "meta/Localization.h"

// ---------------------------------------------------------------------------
// Creation

HintDialog* HintDialog::create(const std::string& textKey) {
    auto* dialog = new HintDialog();
    if (!dialog->initWithTextKey(textKey)) {
        dialog->release();
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

bool HintDialog::initWithTextKey(const std::string& textKey) {
    if (!initWithScene(SCENE_FILE, true)) return false;
    // Stored before onLanguageChanged runs below, which looks the text up by this key.
    _textKey = textKey;
    if (maskLayer) maskLayer->setOpacity(MASK_ALPHA);
    // Whatever the player touches, the hint is read: it goes.
    closeOnTouchOutside = true;
    _panel = seek("panel");
    _text = seek("lbl_text");
    _tap = seek("lbl_tap");
    _hand = seek("hand");
    setShown(_hand, false);
    onLanguageChanged();
    return true;
}

void HintDialog::onLanguageChanged() {
    Localization* texts = Localization::getInstance();
    setLabelText(_text, texts->getString(_textKey));
    setLabelText(_tap, texts->getString("HintTapToGo"));
}

// ---------------------------------------------------------------------------
// The hand

void HintDialog::pointAtSwap(engine::Vec2 from, engine::Vec2 to) {
    // Recorded before the check for a hand, so isPointing and the two points answer even when the
    // scene has no hand node.
    _from = from;
    _to = to;
    _pointing = true;
    // The panel must not hide the cells the hand works on.
    if (_panel && (from.y > BOARD_MIDDLE_Y || to.y > BOARD_MIDDLE_Y))
        _panel->setPosition(engine::Vec2(_panel->getPosition().x, PANEL_LOW_Y));
    if (!_hand) return;
    _hand->setVisible(true);
    // A second call replaces the running loop; without this, two loops would move the hand at
    // once.
    _hand->stopAllActionsByTag(HAND_ACTION_TAG);
    _hand->setPosition(from);
    auto slide = [](engine::Vec2 target) {
        return engine::Ease::create(engine::MoveTo::create(HAND_SLIDE, target),
                                    engine::TweenType::SINE_IN_OUT);
    };
    // One round lasts 0.35 + 0.6 + 0.35 + 0.6 = 1.9 s and ends at `from`, where it began, so the
    // repeat has no jump.
    auto* once = engine::Sequence::create({engine::DelayTime::create(HAND_REST), slide(to),
                                           engine::DelayTime::create(HAND_REST), slide(from)});
    engine::Action* loop = engine::RepeatForever::create(once);
    loop->setTag(HAND_ACTION_TAG);
    _hand->runAction(loop);
}
