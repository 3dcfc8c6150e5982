// The headless player through the whole loop of the game: the title, the
// level map and its day's gift, a level chosen on the map, played (a life
// spent) and won (the life given back, the next level's start dialog), a
// level given up and tried again, the life shop when no life is left, a life
// regained by waiting on the map, the progress kept across a restart, the
// wall clock reaching the lives on the way back from a level, and the day's
// gift again the next day. The wall clock is fixed at noon UTC, so none of
// it depends on when the tests run.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "SimOutput.h"
#include "SimTool.h"
#include "board/Board.h"
#include "candy/CandySprite.h"
#include "engine/ScrollView.h"
#include "level/Level.h"
#include "level/LevelManager.h"
#include "meta/Clock.h"
#include "meta/LevelSelectScene.h"
#include "rapidjson/document.h"
#include "support/TempFolder.h"

namespace {

const std::string kAssets = SUGARLOOM_ASSETS_DIR;
// 2026-03-02 12:00 UTC: far from a midnight either way.
constexpr std::int64_t kNoon = 1772452800;
constexpr std::int64_t kDay = 86400;

using simtest::parse;

int storedInteger(const std::string& key) {
    rapidjson::Document store = parse(simtool::Session::store());
    if (!store.HasMember(key.c_str())) return -1;
    return store[key.c_str()]["value"].GetInt();
}

// The dialogs of a ui line, bottom to top, joined with spaces.
std::string dialogsOf(const rapidjson::Document& ui) {
    std::string names;
    for (const auto& d : ui["dialogs"].GetArray())
        names += (names.empty() ? "" : " ") + std::string(d.GetString());
    return names;
}

std::string textOf(const rapidjson::Document& ui, const char* path) {
    return ui["texts"].HasMember(path) ? ui["texts"][path].GetString() : "(none)";
}

// Each session and run plays at a wall clock fixed at `now`, in UTC (a
// session puts the machine's clock back when it ends).
void fixClock(std::int64_t now) {
    Clock::setUtcOffset(0);
    Clock::setNow(now);
}

class SimGameLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(data.path().empty());
        simtool::Session::setAssetsFolder(kAssets);
        simtool::Session::setDataFolder(data.path());
        simtool::Session::setGameMode(true);
    }
    void TearDown() override {
        simtool::Session::setGameMode(false);
        simtool::Session::setDataFolder("");
        simtool::Session::setAssetsFolder("");
        Clock::reset();
    }

    // A whole-game run of the program on the test's data folder.
    using Run = simtest::SimOutput;
    Run run(std::int64_t now, const std::string& script) {
        fixClock(now);
        return simtest::sim({"--game", "--assets", kAssets, "--seed", "3", "--script", "-",
                             "--data-dir", data.path()},
                            script);
    }

    // A fresh player: the store the last run left in the folder goes.
    void freshStore() {
        std::filesystem::remove_all(data.path());
        std::filesystem::create_directories(data.path());
    }

    testsupport::TempFolder data;
    std::ostringstream err;
    const LevelManager none;
};

// From the start dialog's play button to a level waiting for its first
// move, past the first-time hints over it, each closed with a tap as a
// player does; false when no level came.
bool enterTheLevel(simtool::Session& s) {
    if (!s.tap("btn_play")) return false;
    for (int guard = 0; guard < 20 && !s.getBoard(); ++guard)
        s.wait(0.5f);
    for (int guard = 0; guard < 40 && s.getBoard() && !s.isIdle(); ++guard) {
        if (s.isHintOpen())
            s.tap("hint");
        else
            s.wait(0.5f);
    }
    return s.getBoard() != nullptr && s.isIdle();
}

// From the start dialog's play button to the level's end with the greedy
// bot; false when the level was never played or did not end.
bool playTheLevel(simtool::Session& s) {
    if (!enterTheLevel(s)) return false;
    for (int guard = 0; guard < 500 && !s.isEnded(); ++guard) {
        if (!s.isIdle()) {
            if (!s.waitIdle()) return false;
            continue;
        }
        if (!s.botMove()) return false;
    }
    // The finale, then the result dialog 0.3 s later.
    s.wait(4.0f);
    return s.isEnded();
}

// The title, the map and its day's gift, level 1 won and level 2 offered
// with the life back, level 2 given up and offered again, no life left and the
// life shop, a life regained on the map, and the next day. seen receives what the player
// saw at each step, to compare two runs.
void playTheLoop(simtool::Session& s, std::string& seen) {
    auto look = [&] {
        seen += s.ui() + "\n";
        return parse(s.ui());
    };
    std::string why;

    EXPECT_STREQ(look()["scene"].GetString(), "StartScene");
    EXPECT_TRUE(s.tap("btn_play"));
    s.wait(1.5f);
    rapidjson::Document map = look();
    EXPECT_STREQ(map["scene"].GetString(), "LevelSelectScene");
    EXPECT_EQ(dialogsOf(map), "DailyRewardDialog");
    EXPECT_TRUE(s.tap("btn_close"));
    map = look();
    EXPECT_EQ(dialogsOf(map), "");
    EXPECT_EQ(textOf(map, "ui/energy_bar/lbl_energy"), "5/5");
    // A fresh player: level 1 open and pulsing, the rest locked.
    ASSERT_TRUE(map.HasMember("levels")) << s.ui();
    ASSERT_GE(map["levels"].Size(), 2u) << s.ui();
    EXPECT_EQ(map["levels"][0]["level"].GetInt(), 1);
    EXPECT_TRUE(map["levels"][0]["open"].GetBool());
    EXPECT_EQ(map["levels"][1]["level"].GetInt(), 2);
    EXPECT_FALSE(map["levels"][1]["open"].GetBool());

    // Level 1: a life spent, won, the next level offered with the life back.
    EXPECT_TRUE(s.chooseLevel(1, why)) << why;
    rapidjson::Document start = look();
    EXPECT_EQ(dialogsOf(start), "LevelStartDialog");
    EXPECT_EQ(textOf(start, "LevelStartDlg/lbl_title"), "Level 1");
    EXPECT_TRUE(playTheLevel(s)) << s.ui();
    EXPECT_TRUE(s.isWon()) << s.dump();
    EXPECT_EQ(storedInteger("energy"), 4);
    EXPECT_EQ(dialogsOf(look()), "LevelSuccessDialog");
    EXPECT_EQ(storedInteger("toplevel"), 2);
    EXPECT_GE(storedInteger("star1"), 1);
    EXPECT_TRUE(s.tap("btn_continue"));
    s.wait(2.0f);
    start = look();
    EXPECT_STREQ(start["scene"].GetString(), "LevelSelectScene");
    EXPECT_EQ(dialogsOf(start), "LevelStartDialog");
    EXPECT_EQ(textOf(start, "LevelStartDlg/lbl_title"), "Level 2");
    EXPECT_EQ(storedInteger("energy"), 5);

    // Level 2 given up (the shipped levels are too kind to lose by moves):
    // lost, and tried again from its start dialog, the life gone.
    ASSERT_TRUE(enterTheLevel(s)) << s.ui();
    EXPECT_TRUE(s.key(engine::KeyCode::KEY_BACK));
    EXPECT_EQ(dialogsOf(look()), "LevelQuitDialog");
    EXPECT_TRUE(s.tap("btn_ok"));
    EXPECT_EQ(dialogsOf(look()), "LevelRetryDialog");
    EXPECT_TRUE(s.tap("btn_retry"));
    s.wait(2.0f);
    start = look();
    EXPECT_EQ(dialogsOf(start), "LevelStartDialog");
    EXPECT_EQ(textOf(start, "LevelStartDlg/lbl_title"), "Level 2");
    EXPECT_EQ(storedInteger("energy"), 4);
    EXPECT_EQ(storedInteger("toplevel"), 2);

    // No life left: the play button opens the life shop, not the level.
    simtool::Session::setLives(0);
    EXPECT_TRUE(s.tap("btn_play"));
    rapidjson::Document shop = look();
    EXPECT_STREQ(shop["scene"].GetString(), "LevelSelectScene");
    EXPECT_EQ(dialogsOf(shop).find("LifeShopDialog") != std::string::npos, true) << dialogsOf(shop);
    EXPECT_EQ(s.getBoard(), nullptr);
    for (int guard = 0; guard < 4 && !s.getDialogs().empty(); ++guard)
        EXPECT_TRUE(s.tap("btn_close"));

    // Half an hour on the map: one life.
    map = look();
    EXPECT_EQ(dialogsOf(map), "");
    EXPECT_EQ(textOf(map, "ui/energy_bar/lbl_energy"), "0/5");
    s.wait(1800.0f);
    map = look();
    EXPECT_EQ(textOf(map, "ui/energy_bar/lbl_energy"), "1/5");
    EXPECT_EQ(storedInteger("energy"), 1);

    // The next day: the running countdown does not see the clock, the way
    // back from a level does (lives full again) and brings the day's gift.
    simtool::Session::advanceClock(kDay);
    EXPECT_EQ(textOf(look(), "ui/energy_bar/lbl_energy"), "1/5");
    EXPECT_TRUE(s.chooseLevel(2, why)) << why;
    EXPECT_TRUE(enterTheLevel(s)) << s.ui();
    EXPECT_TRUE(s.key(engine::KeyCode::KEY_BACK));
    EXPECT_TRUE(s.tap("btn_ok"));
    EXPECT_TRUE(s.tap("btn_close"));
    s.wait(2.0f);
    map = look();
    EXPECT_STREQ(map["scene"].GetString(), "LevelSelectScene");
    EXPECT_EQ(dialogsOf(map), "DailyRewardDialog");
    EXPECT_EQ(storedInteger("energy"), 5);
}

TEST_F(SimGameLoopTest, FromTheTitleThroughTheMapAndBackTheSameForTheSameSeed) {
    std::vector<std::string> transcripts;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        freshStore();
        fixClock(kNoon);
        simtool::Session s(none, 0, 7, 1.0f / 60.0f, 120.0f, err);
        ASSERT_TRUE(s.load()) << err.str();
        s.start();
        playTheLoop(s, transcripts.emplace_back());
    }
    EXPECT_EQ(transcripts[0], transcripts[1]);
}

// On the map, level 1 entered past its first-time hints and left (its life
// lost), back on the map.
void leaveLevelOne(simtool::Session& s) {
    std::string why;
    ASSERT_TRUE(s.chooseLevel(1, why)) << why;
    ASSERT_TRUE(enterTheLevel(s)) << s.ui();
    ASSERT_TRUE(s.key(engine::KeyCode::KEY_BACK));
    ASSERT_TRUE(s.tap("btn_ok")) << s.ui();
    ASSERT_TRUE(s.tap("btn_close")) << s.ui();
    s.wait(2.0f);
}

// Run 1 leaves a level (its life lost); run 2, on the same data folder the
// same day, finds the lives where they were and no gift, and a clock an hour
// on reaches the lives only on the way back from a level; run 3 of the
// program, the next day, brings the gift again.
TEST_F(SimGameLoopTest, ARestartKeepsTheProgressAndTheNextDayBringsTheGiftAgain) {
    auto toTheMap = [this](std::int64_t now) {
        fixClock(now);
        auto s = std::make_unique<simtool::Session>(none, 0, 3, 1.0f / 60.0f, 120.0f, err);
        EXPECT_TRUE(s->load()) << err.str();
        s->start();
        EXPECT_TRUE(s->tap("btn_play"));
        s->wait(1.5f);
        return s;
    };
    {
        std::unique_ptr<simtool::Session> s = toTheMap(kNoon);
        EXPECT_EQ(dialogsOf(parse(s->ui())), "DailyRewardDialog");
        ASSERT_TRUE(s->tap("btn_close"));
        leaveLevelOne(*s);
        rapidjson::Document back = parse(s->ui());
        EXPECT_EQ(dialogsOf(back), "") << s->ui();
        EXPECT_EQ(textOf(back, "ui/energy_bar/lbl_energy"), "4/5");
        EXPECT_EQ(textOf(back, "ui/energy_bar/lbl_time").substr(0, 4), "29:5");
    }
    {
        // Ten minutes later: 20 minutes to the next life.
        std::unique_ptr<simtool::Session> s = toTheMap(kNoon + 600);
        rapidjson::Document again = parse(s->ui());
        EXPECT_EQ(dialogsOf(again), "") << s->ui();
        EXPECT_EQ(textOf(again, "ui/energy_bar/lbl_energy"), "4/5");
        EXPECT_EQ(textOf(again, "ui/energy_bar/lbl_time").substr(0, 4), "19:5");
        // The hour passes unseen by the running countdown...
        simtool::Session::advanceClock(3600);
        s->wait(1.0f);
        rapidjson::Document later = parse(s->ui());
        EXPECT_EQ(textOf(later, "ui/energy_bar/lbl_energy"), "4/5");
        EXPECT_EQ(textOf(later, "ui/energy_bar/lbl_time").substr(0, 4), "19:5");
        // ...and is credited on the way back from a level: 70 minutes since
        // the first life went, two lives for the three missing then.
        leaveLevelOne(*s);
        EXPECT_EQ(textOf(parse(s->ui()), "ui/energy_bar/lbl_energy"), "5/5");
    }
    // The program on the same folder the next day.
    Run nextDay = run(kNoon + 600, "clock +86400\ntap btn_play\nwait 1.5\nui\n");
    ASSERT_EQ(nextDay.code, 0) << nextDay.err;
    ASSERT_EQ(nextDay.lines.size(), 1u);
    EXPECT_EQ(dialogsOf(parse(nextDay.lines[0])), "DailyRewardDialog") << nextDay.lines[0];
    // And the same day again: no gift.
    Run sameDay = run(kNoon + 700, "clock +86400\ntap btn_play\nwait 1.5\nui\n");
    ASSERT_EQ(sameDay.code, 0) << sameDay.err;
    ASSERT_EQ(sameDay.lines.size(), 1u);
    EXPECT_EQ(dialogsOf(parse(sameDay.lines[0])), "") << sameDay.lines[0];
}

TEST_F(SimGameLoopTest, ScrollingMovesTheMapWithTheFingerAndSettles) {
    // Down the screen brings the higher levels in, up goes back to level 1.
    Run r = run(kNoon,
                "tap btn_play\nwait 1.5\ntap btn_close\nui\nscroll -1200\nui\n"
                "scroll 4000\nui\nlevel 1\nui\n");
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 4u);
    auto lowest = [](const std::string& line) {
        rapidjson::Document ui = parse(line);
        return ui["levels"].Empty() ? -1 : ui["levels"][0]["level"].GetInt();
    };
    EXPECT_EQ(lowest(r.lines[0]), 1) << r.lines[0];
    EXPECT_GT(lowest(r.lines[1]), 3) << r.lines[1];
    EXPECT_EQ(lowest(r.lines[2]), 1) << r.lines[2];
    rapidjson::Document chosen = parse(r.lines[3]);
    EXPECT_EQ(dialogsOf(chosen), "LevelStartDialog");
    EXPECT_EQ(textOf(chosen, "LevelStartDlg/lbl_title"), "Level 1");
}

TEST_F(SimGameLoopTest, ScrollComesToRestWithinTheMap) {
    fixClock(kNoon);
    simtool::Session s(none, 0, 7, 1.0f / 60.0f, 120.0f, err);
    ASSERT_TRUE(s.load()) << err.str();
    s.start();
    ASSERT_TRUE(s.tap("btn_play"));
    s.wait(1.5f);
    ASSERT_TRUE(s.tap("btn_close"));
    std::string why;
    // Flung far past either end: the map rests inside its range.
    for (float dy : {-20000.0f, 20000.0f, -600.0f}) {
        SCOPED_TRACE(dy);
        ASSERT_TRUE(s.scrollMap(dy, why)) << why;
        LevelSelectScene* map = s.getMap();
        ASSERT_NE(map, nullptr);
        engine::ScrollView* view = map->getScrollView();
        EXPECT_FALSE(view->isScrolling());
        const float y = view->getContentOffset().y;
        EXPECT_LE(y, 0.0f);
        EXPECT_GE(y, view->getMinOffset().y);
    }
}

TEST_F(SimGameLoopTest, MapLinesRefusedWhereTheMapCannotTakeThem) {
    struct Case {
        const char* script;
        int code;
        const char* message;
    };
    const Case cases[] = {
        {"scroll -100\n", 3,
         "script line 1: the level map is not showing (the screen is StartScene)"},
        {"tap btn_play\nwait 1.5\nlevel 1\n", 3,
         "script line 3: a DailyRewardDialog covers the level map"},
        {"tap btn_play\nwait 1.5\ntap btn_close\nlevel 2\n", 3,
         "script line 4: level 2 is locked (the highest open level is 1)"},
        {"tap btn_play\nwait 1.5\ntap btn_close\nlevel 99999\n", 3,
         "script line 4: the map has no level 99999 (the game has "},
        {"tap btn_play\nwait 1.5\ntap btn_close\nlevel 1\ntap btn_play\nwait 3\nscroll 10\n", 3,
         "script line 7: the level map is not showing (the screen is GamePlayScene)"},
        {"scroll up\n", 2, "script line 1: expected 'scroll DY'"},
        {"level 0\n", 2, "script line 1: expected 'level N'"},
        {"level 1 2\n", 2, "script line 1: expected 'level N'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        freshStore();
        Run r = run(kNoon, c.script);
        EXPECT_EQ(r.code, c.code) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos)
            << "expected \"" << c.message << "\" in:\n"
            << r.err;
    }
}

}  // namespace
