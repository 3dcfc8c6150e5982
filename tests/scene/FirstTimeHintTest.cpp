// Which first-time hints a level brings, read from its contents (start
// pieces, layers, portals, belts, refill switches, targets, chosen start
// boosters), and which of them a player has still to see.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/KeyValueStore.h"
#include "level/LevelFixture.h"
#include "level/LevelManager.h"
#include "meta/GameData.h"
#include "scene/FirstTimeHint.h"

namespace {

using fixture::Sketch;

// Takes indices into gHints and keeps their order, so the expected strings below pin the order of
// the hints as well as the choice.
std::string join(const std::vector<int>& hints) {
    std::string out;
    for (int i : hints)
        out += std::string(out.empty() ? "" : " ") + firsttimehint::gHints[i].name;
    return out;
}

// A 3 x 3 board of plain candies; each case changes what it needs.
Sketch small() {
    Sketch s;
    s.rows = 3;
    s.cols = 3;
    return s;
}

// Fills the first of the four target slots with the code and a count of 5; the other three stay at
// 0. It replaces the sketch's own target, which is what brings "target_color" in the other cases.
std::string targets(int code) {
    return R"([{"target":)" + std::to_string(code) +
           R"(,"count":5},{"target":0,"count":0},{"target":0,"count":0},{"target":0,"count":0}])";
}

struct MechanicsCase {
    const char* what;
    Sketch level;
    const char* expected;
};

// Most cases start again from small(), so that one mechanic is on the board at a time and a wrong
// hint points at its cause.
std::vector<MechanicsCase> mechanicsCases() {
    std::vector<MechanicsCase> cases;
    // Takes the sketch by value: callers pass s and then change it for the next case, and the
    // stored copy must not follow.
    auto add = [&](const char* what, Sketch s, const char* expected) {
        cases.push_back({what, std::move(s), expected});
    };
    add("plain candies and a colour target", small(), "swap target_color");
    Sketch s = small();
    s.candies = {"8 . .", ". 29 .", ". . 22"};  // a striped, a diagonal and a cross piece
    add("special pieces placed", s, "swap striped cross diagonal target_color");
    s = small();
    s.candies = {"70 . .", ". 36 .", ". . 57"};  // colour bomb, time bomb, chocolate
    add("colour bomb, time bomb, chocolate", s, "swap colorbomb timebomb chocolate target_color");
    s = small();
    // One piece can bring two hints, here the bomb's and its coating's.
    s.candies = {"63", "", ""};  // a chocolate-coated time bomb
    add("a coated bomb", s, "swap timebomb chocolate target_color");
    s = small();
    s.candies = {"50 43 71", "76 77 78", "79 . ."};
    add("gift, question, cake, ice cream, bottle, iron star, ingredient", s,
        "swap gift question icecream cake ironstar milkbottle ingredient target_color");
    s = small();
    // Single and double paper share a hint, so three layer values give two names.
    s.candies = {"100 200 300"};
    add("paper, double paper and milk layers", s, "swap paper milk target_color");
    s = small();
    s.cells = {"1000 . .", "10 . ."};
    add("a portal pair", s, "swap portal target_color");
    s = small();
    // Same entrance as in the case before but with no exit; half a pair must not teach portals.
    s.cells = {"1000 . .", ". . ."};
    add("a portal entrance without its exit", s, "swap target_color");
    s = small();
    s.conveyer = {"1 1 1"};
    add("a belt", s, "swap conveyer target_color");
    s = small();
    s.cells = {". . .", ". . .", "4 . ."};
    add("a drop exit", s, "swap ingredient target_color");
    s = small();
    // The height is cut to two while three rows of pieces are given. The 8 in the third row would
    // bring "striped" if the reader walked the rows and not the board's height.
    s.rows = 2;
    s.candies = {". . .", ". . .", "8 70 78"};
    add("pieces below the board's rows do not count", s, "swap target_color");
    s = small();
    s.extraKeys = R"(,"generateIronStar":true,"generateMilkBottle":true)";
    add("refill switches", s, "swap ironstar milkbottle target_color");
    s = small();
    // Paper gets no target hint of its own, and with the colour target replaced "target_color"
    // goes too.
    s.targets = targets(TARGET_PAPER);
    add("a paper target is the paper's hint", s, "swap paper");
    s = small();
    s.targets = targets(TARGET_DIAG);
    add("a special target", s, "swap diagonal target_special");
    s = small();
    // A combination target brings the hints of both pieces that go into it, besides the one for
    // the target, though neither lies on the board.
    s.targets = targets(TARGET_LINE_FIVE);
    add("a combination target", s, "swap striped colorbomb target_combo");
    s = small();
    s.targets = targets(TARGET_DROP_2);
    add("an ingredient target", s, "swap ingredient");
    s = small();
    s.cols = 4;
    // The board is four wide so that the loaf's row fits. Each of the two covers four cells and
    // must still give one hint.
    s.candies = {"81 82 . .", "82 82 . .", "83 84 84 84"};
    add("a big cake and a loaf", s, "swap bigcake bigbread target_color");
    return cases;
}

TEST(FirstTimeHint, MechanicsComeFromTheLevelsContents) {
    for (const MechanicsCase& c : mechanicsCases()) {
        // Receives the reasons if the fixture level is refused, in which case build() gives null
        // and the case stops.
        LevelProblems problems;
        std::unique_ptr<Level> level = fixture::build(c.level, &problems);
        ASSERT_NE(level, nullptr) << c.what << ": the fixture level was refused";
        EXPECT_EQ(join(firsttimehint::mechanicsOf(*level)), c.expected) << c.what;
    }
}

TEST(FirstTimeHint, ChosenStartBoostersBringTheirHints) {
    const struct {
        int slot;
        const char* expected;
    } cases[] = {
        {0, "swap plus_moves target_color"},
        {1, "swap start_five target_color"},
        {2, "swap start_cross target_color"},
    };
    for (const auto& c : cases) {
        // Built anew for each slot, because startItems is changed on the level and would carry
        // over into the next case.
        std::unique_ptr<Level> level = fixture::build(small());
        ASSERT_NE(level, nullptr);
        level->startItems[c.slot] = true;
        EXPECT_EQ(join(firsttimehint::mechanicsOf(*level)), c.expected) << "slot " << c.slot;
    }
}

TEST(FirstTimeHint, EveryNameAndTextKeyIsItsOwn) {
    for (int i = 0; i < firsttimehint::gHintCount; ++i) {
        const FirstTimeHintInfo& a = firsttimehint::gHints[i];
        // Compares addresses: find() must return the table's own entry and not merely one with an
        // equal name. With a duplicate name, the later entry would fail here.
        EXPECT_EQ(firsttimehint::find(a.name), &a) << a.name;
        // Starts behind i, so each pair is compared once and no entry with itself.
        for (int j = i + 1; j < firsttimehint::gHintCount; ++j) {
            EXPECT_STRNE(a.name, firsttimehint::gHints[j].name);
            EXPECT_STRNE(a.textKey, firsttimehint::gHints[j].textKey);
        }
    }
    EXPECT_EQ(firsttimehint::find("no such hint"), nullptr);
    EXPECT_TRUE(firsttimehint::gHints[0].pointsAtSwap) << "the swap is shown with the hand";
}

// Seen hints live in the key-value store and are reached through GameData. Both are singletons, so
// they are renewed around each test; otherwise a hint marked in one would no longer be due in the
// next.
class FirstTimeHintStore : public ::testing::Test {
protected:
    FirstTimeHintStore() {
        engine::KeyValueStore::openInMemory();
        GameData::resetInstance();
    }
    ~FirstTimeHintStore() override {
        GameData::resetInstance();
        engine::KeyValueStore::resetInstance();
    }
};

TEST_F(FirstTimeHintStore, SeenHintsAreNoLongerDue) {
    Sketch s = small();
    s.candies = {"100 8 ."};
    std::unique_ptr<Level> level = fixture::build(s);
    ASSERT_NE(level, nullptr);
    GameData* data = GameData::getInstance();
    EXPECT_EQ(join(firsttimehint::dueHints(*level, *data)), "swap striped paper target_color");
    // Marks hints from different places in the list; those left must keep their order.
    data->setHintSeen("swap");
    data->setHintSeen("paper");
    EXPECT_EQ(join(firsttimehint::dueHints(*level, *data)), "striped target_color");
    EXPECT_TRUE(engine::KeyValueStore::getInstance()->getBoolForKey("hint_paper", false))
        << "kept under the hint's own key";
    // Another player's store knows nothing of them.
    GameData::resetInstance();
    // The level stays the same and only the store is new, so the full list coming back shows that
    // "seen" belongs to the player.
    engine::KeyValueStore::openInMemory();
    EXPECT_EQ(join(firsttimehint::dueHints(*level, *GameData::getInstance())),
              "swap striped paper target_color");
}

// Cells marked 2 are walls. What matters is the room they leave: the 2 x 2 corners have no three
// cells in a row, while one wall in the middle of 5 x 5 leaves whole rows of five at the edges.
// The last case is the open 5 x 5 board again, with no colours to match.
TEST(FirstTimeHint, SpecialsNeedRoomToBeMade) {
    struct Case {
        const char* what;
        int rows;
        int cols;
        fixture::Rows cells;
        int color;
        const char* expected;
    };
    const Case cases[] = {
        {"3 x 3: a corner, no line of four", 3, 3, {}, 63, "cross diagonal"},
        {"1 x 4: a line of four, no corner", 1, 4, {}, 63, "striped"},
        {"5 x 5: everything", 5, 5, {}, 63, "striped cross diagonal colorbomb"},
        {"5 x 5 cut into four 2 x 2 corners by walls",
         5,
         5,
         {". . 2 . .", ". . 2 . .", "2 2 2 2 2", ". . 2 . .", ". . 2 . ."},
         63,
         ""},
        {"5 x 5 with one wall in the middle",
         5,
         5,
         {"", "", ". . 2 . ."},
         63,
         "striped cross diagonal colorbomb"},
        {"4 x 4 with walls on a diagonal",
         4,
         4,
         {"2 . . .", ". 2 . .", ". . 2 .", ". . . 2"},
         63,
         ""},
        {"no colours", 5, 5, {}, 0, ""},
    };
    for (const Case& c : cases) {
        Sketch s;
        s.rows = c.rows;
        s.cols = c.cols;
        s.cells = c.cells;
        s.color = c.color;
        std::unique_ptr<Level> level = fixture::build(s);
        ASSERT_NE(level, nullptr) << c.what;
        EXPECT_EQ(join(firsttimehint::makeableSpecials(*level)), c.expected) << c.what;
    }
}

TEST_F(FirstTimeHintStore, OneSpecialThatTheLevelCanMakeIsTaughtPerLevel) {
    Sketch s;
    s.rows = 5;
    s.cols = 5;
    std::unique_ptr<Level> level = fixture::build(s);
    ASSERT_NE(level, nullptr);
    GameData* data = GameData::getInstance();
    // What is due on five visits to the same level. The first visit brings the swap, one special
    // and the target; each later one brings the next special, until none is left.
    const char* expected[] = {"swap striped target_color", "cross", "diagonal", "colorbomb", ""};
    for (const char* due : expected) {
        const std::vector<int> hints = firsttimehint::dueHints(*level, *data);
        EXPECT_EQ(join(hints), due);
        for (int i : hints)
            data->setHintSeen(firsttimehint::gHints[i].name);
    }
    // A level that places a special teaches that one, and no other besides.
    GameData::resetInstance();
    // Every hint above has been marked by now, so the second half needs a player who has seen
    // nothing.
    engine::KeyValueStore::openInMemory();
    // The 29 brings the cross hint. The open 5 x 5 board could make a striped piece too, but a
    // placed special takes the level's turn for teaching one.
    s.candies = {". . . . .", ". . 29"};
    level = fixture::build(s);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(join(firsttimehint::dueHints(*level, *GameData::getInstance())),
              "swap cross target_color");
}

TEST_F(FirstTimeHintStore, AnEmptyNameIsNeverSeenNorStored) {
    GameData* data = GameData::getInstance();
    data->setHintSeen("");
    EXPECT_FALSE(data->isHintSeen(""));
    // "hint_" is the key an empty name would make, just as "paper" makes "hint_paper".
    EXPECT_FALSE(engine::KeyValueStore::getInstance()->getBoolForKey("hint_", false));
}

// Each shipped mechanic is taught somewhere: on the first shipped level
// that has it, and the swap on level 1.
TEST(FirstTimeHint, TheShippedLevelsTeachTheSwapOnLevelOne) {
    LevelManager manager;
    ASSERT_TRUE(manager.loadFromFile(SUGARLOOM_ASSETS_DIR "/levels.txt")) << manager.getError();
    ASSERT_GE(manager.getLevelCount(), 1);
    // Levels are counted from 0 here, so this is the player's level 1.
    std::unique_ptr<Level> first = manager.getLevel(0);
    ASSERT_NE(first, nullptr);
    const std::vector<int> hints = firsttimehint::mechanicsOf(*first);
    // Has to stop the test, since front() on an empty list is undefined.
    ASSERT_FALSE(hints.empty());
    EXPECT_STREQ(firsttimehint::gHints[hints.front()].name, "swap") << join(hints);
}

}  // namespace
