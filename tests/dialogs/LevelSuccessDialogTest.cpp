/*
 * Runs the level success dialog against real GameData, on a scene the fixture steps frame by
 * frame. Creating the dialog is what records the win and pays the coins, so the tests read
 * GameData before and after the create call. Animation is checked by stepping frames and noting
 * when a timeline part, a particle burst or a button's scale first changes. The frame counts
 * assume 60 steps a second, so a changed delay or part length in the dialog moves the expected
 * numbers here.
 */
#include "dialogs/LevelSuccessDialog.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LevelDialogsFixture.h"
#include "engine/ParticleSystem.h"
#include "engine/Random.h"
#include "engine/Timeline.h"

namespace {

using dialogstest::LevelDialogTest;

class LevelSuccessDialogTest : public LevelDialogTest {
protected:
    // Wins level `number` with `stars` (scores 1000/2000/3000 make 1..3) and
    // returns the coins it paid.
    int win(int number, int stars) {
        // The balance must be read before the dialog is created, since creating it already pays.
        const int before = GameData::getInstance()->getCoin();
        Level* lv = makeLevel(number, {{1, 10}}, stars * 1000);
        LevelSuccessDialog* d = keep(LevelSuccessDialog::create(lv));
        EXPECT_NE(d, nullptr);
        // No reward in the tables is -1, so a dialog that failed to build also fails the caller's
        // comparison.
        if (d == nullptr) return -1;
        EXPECT_EQ(text(d, "lbl_rewardcoin"), "+ " + std::to_string(d->getReward()));
        EXPECT_EQ(GameData::getInstance()->getCoin() - before, d->getReward());
        return d->getReward();
    }
    static int burstsOn(const engine::Node* star) {
        int n = 0;
        // A successful cast adds 1, so children of other types on the star are not counted.
        for (engine::Node* child : star->getChildren())
            n += dynamic_cast<engine::ParticleSystem*>(child) != nullptr;
        return n;
    }
};

TEST_F(LevelSuccessDialogTest, NewStarsPayOneTwoAndThreeCoinsEachAndOnlyOnce) {
    struct Case {
        int level;
        std::vector<int> wins;     // stars of each win in turn
        std::vector<int> rewards;  // coins each one pays
    };
    // A star pays its own number of coins, and only when it beats the level's stored best. One
    // star and then three pays 1, then 2 + 3 = 5. After two stars, a win with one or two pays 0,
    // and a third star adds just its 3.
    const Case cases[] = {
        {1, {3, 3}, {6, 0}},
        {2, {1, 3}, {1, 5}},
        {3, {2, 1, 2, 3}, {3, 0, 0, 3}},
        {4, {0}, {0}},
    };
    for (const Case& c : cases) {
        for (std::size_t i = 0; i < c.wins.size(); ++i) {
            EXPECT_EQ(win(c.level, c.wins[i]), c.rewards[i])
                << "level " << c.level << ", win " << i + 1 << " with " << c.wins[i] << " stars";
        }
    }
    EXPECT_EQ(LevelSuccessDialog::starReward(0, 3), 6);
    EXPECT_EQ(LevelSuccessDialog::starReward(3, 3), 0);
}

TEST_F(LevelSuccessDialogTest, TheWinIsRecordedWhileTheDialogIsBuiltBeforeAnyButton) {
    // 2500 lies between the scores for two and three stars, so it must round down to two.
    Level* lv = makeLevel(1, {{1, 10}}, 2500);
    LevelSuccessDialog* d = showOnScene(LevelSuccessDialog::create(lv));
    ASSERT_NE(d, nullptr);
    GameData* data = GameData::getInstance();
    EXPECT_EQ(data->getTopLevel(), 2);
    EXPECT_EQ(data->getLevelStar(1), 2);
    EXPECT_EQ(data->getLevelMaxScore(1), 2500);
    EXPECT_EQ(text(d, "lbl_score"), "2500");
    EXPECT_EQ(text(d, "lbl_bestscore"), "Best score: 2500") << "the best score includes this win";
    EXPECT_TRUE(shown(d, "star2"));
    EXPECT_FALSE(shown(d, "star3"));
    EXPECT_FALSE(shown(d, "star_light")) << "the light belongs to the third star";
    d->close();
    wait(0.3f);
    EXPECT_EQ(data->getLevelStar(1), 2) << "closing at once keeps the win";
}

TEST_F(LevelSuccessDialogTest, TheStarsPlayInTurnEachBurstsAfterItsPartThenShowLoops) {
    Level* lv = makeLevel(1, {{1, 10}}, 3000);
    LevelSuccessDialog* d = keep(LevelSuccessDialog::create(lv));
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(shown(d, "star_light"));
    d->show(scene, 4);
    EXPECT_EQ(d->getStarTimeline(), nullptr) << "nothing plays during the slide-in";

    std::vector<int> starts;  // the first frame of each part, in the order played
    std::vector<int> burstFrames[3];
    engine::Node* stars[3] = {node(d, "star1"), node(d, "star2"), node(d, "star3")};
    for (int f = 0; f < 120; ++f) {
        frame();
        if (engine::Timeline* t = d->getStarTimeline()) {
            // A part is added only when its first frame differs from the last one noted, so the
            // looping last part is listed once.
            if (starts.empty() || starts.back() != t->getStartFrame())
                starts.push_back(t->getStartFrame());
        }
        for (int s = 0; s < 3; ++s) {
            // Only the first frame with a burst is kept, so the list holds one entry or none.
            if (burstsOn(stars[s]) > 0 && burstFrames[s].empty()) burstFrames[s].push_back(f);
        }
    }
    EXPECT_EQ(starts, (std::vector<int>{0, 10, 20, 30}));
    ASSERT_NE(d->getStarTimeline(), nullptr);
    EXPECT_EQ(d->getStarTimeline()->getEndFrame(), 39);
    EXPECT_TRUE(d->getStarTimeline()->isPlaying()) << "\"show\" loops";
    for (int s = 0; s < 3; ++s)
        ASSERT_EQ(burstFrames[s].size(), 1u) << "star " << s + 1 << " never burst";
    // A part of ten frames shows its first at once and its last 9 steps
    // later; a star bursts 0.4 s (24 steps) after its part.
    EXPECT_EQ(burstFrames[1][0] - burstFrames[0][0], 9);
    EXPECT_EQ(burstFrames[2][0] - burstFrames[1][0], 9);
    EXPECT_NEAR(burstFrames[0][0], 9 + 9 + 24, 1) << "slide 9 steps, part 9, delay 24";
}

TEST_F(LevelSuccessDialogTest,
       TheContinueButtonSpringsInAfterTheStarsAndAShortRandomWaitThenPulses) {
    for (std::uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
        // Seeding before the dialog exists makes each run's random wait repeatable, and five seeds
        // sample its range.
        engine::Random::getInstance()->seed(seed);
        Level* lv = makeLevel(1, {{1, 10}}, 2000);  // two stars
        LevelSuccessDialog* d = keep(LevelSuccessDialog::create(lv));
        ASSERT_NE(d, nullptr);
        d->show(scene, 4);
        engine::Node* cont = node(d, "btn_continue");
        engine::Node* retry = node(d, "btn_retry");
        // The starting values make a missed sample fail: a grows still at -1 is below 1.1, and the
        // two retry values are the opposite of what is expected.
        float grows = -1.0f, retryMidway = 1.0f, retryAtEnd = 0.0f, biggest = 0.0f;
        for (int f = 1; f <= 240; ++f) {
            frame();
            const float t = static_cast<float>(f) / 60.0f;
            if (grows < 0.0f && cont->getScaleX() > 0.0f) grows = t;
            if (f == 8) retryMidway = retry->getScaleX();
            // Frame 31 is 0.517 s, just past the end of the 0.5 s spring, while frame 8 falls
            // inside it.
            if (f == 31) retryAtEnd = retry->getScaleX();
            if (t > 2.0f) biggest = std::max(biggest, cont->getScaleX());
        }
        EXPECT_GE(grows, 1.1f) << "seed " << seed;
        // The two extra frames allow for the steps lost between the end of the wait and the first
        // visible scale.
        EXPECT_LE(grows, 1.3f + 2.0f / 60.0f) << "seed " << seed;
        EXPECT_NE(retryMidway, 1.0f) << "seed " << seed << ": the retry button springs in 0.5 s";
        EXPECT_FLOAT_EQ(retryAtEnd, 1.0f) << "seed " << seed;
        EXPECT_GT(biggest, 1.15f) << "seed " << seed << ": the pulse runs after the spring";
        d->close();
        wait(0.3f);
    }
}

}  // namespace
