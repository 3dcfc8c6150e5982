// The headless player driving screens: taps on named nodes of the top-most
// dialog or the screen, keys, the `ui` and `store` reports, `set` lines, a
// progress store kept in a data folder, and the out-of-moves offer answered
// by a tap or declined by a swap or the end of the script.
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
#include "dialogs/Popup.h"
#include "engine/Label.h"
#include "engine/Widgets.h"
#include "level/LevelManager.h"
#include "rapidjson/document.h"

namespace screentest {

// A dialog of the test's own, in a namespace so that `ui` shows it is
// dropped from the class name.
class ConfirmDialog : public Popup {
public:
    static ConfirmDialog* create() {
        auto* dialog = new ConfirmDialog();
        if (!dialog->initWithMask(true, POPUP_MASK_COLOR)) {
            dialog->release();
            return nullptr;
        }
        dialog->autorelease();
        return dialog;
    }
};

}  // namespace screentest

namespace {

namespace fs = std::filesystem;

const std::string kData = std::string(SUGARLOOM_TEST_DATA_DIR) + "/sim/";
const std::string kLevels = kData + "levels.txt";
const std::string kAssets = SUGARLOOM_ASSETS_DIR;

using simtest::parse;

// ---------------------------------------------------------------------------
// A small screen of test dialogs over the play scene

engine::Button* addButton(engine::Node* parent, const char* name, int* clicks) {
    engine::Button* button = engine::Button::create();
    button->setContentSize(engine::Size(120.0f, 60.0f));
    button->setName(name);
    if (clicks) button->addClickEventListener([clicks](engine::Ref*) { ++*clicks; });
    parent->addChild(button);
    return button;
}

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(levels.loadFromFile(kLevels)) << levels.getError();
        session = std::make_unique<simtool::Session>(levels, 7, 5, 1.0f / 60.0f, 120.0f, err);
        ASSERT_TRUE(session->load());
        ASSERT_TRUE(session->start()) << err.str();
    }
    void TearDown() override { session.reset(); }

    // A dialog on the play layer:
    //   title (a label), item2/booster and item2/<nameless label>, btn_off
    //   (disabled), btn_hidden (hidden), hidden_box/btn_inside.
    screentest::ConfirmDialog* showDialog(float x) {
        screentest::ConfirmDialog* dialog = screentest::ConfirmDialog::create();
        engine::Label* title = engine::Label::create();
        title->setName("title");
        title->setString("Sure?");
        dialog->addChild(title);
        engine::Node* item = engine::Node::create();
        item->setName("item2");
        item->setPosition(x, 400.0f);
        dialog->addChild(item);
        addButton(item, "booster", &clicks);
        engine::Label* count = engine::Label::create();
        count->setString("x3");
        item->addChild(count);
        addButton(dialog, "btn_off", &clicks)->setEnabled(false);
        addButton(dialog, "btn_hidden", &clicks)->setVisible(false);
        engine::Node* box = engine::Node::create();
        box->setName("hidden_box");
        box->setVisible(false);
        dialog->addChild(box);
        addButton(box, "btn_inside", &clicks);
        dialog->show(session->getScreen(), 100);
        session->wait(0.5f);  // the slide-in
        return dialog;
    }

    LevelManager levels;
    std::ostringstream err;
    std::unique_ptr<simtool::Session> session;
    int clicks = 0;
};

TEST_F(ScreenTest, UiNamesTheScreenAndDialogsAndListsVisibleTextsAndButtons) {
    const rapidjson::Document none = parse(session->ui());
    EXPECT_STREQ(none["scene"].GetString(), "GamePlayScene");
    EXPECT_EQ(none["dialogs"].Size(), 0u);

    showDialog(200.0f);
    const std::string line = session->ui();
    EXPECT_EQ(line.find('\n'), std::string::npos);
    const rapidjson::Document d = parse(line);
    ASSERT_EQ(d["dialogs"].Size(), 1u) << line;
    EXPECT_STREQ(d["dialogs"][0].GetString(), "ConfirmDialog");
    // The nameless label is child 1 of item2; hidden nodes and whatever is
    // inside a hidden node are left out.
    const std::string texts = "{\"title\":\"Sure?\",\"item2/1\":\"x3\"}";
    const std::string buttons = "{\"item2/booster\":true,\"btn_off\":false}";
    EXPECT_NE(line.find("\"texts\":" + texts), std::string::npos) << line;
    EXPECT_NE(line.find("\"buttons\":" + buttons), std::string::npos) << line;
}

TEST_F(ScreenTest, TapFindsTheNodeWhosePathEndsWithTheGivenSteps) {
    showDialog(200.0f);
    struct Case {
        const char* path;
        bool found;
        int clicks;  // after the tap
    };
    const Case cases[] = {
        {"booster", true, 1},         // the last step alone
        {"item2/booster", true, 2},   // several steps
        {"oster", false, 2},          // a part of a name is no step
        {"btn_hidden", false, 2},     // hidden
        {"btn_inside", false, 2},     // under a hidden node
        {"btn_off", true, 2},         // found, but a disabled button does nothing
        {"title/booster", false, 2},  // steps in the wrong place
    };
    for (const Case& c : cases) {
        EXPECT_EQ(session->tap(c.path), c.found) << c.path;
        EXPECT_EQ(clicks, c.clicks) << c.path;
    }
}

TEST_F(ScreenTest, TapSearchesOnlyTheTopMostDialog) {
    screentest::ConfirmDialog* lower = showDialog(200.0f);
    addButton(lower, "btn_lower", &clicks);
    const int before = clicks;
    // A second dialog on top: its button answers, the lower one is out of
    // reach.
    screentest::ConfirmDialog* upper = showDialog(500.0f);
    const std::vector<Popup*> dialogs = session->getDialogs();
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[0], lower);
    EXPECT_EQ(dialogs[1], upper);
    EXPECT_FALSE(session->tap("btn_lower"));
    EXPECT_TRUE(session->tap("item2/booster"));
    EXPECT_EQ(clicks, before + 1);
    // Closed, the upper one is gone and the lower one answers again.
    upper->close();
    session->wait(0.5f);
    EXPECT_EQ(session->getDialogs().size(), 1u);
    EXPECT_TRUE(session->tap("btn_lower"));
    EXPECT_EQ(clicks, before + 2);
}

TEST_F(ScreenTest, ATapTakesOneSecondOfGameTime) {
    showDialog(200.0f);
    const uint64_t before = session->getFrames();
    ASSERT_TRUE(session->tap("booster"));
    EXPECT_EQ(session->getFrames() - before, 60u);
}

// ---------------------------------------------------------------------------
// Scripts through the program

using SimRun = simtest::SimOutput;
using simtest::sim;

// A folder of the test's own, removed afterwards.
class Folder {
public:
    Folder() {
        path = fs::temp_directory_path() / ("sugarloom-simscreens-" + std::to_string(::getpid()) +
                                            "-" + std::to_string(next++));
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::string file(const std::string& name) const { return (path / name).string(); }
    std::string str() const { return path.string(); }

private:
    fs::path path;
    static inline int next = 0;
};

// Level 7 of the fixtures (a planted move: swap 3 4 down) with one move, as
// the only level of a file in folder.
std::string oneMoveLevel(const Folder& folder) {
    std::ifstream in(kLevels);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    std::string level = lines.at(7);
    if (!level.empty() && level.back() == ',') level.pop_back();
    level = std::regex_replace(level, std::regex("\"movecount\":[0-9]+"), "\"movecount\":1");
    const std::string path = folder.file("one-move.txt");
    std::ofstream(path) << "{\"levels\": [\n" << level << "\n]}\n";
    return path;
}

SimRun playOneMove(const Folder& folder, const std::string& script, bool assets = true) {
    std::vector<std::string> args = {"--levels", oneMoveLevel(folder), "--level", "1", "--seed",
                                     "5",        "--script",           "-"};
    if (assets) {
        args.push_back("--assets");
        args.push_back(kAssets);
    }
    return sim(args, script);
}

TEST(SimScreens, TheOutOfMovesOfferIsAnsweredByATapAndDeclinedOtherwise) {
    struct Case {
        const char* name;
        std::string script;
        int remaining;  // in the last dump
        bool ended;
    };
    const Case cases[] = {
        {"continue", "swap 3 4 down\ntap btn_continue\ndump\n", 5, false},
        {"close", "swap 3 4 down\ntap btn_close\ndump\n", 0, true},
        {"a swap declines", "swap 3 4 down\ndump\nswap 0 0 down\ndump\n", 0, true},
        {"a key leaves it open", "swap 3 4 down\nkey back\nui\ndump\n", 0, false},
    };
    for (const Case& c : cases) {
        Folder folder;
        const SimRun r = playOneMove(folder, c.script);
        ASSERT_EQ(r.code, 0) << c.name << ": " << r.err;
        const rapidjson::Document d = parse(r.lines.back());
        EXPECT_EQ(d["remaining"].GetInt(), c.remaining) << c.name;
        EXPECT_EQ(d["ended"].GetBool(), c.ended) << c.name;
    }
    // While it is open the level waits under the dialog, and the swap that
    // declines it leaves the same game as a script without a tap.
    Folder folder;
    const SimRun open = playOneMove(folder, "swap 3 4 down\nkey back\nui\n");
    ASSERT_EQ(open.code, 0) << open.err;
    const rapidjson::Document ui = parse(open.lines.at(0));
    ASSERT_EQ(ui["dialogs"].Size(), 1u) << open.out;
    EXPECT_STREQ(ui["dialogs"][0].GetString(), "OutofMovesDialog");
    EXPECT_TRUE(ui["buttons"].HasMember("outofmoves/btn_continue")) << open.out;
    const SimRun declined = playOneMove(folder, "swap 3 4 down\ndump\nswap 0 0 down\ndump\n");
    const SimRun plain = playOneMove(folder, "swap 3 4 down\ndump\n", false);
    ASSERT_EQ(plain.lines.size(), 1u) << plain.err;
    EXPECT_EQ(declined.lines.back(), plain.lines.back());
}

TEST(SimScreens, AKeyActsOnThePlayScene) {
    // Digit 0 is the developer's shortcut to winning.
    const SimRun r = sim(
        {"--levels", kLevels, "--level", "7", "--seed", "5", "--assets", kAssets, "--script", "-"},
        "key 0\ndump\n");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(parse(r.lines.at(0))["success"].GetBool()) << r.out;
}

TEST(SimScreens, ATapWithNothingToActOnStopsAtItsLineWithExitThree) {
    Folder folder;
    const SimRun r = playOneMove(folder, "dump\n\n# nothing yet\ntap btn_nowhere\ndump\n");
    EXPECT_EQ(r.code, 3);
    EXPECT_EQ(r.lines.size(), 1u) << "the script stopped at the tap";
    EXPECT_NE(r.err.find("script line 4:"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("btn_nowhere"), std::string::npos) << r.err;
}

TEST(SimScreens, ScreenLinesWithoutAssetsAreRefusedBeforeAnythingIsPlayed) {
    for (const char* line : {"tap btn_play", "key back", "ui"}) {
        Folder folder;
        const SimRun r = playOneMove(folder, std::string("dump\n") + line + "\n", false);
        EXPECT_EQ(r.code, 2) << line;
        EXPECT_TRUE(r.out.empty()) << line << ": " << r.out;
        EXPECT_NE(r.err.find("script line 2: the screens need their scene files: run with "
                             "--assets DIR"),
                  std::string::npos)
            << line << ": " << r.err;
    }
}

TEST(SimScreens, BadScreenAndSetLinesAreRefusedWithTheirLine) {
    const char* bad[] = {"tap",         "tap a//b",         "key enter",     "set coins -1",
                         "set lives x", "set booster 10 1", "set booster 1", "set language fr",
                         "set gems 3",  "store now"};
    for (const char* line : bad) {
        Folder folder;
        const SimRun r = playOneMove(folder, std::string("dump\n") + line + "\n");
        EXPECT_EQ(r.code, 2) << line;
        EXPECT_NE(r.err.find("script line 2:"), std::string::npos) << line << ": " << r.err;
    }
}

// ---------------------------------------------------------------------------
// The progress store

TEST(SimScreens, SetLinesAreSeenByStoreWithTheirStoredTypes) {
    Folder folder;
    const SimRun r = playOneMove(folder,
                                 "set coins 7\nset lives 9\nset booster 2 4\nset language zh\n"
                                 "store\nset booster 2 1\nset coins 0\nstore\n",
                                 false);
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 2u) << r.out;
    struct Case {
        size_t line;
        const char* key;
        int value;
    };
    const Case cases[] = {
        {0, "coin", 7},     {0, "energy", 5},  // lives are held at five
        {0, "booster2", 4}, {0, "cur_lang_index", 1}, {1, "booster2", 1}, {1, "coin", 0},
    };
    for (const Case& c : cases) {
        const rapidjson::Document d = parse(r.lines[c.line]);
        ASSERT_TRUE(d.HasMember(c.key)) << r.lines[c.line];
        EXPECT_STREQ(d[c.key]["type"].GetString(), "integer") << c.key;
        EXPECT_EQ(d[c.key]["value"].GetInt(), c.value) << c.key << " in store " << c.line;
    }
    // Without a data folder every booster is owned in plenty.
    EXPECT_EQ(parse(r.lines[0])["booster0"]["value"].GetInt(), 102) << r.lines[0];
    // Sorted by key.
    const rapidjson::Document d = parse(r.lines[0]);
    std::string last;
    for (const auto& m : d.GetObject()) {
        EXPECT_LT(last, m.name.GetString());
        last = m.name.GetString();
    }
}

TEST(SimScreens, ADataFolderKeepsTheStoreBetweenRunsAndAddsNoBoosters) {
    Folder folder;
    Folder data;
    const std::vector<std::string> args = {"--levels",   oneMoveLevel(folder), "--level",  "1",
                                           "--data-dir", data.str(),           "--script", "-"};
    const SimRun first = sim(args, "set coins 33\nset booster 0 2\nstore\n");
    ASSERT_EQ(first.code, 0) << first.err;
    EXPECT_TRUE(fs::exists(data.file("sugarloom.db")));
    const SimRun second = sim(args, "store\n");
    ASSERT_EQ(second.code, 0) << second.err;
    EXPECT_EQ(second.lines.at(0), first.lines.at(0));
    const rapidjson::Document d = parse(second.lines.at(0));
    EXPECT_EQ(d["coin"]["value"].GetInt(), 33);
    EXPECT_EQ(d["booster0"]["value"].GetInt(), 2);
    EXPECT_FALSE(d.HasMember("booster1")) << "no boosters added: " << second.lines[0];
}

}  // namespace
