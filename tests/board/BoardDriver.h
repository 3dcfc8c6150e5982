#pragma once
// A headless board for tests and benchmarks: a level built from a picture
// of start-piece codes (and optionally cell codes), a board on a running
// scene, a frame clock, and a settle loop that alternates explosions and
// drops until the board is quiet -- the bare core of the turn cycle, for
// checking what one swap leads to.
//
// Start-piece codes are the level file's: 1-6 a plain candy of that colour,
// 7 + c vertical stripe, 14 + c horizontal, 21 + c diagonal, 28 + c cross,
// 35 + c time bomb, 42 + c question, 56 + c chocolate, 70 colour bomb, 71-75
// cakes, 76 ice cream, 77 milk bottle, 78 iron star, 79/80 ingredients,
// 81/82 big cake, 83/84 big loaf, 99 empty; + 100 paper, + 300 milk.
// Cell codes: 0 playable, 1 void pass-through, 2 void wall, 3 forced
// source, 4 drop exit; portal entrance id x 1000, exit id x 10.

#include <memory>
#include <string>
#include <vector>

#include "app/Math.h"
#include "board/Board.h"
#include "board/GameSession.h"
#include "candy/CandySprite.h"
#include "candy/SpawnManager.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "level/Level.h"
#include "meta/SoundManager.h"
#include "rapidjson/document.h"
#include "scene/GameState.h"
#include "support/PieceCodes.h"

namespace boardtest {

using namespace piececodes;

inline std::string gridText(const Codes& g, int rows, int cols, int outside) {
    std::string s = "[";
    for (int r = 0; r < 9; ++r) {
        s += r ? ",[" : "[";
        for (int c = 0; c < 9; ++c) {
            const bool inside = r < rows && c < cols;
            s += (c ? "," : "") + std::to_string(inside ? g[r][c] : outside);
        }
        s += "]";
    }
    return s + "]";
}

// One level object. Without cell codes every cell is playable (the top
// row then holds the sources).
inline std::string levelText(const Codes& candies, const Codes& cells, int colorMask,
                             int moveCount = 20, const std::string& targets = "") {
    const int rows = static_cast<int>(candies.size());
    const int cols = static_cast<int>(candies[0].size());
    Codes playable(rows, std::vector<int>(cols, 0));
    return "{\"Height\":" + std::to_string(rows) + ",\"Width\":" + std::to_string(cols) +
           ",\"cells\":" + gridText(cells.empty() ? playable : cells, rows, cols, 2) +
           ",\"candies\":" + gridText(candies, rows, cols, EMPTY) +
           ",\"movecount\":" + std::to_string(moveCount) + ",\"targets\":" +
           (targets.empty() ? "[{\"target\":0,\"count\":0},{\"target\":0,\"count\":0},"
                              "{\"target\":0,\"count\":0},{\"target\":0,\"count\":0}]"
                            : targets) +
           ",\"scores\":[1000,2000,3000],\"color\":" + std::to_string(colorMask) + "}";
}

class Harness {
public:
    static constexpr float FRAME = 1.0f / 60.0f;

    Harness() {
        Math::seed(7);
        auto recorder = std::make_unique<engine::RecordingAudioEngine>();
        audio = recorder.get();
        engine::AudioEngine::setInstance(std::move(recorder));
        SoundManager::resetForTests();
        GameSession::reset();
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        engine::Director::getInstance()->mainLoop(0.0f);
    }
    ~Harness() {
        board = nullptr;
        engine::Director::resetInstance();
        SpawnManager::resetInstance();
        engine::AutoreleasePool::resetInstance();
        GameSession::reset();
        level.reset();
        engine::AudioEngine::setInstance(nullptr);
    }
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    // A board on the running scene; null when the level is refused.
    // targets: the level's "targets" array as JSON; empty for none.
    Board* build(const Codes& candies, const Codes& cells = {}, int colorMask = 0x3f,
                 const std::string& targets = "") {
        document.Parse(levelText(candies, cells, colorMask, 20, targets).c_str());
        if (document.HasParseError()) return nullptr;
        level = std::make_unique<Level>();
        if (!level->init(1, document)) return nullptr;
        board = Board::create(level.get(), nullptr);
        if (board) scene->addChild(board);
        return board;
    }

    CandySprite* at(int row, int col) const { return board->getCandy(row, col); }

    void frame(float dt = FRAME) {
        // Queued lists count down while the board explodes, as in play.
        if (board && board->phase == Board::PHASE_EXPLODE) {
            for (int i = 0; i < board->getPendingCount(); ++i)
                board->getPending(i)->delay -= dt;
        }
        engine::Director::getInstance()->mainLoop(dt);
    }
    void advance(float seconds) {
        const int frames = static_cast<int>(seconds / FRAME + 0.5f);
        for (int i = 0; i < frames; ++i)
            frame();
    }

    // Alternates explosion and drop steps, waiting while pieces move or
    // death animations play, until four steps in a row change nothing and
    // nothing is queued. Returns the frames used; -1 when not settled in
    // maxSeconds.
    int settle(float maxSeconds = 60.0f) {
        board->phase = Board::PHASE_EXPLODE;
        int quiet = 0;
        const int limit = static_cast<int>(maxSeconds / FRAME);
        for (int f = 0; f < limit; ++f) {
            frame();
            if (board->movingCount > 0 || board->pendingAnimations > 0) continue;
            if (board->phase == Board::PHASE_EXPLODE) {
                quiet = board->explodeCandies() ? 0 : quiet + 1;
                board->phase = Board::PHASE_DROP;
            } else {
                quiet = board->dropCandies() ? 0 : quiet + 1;
                board->phase = Board::PHASE_EXPLODE;
            }
            if (quiet >= 4 && board->getPendingCount() == 0) {
                board->phase = Board::PHASE_IDLE;
                board->inputEnabled = true;
                board->cascadeCount = 0;
                return f + 1;
            }
        }
        return -1;
    }

    // The board as start-piece-like codes: type x 100 + colour, 0 empty.
    std::vector<std::string> picture() const {
        std::vector<std::string> out;
        for (int r = 0; r < board->getRows(); ++r) {
            std::string row;
            for (int c = 0; c < board->getCols(); ++c) {
                const CandySprite* p = at(r, c);
                row += p ? static_cast<char>('0' + p->getColor()) : '.';
            }
            out.push_back(row);
        }
        return out;
    }

    // Headless runs have no art: the engine's lines about missing frames and
    // files are kept here instead of flooding the output.
    engine::LogCapture log;
    engine::RecordingAudioEngine* audio = nullptr;
    engine::Scene* scene = nullptr;
    rapidjson::Document document;
    std::unique_ptr<Level> level;
    Board* board = nullptr;
};

}  // namespace boardtest
