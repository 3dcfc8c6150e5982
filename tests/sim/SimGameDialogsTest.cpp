// The headless player on the game's own dialogs (--assets): the result
// dialog a moment after the level ends, the result kept in the store after
// a win, the play scene's out-of-moves offer answered or declined, and the
// pause and quit dialogs opened and closed by the back key.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "SimOutput.h"
#include "SimTool.h"
#include "level/LevelManager.h"
#include "rapidjson/document.h"

namespace {

namespace fs = std::filesystem;

const std::string kLevels = std::string(SUGARLOOM_TEST_DATA_DIR) + "/sim/levels.txt";
const std::string kAssets = SUGARLOOM_ASSETS_DIR;

using simtest::parse;

// The dialogs of a `ui` line, bottom to top, joined with ",".
std::string dialogsOf(const std::string& uiLine) {
    const rapidjson::Document d = parse(uiLine);
    std::string names;
    if (!d.IsObject() || !d.HasMember("dialogs")) return "?";
    for (const auto& name : d["dialogs"].GetArray())
        names += (names.empty() ? "" : ",") + std::string(name.GetString());
    return names;
}

// A file holding fixture level 7 (a planted move: swap 3 4 down) with one
// move, removed afterwards.
class OneMoveLevel {
public:
    OneMoveLevel() {
        path = fs::temp_directory_path() /
               ("sugarloom-gamedialogs-" + std::to_string(::getpid()) + ".txt");
        std::ifstream in(kLevels);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        std::string level = lines.at(7);
        if (!level.empty() && level.back() == ',') level.pop_back();
        level = std::regex_replace(level, std::regex("\"movecount\":[0-9]+"), "\"movecount\":1");
        std::ofstream(path) << "{\"levels\": [\n" << level << "\n]}\n";
    }
    ~OneMoveLevel() {
        std::error_code ec;
        fs::remove(path, ec);
    }
    std::string str() const { return path.string(); }

private:
    fs::path path;
};

using SimRun = simtest::SimOutput;

SimRun sim(const std::string& levels, int level, const std::string& script) {
    return simtest::sim({"--levels", levels, "--level", std::to_string(level), "--seed", "5",
                         "--assets", kAssets, "--script", "-"},
                        script);
}

// ---------------------------------------------------------------------------
// The end of a level

class ResultDialog : public ::testing::Test {
protected:
    void SetUp() override { simtool::Session::setAssetsFolder(kAssets); }
    void TearDown() override {
        session.reset();
        levels.reset();
        simtool::Session::setAssetsFolder("");
    }
    bool play(const std::string& file, int number) {
        session.reset();
        levels = std::make_unique<LevelManager>();
        if (!levels->loadFromFile(file)) return false;
        session = std::make_unique<simtool::Session>(*levels, number, 5, 1.0f / 60.0f, 120.0f, err);
        return session->load() && session->start();
    }

    std::unique_ptr<LevelManager> levels;
    std::ostringstream err;
    std::unique_ptr<simtool::Session> session;
};

TEST_F(ResultDialog, ComesAFewTenthsOfASecondAfterAWinOrALoss) {
    OneMoveLevel oneMove;
    struct Case {
        const char* name;
        std::string file;
        int level;
        bool won;
        const char* dialog;
    };
    const Case cases[] = {
        // The digit 0 wins on the spot; the finale spends the moves left.
        {"win", kLevels, 7, true, "LevelSuccessDialog"},
        // The only move spent, the offer declined: lost.
        {"loss", oneMove.str(), 1, false, "LevelRetryDialog"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(play(c.file, c.level)) << c.name << ": " << err.str();
        if (c.won)
            session->key(engine::KeyCode::KEY_0);
        else
            session->swap(3, 4, DIR_DOWN);
        for (int i = 0; i < 60 * 60 && !session->isEnded(); ++i)
            session->frames(1);
        ASSERT_TRUE(session->isEnded()) << c.name;
        EXPECT_EQ(session->isWon(), c.won) << c.name;
        EXPECT_EQ(dialogsOf(session->ui()), "") << c.name << ": nothing at the end itself";
        // 0.3 s is 18 steps; the end is seen after the step that made it.
        int steps = 0;
        while (steps < 120 && dialogsOf(session->ui()).empty()) {
            session->frames(1);
            ++steps;
        }
        EXPECT_GE(steps, 18) << c.name;
        EXPECT_LE(steps, 19) << c.name;
        EXPECT_EQ(dialogsOf(session->ui()), c.dialog) << c.name;
    }
}

TEST(SimGameDialogs, AWinIsKeptInTheStoreAndALossIsNot) {
    const SimRun won = sim(kLevels, 7, "key 0\nframes 600\ndump\nui\nstore\n");
    ASSERT_EQ(won.code, 0) << won.err;
    ASSERT_EQ(won.lines.size(), 3u);
    const rapidjson::Document dump = parse(won.lines[0]);
    ASSERT_TRUE(dump["success"].GetBool()) << won.lines[0];
    EXPECT_EQ(dialogsOf(won.lines[1]), "LevelSuccessDialog");
    const rapidjson::Document store = parse(won.lines[2]);
    ASSERT_TRUE(store.HasMember("star7") && store.HasMember("score7")) << won.lines[2];
    EXPECT_EQ(store["star7"]["value"].GetInt(), dump["stars"].GetInt()) << won.lines[2];
    EXPECT_EQ(store["score7"]["value"].GetInt(), dump["score"].GetInt()) << won.lines[2];
    EXPECT_GE(dump["stars"].GetInt(), 1);

    OneMoveLevel oneMove;
    const SimRun lost = sim(oneMove.str(), 1, "swap 3 4 down\nframes 60\nui\nstore\n");
    ASSERT_EQ(lost.code, 0) << lost.err;
    ASSERT_EQ(lost.lines.size(), 2u);
    EXPECT_EQ(dialogsOf(lost.lines[0]), "LevelRetryDialog");
    const rapidjson::Document after = parse(lost.lines[1]);
    EXPECT_FALSE(after.HasMember("star1") || after.HasMember("score1")) << lost.lines[1];
}

TEST(SimGameDialogs, AResultButtonLeavesTheLevelAndNothingPlaysAfter) {
    OneMoveLevel oneMove;
    struct Case {
        std::string file;
        int level;
        const char* end;
        const char* button;
    };
    const Case cases[] = {
        {kLevels, 7, "key 0\nframes 600", "btn_retry"},
        {kLevels, 7, "key 0\nframes 600", "btn_continue"},
        {kLevels, 7, "key 0\nframes 600", "btn_close"},
        // A tap comes next, so the offer is open: given up first.
        {oneMove.str(), 1, "swap 3 4 down\ntap btn_close\nframes 60", "btn_retry"},
        {oneMove.str(), 1, "swap 3 4 down\ntap btn_close\nframes 60", "btn_close"},
    };
    for (const Case& c : cases) {
        const std::string name = c.end + std::string(" then ") + c.button;
        const SimRun r = sim(c.file, c.level,
                             std::string(c.end) + "\ndump\ntap " + c.button +
                                 "\nwait 2\nui\ndump\nswap 3 4 down\ndump\nkey back\n");
        // The key finds no screen to hear it.
        EXPECT_EQ(r.code, 3) << name << ": " << r.err;
        ASSERT_EQ(r.lines.size(), 4u) << name << ": " << r.err;
        EXPECT_EQ(r.lines[1], "{\"scene\":\"\",\"dialogs\":[],\"texts\":{},\"buttons\":{}}")
            << name;
        EXPECT_EQ(r.lines[2], r.lines[0]) << name << ": the level stays as it ended";
        EXPECT_EQ(r.lines[3], r.lines[0]) << name << ": a swap plays nothing";
    }
}

// ---------------------------------------------------------------------------
// The out-of-moves offer is the play scene's own dialog

TEST(SimGameDialogs, TheScenesOfferIsAnsweredByATapOnItsContinue) {
    OneMoveLevel oneMove;
    const SimRun r = sim(oneMove.str(), 1, "swap 3 4 down\nui\ntap btn_continue\nui\ndump\n");
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 3u);
    EXPECT_EQ(dialogsOf(r.lines[0]), "OutofMovesDialog");
    EXPECT_EQ(dialogsOf(r.lines[1]), "") << "the offer has gone";
    const rapidjson::Document d = parse(r.lines[2]);
    EXPECT_EQ(d["remaining"].GetInt(), 5) << r.lines[2];
    EXPECT_FALSE(d["ended"].GetBool());
    EXPECT_FALSE(d["noMove"].GetBool());
}

TEST(SimGameDialogs, ASwapDeclinesTheOpenOfferAndTheRetryDialogFollows) {
    OneMoveLevel oneMove;
    // The back key does nothing to the offer: it stays open for the swap.
    const SimRun r =
        sim(oneMove.str(), 1, "swap 3 4 down\nkey back\nui\nswap 0 0 down\ndump\nframes 30\nui\n");
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 3u);
    EXPECT_EQ(dialogsOf(r.lines[0]), "OutofMovesDialog");
    const rapidjson::Document d = parse(r.lines[1]);
    EXPECT_TRUE(d["ended"].GetBool()) << r.lines[1];
    EXPECT_TRUE(d["noMove"].GetBool());
    EXPECT_EQ(d["remaining"].GetInt(), 0);
    EXPECT_EQ(d["movesMade"].GetInt(), 1) << "the declining swap plays no move";
    EXPECT_EQ(dialogsOf(r.lines[2]), "LevelRetryDialog");
}

// ---------------------------------------------------------------------------
// Pausing

TEST(SimGameDialogs, TheBackKeyClosesWhatThePauseOpened) {
    struct Case {
        const char* opener;
        const char* dialog;
    };
    const Case cases[] = {
        // The back key asks whether to leave the level; the pause button
        // opens the settings as the pause dialog.
        {"key back", "LevelQuitDialog"},
        {"tap btn_pause", "SettingsDialog"},
    };
    for (const Case& c : cases) {
        const SimRun r =
            sim(kLevels, 7, std::string(c.opener) + "\nui\nkey back\nui\nswap 3 4 down\ndump\n");
        ASSERT_EQ(r.code, 0) << c.opener << ": " << r.err;
        ASSERT_EQ(r.lines.size(), 3u) << c.opener;
        EXPECT_EQ(dialogsOf(r.lines[0]), c.dialog) << c.opener;
        EXPECT_EQ(dialogsOf(r.lines[1]), "") << c.opener;
        // Resumed: the planted move plays.
        EXPECT_EQ(parse(r.lines[2])["movesMade"].GetInt(), 1) << c.opener << ": " << r.lines[2];
    }
}

}  // namespace
