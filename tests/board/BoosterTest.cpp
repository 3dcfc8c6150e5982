// Boosters in play through the play scene's bar, and the start boosters.
#include "TurnDriver.h"

namespace boardtest {
namespace {

class Boosters : public PlayCase {
protected:
    int owned(BoosterType b) const { return GameData::getInstance()->getBoosterCount(b); }
    // This goes through the bar just as a player's tap does. Boosters that need a target then wait
    // for pick; the shuffle acts at once.
    bool use(BoosterType b) { return play->onItemClicked(GamePlayScene::slotOf(b)); }
};

TEST_F(Boosters, OnlyAnIdleFreeBoardTakesABooster) {
    struct Case {
        const char* name;
        std::function<void(Board*)> spoil;
    };
    // The first row is the baseline that must be accepted; it shows that the other refusals come
    // from the one thing each row spoils.
    const Case cases[] = {
        {"as settled", [](Board*) {}},
        {"paused", [](Board*) { GameState::_isPaused = true; }},
        {"ended", [](Board*) { GameState::_isEnded = true; }},
        {"busy", [](Board* b) { b->phase = Board::PHASE_EXPLODE; }},
        {"input off", [](Board* b) { b->inputEnabled = false; }},
        {"a booster still settling", [](Board* b) { b->skipNewTurn = true; }},
    };
    for (const Case& c : cases) {
        ASSERT_NE(start(plantedBoard()), nullptr);
        ASSERT_TRUE(settle());
        c.spoil(board);
        // The board is settled anew for each row, so the expected answer is true for the untouched
        // one alone.
        EXPECT_EQ(board->canUseBooster(BOOSTER_SPOON), std::string(c.name) == "as settled")
            << c.name;
        play->removeFromParent();
    }
}

// Three refusals are tried: outside target mode, without a target, and with a type that is not
// used in play. None may leave skipNewTurn on, because canUseBooster turns boosters away while it
// is set.
TEST_F(Boosters, TheBoardRefusesABoosterOutsideTargetMode) {
    ASSERT_NE(start(plantedBoard()), nullptr);
    ASSERT_TRUE(settle());
    EXPECT_FALSE(board->useBooster(BOOSTER_SPOON, at(0, 0), nullptr, nullptr));
    EXPECT_FALSE(board->skipNewTurn);
    board->enterBoosterTargetMode();
    EXPECT_FALSE(board->useBooster(BOOSTER_SPOON, nullptr, nullptr, nullptr)) << "no target";
    EXPECT_FALSE(board->useBooster(BOOSTER_LIFE_1, at(0, 0), nullptr, nullptr))
        << "not an in-game booster";
    EXPECT_FALSE(board->skipNewTurn);
}

TEST_F(Boosters, ASpoonOnAStripeFiresItsLineAndCostsNoMove) {
    Codes g = plantedBoard();
    g[2][2] = horizontal(3);
    ASSERT_NE(start(g), nullptr);
    ASSERT_TRUE(settle());
    // Handles are kept instead of pointers because the row's pieces die and pooled objects can
    // come back as new pieces.
    std::vector<CandyHandle> row;
    for (int c = 0; c < 5; ++c)
        row.emplace_back(at(2, c));
    const int before = owned(BOOSTER_SPOON);
    ASSERT_TRUE(use(BOOSTER_SPOON));
    EXPECT_EQ(play->getItemPhase(), GamePlayScene::ITEM_PICK_FIRST);
    pick(2, 2);
    EXPECT_TRUE(board->skipNewTurn);
    // The booster is paid for when the target is picked, before the spoon has struck.
    EXPECT_EQ(owned(BOOSTER_SPOON), before - 1);
    run(0.25f);
    EXPECT_NE(row[2].getAlive(), nullptr) << "the spoon takes 0.3 s";
    ASSERT_TRUE(settle());
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(row[c].getAlive(), nullptr) << "column " << c;
    // The explosion runs like any other, but skipNewTurn keeps it from counting as a move: all 20
    // remain. Settling then clears the flag and frees the bar.
    EXPECT_EQ(board->movesMade, 0);
    EXPECT_EQ(h.level->getRemaining(), 20);
    EXPECT_FALSE(board->skipNewTurn);
    EXPECT_EQ(play->getSelectedItem(), -1);
}

// The glove needs two different pieces. The first pick shows the selection mark; the second hides
// it and starts the exchange, which goes ahead although no line results.
TEST_F(Boosters, AGloveExchangesTwoPiecesWithoutALine) {
    ASSERT_NE(start(plantedBoard()), nullptr);
    ASSERT_TRUE(settle());
    // Plain pointers are enough here: nothing explodes, so both pieces live on and merely change
    // cells.
    CandySprite* a = at(0, 0);
    CandySprite* b = at(0, 1);
    ASSERT_TRUE(use(BOOSTER_GLOVE));
    pick(0, 0);
    EXPECT_EQ(play->getItemPhase(), GamePlayScene::ITEM_PICK_SECOND);
    ASSERT_NE(board->gloveSelectNode, nullptr);
    EXPECT_TRUE(board->gloveSelectNode->isVisible());
    pick(0, 0);
    EXPECT_EQ(play->getItemPhase(), GamePlayScene::ITEM_PICK_SECOND)
        << "the same piece again is ignored";
    pick(0, 1);
    EXPECT_FALSE(board->gloveSelectNode->isVisible());
    EXPECT_EQ(b->getChildren().size(), 1u) << "the hand rides on the second piece";
    ASSERT_TRUE(settle());
    EXPECT_EQ(at(0, 0), b);
    EXPECT_EQ(at(0, 1), a);
    // The hand was a child of the second piece and must be gone once the exchange is over, or it
    // would travel with that piece.
    EXPECT_TRUE(b->getChildren().empty());
    EXPECT_EQ(board->movesMade, 0);
    EXPECT_EQ(h.level->getRemaining(), 20);
}

TEST_F(Boosters, APainterClearsEveryPieceOfTheTargetsColour) {
    ASSERT_NE(start(plantedBoard()), nullptr);
    ASSERT_TRUE(settle());
    // The pieces are sorted by colour before the booster is used, since the board has refilled by
    // the time it settles.
    std::vector<CandyHandle> ones;
    std::vector<CandyHandle> others;
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            (at(r, c)->getColor() == 1 ? ones : others).emplace_back(at(r, c));
    ASSERT_TRUE(use(BOOSTER_PAINTER));
    pick(0, 0);
    ASSERT_TRUE(settle());
    for (const CandyHandle& p : ones)
        EXPECT_EQ(p.getAlive(), nullptr);
    // Pieces of other colours may still go in lines formed by the refill, so the test asks for
    // some survivors, not for all of them.
    int survivors = 0;
    for (const CandyHandle& p : others)
        survivors += p.getAlive() ? 1 : 0;
    EXPECT_GT(survivors, 0);
    EXPECT_EQ(board->movesMade, 0);
}

TEST_F(Boosters, APainterOnAColourlessPieceTakesOnlyThatPiece) {
    // (A colour bomb would be taken alone too, but then goes off itself.)
    Codes g = plantedBoard();
    g[4][0] = IRONSTAR;
    ASSERT_NE(start(g), nullptr);
    ASSERT_TRUE(settle());
    std::vector<CandyHandle> others;
    // Column 0 is left out, because its pieces fall once (4,0) is cleared.
    for (int r = 0; r < 5; ++r)
        for (int c = 1; c < 5; ++c)
            others.emplace_back(at(r, c));
    const CandyHandle bomb(at(4, 0));
    ASSERT_TRUE(use(BOOSTER_PAINTER));
    pick(4, 0);
    ASSERT_TRUE(settle());
    EXPECT_EQ(bomb.getAlive(), nullptr);
    for (const CandyHandle& p : others)
        EXPECT_NE(p.getAlive(), nullptr);
}

TEST_F(Boosters, TheShuffleCostsNoMove) {
    ASSERT_NE(start(plantedBoard()), nullptr);
    ASSERT_TRUE(settle());
    // The shuffle takes no target, so the click alone sets it going.
    ASSERT_TRUE(use(BOOSTER_SHUFFLE));
    EXPECT_TRUE(board->shuffling);
    ASSERT_TRUE(settle());
    EXPECT_EQ(board->movesMade, 0);
    EXPECT_EQ(h.level->getRemaining(), 20);
}

TEST_F(Boosters, GiftedUsesGoFirstAndARefusedUseComesBack) {
    ASSERT_NE(start(plantedBoard()), nullptr);
    ASSERT_TRUE(settle());
    // The spoon sits in slot 0, so the gift added there must be spent first and leave the owned
    // count alone. Slot 7 does not exist and the call is ignored.
    const int before = owned(BOOSTER_SPOON);
    play->incBoosterOnceCount(0);
    play->incBoosterOnceCount(7);  // no such slot
    EXPECT_EQ(play->getOnceCount(0), 1);
    ASSERT_TRUE(use(BOOSTER_SPOON));
    pick(1, 1);
    EXPECT_EQ(play->getOnceCount(0), 0);
    EXPECT_EQ(owned(BOOSTER_SPOON), before);
    ASSERT_TRUE(settle());

    // A target that is no longer standing (here: moving) is refused; the
    // use is given back and the bar closes.
    ASSERT_TRUE(use(BOOSTER_SPOON));
    CandySprite* piece = at(1, 1);
    // The cell is noted while the piece still stands in it, because endMove needs it to put the
    // piece back.
    Cell* cell = piece->getCell();
    piece->startMove();
    // The scene's handler is called directly with a piece that is already moving, so the refusal
    // has to come from the use itself.
    play->onSelectBoosterCandy(piece);
    EXPECT_EQ(owned(BOOSTER_SPOON), before);
    EXPECT_EQ(play->getSelectedItem(), -1);
    EXPECT_FALSE(board->boosterTargetMode);
    // Landing the piece again leaves the board whole for teardown.
    piece->endMove(cell);
}

TEST_F(Boosters, StartBoostersActInTheFirstFrameAndAreSpent) {
    ASSERT_NE(startWithBoosters(plantedBoard(), {0, 1, 2}), nullptr);
    step(2);
    // The three boosters give 3 moves on top of 20, one colour bomb and two crosses. Each costs
    // one from stock and has its startItems flag cleared.
    EXPECT_EQ(h.level->getRemaining(), 23);
    EXPECT_EQ(countType(CANDY_FIVE), 1);
    EXPECT_EQ(countType(CANDY_CROSS), 2);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(h.level->startItems[i]);
        EXPECT_EQ(owned(gLevelStartItems[i]), GameData::START_BOOSTER_COUNT - 1);
    }
}

// The chocolates cannot be converted, which leaves plain(4) as the sole candidate: one cross
// appears instead of two, at the full price of one booster.
TEST_F(Boosters, AStartCrossWithOnePlainCandyMakesOneAndIsStillSpent) {
    const Codes g = {{choco(1), choco(2), choco(3)},
                     {choco(2), plain(4), choco(1)},
                     {choco(3), choco(1), choco(2)}};
    ASSERT_NE(startWithBoosters(g, {2}), nullptr);
    step(2);
    EXPECT_EQ(countType(CANDY_CROSS), 1);
    EXPECT_EQ(owned(BOOSTER_START_CROSS), GameData::START_BOOSTER_COUNT - 1);
}

TEST_F(Boosters, AStartBoosterNotOwnedIsSkipped) {
    GameData* data = GameData::getInstance();
    // The stock is emptied first. The requested booster then adds no moves, and its count stays at
    // 0 rather than going negative.
    while (data->getBoosterCount(BOOSTER_PLUS_MOVES) > 0)
        data->decBoosterCount(BOOSTER_PLUS_MOVES);
    ASSERT_NE(startWithBoosters(plantedBoard(), {0}), nullptr);
    step(2);
    EXPECT_EQ(h.level->getRemaining(), 20);
    EXPECT_EQ(owned(BOOSTER_PLUS_MOVES), 0);
}

}  // namespace
}  // namespace boardtest
