/*
 * Binds one level node's button, label and star, and redraws them for whatever level the node is
 * given. create() finds and scales the parts once. setLevel() may then run again and again on the
 * same node, so it first clears what the previous level left behind and then reads GameData to
 * choose between the locked, open and top look.
 */
#include "meta/LevelButton.h"

#include <cstdio>

#include "dialogs/SceneDialog.h"
#include "engine/Actions.h"
#include "engine/Sprite.h"
#include "engine/Widgets.h"
#include "level/LevelManager.h"
#include "meta/GameData.h"

std::unique_ptr<LevelButton> LevelButton::create(engine::Node* levelNode, float containerScale) {
    if (!levelNode) return nullptr;
    auto* button = levelNode->getChildByName<engine::Button>("button");
    if (!button) return nullptr;
    std::unique_ptr<LevelButton> made(new LevelButton());
    made->_node = levelNode;
    made->_button = button;
    made->_label = levelNode->getChildByName("label");
    made->_star = levelNode->getChildByName<engine::Sprite>("star");
    for (engine::Node* part : {static_cast<engine::Node*>(button), made->_label,
                               static_cast<engine::Node*>(made->_star)}) {
        if (part)
            part->setScale(part->getScaleX() * containerScale, part->getScaleY() * containerScale);
    }
    // Read after the loop, so it includes containerScale: 0.8 in a container at 0.5 rests at 0.4.
    made->baseScale = button->getScaleX();
    return made;
}

void LevelButton::setLevel(int level) {
    const int count = LevelManager::getInstance()->getLevelCount();
    if (level < 1 || level > count) {
        _node->setVisible(false);
        return;
    }
    _node->setVisible(true);
    // A pulse stopped halfway would leave the button swollen.
    _button->stopAllActions();
    _button->setScale(baseScale);
    // Set before the lock check, so getLevel() also reports a locked level.
    _button->setTag(level);
    char text[16];
    std::snprintf(text, sizeof text, "%d", level);
    SceneDialog::setLabelText(_label, text);

    GameData* data = GameData::getInstance();
    const int top = data->getTopLevel();
    if (level > top) {
        _button->setEnabled(false);
        SceneDialog::setShown(_star, false);
        return;
    }
    _button->setEnabled(true);
    SceneDialog::setShown(_label, true);
    const int stars = data->getLevelStar(level);
    if (_star) {
        if (stars <= 0) {
            _star->setVisible(false);
        } else {
            char frame[48];
            std::snprintf(frame, sizeof frame, STAR_FRAME, stars > 3 ? 3 : stars);
            _star->setSpriteFrame(std::string_view(frame));
            _star->setVisible(true);
        }
    }
    if (level == top) {
        // Both targets are absolute scales, so repeated pulses cannot drift: a base of 0.5 grows
        // to 0.6 and returns to 0.5, one second each way.
        auto* grow = engine::ScaleTo::create(PULSE_SECONDS, baseScale * PULSE_SCALE);
        auto* shrink = engine::ScaleTo::create(PULSE_SECONDS, baseScale);
        auto* pulse = engine::RepeatForever::create(engine::Sequence::create({grow, shrink}));
        pulse->setTag(PULSE_TAG);
        _button->runAction(pulse);
    }
}

int LevelButton::getLevel() const {
    return _button->getTag();
}

void LevelButton::setListener(std::function<void(engine::Ref* sender)> handler) {
    _button->addClickEventListener(std::move(handler));
}
