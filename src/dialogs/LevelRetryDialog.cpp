/*
 * Builds the dialog of a lost level from the level's own state: its number decides about the ad,
 * its targets fill the row of icons and counts. The level is checked before the scene is loaded,
 * and kept before the targets are placed, because the later steps read it without a check.
 */
#include "dialogs/LevelRetryDialog.h"

#include <string>

#include "app/AdsControl.h"
#include "dialogs/LevelDialogArt.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/SceneLoader.h"
#include "engine/Widgets.h"
#include "level/Level.h"
#include "meta/Localization.h"

LevelRetryDialog* LevelRetryDialog::create(Level* level) {
    auto* dialog = new LevelRetryDialog();
    if (!dialog->initWithLevel(level)) {
        dialog->release();
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

bool LevelRetryDialog::initWithLevel(Level* level) {
    if (level == nullptr) {
        engine::logError("%s: no level to retry", SCENE_FILE);
        return false;
    }
    if (!initWithScene(SCENE_FILE, true)) return false;
    _level = level;
    addClosingButton(seek<engine::Button>("btn_close"));
    _title = seek("lbl_title");
    _content = seek("lbl_content");
    // The listener is looked up at the press, so setting it after create() is in time.
    addClosingButton(seek<engine::Button>("btn_retry"), [this] {
        if (_onRetry) _onRetry();
    });
    placeTargets();
    // The comparison is strict: level 9 asks for no ad, level 10 is the first that does.
    if (_level->getNumber() > ADS_AFTER_LEVEL) AdsControl::delayFullAds(0.2f, 0);
    onLanguageChanged();
    return true;
}

void LevelRetryDialog::placeTargets() {
    // "target_pos" only marks a place. Its position is in its parent's coordinates, so the targets
    // are added to that parent and not to the marker.
    engine::Node* anchor = seek("target_pos");
    if (anchor == nullptr || anchor->getParent() == nullptr) return;
    const int n = _level->getTargetCount();
    const engine::Vec2 p = anchor->getPosition();
    for (int j = 0; j < n; ++j) {
        engine::Node* target = engine::SceneLoader::createNode(TARGET_FILE);
        if (target == nullptr) return;  // the loader has said why; once is enough
        const LevelTarget& wanted = _level->getTargetDef(j);
        // The level's running count is what is still missing, so it is subtracted from the
        // required one: 20 wanted with 5 left shows "15/20".
        const int collected = wanted.count - _level->getTarget(j).count;
        LevelDialogArt::showTargetPicture(
            seekIn<engine::ImageView>(target, "sp_target", TARGET_FILE), wanted.code);
        setLabelText(seekIn(target, "text_count", TARGET_FILE),
                     std::to_string(collected) + "/" + std::to_string(wanted.count));
        target->setPosition(LevelDialogArt::targetPosition(p, n, j, TARGET_SPACING));
        anchor->getParent()->addChild(target);
    }
}

// Only these two texts depend on the language; the target counts are digits and stay as placed.
void LevelRetryDialog::onLanguageChanged() {
    Localization* texts = Localization::getInstance();
    setLabelText(_title, texts->getString("UILevelFailed"));
    setLabelText(_content, texts->getString("GameEndInfoDefault"));
}
