// The target bar on a small header of its own (tests/data/scene/header.csb:
// the play screen's "top" panel, placed at (40, 1100) and scaled 0.8 so that
// header and world coordinates differ) with a mascot fixture. Pictures and
// fonts come from the assets; time runs through the Director's frame loop.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Director.h"
#include "engine/FileService.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/SceneLoader.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Timeline.h"
#include "engine/Widgets.h"
#include "level/Level.h"
#include "level/LevelManager.h"
#include "level/Vocabulary.h"
#include "meta/Localization.h"
#include "scene/TargetBar.h"

namespace {

// One step of the frame loop. Waits in the tests are turned into whole numbers of these.
constexpr float FRAME = 1.0f / 60.0f;
// Where the fixture puts things: the header's place and scale on the screen,
// the first target slot and the move counter inside the header.
constexpr float TOP_X = 40.0f, TOP_Y = 1100.0f, TOP_SCALE = 0.8f;
// Positions inside the header, before its place and scale apply; headerToWorld() turns them into
// screen positions.
constexpr float TARGET1_X = 360.0f, TARGET1_Y = 100.0f;
constexpr float MOVE_X = 620.0f, MOVE_Y = 110.0f;
// The mascot fixture: "idle" is frames 0-30, "happy" 31-60.
constexpr int IDLE_END = 30, HAPPY_START = 31, HAPPY_END = 60;

// The labels share no common text call here, so each kind is tried in turn. The fallback equals no
// expected text, so a missing or wrong node fails the comparison and does not crash; dynamic_cast
// gives null for a null node.
std::string textOf(const engine::Node* node) {
    if (auto* t = dynamic_cast<const engine::TextBMFont*>(node)) return t->getString();
    if (auto* l = dynamic_cast<const engine::Label*>(node)) return l->getString();
    if (auto* w = dynamic_cast<const engine::Text*>(node)) return w->getString();
    return "<not a label>";
}

// What the tests vary about a level. The default scores and the header's star marks together give
// the bar's bands of 30, 60 and 90 percent.
struct LevelRecipe {
    std::vector<std::pair<int, int>> targets;  // code, count
    int scores[3] = {1000, 2000, 3000};
    int moves = 20;
};

// Writes a level file with one level. The grids are 9 x 9 although the board is 3 x 3, so the
// cells outside it are filled with walls (2) and the piece value 99.
std::string levelJson(const LevelRecipe& recipe) {
    std::string cells = "[", pieces = "[";
    for (int r = 0; r < 9; ++r) {
        cells += r ? ",[" : "[";
        pieces += r ? ",[" : "[";
        for (int c = 0; c < 9; ++c) {
            const bool inside = r < 3 && c < 3;
            cells += (c ? "," : "") + std::string(inside ? "0" : "2");
            // Inside the board the pieces run 1 2 3, 2 3 1, 3 1 2: no two neighbours are equal, so
            // no match stands at the start.
            pieces += (c ? "," : "") + std::to_string(inside ? 1 + (r + c) % 3 : 99);
        }
        cells += "]";
        pieces += "]";
    }
    cells += "]";
    pieces += "]";
    std::string targets = "[";
    // The list has four entries whatever the recipe holds; unused ones are written as target 0
    // with count 0.
    for (int i = 0; i < 4; ++i) {
        const auto t = i < static_cast<int>(recipe.targets.size()) ? recipe.targets[i]
                                                                   : std::pair<int, int>{0, 0};
        targets += (i ? "," : "") + std::string("{\"target\":") + std::to_string(t.first) +
                   ",\"count\":" + std::to_string(t.second) + "}";
    }
    targets += "]";
    return "{\"levels\":[{\"Height\":3,\"Width\":3,\"cells\":" + cells + ",\"candies\":" + pieces +
           ",\"conveyer\":0,\"movecount\":" + std::to_string(recipe.moves) +
           ",\"targets\":" + targets + ",\"scores\":[" + std::to_string(recipe.scores[0]) + "," +
           std::to_string(recipe.scores[1]) + "," + std::to_string(recipe.scores[2]) +
           "],\"color\":63}]}";
}

class TargetBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed seed makes the mascot's random waits the same on every run.
        engine::Random::getInstance()->seed(11);
        engine::FileService::getInstance()->setSearchPaths(
            {SUGARLOOM_TEST_DATA_DIR "/scene", SUGARLOOM_ASSETS_DIR});
        auto* frames = engine::SpriteFrameCache::getInstance();
        ASSERT_TRUE(frames->addSpriteFramesWithFile("images/img_board.plist"));
        ASSERT_TRUE(frames->addSpriteFramesWithFile("images/img_ui.plist"));
        ASSERT_TRUE(frames->addSpriteFramesWithFile("images/img_effects.plist"));
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        // One frame of no length lets the scene pass through the loop before the test begins,
        // without any time going by.
        engine::Director::getInstance()->mainLoop(0.0f);
    }

    // The raw pointers are dropped first, then the Director with the scene and its nodes, then the
    // autorelease pool, and after those the caches. The level goes last because the bar was built
    // on a pointer to it.
    void TearDown() override {
        bar = nullptr;
        top = nullptr;
        engine::Director::resetInstance();
        engine::AutoreleasePool::resetInstance();
        engine::SceneLoader::reset();
        engine::SpriteFrameCache::resetInstance();
        Localization::resetInstance();
        engine::KeyValueStore::resetInstance();
        engine::FileService::resetInstance();
        level.reset();
    }

    // The manager is local, but the level it gives out belongs to the fixture. A second call
    // replaces the level, so a pointer from the first must not be used any more.
    Level* makeLevel(const LevelRecipe& recipe) {
        LevelManager levels;
        EXPECT_TRUE(levels.loadFromText(levelJson(recipe))) << levels.getError();
        level = levels.getLevel(0);
        EXPECT_NE(level, nullptr);
        return level.get();
    }

    // The header of a fixture file on the running scene, as the play screen
    // places it, and a bar built on it.
    TargetBar* makeBar(const LevelRecipe& recipe, const char* file = "header.csb") {
        makeLevel(recipe);
        engine::Node* root = engine::SceneLoader::createNode(file);
        EXPECT_NE(root, nullptr) << file;
        // Holds the panel while it moves from the loaded root to the scene. If the file or the
        // panel is missing it stays null, and the bar is built without a header.
        engine::RefPtr<engine::Node> header(root ? root->getChildByName("top") : nullptr);
        if (header) {
            header->removeFromParent();
            scene->addChild(header.get(), 2);
        }
        // Plain pointers from here on: header and bar belong to the scene and are valid as long as
        // they hang in it.
        top = header.get();
        bar = TargetBar::create(level.get(), top);
        EXPECT_NE(bar, nullptr);
        scene->addChild(bar, 2);
        return bar;
    }

    void advance(float seconds) {
        // Rounds to the nearest frame, so 0.05 s is 3 frames and 0.2 s is 12 in spite of float
        // error.
        const int frames = static_cast<int>(seconds / FRAME + 0.5f);
        for (int i = 0; i < frames; ++i)
            engine::Director::getInstance()->mainLoop(FRAME);
    }

    // Scale first, then shift: the first target at (360, 100) is on the screen at (328, 1180).
    static FloatVec2 headerToWorld(float x, float y) {
        return {TOP_X + TOP_SCALE * x, TOP_Y + TOP_SCALE * y};
    }

    engine::Scene* scene = nullptr;
    engine::Node* top = nullptr;
    TargetBar* bar = nullptr;
    std::unique_ptr<Level> level;
};

// ---------------------------------------------------------------------------
// Targets

TEST_F(TargetBarTest, TargetSlotsStandInARowCentredOnTheFirstSlot) {
    // The offset of slot i is i - (count - 1) / 2, so a row keeps its middle on the first slot's
    // place. With four targets the first stands at 360 - 1.5 * 65 = 262.5.
    struct Case {
        int count;
        std::vector<float> offsets;  // in slot spacings from "target1"
    };
    const Case cases[] = {
        {1, {0.0f}},
        {2, {-0.5f, 0.5f}},
        {3, {-1.0f, 0.0f, 1.0f}},
        {4, {-1.5f, -0.5f, 0.5f, 1.5f}},
    };
    const std::pair<int, int> targets[] = {
        {TARGET_COLOR_3, 12}, {TARGET_PAPER, 30}, {TARGET_CAKE, 5}, {TARGET_FIVE_FIVE, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE("targets: " + std::to_string(c.count));
        LevelRecipe recipe;
        // Takes the first count entries, so a slot shows the same target in each case that has it.
        recipe.targets.assign(targets, targets + c.count);
        makeBar(recipe);
        for (int i = 0; i < TargetBar::SLOT_COUNT; ++i) {
            SCOPED_TRACE("slot " + std::to_string(i + 1));
            auto* icon = dynamic_cast<engine::Sprite*>(
                top->getChildByName("target" + std::to_string(i + 1)));
            ASSERT_NE(icon, nullptr);
            if (i >= c.count) {
                EXPECT_FALSE(icon->isVisible()) << "an unused slot is hidden";
                continue;
            }
            const float x = TARGET1_X + c.offsets[i] * 65.0f;
            EXPECT_TRUE(icon->isVisible());
            EXPECT_FLOAT_EQ(icon->getPositionX(), x);
            EXPECT_FLOAT_EQ(icon->getPositionY(), TARGET1_Y);
            EXPECT_FLOAT_EQ(icon->getScale(), 1.05f);
            EXPECT_EQ(icon->getResourceName(), gTargetSpriteNames[targets[i].first]);
            EXPECT_EQ(textOf(icon->getChildByName("number")), std::to_string(targets[i].second));
            EXPECT_FALSE(icon->getChildByName("check")->isVisible());
            // Collected pieces fly to where the icon is on the screen.
            const FloatVec2 world = headerToWorld(x, TARGET1_Y);
            EXPECT_NEAR(level->targetIconPositions[i].x, world.x, 1e-3f);
            EXPECT_NEAR(level->targetIconPositions[i].y, world.y, 1e-3f);
        }
        // makeBar() puts a new header and bar on the scene each time, so the old pair has to leave
        // before the next case.
        bar->removeFromParent();
        top->removeFromParent();
    }
}

TEST_F(TargetBarTest, ATargetAtZeroShowsItsCheckAndNeverZero) {
    LevelRecipe recipe;
    recipe.targets = {{TARGET_COLOR_1, 4}, {TARGET_COLOR_2, 3}};
    makeBar(recipe);
    engine::Node* number = bar->getTargetCountLabel(1);
    engine::Node* check = bar->getTargetCheck(1);
    ASSERT_NE(number, nullptr);
    ASSERT_NE(check, nullptr);

    bar->updateTarget(1, 1);
    EXPECT_EQ(textOf(number), "1");
    EXPECT_TRUE(number->isVisible());
    EXPECT_FALSE(check->isVisible());
    // A count can be told as less than zero when more is collected than was asked; it must look
    // just like zero.
    for (int remaining : {0, -2}) {
        bar->updateTarget(1, remaining);
        EXPECT_FALSE(number->isVisible() && textOf(number) == std::to_string(remaining))
            << "shows " << textOf(number);
        EXPECT_FALSE(number->isVisible());
        EXPECT_TRUE(check->isVisible());
    }
    EXPECT_EQ(textOf(bar->getTargetCountLabel(0)), "4") << "the other slot is untouched";
    EXPECT_FALSE(bar->getTargetCheck(0)->isVisible());
    // Slots the level does not have are ignored.
    bar->updateTarget(2, 0);
    // Both slots lie outside the level's two targets, one on either side. The third exists as a
    // node in the header and must stay hidden, without even a check.
    bar->updateTarget(-1, 0);
    EXPECT_FALSE(top->getChildByName("target3")->isVisible());
}

TEST_F(TargetBarTest, TheLevelsListenersReachTheBarWhileItLives) {
    LevelRecipe recipe;
    recipe.targets = {{TARGET_COLOR_2, 2}};
    makeBar(recipe);
    bar->attachLevelListeners();

    level->onCandyAcquired(CandyKind(CANDY_SIMPLE, COLOR_2));
    // The target starts at 2, so the first candy leaves 1 and the second brings the check.
    EXPECT_EQ(textOf(bar->getTargetCountLabel(0)), "1");
    level->onCandyAcquired(CandyKind(CANDY_SIMPLE, COLOR_2));
    EXPECT_TRUE(bar->getTargetCheck(0)->isVisible());
    level->addScore(1500);
    EXPECT_EQ(textOf(bar->getScoreLabel()), "1500");
    // 1500 is halfway from 1000 to 2000, so the bar stands halfway between 30 and 60 percent.
    EXPECT_NEAR(bar->getScorePercent(), 45.0f, 1e-3f);
    level->onNewTurn();
    // The turn takes one of the 20 moves; the four taken below then leave 15.
    EXPECT_EQ(textOf(bar->getMoveLabel()), "19");
    level->decRemainMove(4, true);
    EXPECT_EQ(textOf(bar->getMoveLabel()), "15");

    // A level that outlives its bar tells nobody.
    engine::WeakRef<TargetBar> gone(bar);
    bar->removeFromParent();
    top->removeFromParent();
    // Taking the bar off the scene may leave a reference waiting in the autorelease pool. The pool
    // is emptied so that the bar is really destroyed before the level speaks again.
    engine::AutoreleasePool::getInstance()->clear();
    bar = nullptr;
    ASSERT_FALSE(gone.alive());
    // These reach the callbacks the bar had attached. If they still pointed at it, the calls would
    // touch a destroyed object.
    level->addScore(100);
    level->onNewTurn();
    level->addTarget(CandyKind(CANDY_SIMPLE, COLOR_2), 1);
}

// ---------------------------------------------------------------------------
// Moves and time

TEST_F(TargetBarTest, TheClockShowsMinutesAndTwoDigitSeconds) {
    // 125 is 2 * 60 + 5, and the 5 is padded to "05". Minutes run on past an hour, as 3600 shows,
    // and a time below zero reads as zero.
    const std::pair<int, const char*> cases[] = {{125, "2:05"}, {0, "0:00"},     {59, "0:59"},
                                                 {60, "1:00"},  {3600, "60:00"}, {-3, "0:00"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(TargetBar::formatClock(seconds), text) << seconds << " s";
}

TEST_F(TargetBarTest, ATimedLevelCountsDownOnTheClock) {
    makeLevel(LevelRecipe{.targets = {}, .moves = 125});
    // On a timed level the move count is taken as seconds. It has to be switched before the bar is
    // built, because the label is read straight after that.
    level->setMoveLimited(false);
    engine::Node* root = engine::SceneLoader::createNode("header.csb");
    ASSERT_NE(root, nullptr);
    bar = TargetBar::create(level.get(), root->getChildByName("top"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(textOf(bar->getMoveLabel()), "2:05");
    bar->attachLevelListeners();
    // A tick takes one second off; a turn leaves the clock alone.
    level->onTick();
    EXPECT_EQ(textOf(bar->getMoveLabel()), "2:04");
    level->onNewTurn();
    EXPECT_EQ(textOf(bar->getMoveLabel()), "2:04") << "moves do not count on a timed level";
}

TEST_F(TargetBarTest, AMoveChangePulsesARingAndHopsTheCounter) {
    makeBar(LevelRecipe{});
    engine::Node* counter = bar->getMoveLabel();
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(textOf(counter), "20");
    // The header has other children, so the ring is found by the change in their number.
    const size_t children = top->getChildrenCount();

    level->decRemainMove(1, false);  // the listeners are not attached: call directly
    bar->updateMove(false);
    EXPECT_EQ(textOf(counter), "19");
    EXPECT_EQ(top->getChildrenCount(), children) << "no ring without animation";
    EXPECT_EQ(counter->getNumberOfRunningActions(), 0u) << "no hop without animation";

    level->decRemainMove(1, false);
    bar->updateMove(true);
    EXPECT_EQ(textOf(counter), "18");
    ASSERT_EQ(top->getChildrenCount(), children + 1);
    engine::Sprite* ring = nullptr;
    // The ring has no name to look up; it is known by its picture.
    for (engine::Node* child : top->getChildren())
        if (auto* s = dynamic_cast<engine::Sprite*>(child);
            s && s->getResourceName() == TargetBar::MOVE_RING_FRAME)
            ring = s;
    ASSERT_NE(ring, nullptr);
    // The ring leaves the header when it has grown, and its scale and parent are still read after
    // that.
    engine::RefPtr<engine::Sprite> keepRing(ring);
    EXPECT_FLOAT_EQ(ring->getPositionX(), MOVE_X);
    EXPECT_FLOAT_EQ(ring->getPositionY(), MOVE_Y);
    EXPECT_LT(ring->getLocalZOrder(), counter->getLocalZOrder()) << "the ring is behind";

    // Three frames are half of the 0.1 s pulse: the counter is 10 up at its highest, and the ring
    // is halfway from scale 1 to 2.
    advance(0.05f);
    EXPECT_NEAR(counter->getPositionY(), MOVE_Y + 10.0f, 1e-3f) << "at the top of the hop";
    EXPECT_NEAR(ring->getScale(), 1.5f, 0.05f);
    EXPECT_EQ(ring->getParent(), top);
    // One frame more than the other half, so that float error cannot leave the end of the pulse to
    // a frame not yet run.
    advance(0.05f + FRAME);
    EXPECT_NEAR(counter->getPositionY(), MOVE_Y, 1e-3f) << "back at rest";
    EXPECT_FLOAT_EQ(counter->getPositionX(), MOVE_X);
    EXPECT_NEAR(ring->getScale(), 2.0f, 1e-3f);
    EXPECT_EQ(ring->getParent(), nullptr) << "the ring is removed once grown";
    EXPECT_EQ(top->getChildrenCount(), children);
}

TEST_F(TargetBarTest, EveryPulseReusesTheOneRingAndStartsItOver) {
    makeBar(LevelRecipe{});
    engine::Node* counter = bar->getMoveLabel();
    ASSERT_NE(counter, nullptr);
    const size_t children = top->getChildrenCount();
    // Searches the header's present children, so it gives null while the ring is off the header.
    auto findRing = [&]() -> engine::Sprite* {
        for (engine::Node* child : top->getChildren())
            if (auto* s = dynamic_cast<engine::Sprite*>(child);
                s && s->getResourceName() == TargetBar::MOVE_RING_FRAME)
                return s;
        return nullptr;
    };
    bar->updateMove(true);
    engine::Sprite* first = findRing();
    ASSERT_NE(first, nullptr);
    advance(0.2f);
    // Reading first after it has left the header relies on the bar holding on to its ring between
    // pulses.
    EXPECT_EQ(first->getParent(), nullptr) << "grown and gone";

    // A pulse after the last has ended, and one in the middle of another.
    bar->updateMove(true);
    // Same address, so the ring was put back and not made anew; its scale must be reset too, or it
    // would start from 2.
    EXPECT_EQ(findRing(), first) << "the same ring comes back";
    EXPECT_FLOAT_EQ(first->getScale(), 1.0f) << "from its first size";
    advance(0.05f);
    const float midway = first->getScale();
    EXPECT_GT(midway, 1.0f);
    // Comes 3 frames into a pulse of 6. The ring is still a child of the header, so adding it a
    // second time would show in the count.
    bar->updateMove(true);
    EXPECT_EQ(findRing(), first);
    EXPECT_EQ(top->getChildrenCount(), children + 1) << "one ring, never two";
    EXPECT_FLOAT_EQ(first->getScale(), 1.0f) << "an interrupted pulse starts over";
    advance(0.1f + FRAME);
    EXPECT_NEAR(first->getScale(), 2.0f, 1e-3f);
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(top->getChildrenCount(), children);
}

TEST_F(TargetBarTest, HopsThatOverlapLeaveTheCounterAtRest) {
    makeBar(LevelRecipe{});
    engine::Node* counter = bar->getMoveLabel();
    ASSERT_NE(counter, nullptr);
    // A new hop starts every 2 frames, inside the last one's 6. If a hop took the counter's
    // present height as its resting place, the counter would climb a little with each.
    for (int i = 0; i < 5; ++i) {
        bar->updateMove(true);
        advance(2 * FRAME);
        // The finale's lights start from the resting counter, hop or not.
        const engine::Vec2 step = bar->getMoveStepPos();
        const FloatVec2 world = headerToWorld(MOVE_X, MOVE_Y);
        EXPECT_NEAR(step.x, world.x, 1e-3f);
        EXPECT_NEAR(step.y, world.y, 1e-3f);
    }
    // Twice the length of a hop, so the last one has surely ended.
    advance(0.2f);
    EXPECT_NEAR(counter->getPositionY(), MOVE_Y, 1e-3f);
}

// ---------------------------------------------------------------------------
// Score and stars

TEST_F(TargetBarTest, TheScoreBarFillsBandByBandAndLightsTheStars) {
    makeBar(LevelRecipe{});
    // Marks at 90, 180 and 270 of a 300-wide bar: 30, 60 and 90 %.
    EXPECT_FLOAT_EQ(bar->getBarWidth(), 300.0f);
    EXPECT_NEAR(bar->getStarFraction(0), 0.3f, 1e-6f);
    EXPECT_NEAR(bar->getStarFraction(2), 0.9f, 1e-6f);
    // The third star needs 3000 and sits at 270 of 300, so a full bar stands for 3000 * 300 / 270
    // = 3333.
    EXPECT_EQ(bar->getFullScore(), 3333);
    struct Case {
        int score;
        float percent;
        int stars;
    };
    // Within a band the bar grows evenly: 999 of 1000 gives 29.97 percent, just short of the first
    // star, and 2500 gives 75. Scores rise through the table because a star once lit stays lit.
    const Case cases[] = {{0, 0.0f, 0},      {500, 15.0f, 0},   {999, 29.97f, 0}, {1000, 30.0f, 1},
                          {1500, 45.0f, 1},  {2000, 60.0f, 2},  {2500, 75.0f, 2}, {3000, 90.0f, 3},
                          {3333, 100.0f, 3}, {10000, 100.0f, 3}};
    auto* loading = dynamic_cast<engine::LoadingBar*>(bar->getScoreBar());
    ASSERT_NE(loading, nullptr);
    for (const Case& c : cases) {
        bar->updateScore(c.score);
        EXPECT_EQ(textOf(bar->getScoreLabel()), std::to_string(c.score));
        EXPECT_NEAR(bar->getScorePercent(), c.percent, 0.01f) << "score " << c.score;
        // The bar's own figure and the widget's are both checked, so a value that is worked out
        // but not shown is noticed.
        EXPECT_NEAR(loading->getPercent(), c.percent, 0.01f) << "score " << c.score;
        for (int j = 0; j < 3; ++j) {
            EXPECT_EQ(bar->isStarReached(j), j < c.stars) << "score " << c.score << " star " << j;
            EXPECT_EQ(bar->getStarLit(j)->isVisible(), j < c.stars)
                << "score " << c.score << " star " << j;
        }
    }
    // Lit stars stay lit when a lower score is shown (a replayed listener).
    bar->updateScore(0);
    EXPECT_TRUE(bar->getStarLit(2)->isVisible());
}

TEST_F(TargetBarTest, AScoreThatJumpsBandsLightsEveryStarItPassed) {
    makeBar(LevelRecipe{});
    // One update from 0 passes the marks at 1000 and 2000; the first star must not be skipped for
    // the second.
    bar->updateScore(2500);
    EXPECT_TRUE(bar->getStarLit(0)->isVisible());
    EXPECT_TRUE(bar->getStarLit(1)->isVisible());
    EXPECT_FALSE(bar->getStarLit(2)->isVisible());
}

TEST_F(TargetBarTest, TheBarNeverFallsAsTheScoreRises) {
    const int thresholds[3] = {1000, 2000, 3000};
    const float fractions[3] = {0.3f, 0.6f, 0.9f};
    const int full = TargetBar::computeFullScore(3000, 300.0f, 270.0f);
    float last = 0.0f;
    // Steps of 7 land on both sides of each threshold and run on past the full score of 3333,
    // where the bar may stay level but not drop.
    for (int score = 0; score <= 4000; score += 7) {
        const float f = TargetBar::scoreBarFraction(score, thresholds, fractions, full);
        ASSERT_GE(f, last) << "score " << score;
        last = f;
    }
    EXPECT_FLOAT_EQ(last, 1.0f);
}

TEST_F(TargetBarTest, ThresholdsThatDoNotRiseKeepTheBarBetweenEmptyAndFull) {
    struct Thresholds {
        const char* name;
        int t[3];
    };
    // Equal thresholds make a band of no width, where a plain interpolation would divide by zero;
    // falling ones make its width negative.
    const Thresholds thresholdCases[] = {{"equal", {1000, 1000, 1000}},
                                         {"falling", {3000, 2000, 1000}},
                                         {"zero", {0, 0, 0}},
                                         {"two equal", {1000, 1000, 2000}},
                                         {"last two equal", {1000, 2000, 2000}},
                                         {"negative", {-100, -50, -10}}};
    struct Marks {
        const char* name;
        float width;
        float x[3];
    };
    // These put the same strain on the picture side: bands of no length, no bar at all, and a mark
    // at 400 of 300 that lies beyond the end.
    const Marks markCases[] = {{"30/60/90 %", 300.0f, {90.0f, 180.0f, 270.0f}},
                               {"third at the end", 300.0f, {90.0f, 180.0f, 300.0f}},
                               {"all at zero", 300.0f, {0.0f, 0.0f, 0.0f}},
                               {"no bar", 0.0f, {90.0f, 180.0f, 270.0f}},
                               {"out of order", 300.0f, {270.0f, 90.0f, 400.0f}}};
    // INT_MIN and INT_MAX are there because subtracting a threshold from them can leave the range
    // of an int.
    const int scores[] = {INT_MIN, -5, 0, 1, 999, 1000, 1001, 2000, 3000, 5000, INT_MAX};
    for (const Thresholds& t : thresholdCases) {
        for (const Marks& m : markCases) {
            float fractions[3];
            for (int j = 0; j < 3; ++j)
                fractions[j] = m.width > 0.0f ? m.x[j] / m.width : 0.0f;
            const int full = TargetBar::computeFullScore(t.t[2], m.width, m.x[2]);
            for (int score : scores) {
                const float f = TargetBar::scoreBarFraction(score, t.t, fractions, full);
                // 6 sets of thresholds, 5 of marks and 11 scores are run through this check, so
                // the message names all three.
                EXPECT_TRUE(std::isfinite(f) && f >= 0.0f && f <= 1.0f)
                    << t.name << ", " << m.name << ", score " << score << ": " << f;
            }
        }
    }
}

TEST_F(TargetBarTest, TheFullScoreStaysAnIntegerWhateverTheMarks) {
    // The exact value is 3333.33, given as a whole number. Where the mark or the width cannot be
    // used, the threshold itself is the full score.
    EXPECT_EQ(TargetBar::computeFullScore(3000, 300.0f, 270.0f), 3333);
    EXPECT_EQ(TargetBar::computeFullScore(3000, 300.0f, 0.0f), 3000) << "mark at the start";
    EXPECT_EQ(TargetBar::computeFullScore(3000, 0.0f, 270.0f), 3000) << "no bar";
    EXPECT_EQ(TargetBar::computeFullScore(3000, 300.0f, -5.0f), 3000) << "mark before the bar";
    // The mark lies so near the start that the product is far beyond an int; the result stops at
    // INT_MAX.
    EXPECT_EQ(TargetBar::computeFullScore(INT_MAX, 300.0f, 0.001f), INT_MAX);
    EXPECT_EQ(TargetBar::computeFullScore(0, 300.0f, 270.0f), 0);
}

TEST_F(TargetBarTest, ALevelWithZeroThresholdsShowsAFullBarAndThreeStars) {
    LevelRecipe recipe;
    // With all thresholds at 0 the full score is 0 as well, so a score of 0 already fills the bar
    // and reaches every star.
    recipe.scores[0] = recipe.scores[1] = recipe.scores[2] = 0;
    makeBar(recipe);
    for (int score : {0, 50, 100000}) {
        bar->updateScore(score);
        const float percent = bar->getScorePercent();
        EXPECT_TRUE(std::isfinite(percent)) << "score " << score;
        EXPECT_FLOAT_EQ(percent, 100.0f) << "score " << score;
    }
    for (int j = 0; j < 3; ++j)
        EXPECT_TRUE(bar->getStarLit(j)->isVisible()) << "star " << j;
}

// ---------------------------------------------------------------------------
// The level number

TEST_F(TargetBarTest, TheLevelNumberFollowsTheLanguage) {
    makeBar(LevelRecipe{});
    Localization* strings = Localization::getInstance();
    EXPECT_EQ(textOf(bar->getLevelLabel()), "Level 1");
    // Nothing is called on the bar after this, so the label has to follow the change of language
    // by itself.
    ASSERT_TRUE(strings->changeLanguage(1));
    // The expected text comes from the string table and is not written out here. The check below
    // makes sure that the language did change, or the comparison would prove nothing.
    const std::string chinese = strings->getFormatted("UILevel", 1);
    EXPECT_NE(chinese, "Level 1");
    EXPECT_EQ(textOf(bar->getLevelLabel()), chinese);
}

// ---------------------------------------------------------------------------
// Mascot

// Times (in seconds since the bar was built) at which the mascot started a
// play of frames start..end.
std::vector<float> playsStarted(engine::Timeline* timeline, float seconds, int start, int end) {
    std::vector<float> starts;
    // A play already running at the call is not counted as a start, and times are counted from the
    // call.
    bool wasPlaying = timeline->isPlaying();
    int lastFrame = timeline->getCurrentFrame();
    const int frames = static_cast<int>(seconds / FRAME + 0.5f);
    for (int i = 1; i <= frames; ++i) {
        engine::Director::getInstance()->mainLoop(FRAME);
        const int frame = timeline->getCurrentFrame();
        const bool playing = timeline->isPlaying();
        // A new play shows either as a stopped timeline running again or as a running one whose
        // frame jumps back. The second catches a restart with no pause seen between two frames.
        const bool restarted = playing && (!wasPlaying || frame < lastFrame);
        if (restarted && frame >= start && frame <= end) starts.push_back(i * FRAME);
        wasPlaying = playing;
        lastFrame = frame;
    }
    return starts;
}

TEST_F(TargetBarTest, TheMascotIdlesAtRandomIntervals) {
    makeBar(LevelRecipe{});
    engine::Timeline* timeline = bar->getHeaderTimeline();
    ASSERT_NE(timeline, nullptr);
    ASSERT_NE(bar->getHeader(), nullptr);
    // The mascot is put into the header in place of the still icon, which is hidden.
    EXPECT_EQ(bar->getHeader()->getParent(), top);
    EXPECT_EQ(bar->getHeader()->getLocalZOrder(), 10);
    EXPECT_FALSE(top->getChildByName("icon_header")->isVisible());
    EXPECT_TRUE(timeline->isPlaying()) << "idle plays once when the bar is built";
    EXPECT_LE(timeline->getCurrentFrame(), IDLE_END);

    // With waits of at most about 6.5 s, a minute holds nine starts or more. The guard below asks
    // for eight, and so also keeps the search for the largest gap off an empty list.
    const std::vector<float> starts = playsStarted(timeline, 60.0f, 0, IDLE_END);
    ASSERT_GE(starts.size(), 8u);
    // The first wait counts from the play that began when the bar was built.
    float previous = 0.0f;
    std::vector<float> gaps;
    for (float t : starts) {
        gaps.push_back(t - previous);
        // A start is seen at the end of a frame, so the bounds give way by a frame or two.
        EXPECT_GE(t - previous, 3.2f - FRAME) << "idle at " << t;
        EXPECT_LE(t - previous, 6.5f + 2 * FRAME) << "idle at " << t;
        previous = t;
    }
    // Eight or more waits drawn over 3.3 s are never all within half a second.
    EXPECT_GT(
        *std::max_element(gaps.begin(), gaps.end()) - *std::min_element(gaps.begin(), gaps.end()),
        0.5f)
        << "each wait is drawn anew";
}

TEST_F(TargetBarTest, TheMascotNeverInterruptsAHappyLoop) {
    makeBar(LevelRecipe{});
    engine::Timeline* timeline = bar->getHeaderTimeline();
    ASSERT_NE(timeline, nullptr);
    // true makes the happy play loop until it is told otherwise.
    bar->headerHappy(true);
    EXPECT_GE(timeline->getCurrentFrame(), HAPPY_START);
    // 20 s is longer than three of the longest waits, so idle would have come due several times.
    EXPECT_TRUE(playsStarted(timeline, 20.0f, 0, IDLE_END).empty())
        << "idle started during the happy loop";
    EXPECT_TRUE(timeline->isPlaying());
    EXPECT_GE(timeline->getCurrentFrame(), HAPPY_START);

    // Happy once: the mascot goes back to idling after it.
    bar->headerHappy(false);
    // Frames 31 to 60 are 29 steps; 31 ticks leave two to spare, after which the timeline must
    // have stopped.
    advance((HAPPY_END - HAPPY_START + 2) * FRAME);
    EXPECT_FALSE(timeline->isPlaying());
    // 7 s outlasts the longest wait, so at least one idle has to begin.
    EXPECT_FALSE(playsStarted(timeline, 7.0f, 0, IDLE_END).empty());
}

// ---------------------------------------------------------------------------
// Broken headers

TEST_F(TargetBarTest, AHeaderWithoutItsNodesGivesABarThatShowsWhatItCan) {
    LevelRecipe recipe;
    recipe.targets = {{TARGET_COLOR_1, 4}};
    // Set up before the bar, because missing nodes are reported while it is being built.
    engine::LogCapture log;
    makeBar(recipe, "broken_header.csb");
    ASSERT_NE(bar, nullptr);
    // One line for each missing node, none for the children of a missing one.
    for (const char* missing : {"\"top/move\"", "\"top/target1/number\"", "\"top/target1/check\"",
                                "\"top/prog_score_bg\"", "\"top/icon_header\"", "\"top/score\""}) {
        const std::string& text = log.text();
        // The names are searched with their quotation marks, so "top/score" cannot be found inside
        // a longer path.
        const size_t first = text.find(missing);
        EXPECT_NE(first, std::string::npos) << missing << " in:\n" << text;
        EXPECT_EQ(text.find(missing, first + 1), std::string::npos) << missing << " twice";
    }
    EXPECT_FALSE(log.contains("prog_score_bg/")) << log.text();
    EXPECT_EQ(textOf(bar->getLevelLabel()), "Level 1");

    // Emptied so that the last check sees only what the calls from here on add.
    log.clear();
    bar->attachLevelListeners();
    level->addScore(2500);
    level->onCandyAcquired(CandyKind(CANDY_SIMPLE, COLOR_1));
    level->decRemainMove(3, true);
    bar->updateTarget(0, 0);
    bar->headerIdle();
    bar->headerHappy(true);
    // Longer than the longest idle wait, so a timer for the mascot that is not there would fire
    // within it.
    advance(8.0f);
    EXPECT_TRUE(std::isfinite(bar->getScorePercent()));
    // With no counter there is no place for the lights to start from, and the answer is the zero
    // vector.
    EXPECT_EQ(bar->getMoveStepPos(), engine::Vec2::ZERO);
    EXPECT_EQ(log.text(), "") << "a broken header is reported once, when the bar is built";
}

TEST_F(TargetBarTest, ABarWithoutAHeaderOrALevel) {
    // Without a level there is no bar; without a header, as below, there is one that shows nothing
    // but still takes every call.
    EXPECT_EQ(TargetBar::create(nullptr, nullptr), nullptr);
    makeLevel(LevelRecipe{.targets = {{TARGET_COLOR_1, 4}}});
    bar = TargetBar::create(level.get(), nullptr);
    ASSERT_NE(bar, nullptr);
    scene->addChild(bar);
    bar->attachLevelListeners();
    level->addScore(10);
    level->onNewTurn();
    bar->updateTarget(0, 0);
    advance(1.0f);
    EXPECT_EQ(bar->getMoveLabel(), nullptr);
    // A file that cannot be loaded gives a bar with no children, not null, so the result can be
    // used at once.
    EXPECT_EQ(TargetBar::createFromScene(level.get(), "no_such_file.csb")->getChildrenCount(), 0u);
}

TEST_F(TargetBarTest, ABarLoadsItsOwnHeaderFromASceneFile) {
    makeLevel(LevelRecipe{.targets = {{TARGET_COLOR_1, 4}, {TARGET_MILK, 9}}});
    bar = TargetBar::createFromScene(level.get(), "header.csb");
    ASSERT_NE(bar, nullptr);
    scene->addChild(bar);
    // Here the header hangs on the bar itself and not on the scene. The bar stands at the origin,
    // so headerToWorld() still holds.
    engine::Node* header = bar->getChildByName("top");
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(textOf(bar->getTargetCountLabel(1)), "9");
    // The second of two targets stands half a spacing right of the first slot, at 392.5 in the
    // header and 354 on the screen.
    const FloatVec2 world = headerToWorld(TARGET1_X + 0.5f * 65.0f, TARGET1_Y);
    EXPECT_NEAR(level->targetIconPositions[1].x, world.x, 1e-3f);
    EXPECT_NEAR(level->targetIconPositions[1].y, world.y, 1e-3f);
    // Moving the bar moves where pieces fly once the bar is told.
    bar->setPosition(0.0f, -100.0f);
    // The level keeps plain points that do not follow the bar, so they have to be worked out again
    // after a move. The bar has no scale, so its 100 down is 100 on the screen.
    bar->refreshTargetIconPositions();
    EXPECT_NEAR(level->targetIconPositions[1].y, world.y - 100.0f, 1e-3f);
}

}  // namespace
