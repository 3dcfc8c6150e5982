// The level checker's commands, run in-process on the shipped file and on
// the broken files of tests/data/levels.

#include "LevelTool.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "LevelFixture.h"
#include "rapidjson/document.h"

namespace {

// Drives the level checker through its entry function with string streams in place of the console,
// and compares exit codes and text. The check, dump and show commands run on the shipped levels
// and on files with known faults. The JSON dump, the picture and the design warnings are also
// called directly on small boards built from a fixture sketch. Most comparisons are exact, so a
// change of wording, key order or spacing in the tool has to be made here too.
const std::string kShipped = SUGARLOOM_ASSETS_DIR "/levels.txt";
// Ends with a slash so that file names can be appended directly.
const std::string kData = SUGARLOOM_TEST_DATA_DIR "/levels/";

// What one run of the tool leaves behind. The code is 0 on success, 1 when a file or level is at
// fault, and 2 when the command line itself is wrong.
struct Result {
    int code;
    std::string out, err;
};

Result run(std::vector<std::string> args) {
    std::ostringstream out, err;
    const int code = leveltool::run(args, out, err);
    return {code, out.str(), err.str()};
}

// A newline at the end of the text adds no empty last line, so the size is the number of lines
// printed.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> v;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        v.push_back(line);
    return v;
}

TEST(LevelTool, ShippedLevelsPassCheckWithoutWarnings) {
    const Result r = run({"check", kShipped});
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_EQ(r.err, "");
    const auto got = lines(r.out);
    // At least twelve levels and the summary line. ASSERT keeps an empty output from passing the
    // loop below unnoticed.
    ASSERT_GE(got.size(), 13u);
    // Leaves out the last line, which is the summary. A level with a warning prints more after
    // "OK" and fails the comparison.
    for (size_t i = 0; i + 1 < got.size(); ++i)
        EXPECT_EQ(got[i], "level " + std::to_string(i + 1) + ": OK");
}

TEST(LevelTool, CheckNamesEveryProblem) {
    const Result r = run({"check", kData + "broken.txt"});
    // One rejected level is enough for exit code 1, even though others are fine.
    EXPECT_EQ(r.code, 1);
    // Problems of one level share a line, joined by "; ". Rows and columns count from 0. A level
    // with only a warning still counts as OK, so the summary has 2 OK (levels 1 and 3), 3 rejected
    // and 1 with warnings.
    const std::vector<std::string> expected = {
        "level 1: OK",
        "level 2: rejected; \"cells\" row 2 column 4: code -1 is negative; \"scores\": is missing",
        "level 3: OK; warning: \"color\": enables 2 colours; fewer than three cannot refill "
        "without ready-made lines",
        "level 4: rejected; the level is not a JSON object",
        "level 5: rejected; \"candies\" row 1 column 1: big cake needs its other three cells (82) "
        "right, below and below-right on playable cells",
        kData + "broken.txt: 5 levels, 2 OK, 3 rejected, 1 with warnings",
    };
    EXPECT_EQ(lines(r.out), expected);
}

TEST(LevelTool, FilesThatFailAsAWhole) {
    // Faults that stop the tool before it reaches a level. A syntax error is reported as line,
    // column and byte offset, followed by RapidJSON's own message, and an unreadable file with the
    // text of the operating system.
    struct Case {
        const char* file;
        std::string err;
    } cases[] = {
        {"not-json.txt",
         kData + "not-json.txt:4:4 (offset 46): Missing a comma or '}' after an object member.\n"},
        {"no-levels.txt", kData + "no-levels.txt: \"levels\" is missing or not an array\n"},
        {"empty-levels.txt", kData + "empty-levels.txt: \"levels\" is empty\n"},
        {"missing.txt", kData + "missing.txt: cannot be read: No such file or directory\n"},
    };
    for (const Case& c : cases) {
        const Result check = run({"check", kData + c.file});
        EXPECT_EQ(check.code, 1) << c.file;
        // No level was judged, so standard output stays empty and the reason goes to standard
        // error.
        EXPECT_EQ(check.out, "") << c.file;
        EXPECT_EQ(check.err, c.err);
    }
    EXPECT_EQ(run({"dump", kData + "not-json.txt", "1"}).code, 1);
}

TEST(LevelTool, DumpHasExactlyTheDocumentedKeys) {
    const Result r = run({"dump", kShipped, "5"});
    ASSERT_EQ(r.code, 0) << r.err;
    rapidjson::Document doc;
    doc.Parse(r.out.c_str());
    // A failed parse has to end the test here, because the lookups below need a valid object.
    ASSERT_FALSE(doc.HasParseError());
    ASSERT_TRUE(doc.IsObject());
    // Walked through a const view: clang in C++20 finds the mutable member
    // iterators' comparison ambiguous.
    const rapidjson::Document& view = doc;
    std::vector<std::string> keys;
    for (const auto& m : view.GetObject())
        keys.push_back(m.name.GetString());
    // The vector keeps the order of the members, so this fixes their sequence as well as their
    // names.
    EXPECT_EQ(keys, (std::vector<std::string>{"number", "rows", "cols", "moveLimited", "moveCount",
                                              "remaining", "colors", "generateIronStar",
                                              "generateMilkBottle", "scores", "targets", "dropPool",
                                              "dropAllowance", "conveyerLoops", "cells"}));
    EXPECT_EQ(view["number"].GetInt(), 5);
    const int rows = view["rows"].GetInt();
    const int cols = view["cols"].GetInt();
    ASSERT_EQ(view["cells"].Size(), static_cast<unsigned>(rows));
    // Each cell carries the same keys, also where a value does not apply, so a reader needs no
    // test for missing ones.
    const std::vector<std::string> cellKeys = {
        "isVoid",    "fallThrough", "forcedSource", "dropExit", "holeEnterId",
        "holeOutId", "holeLink",    "isSource",     "layer",    "startPiece",
        "bombTimer", "conveyer",    "conveyerNext", "borders"};
    for (const auto& row : view["cells"].GetArray()) {
        ASSERT_EQ(row.Size(), static_cast<unsigned>(cols));
        for (const auto& cell : row.GetArray()) {
            std::vector<std::string> got;
            for (const auto& m : cell.GetObject())
                got.push_back(m.name.GetString());
            // ASSERT, so that a changed key is reported for the first cell and not for the whole
            // board.
            ASSERT_EQ(got, cellKeys);
        }
    }
}

TEST(LevelTool, DumpMatchesTheBuiltLevel) {
    // A small board with one example of many features: a portal pair, a void cell, a drop exit, a
    // paper layer, a bomb and a belt.
    fixture::Sketch sketch;
    sketch.rows = 3;
    sketch.cols = 2;
    sketch.cells = {"1000 .", "2 .", "10 4"};
    // The thousands of a piece code are the countdown: 15038 is piece 38 with 15 moves. 1200 comes
    // out as layer 2 with a timer of 1 and no start piece.
    sketch.candies = {"15038 1200", ". .", ". 79"};
    // Two neighbouring cells with the same direction form a closed loop: (1,1) leads to (2,1), and
    // the last cell leads back to the first.
    sketch.conveyer = {". .", ". 4", ". 4"};
    // 37 = 1 + 4 + 32, which enables colours 1, 3 and 6.
    sketch.color = 37;
    // The entries with code 30 and code 0 do not reach the dump. The two that remain close up, so
    // their positions there differ from those in the file.
    sketch.targets = R"([{"target":9,"count":2},{"target":30,"count":1},{"target":0,"count":0},)"
                     R"({"target":6,"count":8}])";
    sketch.extraKeys = ",\"generateMilkBottle\":true";
    const auto level = fixture::build(sketch);
    ASSERT_TRUE(level);
    // Compared as text, so the key order and the absence of spaces count. The pool still holds two
    // ingredients and the allowance is 1 although one is placed on the board, because dumping does
    // not start the level and its pieces are not reported as spawned.
    const std::string expected =
        R"({"number":1,"rows":3,"cols":2,"moveLimited":true,"moveCount":20,"remaining":20,)"
        R"("colors":[1,3,6],"generateIronStar":false,"generateMilkBottle":true,)"
        R"("scores":[1000,2000,3000],"targets":[{"code":9,"count":2},{"code":6,"count":8}],)"
        R"("dropPool":[20,20],"dropAllowance":1,"conveyerLoops":[[[1,1],[2,1]]],"cells":[[)"
        R"({"isVoid":false,"fallThrough":true,"forcedSource":false,"dropExit":false,"holeEnterId":1,)"
        R"("holeOutId":0,"holeLink":[2,0],"isSource":true,"layer":0,"startPiece":38,"bombTimer":15,)"
        R"("conveyer":0,"conveyerNext":[-1,-1],"borders":7},)"
        R"({"isVoid":false,"fallThrough":true,"forcedSource":false,"dropExit":false,"holeEnterId":0,)"
        R"("holeOutId":0,"holeLink":null,"isSource":true,"layer":2,"startPiece":0,"bombTimer":1,)"
        R"("conveyer":0,"conveyerNext":[-1,-1],"borders":9}],[)"
        R"({"isVoid":true,"fallThrough":false,"forcedSource":false,"dropExit":false,"holeEnterId":0,)"
        R"("holeOutId":0,"holeLink":null,"isSource":false,"layer":0,"startPiece":0,"bombTimer":0,)"
        R"("conveyer":0,"conveyerNext":[-1,-1],"borders":13},)"
        R"({"isVoid":false,"fallThrough":true,"forcedSource":false,"dropExit":false,"holeEnterId":0,)"
        R"("holeOutId":0,"holeLink":null,"isSource":false,"layer":0,"startPiece":0,"bombTimer":0,)"
        R"("conveyer":4,"conveyerNext":[2,1],"borders":10}],[)"
        R"({"isVoid":false,"fallThrough":true,"forcedSource":false,"dropExit":false,"holeEnterId":0,)"
        R"("holeOutId":1,"holeLink":[0,0],"isSource":false,"layer":0,"startPiece":0,"bombTimer":0,)"
        R"("conveyer":0,"conveyerNext":[-1,-1],"borders":7},)"
        R"({"isVoid":false,"fallThrough":true,"forcedSource":false,"dropExit":true,"holeEnterId":0,)"
        R"("holeOutId":0,"holeLink":null,"isSource":false,"layer":0,"startPiece":79,"bombTimer":0,)"
        R"("conveyer":4,"conveyerNext":[1,1],"borders":12}]]})";
    EXPECT_EQ(leveltool::dumpJson(*level), expected);
}

TEST(LevelTool, ShowDrawsTheBoard) {
    // Packs many kinds of cell and piece into 4 x 4, so that one expected picture covers most of
    // the symbols and their alignment. The targets are left at the fixture's default, which is the
    // "1 x10" in the heading.
    fixture::Sketch sketch;
    sketch.rows = 4;
    sketch.cols = 4;
    sketch.cells = {"1000 . 1 .", "2 . . 3", "10 . . .", ". 4 . ."};
    sketch.candies = {"15038 99 . 1083", ". 181 82 1084", "70 82 282 1084", ". 79 377 1084"};
    sketch.conveyer = {". . . .", ". . . .", ". . . .", ". . 1 1"};
    sketch.color = 7;
    sketch.scores = "[100,200,300]";
    const auto level = fixture::build(sketch);
    ASSERT_TRUE(level);
    EXPECT_EQ(leveltool::picture(*level),
              "level 1: 4 x 4, 20 moves, colours 1 2 3\n"
              "targets: 1 x10; stars at 100, 200, 300\n"
              "     0    1    2    3\n"
              " 0  EB3  S..   ##  SB|\n"
              " 1   ##   BCp Sbc  Sb|\n"
              " 2  O**   bc   bcP  b|\n"
              " 3   r?  Xd1  >mbm >b|\n"
              "portals: (0,0) enters 1 (2,0) exits 1\n"
              "belt loops: 1\n");
    const Result r = run({"show", kShipped, "1"});
    EXPECT_EQ(r.code, 0) << r.err;
    // rfind with position 0 looks at the start of the text only, so this is a prefix test. The
    // rest of the picture is not fixed here and the shipped level can be redrawn freely.
    EXPECT_EQ(r.out.rfind("level 1: 7 x 7, 20 moves, colours 1 2 3 4\n", 0), 0u) << r.out;
    // Levels are numbered from 1, so 0 is a level that does not exist.
    EXPECT_EQ(run({"show", kShipped, "0"}).code, 1);
}

TEST(LevelTool, DumpRefusals) {
    // Separates the two kinds of refusal. A number without a level, or a level that is rejected,
    // gives code 1. Text that is not a whole number, a missing argument or an unknown command
    // gives code 2. "3x" shows that a leading digit is not enough.
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string err;  // expected start of standard error
    } cases[] = {
        {{"dump", kShipped, "0"}, 1, kShipped + ": there is no level 0"},
        {{"dump", kShipped, "999"}, 1, kShipped + ": there is no level 999"},
        {{"dump", kShipped, "two"}, 2, "sugarloom-levels: level number \"two\" is not an integer"},
        {{"dump", kShipped, "3x"}, 2, "sugarloom-levels: level number"},
        {{"dump", kData + "broken.txt", "2"},
         1,
         kData + "broken.txt: level 2: \"cells\" row 2 column 4: code -1 is negative\n" + kData +
             "broken.txt: level 2: \"scores\": is missing\n" + kData +
             "broken.txt: level 2 is rejected\n"},
        {{}, 2, "usage: sugarloom-levels"},
        {{"check"}, 2, "usage: sugarloom-levels"},
        {{"lint", kShipped}, 2, "usage: sugarloom-levels"},
    };
    for (const Case& c : cases) {
        const Result r = run(c.args);
        EXPECT_EQ(r.code, c.code) << r.err;
        // Nothing may be printed before the refusal, so that a program reading the dump never gets
        // half of one.
        EXPECT_EQ(r.out, "");
        // Only the start is compared, which leaves the rest of the usage text free to change.
        EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << r.err;
    }
    EXPECT_EQ(run({"--help"}).code, 0);
}

TEST(LevelTool, DesignWarnings) {
    // A sketch that builds, and the warnings it should give in the order they are reported. An
    // empty list means that the tool must stay silent.
    struct Case {
        const char* name;
        fixture::Sketch sketch;
        std::vector<std::string> warnings;
    };
    // Applies a change to a default sketch, so each case shows only what sets it apart. The
    // parameter is auto because each lambda has its own type. The change runs at once, so
    // capturing by reference is fine.
    auto with = [](auto change) {
        fixture::Sketch s;
        change(s);
        return s;
    };
    const std::string none = R"({"target":0,"count":0})";
    // Puts the tested target first and fills the other three places with empty ones. This is why
    // the messages below name entry 0.
    auto targets = [&](const std::string& first) {
        return "[" + first + "," + none + "," + none + "," + none + "]";
    };
    // The first case is the unchanged sketch. It has to be free of warnings, or its warnings would
    // turn up in the other cases too.
    const Case cases[] = {
        {"fine", fixture::Sketch(), {}},
        {"no moves",
         with([](fixture::Sketch& s) { s.moves = 0; }),
         {"\"movecount\": 0 moves: the level is lost at once"}},
        {"scores out of order",
         with([](fixture::Sketch& s) { s.scores = "[3000,2000,1000]"; }),
         {"\"scores\": [3000, 2000, 1000] are not rising positive thresholds"}},
        {"no targets",
         with([&](fixture::Sketch& s) { s.targets = targets(none); }),
         {"\"targets\": no target is accepted: the level is won at once"}},
        {"colour not enabled",
         with([&](fixture::Sketch& s) {
             // Mask 7 enables colours 1 to 3. The placed piece has colour 6 and the target wants
             // colour 5, so two separate warnings are due, the one about the piece first.
             s.color = 7;
             s.targets = targets(R"({"target":5,"count":3})");
             s.candies = {". 13"};
         }),
         {"\"candies\" row 0 column 1: start piece 13 has colour 6, which is not enabled",
          "\"targets\" entry 0: target 5 can never be met: colour 5 is not enabled"}},
        {"ingredients with no exit",
         with([&](fixture::Sketch& s) { s.targets = targets(R"({"target":9,"count":1})"); }),
         {"\"targets\" entry 0: target 9 can never be met: ingredients have no drop exit to leave "
          "by"}},
        {"more big cakes than placed",
         with([&](fixture::Sketch& s) {
             s.targets = targets(R"({"target":13,"count":2})");
             // One 81 with its three 82 cells is a single big cake, not four.
             s.candies = {"81 82", "82 82"};
         }),
         {"\"targets\" entry 0: target 13 can never be met: asks for 2 big cakes, the board has "
          "1"}},
        {"paper with no paper",
         with([&](fixture::Sketch& s) { s.targets = targets(R"({"target":7,"count":4})"); }),
         {"\"targets\" entry 0: target 7 can never be met: asks for 4 paper layers, the board has "
          "0"}},
        {"paper: a double layer counts twice",
         with([&](fixture::Sketch& s) {
             // The layers are 2 + 1 + 1 = 4, exactly what the target asks for. Counting cells
             // would give 3 and a false warning.
             s.targets = targets(R"({"target":7,"count":4})");
             s.candies = {"200 100 100"};
         }),
         {}},
        {"cake layers",
         with([&](fixture::Sketch& s) {
             s.targets = targets(R"({"target":12,"count":9})");
             // The two cakes have 8 layers together, one fewer than the target.
             s.candies = {"75 73"};
         }),
         {"\"targets\" entry 0: target 12 can never be met: asks for 9 cake layers, the board has "
          "8"}},
        {"milk from bottles",
         with([&](fixture::Sketch& s) {
             s.targets = targets(R"({"target":8,"count":5})");
             // A bottle can go on making milk, so the number of pieces at the start sets no limit.
             s.candies = {"77"};
         }),
         {}},
        {"milk from nowhere",
         with([&](fixture::Sketch& s) { s.targets = targets(R"({"target":8,"count":5})"); }),
         {"\"targets\" entry 0: target 8 can never be met: no milk and no milk bottle on the "
          "board"}},
        {"ice cream from a question",
         with([&](fixture::Sketch& s) {
             s.targets = targets(R"({"target":11,"count":2})");
             // The piece may turn out to be ice cream, which is enough to keep the target
             // possible.
             s.candies = {"42"};
         }),
         {}},
        {"iron stars that never come",
         with([&](fixture::Sketch& s) {
             s.targets = targets(R"({"target":15,"count":2})");
             // One star is on the board and the refills are left without stars, so the second can
             // never arrive. The last case turns the refills on and expects no warning, even with
             // no star placed.
             s.candies = {"78"};
         }),
         {"\"targets\" entry 0: target 15 can never be met: asks for 2 iron stars; the board has 1 "
          "and refills make none"}},
        {"fixed colour below random pieces",
         with([](fixture::Sketch& s) {
             // Both random cells above may draw colour 3 and make a column of three with the fixed
             // piece.
             s.candies = {".", ".", "3"};
         }),
         {"\"candies\" row 2 column 0: fixed colour 3 may start in a line with the random pieces "
          "above it"}},
        {"three fixed in a row",
         with([](fixture::Sketch& s) { s.candies = {"2 2 9"}; }),
         {"\"candies\" row 0 column 2: colour 2 starts in a line of three with the two pieces to "
          "its left"}},
        // The fill keeps drawn colours from completing these; chocolate and
        // colourless pieces break a line.
        {"safe fixed colours",
         with([](fixture::Sketch& s) {
             // Fixed pieces close to each other that still make no line. They guard against
             // warning too often.
             s.candies = {"1 2 1", ". 1", "57 . 70", "57", "1 . 2"};
         }),
         {}},
        {"bomb without countdown",
         with([](fixture::Sketch& s) { s.candies = {"35 5063"}; }),
         {"\"candies\" row 0 column 0: time bomb 35 has no countdown (add moves x 1000 to the "
          "code)"}},
        {"iron stars from refills",
         with([&](fixture::Sketch& s) {
             s.targets = targets(R"({"target":15,"count":2})");
             s.extraKeys = ",\"generateIronStar\":true";
         }),
         {}},
    };
    for (const Case& c : cases) {
        // Adds the name of the case to each failure inside the loop, as the line numbers are the
        // same for all of them.
        SCOPED_TRACE(c.name);
        const auto level = fixture::build(c.sketch);
        // Bad design does not stop a level from being built. Only a level that was accepted can be
        // asked for design warnings.
        ASSERT_TRUE(level);
        std::vector<std::string> got;
        for (const LevelProblem& p : leveltool::designWarnings(*level)) {
            // Nothing reported here may count as an error, since errors make the checker reject a
            // level.
            EXPECT_TRUE(p.warning);
            got.push_back(p.toString());
        }
        // Compares the whole list, so an extra warning fails the case just as a missing one does.
        EXPECT_EQ(got, c.warnings);
    }
}

}  // namespace
