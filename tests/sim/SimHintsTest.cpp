// The headless player's --hints: the first-time hints come up before play as
// in the game, a tap closes each, the seen ones are kept in a data folder
// across a restart, and without the option nothing changes for existing
// scripts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "SimOutput.h"
#include "SimTool.h"
#include "rapidjson/document.h"

namespace {

namespace fs = std::filesystem;

const std::string kAssets = SUGARLOOM_ASSETS_DIR;
// The shipped levels, not test data: which hints come up, and in what order, depends on what
// levels 1 and 3 hold there.
const std::string kLevels = kAssets + "/levels.txt";

using SimRun = simtest::SimOutput;
using simtest::parse;
using simtest::sim;

// The dialogs of a `ui` line, joined by spaces.
std::string dialogsOf(const std::string& uiLine) {
    const rapidjson::Document d = parse(uiLine);
    std::string out;
    // A line that is no ui object gives a marker instead of "", because "" is what the tests
    // expect when no dialog is open; a broken line would otherwise pass for a closed hint.
    if (!d.IsObject() || !d.HasMember("dialogs")) return "<no dialogs>";
    for (const auto& v : d["dialogs"].GetArray())
        out += std::string(out.empty() ? "" : " ") + v.GetString();
    return out;
}

std::string hintTextOf(const std::string& uiLine) {
    const rapidjson::Document d = parse(uiLine);
    // Each member is checked before it is read, since rapidjson asserts on a missing one; the
    // marker lets the comparison fail with readable text instead.
    if (!d.IsObject() || !d.HasMember("texts") || !d["texts"].HasMember("hint/panel/lbl_text"))
        return "<no hint text>";
    return d["texts"]["hint/panel/lbl_text"].GetString();
}

// A data folder of its own for one test, made empty and removed with the object, so it has to
// outlive each run that uses it.
class Folder {
public:
    Folder() {
        // The process id keeps test programs running side by side apart, and the counter keeps
        // apart the folders made within one program.
        path = fs::temp_directory_path() /
               ("sugarloom-simhints-" + std::to_string(::getpid()) + "-" + std::to_string(next++));
        // A killed run leaves its folder behind and process ids come round again, so leftovers go
        // first; stored hints in them would count as already seen.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~Folder() {
        // With an error code remove_all reports a failed removal instead of throwing, and an
        // exception leaving a destructor would end the whole test program.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::string str() const { return path.string(); }

private:
    fs::path path;
    static inline int next = 0;
};

// The order matters: the level's number sits at index 3, where a test below replaces it, so new
// options belong after it.
std::vector<std::string> hintArgs(int level) {
    return {"--levels", kLevels,    "--level", std::to_string(level), "--assets", kAssets,
            "--hints",  "--script", "-"};
}

TEST(SimHints, ATapClosesEachHintAndTheLastStartsPlay) {
    const SimRun r = sim(hintArgs(1),
                         "ui\ntap hint\nui\ntap hint\nui\ntap hint\nui\n"
                         "swap 0 0 right\ndump\n");
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 5u) << r.err;
    const char* texts[] = {"Swap two neighbouring candies to line up three of one colour.",
                           "Line up four for a striped candy: it clears a whole row or column.",
                           "Collect the candies shown at the top before your moves run out."};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(dialogsOf(r.lines[i]), "HintDialog") << i;
        EXPECT_EQ(hintTextOf(r.lines[i]), texts[i]) << i;
    }
    EXPECT_EQ(dialogsOf(r.lines[3]), "") << "play has started: " << r.lines[3];
    const rapidjson::Document dump = parse(r.lines[4]);
    ASSERT_TRUE(dump.IsObject() && dump.HasMember("phase")) << r.lines[3];
}

TEST(SimHints, TheHintSpeaksThePlayersLanguage) {
    const struct {
        const char* language;
        const char* text;
    } cases[] = {
        {"en", "Swap two neighbouring candies to line up three of one colour."},
        {"zh", "交换相邻的两颗糖果，让三颗同色糖果连成一线。"},
    };
    for (const auto& c : cases) {
        // The language is set by the script for English too, so neither case leans on the language
        // a run starts with.
        const SimRun r = sim(hintArgs(1), std::string("set language ") + c.language + "\nui\n");
        ASSERT_EQ(r.code, 0) << c.language << ": " << r.err;
        ASSERT_EQ(r.lines.size(), 1u) << c.language;
        EXPECT_EQ(hintTextOf(r.lines[0]), c.text) << c.language;
    }
}

TEST(SimHints, SeenHintsAreKeptInTheDataFolderAcrossARestart) {
    Folder data;
    std::vector<std::string> args = hintArgs(1);
    // Both later runs reuse these arguments, and the shared folder is all that carries the seen
    // hints from one run to the next.
    args.insert(args.end(), {"--data-dir", data.str()});
    // One tap for each of level 1's three hints; the store line then shows a key for each.
    const SimRun first = sim(args, "tap hint\ntap hint\ntap hint\nstore\n");
    ASSERT_EQ(first.code, 0) << first.err;
    ASSERT_EQ(first.lines.size(), 1u);
    const rapidjson::Document store = parse(first.lines[0]);
    for (const char* key : {"hint_swap", "hint_striped", "hint_target_color"}) {
        ASSERT_TRUE(store.HasMember(key)) << key << " missing from " << first.lines[0];
        EXPECT_STREQ(store[key]["type"].GetString(), "bool") << key;
        EXPECT_TRUE(store[key]["value"].GetBool()) << key;
    }

    // The same level after a restart: none of those again, only the next
    // special piece the board can make; after it play starts at once.
    const SimRun again = sim(args, "ui\ntap hint\nui\n");
    ASSERT_EQ(again.code, 0) << again.err;
    ASSERT_EQ(again.lines.size(), 2u);
    EXPECT_EQ(hintTextOf(again.lines[0]),
              "Match in an L shape for a cross candy: it blasts the candies around it.")
        << again.lines[0];
    EXPECT_EQ(dialogsOf(again.lines[1]), "") << again.lines[1];

    // Level 3 brings paper besides the swap: the next special, then the paper.
    std::vector<std::string> third = args;
    // The data folder was appended at the end, so index 3 is still the level's number.
    third[3] = "3";
    // The run before also closed the L shape hint on the same folder, so this one goes on with the
    // T or + shape; the order of the three runs is part of the test.
    const SimRun paper = sim(third, "ui\ntap hint\nui\ntap hint\nui\n");
    ASSERT_EQ(paper.code, 0) << paper.err;
    ASSERT_EQ(paper.lines.size(), 3u);
    EXPECT_EQ(hintTextOf(paper.lines[0]),
              "Match in a T or + shape for a diagonal candy: it clears both diagonals.");
    EXPECT_EQ(hintTextOf(paper.lines[1]), "Match candies on the paper to clear it away.");
    EXPECT_EQ(dialogsOf(paper.lines[2]), "");
}

TEST(SimHints, WithoutTheOptionNoHintIsShownNorStored) {
    const SimRun r = sim(
        {"--levels", kLevels, "--level", "1", "--assets", kAssets, "--script", "-"}, "ui\nstore\n");
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_EQ(dialogsOf(r.lines[0]), "");
    // The raw line is searched for the shared prefix, so a hint key of any name would fail this,
    // not just the three named above.
    EXPECT_EQ(r.lines[1].find("hint_"), std::string::npos) << r.lines[1];
}

TEST(SimHints, AMoveUnderAnOpenHintStopsTheScript) {
    const SimRun r = sim(hintArgs(1), "swap 0 0 right\n");
    EXPECT_EQ(r.code, 3);
    EXPECT_NE(r.err.find("script line 1: a first-time hint is on screen"), std::string::npos)
        << r.err;
}

TEST(SimHints, TheOptionNeedsTheScreensArt) {
    // The arguments are written out because hintArgs always passes --assets, the very option left
    // out here.
    const SimRun r =
        sim({"--levels", kLevels, "--level", "1", "--hints", "--script", "-"}, "dump\n");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("--hints"), std::string::npos) << r.err;
}

}  // namespace
