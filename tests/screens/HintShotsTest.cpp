// The first-time hints as a player sees them over the play screen: level 1's
// swap with the hand on its way between two cells, and a mechanic's text
// (the paper of level 3) without a hand, in English and in Chinese, drawn by
// the desktop renderer at the default 387 x 774 window and compared whole
// with a reference picture (tests/data/screens/expected). A missing
// reference is written when SUGARLOOM_WRITE_REFERENCES=1; look at it before
// committing it.
//
// Besides the pictures, every hint's text must fit the panel in both
// languages, so a translation that runs over is caught by its key.
#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "ScreenFixture.h"
#include "app/Math.h"
#include "board/Board.h"
#include "dialogs/HintDialog.h"
#include "engine/Label.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "level/LevelManager.h"
#include "meta/GameData.h"
#include "platform/ReferenceImage.h"
#include "scene/FirstTimeHint.h"
#include "scene/GamePlayScene.h"

namespace {

constexpr int WINDOW_WIDTH = 387;
constexpr int WINDOW_HEIGHT = 774;

struct ShotLanguage {
    int index;
    const char* name;
};
void PrintTo(const ShotLanguage& language, std::ostream* os) {
    *os << language.name;
}
const ShotLanguage kLanguages[] = {{0, "en"}, {1, "zh"}};

class HintShotsTest : public screentest::ScreenTest,
                      public ::testing::WithParamInterface<ShotLanguage> {
protected:
    void SetUp() override { openScreen(WINDOW_WIDTH, WINDOW_HEIGHT, GetParam().index); }
    void TearDown() override {
        play = nullptr;
        ScreenTest::TearDown();
    }

    // Level number on screen with its hints, played until the first one has
    // slid in.
    HintDialog* startWithHint(int number) {
        EXPECT_TRUE(LevelManager::getInstance()->setCurrentLevel(number));
        Math::seed(11);
        engine::Random::getInstance()->seed(11);
        play = GamePlayScene::create(LevelManager::getInstance()->getCurrentLevel());
        if (!play) return nullptr;
        play->setHintsShown(true);
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(play);
        director->runWithScene(scene);
        frames(30);
        return play->getShownHint();
    }

    // The whole window against "<name>_<language>.png".
    void shoot(const std::string& name) { shootWindow(name + "_" + GetParam().name); }

    // The label's text as the renderer sets it (wrapped to the box's width,
    // rasterised for the window's height) takes no more room than its box.
    void expectFits(const engine::Label& label, const std::string& key) {
        const engine::Size box = label.getDimensions();
        ASSERT_GT(box.width, 0.0f) << label.getName() << " has no box";
        const float k = viewport.scaleY();
        const int px = std::max(1, static_cast<int>(std::lround(label.getFontSize() * k)));
        const int wrap = std::max(1, static_cast<int>(box.width * k));
        const platform::Texture* t = text->render(label.getFontFile(), px, label.getString(), wrap);
        ASSERT_NE(t, nullptr) << key;
        const float width = static_cast<float>(t->width) / k;
        const float height = static_cast<float>(t->height) / k;
        EXPECT_LE(width, box.width + 1.0f) << key << " \"" << label.getString() << "\": " << width
                                           << " wide in a box of " << box.width;
        EXPECT_LE(height, box.height + 1.0f)
            << key << " \"" << label.getString() << "\": " << height << " high in a box of "
            << box.height;
    }

    GamePlayScene* play = nullptr;
};

TEST_P(HintShotsTest, LevelOneShowsTheSwapWithTheHandOnTheBoard) {
    HintDialog* hint = startWithHint(1);
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->getTextKey(), "HintSwap");
    ASSERT_TRUE(hint->isPointing());
    // The hand half-way through its first slide: between the two cells.
    frames(static_cast<int>(
               std::lround((HintDialog::HAND_REST + HintDialog::HAND_SLIDE / 2) * 60.0f)) -
           30);
    shoot("hint_swap");
}

TEST_P(HintShotsTest, AMechanicsTextStandsAloneOverTheBoard) {
    // The swap and the special pieces are known: level 3 teaches its paper.
    for (const char* known : {"swap", "striped", "cross", "diagonal", "colorbomb"})
        GameData::getInstance()->setHintSeen(known);
    HintDialog* hint = startWithHint(3);
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->getTextKey(), "HintPaper");
    EXPECT_FALSE(hint->isPointing());
    EXPECT_FALSE(hint->getHand()->isVisible());
    shoot("hint_paper");
}

TEST_P(HintShotsTest, EveryHintsTextFitsThePanel) {
    for (int i = 0; i < firsttimehint::gHintCount; ++i) {
        const char* key = firsttimehint::gHints[i].textKey;
        engine::RefPtr<HintDialog> hint = HintDialog::create(key);
        ASSERT_NE(hint.get(), nullptr) << key;
        auto* label = dynamic_cast<const engine::Label*>(hint->getTextLabel());
        ASSERT_NE(label, nullptr) << "the scene file has no text label";
        EXPECT_FALSE(label->getString().empty()) << key << " has no text";
        expectFits(*label, key);
        auto* tap = dynamic_cast<const engine::Label*>(hint->seek("lbl_tap"));
        ASSERT_NE(tap, nullptr);
        if (i == 0) expectFits(*tap, "HintTapToGo");
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, HintShotsTest, ::testing::ValuesIn(kLanguages),
                         [](const ::testing::TestParamInfo<ShotLanguage>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
