/*
 * Draws one gift, coins or a booster, pays it into GameData and shows its picture, all while the
 * dialog is being created. The buttons therefore only close it, and each successful create() pays
 * a gift, whether or not the dialog is then shown.
 */
#include "dialogs/DailyRewardDialog.h"

#include <string>

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/ResourceLookup.h"
#include "engine/SceneLoader.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Timeline.h"
#include "engine/Widgets.h"
#include "level/Vocabulary.h"
#include "meta/GameData.h"

// Creation

DailyRewardDialog* DailyRewardDialog::create() {
    auto* dialog = new DailyRewardDialog();
    if (!dialog->initReward()) {
        dialog->release();
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

bool DailyRewardDialog::initReward() {
    // Fails before the draw, so a dialog that cannot be built pays nothing.
    if (!initWithScene(SCENE_FILE, false)) return false;
    addClosingButton(seek<engine::Button>("btn_close"));
    addClosingButton(seek<engine::Button>("btn_buy"));
    if (engine::Timeline* timeline = engine::SceneLoader::createTimeline(SCENE_FILE)) {
        getSceneRoot()->runAction(timeline);
        timeline->gotoFrameAndPlay(0, true);
    }
    // Paid before anything can close the dialog.
    _reward = drawReward(*engine::Random::getInstance());
    GameData* data = GameData::getInstance();
    if (_reward == COINS)
        data->plusCoin(REWARD_COINS);
    else
        data->plusBoosterCount(_reward, 1);
    // Needs _reward set; it only displays, so a missing picture does not affect the payment.
    showReward();
    return true;
}

// The gift

int DailyRewardDialog::drawReward(engine::Random& random) {
    // Draws at or above BOOSTER_CHANCE give coins, so raising the constant makes boosters more
    // likely.
    if (random.randomInt(1, 1000) >= BOOSTER_CHANCE) return COINS;
    // Starting from the excluded code makes the loop draw at least once. With ten codes a draw of
    // 4327 gives code 7, kept unless that is BOOSTER_SPARE_3.
    int booster = BOOSTER_SPARE_3;
    // Nine codes of ten are kept, so this ends at once nearly always.
    while (booster == BOOSTER_SPARE_3)
        booster = random.randomInt(1, 9999) % BOOSTER_COUNT;
    return booster;
}

std::string DailyRewardDialog::pictureOf(int reward) {
    if (reward == COINS) return COIN_PICTURE;
    // Picture files count from 1: code 0 uses booster_1.png.
    return "images/game/booster_" + std::to_string(reward + 1) + ".png";
}

void DailyRewardDialog::showReward() {
    engine::Node* image = seek("item_image");
    setShown(seekIn(image, "lbl_coin"), _reward == COINS);
    if (image == nullptr) return;
    const std::string picture = pictureOf(_reward);
    // An atlas frame, as the shipped art has it, else a picture file.
    const bool inAtlas =
        engine::SpriteFrameCache::getInstance()->findSpriteFrame(picture) != nullptr;
    engine::SpriteFramePtr frame = engine::lookupFrameAnyKind(picture);
    if (!frame) {
        engine::logWarning("%s: no picture \"%s\" for the gift", SCENE_FILE, picture.c_str());
        return;
    }
    // An ImageView loads by name and must be told whether that is an atlas frame or a file; a
    // Sprite takes the frame already found.
    if (auto* view = dynamic_cast<engine::ImageView*>(image))
        view->loadTexture(picture,
                          inAtlas ? engine::TextureResType::PLIST : engine::TextureResType::LOCAL);
    else if (auto* sprite = dynamic_cast<engine::Sprite*>(image))
        sprite->setSpriteFrame(frame);
}
