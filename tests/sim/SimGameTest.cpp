// The headless player running the whole game (--game): the title the game
// opens on, a level entered through its start dialog as a player enters it
// (a life spent), played to a win and its result stored, the same game for
// the same seed, and the level lines refused while no level is played.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "SimTool.h"
#include "level/LevelManager.h"
#include "rapidjson/document.h"

namespace {

const std::string kAssets = SUGARLOOM_ASSETS_DIR;

rapidjson::Document parse(const std::string& line) {
    rapidjson::Document d;
    d.Parse(line.c_str());
    EXPECT_FALSE(d.HasParseError()) << line;
    return d;
}

int storedInteger(const std::string& key) {
    rapidjson::Document store = parse(simtool::Session::store());
    if (!store.HasMember(key.c_str())) return -1;
    return store[key.c_str()]["value"].GetInt();
}

struct Outcome {
    int code = -1;
    std::string out;
    std::string err;
    std::vector<std::string> lines;
};

Outcome runGame(const std::string& script, std::vector<std::string> extra = {}) {
    std::vector<std::string> args{"--game", "--assets", kAssets, "--script", "-"};
    args.insert(args.end(), extra.begin(), extra.end());
    std::istringstream in(script);
    std::ostringstream out;
    std::ostringstream err;
    Outcome r;
    r.code = simtool::run(args, out, err, in);
    r.out = out.str();
    r.err = err.str();
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);)
        r.lines.push_back(line);
    return r;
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
    // The game opens on its title; its play button leads a fresh player to
    // the start dialog of level 1, nothing played yet.
    rapidjson::Document title = parse(s.ui());
    EXPECT_STREQ(title["scene"].GetString(), "StartScene") << s.ui();
    ASSERT_TRUE(s.tap("btn_play")) << s.ui();
    s.wait(1.5f);
    rapidjson::Document first = parse(s.ui());
    EXPECT_STREQ(first["scene"].GetString(), "LevelEntryScene") << s.ui();
    ASSERT_EQ(first["dialogs"].Size(), 1u) << s.ui();
    EXPECT_STREQ(first["dialogs"][0].GetString(), "LevelStartDialog");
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

    // Its continue button leads on to the next level's start dialog.
    ASSERT_TRUE(s.tap("btn_continue")) << s.ui();
    s.wait(2.0f);
    rapidjson::Document next = parse(s.ui());
    EXPECT_STREQ(next["scene"].GetString(), "LevelEntryScene") << s.ui();
    ASSERT_EQ(next["dialogs"].Size(), 1u) << s.ui();
    EXPECT_STREQ(next["dialogs"][0].GetString(), "LevelStartDialog");
    EXPECT_STREQ(next["texts"]["LevelStartDlg/lbl_title"].GetString(), "Level 2");
    EXPECT_EQ(s.getBoard(), nullptr);
}

TEST_F(SimGameTest, TheSameSeedPlaysTheSameGame) {
    std::vector<std::string> dumps;
    for (int run = 0; run < 2; ++run) {
        simtool::Session s(none, 1, 5, 1.0f / 60.0f, 120.0f, err);
        ASSERT_TRUE(s.load()) << err.str();
        s.start();
        dumps.push_back(playThroughTheStartDialog(s));
    }
    EXPECT_EQ(dumps[0], dumps[1]);
}

TEST_F(SimGameTest, ScriptsEnterTheLevelByItsStartDialog) {
    Outcome r = runGame(
        "ui\n"
        "tap btn_play\n"
        "swap 0 0 right\n"
        "dump\n"
        "store\n",
        {"--level", "1", "--seed", "4"});
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 3u) << r.out;
    EXPECT_STREQ(parse(r.lines[0])["dialogs"][0].GetString(), "LevelStartDialog");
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
        {"tap btn_play\nswap 0 99 right\n",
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
