// The headless player running the whole game (--game): the title the game
// opens on, the level map it leads to, a level entered through its start
// dialog as a player enters it (a life spent), played to a win and its
// result stored, the same game for the same seed, and the level lines
// refused while no level is played.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "SimOutput.h"
#include "SimTool.h"
#include "level/LevelManager.h"
#include "rapidjson/document.h"

namespace {

const std::string kAssets = SUGARLOOM_ASSETS_DIR;

using simtest::parse;

int storedInteger(const std::string& key) {
    rapidjson::Document store = parse(simtool::Session::store());
    if (!store.HasMember(key.c_str())) return -1;
    return store[key.c_str()]["value"].GetInt();
}

using Outcome = simtest::SimOutput;

Outcome runGame(const std::string& script, std::vector<std::string> extra = {}) {
    std::vector<std::string> args{"--game", "--assets", kAssets, "--script", "-"};
    args.insert(args.end(), extra.begin(), extra.end());
    return simtest::sim(args, script);
}

class SimGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        simtool::Session::setAssetsFolder(kAssets);
        simtool::Session::setGameMode(true);
    }
    void TearDown() override {
        simtool::Session::setGameMode(false);
        simtool::Session::setAssetsFolder("");
    }
    std::ostringstream err;
    const LevelManager none;
};

// Plays level `number` from its start dialog to its end with the greedy
// bot; returns the last dump.
std::string playThroughTheStartDialog(simtool::Session& s) {
    if (!s.tap("btn_play")) return "no play button";
    // The fade, the board's entrance and its first settling.
    for (int guard = 0; guard < 20 && !s.getBoard(); ++guard)
        s.wait(0.5f);
    if (!s.getBoard()) return "no board";
    for (int guard = 0; guard < 500 && !s.isEnded(); ++guard) {
        // The first-time hints over a level are closed as a player does.
        if (s.isHintOpen()) {
            s.tap("hint");
            continue;
        }
        if (!s.isIdle()) {
            if (!s.waitIdle()) break;
            continue;
        }
        if (!s.botMove()) break;
    }
    return s.dump();
}

TEST_F(SimGameTest, LevelOneEnteredThroughItsStartDialogIsWonAndItsResultStored) {
    simtool::Session s(none, 0, 11, 1.0f / 60.0f, 120.0f, err);
    ASSERT_TRUE(s.load()) << err.str();
    s.start();
    // The game opens on its title; its play button fades to the level map,
    // which greets a fresh player with the day's gift.
    rapidjson::Document title = parse(s.ui());
    EXPECT_STREQ(title["scene"].GetString(), "StartScene") << s.ui();
    ASSERT_TRUE(s.tap("btn_play")) << s.ui();
    s.wait(1.5f);
    rapidjson::Document map = parse(s.ui());
    EXPECT_STREQ(map["scene"].GetString(), "LevelSelectScene") << s.ui();
    ASSERT_EQ(map["dialogs"].Size(), 1u) << s.ui();
    EXPECT_STREQ(map["dialogs"][0].GetString(), "DailyRewardDialog");
    ASSERT_TRUE(s.tap("btn_close")) << s.ui();
    // Level 1's button opens its start dialog, nothing played yet.
    ASSERT_TRUE(s.tap("seg1/level/level_1/button")) << s.ui();
    rapidjson::Document first = parse(s.ui());
    EXPECT_STREQ(first["scene"].GetString(), "LevelSelectScene") << s.ui();
    ASSERT_EQ(first["dialogs"].Size(), 1u) << s.ui();
    EXPECT_STREQ(first["dialogs"][0].GetString(), "LevelStartDialog");
    EXPECT_STREQ(first["texts"]["LevelStartDlg/lbl_title"].GetString(), "Level 1");
    EXPECT_EQ(s.getBoard(), nullptr);
    const int lives = storedInteger("energy");

    rapidjson::Document last = parse(playThroughTheStartDialog(s));
    ASSERT_TRUE(last.IsObject()) << err.str();
    EXPECT_EQ(last["level"].GetInt(), 1);
    EXPECT_TRUE(last["success"].GetBool());
    EXPECT_TRUE(last["ended"].GetBool());
    const int score = last["score"].GetInt();
    const int stars = last["stars"].GetInt();
    EXPECT_GE(stars, 1);

    // The result dialog comes after the finale and has stored the result.
    s.wait(3.0f);
    rapidjson::Document after = parse(s.ui());
    ASSERT_GE(after["dialogs"].Size(), 1u) << s.ui();
    EXPECT_STREQ(after["dialogs"][after["dialogs"].Size() - 1].GetString(), "LevelSuccessDialog");
    EXPECT_EQ(storedInteger("star1"), stars);
    EXPECT_EQ(storedInteger("score1"), score);
    EXPECT_EQ(storedInteger("toplevel"), 2);
    // The play button spent one life (absent: a fresh install's five).
    EXPECT_EQ(lives == -1 ? 5 : lives, storedInteger("energy") + 1);

    // Its continue button gives the life back and leads on to the next
    // level's start dialog on the map.
    ASSERT_TRUE(s.tap("btn_continue")) << s.ui();
    s.wait(2.0f);
    rapidjson::Document next = parse(s.ui());
    EXPECT_STREQ(next["scene"].GetString(), "LevelSelectScene") << s.ui();
    ASSERT_EQ(next["dialogs"].Size(), 1u) << s.ui();
    EXPECT_STREQ(next["dialogs"][0].GetString(), "LevelStartDialog");
    EXPECT_STREQ(next["texts"]["LevelStartDlg/lbl_title"].GetString(), "Level 2");
    EXPECT_EQ(s.getBoard(), nullptr);
    EXPECT_EQ(storedInteger("energy"), lives == -1 ? 5 : lives);
}

TEST_F(SimGameTest, TheSameSeedPlaysTheSameGame) {
    std::vector<std::string> dumps;
    for (int run = 0; run < 2; ++run) {
        simtool::Session s(none, 1, 5, 1.0f / 60.0f, 120.0f, err);
        ASSERT_TRUE(s.load()) << err.str();
        s.start();
        // The day's gift covers the start dialog on a first day.
        ASSERT_TRUE(s.tap("btn_close")) << s.ui();
        dumps.push_back(playThroughTheStartDialog(s));
        ASSERT_TRUE(parse(dumps.back()).IsObject()) << dumps.back();
    }
    EXPECT_EQ(dumps[0], dumps[1]);
}

TEST_F(SimGameTest, ScriptsEnterTheLevelByItsStartDialog) {
    // The map opens level 1's start dialog under the day's gift.
    Outcome r = runGame(
        "ui\n"
        "tap btn_close\n"
        "tap btn_play\n"
        // The first level played teaches the swap, the striped candy and
        // the targets, a tap each, once the board has come in.
        "wait 3\n"
        "tap hint\n"
        "tap hint\n"
        "tap hint\n"
        "swap 0 0 right\n"
        "dump\n"
        "store\n",
        {"--level", "1", "--seed", "4"});
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 3u) << r.out;
    rapidjson::Document map = parse(r.lines[0]);
    EXPECT_STREQ(map["scene"].GetString(), "LevelSelectScene") << r.lines[0];
    ASSERT_EQ(map["dialogs"].Size(), 2u) << r.lines[0];
    EXPECT_STREQ(map["dialogs"][0].GetString(), "LevelStartDialog");
    EXPECT_STREQ(map["dialogs"][1].GetString(), "DailyRewardDialog");
    // The swap waited for the board's entrance; whether it matched or not,
    // the board is waiting again with the level's moves before it.
    rapidjson::Document dump = parse(r.lines[1]);
    EXPECT_EQ(dump["level"].GetInt(), 1);
    EXPECT_STREQ(dump["phase"].GetString(), "idle");
    EXPECT_EQ(parse(r.lines[2])["energy"]["value"].GetInt(), 4);
}

TEST_F(SimGameTest, RefusedLines) {
    struct Case {
        const char* script;
        std::vector<std::string> extra;
        int code;
        const char* message;
    };
    const Case cases[] = {
        {"swap 0 0 right\n", {}, 3, "script line 1: no level is being played"},
        {"dump\n", {"--level", "1"}, 3, "script line 1: no level is being played"},
        {"ui\nhint\n", {}, 3, "script line 2: no level is being played"},
        {"start-booster plus_moves\n", {}, 2, "the start dialog chooses the boosters"},
        {"tap btn_close\ntap btn_play\nswap 0 99 right\n",
         {"--level", "1"},
         2,
         "a cell lies outside the 7 x 7 board"},
        {"ui\n", {"--levels", "x.txt"}, 2, "--game plays the game's own levels.txt"},
        {"ui\n", {"--bot", "greedy"}, 2, "--game plays the game's own levels.txt"},
        {"ui\n", {"--level", "99999"}, 1, "the game cannot start on level 99999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        Outcome r = runGame(c.script, c.extra);
        EXPECT_EQ(r.code, c.code) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos)
            << "expected \"" << c.message << "\" in:\n"
            << r.err;
    }
}

}  // namespace
