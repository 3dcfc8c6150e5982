// How each piece reacts when it is in a line of its colour, next to a line,
// or reached by a blast -- the dispatcher and the pieces together, on a
// small headless board.
//
// Layout of every case (3 rows x 4 columns):
//   row 0:  probe  .     .     .        the probe is a one-layer cake above X
//   row 1:  X      line  line  .        the line is two plain candies
//   row 2:  .      .     .     .
// "In a line": X is in the line (X's colour is the line's).
// "Next to a line": X sits at (0, 1), above the middle of a line of three at
// row 1 in another colour; no probe.
// "Blast": X alone in an effect list; the probe must not be hit.

#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "CandyFixture.h"
#include "board/CandyList.h"
#include "candy/TimebombCandySprite.h"

namespace {

using namespace candytest;

enum class Outcome {
    NA,         // the situation cannot arise (a colourless piece in a line)
    DESTROYED,  // the cell is empty
    UNCHANGED,  // the same piece stands there with the same kind
    BECOMES,    // a piece of `becomes` stands there
};

struct ReactionCase {
    const char* name;
    int code;               // X's start code (colour 2 where it has one)
    Outcome inLine;         // X in a line of its colour
    int probeInLine;        // ... the cake above X: 1 breaks, 0 stays, -1 either
    Outcome nextToLine;     // X next to a line of another colour
    Outcome blast;          // X in an effect list
    std::set<int> becomes;  // the types X may turn into (BECOMES)
};

std::ostream& operator<<(std::ostream& os, const ReactionCase& c) {
    return os << c.name;
}

class Reactions : public BoardTest, public ::testing::WithParamInterface<ReactionCase> {
protected:
    void explodeList(std::initializer_list<CandySprite*> pieces, ExplosionReason reason) {
        CandyList list;
        list.reason = reason;
        for (CandySprite* p : pieces)
            list.append(p);
        board->explodeCandyList(list);
    }

    void expectOutcome(Outcome want, int row, int col, CandySprite* before, CandyKind kindBefore,
                       const std::set<int>& becomes, const char* situation) {
        CandySprite* now = at(row, col);
        switch (want) {
            case Outcome::NA:
                return;
            case Outcome::DESTROYED:
                EXPECT_EQ(now, nullptr)
                    << situation << ": still holds type " << (now ? now->getType() : 0);
                return;
            case Outcome::UNCHANGED:
                EXPECT_EQ(now, before) << situation;
                if (now) {
                    EXPECT_EQ(now->getKind(), kindBefore) << situation;
                    EXPECT_FALSE(now->isDying()) << situation;
                }
                return;
            case Outcome::BECOMES:
                ASSERT_NE(now, nullptr) << situation;
                EXPECT_TRUE(becomes.count(now->getType()))
                    << situation << ": became type " << static_cast<int>(now->getType());
                EXPECT_FALSE(now->isDying()) << situation;
                return;
        }
    }
};

// Only pieces with a colour can stand in a line.
class ReactionsInALine : public Reactions {};

TEST_P(ReactionsInALine, InALineOfItsColour) {
    const ReactionCase& c = GetParam();
    makeBoard({{cake(1), EMPTY, EMPTY, EMPTY},
               {c.code, plain(2), plain(2), EMPTY},
               {EMPTY, EMPTY, EMPTY, EMPTY}});
    CandySprite* x = at(1, 0);
    ASSERT_NE(x, nullptr);
    const CandyKind kind = x->getKind();
    explodeList({x, at(1, 1), at(1, 2)}, REASON_MATCH);
    expectOutcome(c.inLine, 1, 0, x, kind, c.becomes, "in a line");
    if (c.probeInLine >= 0) {
        EXPECT_EQ(at(0, 0) == nullptr, c.probeInLine == 1) << "the cake above X";
    }
}

TEST_P(Reactions, NextToALineOfAnotherColour) {
    const ReactionCase& c = GetParam();
    makeBoard({{EMPTY, c.code, EMPTY, EMPTY},
               {plain(1), plain(1), plain(1), EMPTY},
               {EMPTY, EMPTY, EMPTY, EMPTY}});
    CandySprite* x = at(0, 1);
    ASSERT_NE(x, nullptr);
    const CandyKind kind = x->getKind();
    explodeList({at(1, 0), at(1, 1), at(1, 2)}, REASON_MATCH);
    expectOutcome(c.nextToLine, 0, 1, x, kind, c.becomes, "next to a line");
}

TEST_P(Reactions, ReachedByABlast) {
    const ReactionCase& c = GetParam();
    makeBoard({{cake(1), EMPTY, EMPTY, EMPTY},
               {c.code, EMPTY, EMPTY, EMPTY},
               {EMPTY, EMPTY, EMPTY, plain(2)}});
    CandySprite* x = at(1, 0);
    ASSERT_NE(x, nullptr);
    const CandyKind kind = x->getKind();
    explodeList({x}, REASON_EFFECT);
    expectOutcome(c.blast, 1, 0, x, kind, c.becomes, "blast");
    EXPECT_NE(at(0, 0), nullptr) << "a blast never hits the neighbours";
}

const std::set<int> kQuestionResults = {CANDY_VERTICAL, CANDY_HORIZONTAL, CANDY_CROSS,
                                        CANDY_DIAGONAL, CANDY_FIVE,       CANDY_ICECREAM,
                                        CANDY_TIMEBOMB};

const std::vector<ReactionCase> kReactions = {

    ReactionCase{
        "Plain", plain(2), Outcome::DESTROYED, 1, Outcome::UNCHANGED, Outcome::DESTROYED, {}},
    ReactionCase{"TimeBomb",
                 timebomb(2, 5),
                 Outcome::DESTROYED,
                 1,
                 Outcome::UNCHANGED,
                 Outcome::DESTROYED,
                 {}},
    ReactionCase{
        "Gift", gift(2), Outcome::DESTROYED, 1, Outcome::UNCHANGED, Outcome::DESTROYED, {}},
    ReactionCase{"Striped",
                 horizontal(2),
                 Outcome::DESTROYED,
                 1,
                 Outcome::UNCHANGED,
                 Outcome::DESTROYED,
                 {}},
    ReactionCase{
        "Diagonal", diagonal(2), Outcome::DESTROYED, 1, Outcome::UNCHANGED, Outcome::DESTROYED, {}},
    ReactionCase{"Question", question(2), Outcome::BECOMES, -1, Outcome::UNCHANGED,
                 Outcome::BECOMES, kQuestionResults},
    ReactionCase{"Chocolate",
                 choco(2),
                 Outcome::BECOMES,
                 0,
                 Outcome::UNCHANGED,
                 Outcome::BECOMES,
                 {CANDY_SIMPLE}},
    ReactionCase{"ChocolateBomb",
                 chocoBomb(2, 9),
                 Outcome::BECOMES,
                 0,
                 Outcome::UNCHANGED,
                 Outcome::BECOMES,
                 {CANDY_TIMEBOMB}},
    ReactionCase{"ColourBomb", FIVE, Outcome::NA, 0, Outcome::UNCHANGED, Outcome::DESTROYED, {}},
    ReactionCase{
        "CakeLastLayer", cake(1), Outcome::NA, 0, Outcome::DESTROYED, Outcome::DESTROYED, {}},
    ReactionCase{"CakeThreeLayers",
                 cake(3),
                 Outcome::NA,
                 0,
                 Outcome::BECOMES,
                 Outcome::BECOMES,
                 {CANDY_CAKE_2}},
    ReactionCase{"IceCream", ICECREAM, Outcome::NA, 0, Outcome::DESTROYED, Outcome::DESTROYED, {}},
    ReactionCase{
        "MilkBottle", MILKBOTTLE, Outcome::NA, 0, Outcome::DESTROYED, Outcome::DESTROYED, {}},
    ReactionCase{"IronStar", IRONSTAR, Outcome::NA, 0, Outcome::DESTROYED, Outcome::DESTROYED, {}},
    ReactionCase{"Ingredient", DROP, Outcome::NA, 0, Outcome::UNCHANGED, Outcome::UNCHANGED, {}},
};

std::vector<ReactionCase> colouredReactions() {
    std::vector<ReactionCase> out;
    for (const ReactionCase& c : kReactions)
        if (c.inLine != Outcome::NA) out.push_back(c);
    return out;
}

std::string caseName(const ::testing::TestParamInfo<ReactionCase>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(AtAGlance, Reactions, ::testing::ValuesIn(kReactions), caseName);
INSTANTIATE_TEST_SUITE_P(AtAGlance, ReactionsInALine, ::testing::ValuesIn(colouredReactions()),
                         caseName);

// A striped, diagonal or cross candy that goes off queues its own effect for
// the next frame; the effect list neither makes specials nor hits neighbours.
TEST_F(BoardTest, ASpecialInALineQueuesItsEffectForTheNextFrame) {
    for (int code : {vertical(2), horizontal(2), diagonal(2), cross(2)}) {
        // Pieces all round, so every effect finds something to hit.
        makeBoard({{plain(3), plain(4), plain(3)},
                   {code, plain(2), plain(2)},
                   {plain(4), plain(3), plain(4)}});
        const int before = board->getPendingCount();
        CandyList list;
        list.reason = REASON_MATCH;
        for (int c = 0; c < 3; ++c)
            list.append(at(1, c));
        board->explodeCandyList(list);
        ASSERT_EQ(board->getPendingCount(), before + 1) << "code " << code;
        CandyList* effect = board->getPending(board->getPendingCount() - 1);
        EXPECT_EQ(effect->reason, REASON_EFFECT) << "code " << code;
        EXPECT_FLOAT_EQ(effect->delay, 0.01f) << "code " << code;
        TearDown();
        SetUp();
    }
}

TEST_F(BoardTest, AChocolateBombKeepsItsCountdownWhenTheCoatBreaks) {
    makeBoard({{chocoBomb(3, 9), EMPTY}, {EMPTY, EMPTY}});
    CandyList list;
    list.reason = REASON_EFFECT;
    list.append(at(0, 0));
    board->explodeCandyList(list);
    auto* bomb = dynamic_cast<TimebombCandySprite*>(at(0, 0));
    ASSERT_NE(bomb, nullptr);
    EXPECT_EQ(bomb->getType(), CANDY_TIMEBOMB);
    EXPECT_EQ(bomb->getColor(), COLOR_3);
    EXPECT_EQ(bomb->getTime(), 9);
}

}  // namespace

namespace {

// A question candy turns into one of seven things; a time bomb it makes
// counts down from 5 to 24 turns.
TEST_F(BoardTest, AQuestionCandyBecomesEachOfItsSevenResults) {
    std::set<int> seen;
    for (uint32_t seed = 1; seed <= 60 && seen.size() < 7; ++seed) {
        makeBoard({{question(4), EMPTY}, {EMPTY, EMPTY}});
        Math::seed(seed);
        CandyList list;
        list.reason = REASON_EFFECT;
        list.append(at(0, 0));
        board->explodeCandyList(list);
        CandySprite* now = at(0, 0);
        ASSERT_NE(now, nullptr) << "seed " << seed;
        const int type = now->getType();
        EXPECT_TRUE(kQuestionResults.count(type)) << "seed " << seed << " made type " << type;
        seen.insert(type);
        if (type == CANDY_FIVE || type == CANDY_ICECREAM) {
            EXPECT_EQ(now->getColor(), COLOR_NONE) << "type " << type;
        } else {
            EXPECT_EQ(now->getColor(), COLOR_4) << "type " << type;
        }
        if (auto* bomb = dynamic_cast<TimebombCandySprite*>(now)) {
            EXPECT_GE(bomb->getTime(), 5);
            EXPECT_LE(bomb->getTime(), 24);
        }
        TearDown();
        SetUp();
    }
    EXPECT_EQ(seen.size(), 7u);
}

// A colour bomb reached by a blast goes off with the level's only colour:
// every candy of it is queued as one list of victims.
TEST_F(BoardTest, AColourBombHitByABlastTakesEveryCandyOfOneColour) {
    makeBoard({{FIVE, plain(2), plain(2)}, {plain(2), IRONSTAR, plain(2)}, {EMPTY, EMPTY, EMPTY}},
              {},
              /*colours: only 2*/ 0x2);
    const int before = board->getPendingCount();
    CandyList list;
    list.reason = REASON_EFFECT;
    list.append(at(0, 0));
    board->explodeCandyList(list);
    EXPECT_EQ(at(0, 0), nullptr) << "the bomb itself is gone";
    ASSERT_EQ(board->getPendingCount(), before + 1);
    const CandyList* victims = board->getPending(board->getPendingCount() - 1);
    EXPECT_EQ(victims->count(), 4);
    EXPECT_EQ(victims->reason, REASON_MATCH) << "victims explode as a line would";
}

}  // namespace
