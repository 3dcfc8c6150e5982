#pragma once
// A whole level on a play scene, headless: the board's own per-frame cycle
// runs (not the bare settle loop of BoardDriver.h), with targets and a move
// count of the test's choosing, and the play scene answering the board.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "BoardFixture.h"
#include "board/GameSession.h"
#include "candy/CandyPieces.h"
#include "engine/KeyValueStore.h"
#include "meta/GameData.h"
#include "scene/GamePlayScene.h"

namespace boardtest {

using Targets = std::vector<std::pair<int, int>>;  // (target code, count)

inline std::string playLevelText(const Codes& candies, const Codes& cells, int moves,
                                 const Targets& targets, int colorMask, const Codes& belts = {}) {
    const int rows = static_cast<int>(candies.size());
    const int cols = static_cast<int>(candies[0].size());
    Codes playable(rows, std::vector<int>(cols, 0));
    std::string t = "[";
    for (int i = 0; i < 4; ++i) {
        const auto entry = i < static_cast<int>(targets.size()) ? targets[i] : std::make_pair(0, 0);
        t += (i ? "," : "") + std::string("{\"target\":") + std::to_string(entry.first) +
             ",\"count\":" + std::to_string(entry.second) + "}";
    }
    t += "]";
    return "{\"Height\":" + std::to_string(rows) + ",\"Width\":" + std::to_string(cols) +
           ",\"cells\":" + gridText(cells.empty() ? playable : cells, rows, cols, 2) +
           ",\"candies\":" + gridText(candies, rows, cols, EMPTY) +
           ",\"movecount\":" + std::to_string(moves) + ",\"targets\":" + t +
           ",\"scores\":[1000,2000,3000],\"color\":" + std::to_string(colorMask) +
           (belts.empty() ? std::string() : ",\"conveyer\":" + gridText(belts, rows, cols, 0)) +
           "}";
}

// quietBoard (five colours, no line) with a move planted: swapping (3, 4)
// down completes 1 1 1 along row 4.
inline Codes plantedBoard() {
    Codes g = quietBoard(5, 5);
    g[4][3] = 1;
    return g;
}

class PlayCase : public ::testing::Test {
protected:
    PlayCase() {
        engine::KeyValueStore::openInMemory();
        GameData::resetInstance();
        GameSession::reset();
    }
    ~PlayCase() override {
        play = nullptr;
        h.board = nullptr;
        engine::Director::resetInstance();
        GameData::resetInstance();
        engine::KeyValueStore::resetInstance();
    }

    // The level on a play scene added to the running scene: the game starts
    // at once. Targets default to one out of reach.
    Board* start(const Codes& candies, int moves = 20, Targets targets = {{TARGET_COLOR_1, 500}},
                 const Codes& cells = {}, int colorMask = 0x1f) {
        h.document.Parse(playLevelText(candies, cells, moves, targets, colorMask, belts).c_str());
        if (h.document.HasParseError()) return nullptr;
        h.level = std::make_unique<Level>();
        if (!h.level->init(1, h.document)) return nullptr;
        play = GamePlayScene::create(h.level.get());
        if (!play) return nullptr;
        board = play->getBoard();
        h.board = board;
        h.scene->addChild(play);
        return board;
    }
    // Chosen before the start (the level-start dialog's choices).
    Board* startWithBoosters(const Codes& candies, std::vector<int> chosen) {
        h.document.Parse(playLevelText(candies, {}, 20, {{TARGET_COLOR_1, 500}}, 0x1f).c_str());
        h.level = std::make_unique<Level>();
        if (!h.level->init(1, h.document)) return nullptr;
        play = GamePlayScene::create(h.level.get());
        for (int i : chosen)
            h.level->startItems[i] = true;
        board = play->getBoard();
        h.board = board;
        h.scene->addChild(play);
        return board;
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            engine::Director::getInstance()->mainLoop(Harness::FRAME);
    }
    void run(float seconds) { step(static_cast<int>(seconds / Harness::FRAME + 0.5f)); }
    bool runUntil(const std::function<bool()>& done, float maxSeconds = 60.0f) {
        const int limit = static_cast<int>(maxSeconds / Harness::FRAME);
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            step();
        }
        return done();
    }
    bool idle() const {
        return board->phase == Board::PHASE_IDLE && board->inputEnabled && !board->shuffling &&
               board->movingCount == 0 && !board->boosterTargetMode && !GameState::_isPaused;
    }
    bool ended() const { return GameState::_isEnded && !GameState::_isBonusTime; }
    bool settle(float maxSeconds = 60.0f) {
        step();
        return runUntil([this] { return idle() || ended(); }, maxSeconds);
    }

    // A real drag of half a cell from the centre of (row, col).
    void drag(int row, int col, Direction dir) {
        const float half = board->getCellWidth() / 2.0f;
        const engine::Vec2 d = dir == DIR_UP     ? engine::Vec2(0, half)
                               : dir == DIR_DOWN ? engine::Vec2(0, -half)
                               : dir == DIR_LEFT ? engine::Vec2(-half, 0)
                                                 : engine::Vec2(half, 0);
        const engine::Vec2 at = board->convertToWorldSpace(board->getCellPosition(row, col));
        board->touchBegan(at);
        board->touchMoved(at + d);
        board->touchEnded(at + d);
    }
    // A touch picking the piece of (row, col) as a booster target.
    void pick(int row, int col) {
        board->touchBegan(board->convertToWorldSpace(board->getCellPosition(row, col)));
    }

    CandySprite* at(int row, int col) const { return board->getCandy(row, col); }

    int countType(int type) const {
        int n = 0;
        for (int r = 0; r < board->getRows(); ++r)
            for (int c = 0; c < board->getCols(); ++c)
                if (const CandySprite* p = board->getCandy(r, c); p && p->getType() == type) ++n;
        return n;
    }

    Harness h;
    Codes belts;  // conveyer codes for the next start(), when set
    GamePlayScene* play = nullptr;
    Board* board = nullptr;
};

}  // namespace boardtest
