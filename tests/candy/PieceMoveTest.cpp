// A piece on its way along a drop path: it leaves its slot when it starts,
// counts as moving until it lands, and takes the destination's slot then.

#include <gtest/gtest.h>

#include <cmath>

#include "CandyFixture.h"
#include "board/CandyPath.h"
#include "board/Cell.h"
#include "engine/Actions.h"

namespace {

using namespace candytest;

TEST_F(BoardTest, WithoutAPathAPieceDoesNotStart) {
    makeBoard({{plain(1), EMPTY}, {EMPTY, EMPTY}});
    CandySprite* piece = at(0, 0);
    EXPECT_FALSE(piece->startMove(&board->getCell(1, 0)));
    EXPECT_FALSE(piece->isMoving());
    EXPECT_EQ(at(0, 0), piece);
    EXPECT_EQ(board->movingCount, 0);
}

TEST_F(BoardTest, AFallOfTwoCellsLandsAfterItsTime) {
    makeBoard({{plain(1), EMPTY}, {EMPTY, EMPTY}, {EMPTY, EMPTY}});
    CandySprite* piece = at(0, 0);
    auto* path = new CandyPath();
    path->addStep(CandyPath::STEP_FALL, 2);
    piece->setPath(path);
    Cell* destination = &board->getCell(2, 0);
    ASSERT_TRUE(piece->startMove(destination));
    EXPECT_EQ(piece->getPath(), nullptr) << "the path is used up";
    EXPECT_TRUE(piece->isMoving());
    EXPECT_EQ(at(0, 0), nullptr) << "the origin is free at once";
    EXPECT_EQ(at(2, 0), nullptr) << "the destination is filled on landing";
    EXPECT_EQ(board->movingCount, 1);
    const float fall = std::sqrt(2.0f) * CandyPath::STEP_TIME;
    advance(fall - 0.05f);
    EXPECT_TRUE(piece->isMoving());
    advance(0.15f);  // the landing comes with the bounce's first squeeze
    EXPECT_FALSE(piece->isMoving());
    EXPECT_EQ(at(2, 0), piece);
    EXPECT_EQ(piece->getCell(), destination);
    EXPECT_EQ(board->movingCount, 0);
    advance(0.3f);
    EXPECT_NEAR(piece->getPositionY(), board->getCellPosition(2, 0).y, 0.01f);
    EXPECT_FLOAT_EQ(piece->getScaleX(), board->getCandyScale()) << "the bounce ends at rest";
}

TEST_F(BoardTest, ResetBehaviourPutsARestingPieceBackOnItsCell) {
    makeBoard({{plain(1), EMPTY}, {EMPTY, EMPTY}});
    CandySprite* piece = at(0, 0);
    piece->setPosition(5, 5);
    piece->setScale(3.0f);
    piece->runAction(engine::RotateBy::create(10.0f, 90.0f));
    piece->resetBehaviour();
    EXPECT_EQ(piece->getPosition(), board->getCellPosition(0, 0));
    EXPECT_FLOAT_EQ(piece->getScale(), board->getCandyScale());
    EXPECT_EQ(piece->getNumberOfRunningActions(), 0u);
}

TEST_F(BoardTest, ANewPathReplacesTheOldOne) {
    makeBoard({{plain(1), EMPTY}, {EMPTY, EMPTY}});
    CandySprite* piece = at(0, 0);
    piece->setPath(new CandyPath());
    piece->setPath(
        new CandyPath());  // the first is freed (the sanitizer build sees a leak otherwise)
    piece->resetForMove();
    EXPECT_EQ(piece->getPath(), nullptr);
}

}  // namespace
