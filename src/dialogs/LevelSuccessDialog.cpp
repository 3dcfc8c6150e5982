/*
 * Records a win while the dialog is built, then presents it. Creation takes the stars from the
 * level, pays for the new ones, stores the result and only then fills in the texts, since the best
 * score is read back from GameData. The buttons' entrances start during creation, while the star
 * animation waits for onShow. That animation is a chain: the end of each timeline part starts the
 * next, until the last one loops.
 */
#include "dialogs/LevelSuccessDialog.h"

#include <string>

#include "app/AdsControl.h"
#include "engine/Actions.h"
#include "engine/Ease.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/ParticleSystem.h"
#include "engine/Random.h"
#include "engine/SceneLoader.h"
#include "engine/Timeline.h"
#include "engine/Widgets.h"
#include "level/Level.h"
#include "meta/GameData.h"
#include "meta/Localization.h"

namespace {

// The continue button's extra wait, so that it does not spring in on the
// beat of the stars every time.
float continueJitter() {
    return engine::Random::getInstance()->randomFloat(LevelSuccessDialog::CONTINUE_JITTER_MIN,
                                                      LevelSuccessDialog::CONTINUE_JITTER_MAX);
}

// Grows a node from its present scale to 1, overshooting before it settles. Callers set the scale
// to 0 first, or there would be nothing to see.
engine::FiniteTimeAction* springIn(float duration) {
    return engine::Ease::create(engine::ScaleTo::create(duration, 1.0f),
                                engine::TweenType::ELASTIC_OUT, 0.3f);
}

const char* const kStarSteps[3] = {"show_stars1", "show_stars2", "show_stars3"};

}  // namespace

LevelSuccessDialog* LevelSuccessDialog::create(Level* level) {
    auto* dialog = new LevelSuccessDialog();
    if (!dialog->initWithLevel(level)) {
        dialog->release();
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

// Going from 1 stored star to 3 pays 2 + 3 = 5 coins; a repeat of 3 on 3 pays 0. The limits 1 and
// 3 keep the index inside the reward table whatever numbers are passed.
int LevelSuccessDialog::starReward(int storedStars, int stars) {
    int reward = 0;
    for (int star = storedStars + 1; star <= stars && star <= 3; ++star) {
        if (star >= 1) reward += STAR_COIN_REWARDS[star - 1];
    }
    return reward;
}

bool LevelSuccessDialog::initWithLevel(Level* level) {
    if (level == nullptr) {
        engine::logError("%s: no level won", SCENE_FILE);
        return false;
    }
    if (!initWithScene(SCENE_FILE, true)) return false;
    _level = level;
    // Read once, so that the stars shown, the coins paid and the continue button's delay agree.
    _stars = level->getStar();
    addClosingButton(seek<engine::Button>("btn_close"));
    _title = seek("lbl_title");
    setLabelText(seek("lbl_score"), std::to_string(level->getScore()));
    _bestScore = seek("lbl_bestscore");
    _retry = seek<engine::Button>("btn_retry");
    _continue = seek<engine::Button>("btn_continue");
    addClosingButton(_retry, [this] {
        if (_onRetry) _onRetry();
    });
    addClosingButton(_continue, [this] {
        if (_onContinue) _onContinue();
    });
    showStars();
    payReward();
    startButtonEntrances();
    // Last, so that the best score shown includes this win.
    onLanguageChanged();
    return true;
}

void LevelSuccessDialog::showStars() {
    for (int i = 1; i <= 3; ++i) {
        _starNodes[i - 1] = seek("star" + std::to_string(i));
        setShown(_starNodes[i - 1], i <= _stars);
    }
    setShown(seek("star_light"), _stars >= 3);
}

void LevelSuccessDialog::payReward() {
    GameData* data = GameData::getInstance();
    const int number = _level->getNumber();
    // The stored stars must be read before onLevelPass records this win; afterwards no star would
    // count as new and the reward would be 0.
    _reward = starReward(data->getLevelStar(number), _stars);
    data->onLevelPass(number, _level->getScore(), _stars);
    if (_reward > 0) data->plusCoin(_reward);
    setLabelText(seek("lbl_rewardcoin"), "+ " + std::to_string(_reward));
}

void LevelSuccessDialog::startButtonEntrances() {
    if (_retry != nullptr) {
        _retry->setScale(0.0f);
        _retry->runAction(springIn(0.5f));
    }
    if (_continue == nullptr) return;
    _continue->setScale(0.0f);
    const bool ads = _level->getNumber() > ADS_AFTER_LEVEL;
    engine::Node* button = _continue;
    // With 3 stars the wait is 1.5 s plus 0.1 to 0.3 s, then the button takes 0.6 s to spring in.
    // The pulse and the ad come after that, so neither disturbs the entrance.
    _continue->runAction(engine::Sequence::create({
        engine::DelayTime::create(static_cast<float>(_stars) * CONTINUE_DELAY_PER_STAR +
                                  continueJitter()),
        springIn(0.6f),
        engine::CallFunc::create([button] {
            // Run as an action of its own: it never ends, so as a step of the outer sequence it
            // would keep the ad step from being reached.
            button->runAction(engine::RepeatForever::create(engine::Sequence::create(
                {engine::ScaleTo::create(0.8f, 1.2f), engine::ScaleTo::create(0.8f, 1.0f)})));
        }),
        engine::CallFunc::create([ads] {
            if (ads) AdsControl::delayFullAds(0.2f, 0);
        }),
    }));
}

// Star animation

void LevelSuccessDialog::onShow() {
    playStarAnimation();
    Popup::onShow();
}

void LevelSuccessDialog::playStarAnimation() {
    // A repeated onShow must not start a second timeline on the same nodes.
    if (_timeline != nullptr) return;
    _timeline = engine::SceneLoader::createTimeline(SCENE_FILE);
    if (_timeline == nullptr) return;
    // The timeline is run on the scene's root before the first part is played, as its parts
    // animate the nodes below it.
    getSceneRoot()->runAction(_timeline);
    playStarStep(0);
}

// Plays part `star` of the chain; its end bursts that star and plays the
// next part, and after the third the looping "show".
void LevelSuccessDialog::playStarStep(int star) {
    if (star >= 3) {
        _timeline->play("show", true);
        return;
    }
    // The end callback may come when the dialog is gone; the weak reference lets the chain stop
    // there.
    engine::WeakRef<LevelSuccessDialog> self(this);
    _timeline->setAnimationEndCallFunc(kStarSteps[star], [self, star] {
        LevelSuccessDialog* dialog = self.get();
        if (dialog == nullptr) return;
        // The chain does not look at _stars: after a one-star win all three parts still play, and
        // the bursts of the other two are added to stars that showStars has hidden.
        if (engine::Node* node = dialog->_starNodes[star]) {
            node->runAction(engine::Sequence::create(
                {engine::DelayTime::create(BURST_DELAY),
                 engine::CallFuncN::create([](engine::Node* n) { addStarBurst(n); })}));
        }
        // Called from the end callback, so the parts follow one another and never overlap.
        dialog->playStarStep(star + 1);
    });
    _timeline->play(kStarSteps[star], false);
}

void LevelSuccessDialog::addStarBurst(engine::Node* star) {
    engine::ParticleSystem* burst = engine::ParticleSystem::create(STAR_BURST_FILE);
    if (burst == nullptr) return;
    // The burst removes itself when it has finished, so none stays behind on the star.
    burst->setAutoRemoveOnFinish(true);
    const engine::Size size = star->getContentSize();
    // Half the star's size is its middle: a star of 100 by 80 gets the burst at (50, 40).
    burst->setPosition(size.width / 2.0f, size.height / 2.0f);
    star->addChild(burst);
}

// The score, the coins and the stars hold no translated words, so only the title and the best
// score are written again.
void LevelSuccessDialog::onLanguageChanged() {
    Localization* texts = Localization::getInstance();
    const int number = _level->getNumber();
    setLabelText(_title, texts->getFormatted("UILevel", number));
    setLabelText(_bestScore, texts->getFormatted(
                                 "UIMaxScore", GameData::getInstance()->getLevelMaxScore(number)));
}
