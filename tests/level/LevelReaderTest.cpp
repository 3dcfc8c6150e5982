// Reading one level object: lenient defaults, and refusals where a default
// would build a board from garbage.

#include <gtest/gtest.h>

#include "LevelFixture.h"

namespace {

// Swaps the first occurrence only, and fails the running test when there is none. Without that
// check, a change in how the fixture writes its JSON would leave a case with an unbroken level.
// The pattern must match that text exactly, which has no spaces between tokens.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// A level that loads; the cases below break one thing in it.
std::string good() {
    // The default sketch has no "conveyer" key, so cases about belts insert one in front of
    // "movecount".
    return fixture::json(fixture::Sketch());
}

// One row of an all-zero grid exactly as fixture::grid writes it, used to find and cut the first
// row.
const std::string kNine = "[0,0,0,0,0,0,0,0,0]";

// Each case spoils one thing and names the place where the refusal must be reported. A row or
// column of -1 means that the problem has none: a missing key has neither, and an entry of
// "scores" has only its index, given as the row.
TEST(LevelReader, RefusesLevelsThatCannotBeBuilt) {
    fixture::Sketch big;
    // 81 is the anchor and 82 one of its other cells. The rest of the cake is absent, and the
    // problem is expected at the anchor, row 0 column 1.
    big.candies = {". 81 82", ". . ."};
    fixture::Sketch loaf;
    loaf.candies = {"83 84 84"};
    fixture::Sketch standing;
    // The third cell is 84 where its neighbours have 1084. The refusal is again reported at the
    // anchor, 1083 in row 0, not at the odd cell in row 2.
    standing.candies = {"1083", "1084", "84", "1084"};
    struct Case {
        const char* name;
        // Several cases rename a key or turn its old value into that of "unused". The text stays
        // valid JSON this way, and the reader sees the key as missing or of the wrong type.
        std::string json;
        const char* key;
        int row, col;
    } cases[] = {
        {"not an object", "[1,2,3]", "", -1, -1},
        {"cells missing", replaced(good(), "\"cells\":", "\"cellz\":"), "cells", -1, -1},
        {"cells of 8 rows", replaced(good(), "\"cells\":[" + kNine + ",", "\"cells\":["), "cells",
         -1, -1},
        {"cells not an array", replaced(good(), "\"cells\":", "\"cells\":5,\"unused\":"), "cells",
         -1, -1},
        {"cells row short", replaced(good(), "\"cells\":[" + kNine, "\"cells\":[[0,0]"), "cells", 0,
         -1},
        {"cells value a string", replaced(good(), "\"cells\":[[0", "\"cells\":[[\"0\""), "cells", 0,
         0},
        {"cells value a float", replaced(good(), "\"cells\":[[0", "\"cells\":[[0.5"), "cells", 0,
         0},
        {"candies missing", replaced(good(), "\"candies\":", "\"candy\":"), "candies", -1, -1},
        {"candies row an object", replaced(good(), "\"candies\":[" + kNine, "\"candies\":[{}"),
         "candies", 0, -1},
        {"negative cell code", replaced(good(), "\"cells\":[[0", "\"cells\":[[-1"), "cells", 0, 0},
        {"negative start piece", replaced(good(), "\"candies\":[[0", "\"candies\":[[-3"), "candies",
         0, 0},
        {"layer digit with no layer", replaced(good(), "\"candies\":[[0", "\"candies\":[[400"),
         "candies", 0, 0},
        {"bomb timer too big", replaced(good(), "\"candies\":[[0", "\"candies\":[[32768035"),
         "candies", 0, 0},
        {"conveyer code 13",
         replaced(good(), "\"movecount\"",
                  "\"conveyer\":" + replaced(fixture::grid({}), "[[0", "[[13") + ",\"movecount\""),
         "conveyer", 0, 0},
        {"conveyer code -1",
         replaced(good(), "\"movecount\"",
                  "\"conveyer\":" + replaced(fixture::grid({}), "[[0", "[[-1") + ",\"movecount\""),
         "conveyer", 0, 0},
        {"height 0", replaced(good(), "\"Height\":9", "\"Height\":0"), "Height", -1, -1},
        {"height 10", replaced(good(), "\"Height\":9", "\"Height\":10"), "Height", -1, -1},
        {"width -1", replaced(good(), "\"Width\":9", "\"Width\":-1"), "Width", -1, -1},
        {"height a string", replaced(good(), "\"Height\":9", "\"Height\":\"9\""), "Height", -1, -1},
        {"width missing", replaced(good(), "\"Width\":9,", ""), "Width", -1, -1},
        {"targets missing", replaced(good(), "\"targets\"", "\"target\""), "targets", -1, -1},
        {"targets short", replaced(good(), ",{\"target\":0,\"count\":0}]", "]"), "targets", -1, -1},
        {"targets an object", replaced(good(), "\"targets\":", "\"targets\":{},\"unused\":"),
         "targets", -1, -1},
        {"scores missing", replaced(good(), "\"scores\"", "\"score\""), "scores", -1, -1},
        {"scores short", replaced(good(), "[1000,2000,3000]", "[1000,2000]"), "scores", -1, -1},
        {"score a string", replaced(good(), "[1000,2000,3000]", "[1000,\"2000\",3000]"), "scores",
         1, -1},
        {"big cake missing a cell", fixture::json(big), "candies", 0, 1},
        {"lying loaf too short", fixture::json(loaf), "candies", 0, 0},
        {"standing loaf with a lying cell", fixture::json(standing), "candies", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelProblems problems;
        rapidjson::Document doc;
        doc.Parse(c.json.c_str());
        // The text has to parse, or the case would test the JSON parser and not the reader.
        ASSERT_FALSE(doc.HasParseError()) << c.json;
        // Calls init directly because fixture::build returns null for a refused level, and the
        // checks at the end need the object itself.
        Level level;
        EXPECT_FALSE(level.init(7, doc, &problems));
        ASSERT_FALSE(problems.empty());
        bool named = false;
        for (const LevelProblem& p : problems) {
            // The number passed to init is carried into every problem, here 7, so that a list from
            // many levels can be told apart.
            EXPECT_EQ(p.level, 7);
            // A warning at the right place is not enough, since warnings alone don't refuse a
            // level. Further problems beside the expected one are accepted.
            if (!p.warning && p.key == c.key && p.row == c.row && p.col == c.col) named = true;
        }
        EXPECT_TRUE(named) << "first problem: " << problems[0].toString();
        // A refused level offers nothing that looks like a board.
        EXPECT_EQ(level.getRows(), 0);
        EXPECT_EQ(level.getCols(), 0);
        EXPECT_EQ(level.getTargetCount(), 0);
    }
}

// A big piece's cell without its anchor is a warning: the level is played and
// the board leaves that cell to the pieces falling in.
TEST(LevelReader, BigPieceCellsWithoutAnchorAreWarnedAbout) {
    // 82 stands here without an 81, and the loaf below has 84 without an 83. This is the reverse
    // of the refused boards above, where the anchor is there and its other cells are not.
    fixture::Sketch cake;
    cake.candies = {". 82"};
    fixture::Sketch loaf;
    loaf.candies = {"1 2 84"};
    for (const fixture::Sketch& sketch : {cake, loaf}) {
        rapidjson::Document doc;
        doc.Parse(fixture::json(sketch).c_str());
        LevelProblems problems;
        Level level;
        EXPECT_TRUE(level.init(7, doc, &problems));
        // Exactly one problem is expected, so a stray cell must not be reported a second time by
        // another check.
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_TRUE(problems[0].warning);
        EXPECT_EQ(problems[0].key, "candies");
        EXPECT_EQ(problems[0].row, 0);
        EXPECT_NE(problems[0].what.find("no"), std::string::npos) << problems[0].toString();
    }
}

// A wrong type is treated like a missing key: the moves and the colours become 0 and the switches
// stay off. The switches need the JSON value true; neither 1 nor the string "true" turns them on.
TEST(LevelReader, ValuesOfAnotherTypeTakeTheirDefault) {
    struct Case {
        const char* name;
        std::string extra;
        int moves;
        int colors;
        bool iron, milk;
    } cases[] = {
        {"movecount a string", ",\"movecount\":\"20\"", 0, 6, false, false},
        {"color a string", ",\"color\":\"63\"", 20, 0, false, false},
        {"color an array", ",\"color\":[1]", 20, 0, false, false},
        {"switches true", ",\"generateIronStar\":true,\"generateMilkBottle\":true", 20, 6, true,
         true},
        {"switch 1 is not true", ",\"generateIronStar\":1,\"generateMilkBottle\":\"true\"", 20, 6,
         false, false},
        {"switch false", ",\"generateIronStar\":false", 20, 6, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Later duplicates are not what we want: replace the keys instead.
        std::string text = good();
        // Takes out the good value first. If it stayed, the text would have the key twice, and a
        // lookup that stops at the first match would find 20 and never see the odd value. The
        // switches are not in the default text, so they need no removal.
        if (c.extra.find("movecount") != std::string::npos)
            text = replaced(text, ",\"movecount\":20", "");
        if (c.extra.find("color") != std::string::npos) text = replaced(text, ",\"color\":63", "");
        text = replaced(text, ",\"targets\"", c.extra + ",\"targets\"");
        LevelProblems problems;
        const auto level = fixture::build(text, &problems);
        ASSERT_TRUE(level);
        EXPECT_EQ(level->getMoveCount(), c.moves);
        // Remaining moves start at the full count, even when that has fallen back to 0, and such a
        // level still counts as move-limited.
        EXPECT_EQ(level->getRemaining(), c.moves);
        EXPECT_EQ(level->getColorCount(), c.colors);
        EXPECT_EQ(level->generatesIronStar(), c.iron);
        EXPECT_EQ(level->generatesMilkBottle(), c.milk);
        EXPECT_TRUE(level->isMoveLimited());
    }
}

// Neither key is required: a level without them loads with 0 moves and no colours, and problems
// may be left out of the call.
TEST(LevelReader, MissingOptionalKeysTakeTheirDefault) {
    std::string text = good();
    text = replaced(text, ",\"movecount\":20", "");
    text = replaced(text, ",\"color\":63", "");
    const auto level = fixture::build(text);
    ASSERT_TRUE(level);
    EXPECT_EQ(level->getMoveCount(), 0);
    EXPECT_EQ(level->getColorCount(), 0);
    EXPECT_FALSE(level->generatesIronStar());
    EXPECT_EQ(level->getConveyerList().count(), 0);
}

// Bit n - 1 of the mask enables colour n. 37 is 1 + 4 + 32, which gives colours 1, 3 and 6. Bits
// above the sixth are ignored, so 64 + 2 gives colour 2 alone, and -1, with all bits set, gives
// six. A mask of 0 still loads.
TEST(LevelReader, ColourMaskEnablesLowestFirst) {
    struct Case {
        int mask;
        std::vector<int> colors;
    } cases[] = {
        {37, {1, 3, 6}}, {0, {}}, {63, {1, 2, 3, 4, 5, 6}}, {64 + 2, {2}}, {-1, {1, 2, 3, 4, 5, 6}},
    };
    for (const Case& c : cases) {
        fixture::Sketch sketch;
        sketch.color = c.mask;
        const auto level = fixture::build(sketch);
        ASSERT_TRUE(level);
        std::vector<int> got;
        for (int i = 0; i < level->getColorCount(); ++i)
            got.push_back(level->getColor(i));
        EXPECT_EQ(got, c.colors) << "mask " << c.mask;
    }
}

// Of the first four entries, target 30 is out of range and target 3 has a count of 0, so both drop
// out. The rest close up and keep their order: entry 1 becomes index 0 and entry 3 becomes index
// 1.
TEST(LevelReader, TargetEntriesOutOfRangeAreSkippedInOrder) {
    fixture::Sketch sketch;
    sketch.targets = R"([{"target":30,"count":5},{"target":4,"count":12},{"target":3,"count":0},)"
                     R"({"target":16,"count":2},{"target":1,"count":9}])";  // a fifth is never read
    auto level = fixture::build(sketch);
    ASSERT_TRUE(level);
    ASSERT_EQ(level->getTargetCount(), 2);
    EXPECT_EQ(level->getTargetDef(0), LevelTarget(4, 12));
    EXPECT_EQ(level->getTargetDef(1), LevelTarget(16, 2));
    EXPECT_EQ(level->getTarget(1), LevelTarget(16, 2));

    // The string "4", the bare 7 and the negative -2 give one warning each. With nothing left, the
    // level loads with no targets and is not refused.
    sketch.targets = R"([{"target":"4","count":12},{"count":3},7,{"target":-2,"count":3}])";
    LevelProblems problems;
    level = fixture::build(sketch, &problems);
    ASSERT_TRUE(level);
    EXPECT_EQ(level->getTargetCount(), 0);
    EXPECT_EQ(problems.size(), 3u);  // the missing "target" is how files say "no target"
    for (const LevelProblem& p : problems)
        EXPECT_TRUE(p.warning) << p.toString();
}

// "conveyer" is optional, so a wrong one costs the level its belts and not its board. That differs
// from "cells" and "candies", where a grid of the wrong size is a refusal.
TEST(LevelReader, ConveyerGridIsUsedOnlyWhenItHasNineRows) {
    fixture::Sketch sketch;
    sketch.rows = 1;
    sketch.cols = 3;
    sketch.conveyer = {"1 1 1"};
    EXPECT_EQ(fixture::build(sketch)->getConveyerList().count(), 1);

    // Cuts out the first row, which leaves eight.
    const std::string eightRows =
        replaced(fixture::json(sketch), "\"conveyer\":[[1,1,1,0,0,0,0,0,0],", "\"conveyer\":[");
    LevelProblems problems;
    const auto level = fixture::build(eightRows, &problems);
    ASSERT_TRUE(level);
    EXPECT_EQ(level->getConveyerList().count(), 0);
    EXPECT_EQ(level->getCellInfo(0, 0)->conveyer, CONVEYER_NONE);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_TRUE(problems[0].warning);

    // These values are not arrays at all, and the level must still be built.
    for (const char* other : {"null", "{}", "5"}) {
        const std::string text = replaced(good(), "\"movecount\"",
                                          std::string("\"conveyer\":") + other + ",\"movecount\"");
        EXPECT_TRUE(fixture::build(text)) << other;
    }
}

// The board is 2 by 2, but codes in column 8 are still stored, since the grids are always 9 by 9
// in the file. The board's size limits what is derived from the cells, not what is read. The start
// piece 1200 shows up as layer 2.
TEST(LevelReader, GridsAreReadInFullWhateverTheSize) {
    fixture::Sketch sketch;
    sketch.rows = 2;
    sketch.cols = 2;
    sketch.cells = {". . . . . . . . 4"};
    sketch.candies = {". . . . . . . . 1200"};
    const auto level = fixture::build(sketch);
    ASSERT_TRUE(level);
    EXPECT_TRUE(level->getCellInfo(0, 8)->dropExit);
    EXPECT_EQ(level->getCellInfo(0, 8)->layer, 2);
}

// The text adapts to what is known: row and column, an entry number when the column is -1, the key
// alone when both are, and just the message when the key is empty. Neither the level number nor
// the warning flag appears in it, so whoever prints it has to add them.
TEST(LevelReader, ProblemsNameTheirPlace) {
    struct Case {
        LevelProblem problem;
        const char* text;
    } cases[] = {
        {{1, "cells", 2, 4, "code -1 is negative", false},
         "\"cells\" row 2 column 4: code -1 is negative"},
        {{1, "targets", 3, -1, "is not an object; skipped", true},
         "\"targets\" entry 3: is not an object; skipped"},
        {{1, "scores", -1, -1, "is missing", false}, "\"scores\": is missing"},
        {{1, "", -1, -1, "the level is not a JSON object", false},
         "the level is not a JSON object"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.problem.toString(), c.text);
}

}  // namespace
