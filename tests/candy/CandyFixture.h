#pragma once
// A small headless board for the piece tests: a level built from a picture
// of start-piece codes, a board on a running scene, and a frame clock.
//
// Start-piece codes (the level file's): 1-6 a plain candy of that colour,
// 7 + c vertical stripe, 14 + c horizontal, 21 + c diagonal, 28 + c cross,
// 35 + c time bomb, 42 + c question, 49 + c gift, 56 + c chocolate, 63 + c
// chocolate bomb, 70 colour bomb, 71-75 cakes, 76 ice cream, 77 milk bottle,
// 78 iron star, 79/80 ingredients, 81/82 big cake, 83/84 big loaf, 99 empty.
// Add 100 for single paper, 200 for double paper, 300 for milk under it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>
#include "support/PieceCodes.h"

#include "app/Math.h"
#include "board/Board.h"
#include "board/GameSession.h"
#include "candy/CandyPieces.h"
#include "candy/SpawnManager.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "level/Level.h"
#include "level/LevelManager.h"
#include "meta/SoundManager.h"

namespace candytest {

using namespace piececodes;

// The level file text of one level.
inline std::string levelText(const Codes& candies, const std::vector<std::pair<int, int>>& targets,
                             int colorMask) {
    const int rows = static_cast<int>(candies.size());
    const int cols = static_cast<int>(candies[0].size());
    std::string cells = "[", pieces = "[";
    for (int r = 0; r < 9; ++r) {
        cells += r ? ",[" : "[";
        pieces += r ? ",[" : "[";
        for (int c = 0; c < 9; ++c) {
            const bool inside = r < rows && c < cols;
            // The top row of the board is where sources sit; nothing falls
            // in these tests unless a test drops on purpose.
            cells += (c ? "," : "") + std::string(inside ? "0" : "2");
            pieces += (c ? "," : "") + std::to_string(inside ? candies[r][c] : EMPTY);
        }
        cells += "]";
        pieces += "]";
    }
    cells += "]";
    pieces += "]";
    std::string t = "[";
    for (int i = 0; i < 4; ++i) {
        const auto target =
            i < static_cast<int>(targets.size()) ? targets[i] : std::pair<int, int>{0, 0};
        t += (i ? "," : "") + std::string("{\"target\":") + std::to_string(target.first) +
             ",\"count\":" + std::to_string(target.second) + "}";
    }
    t += "]";
    return "{\"Height\":" + std::to_string(rows) + ",\"Width\":" + std::to_string(cols) +
           ",\"cells\":" + cells + ",\"candies\":" + pieces + ",\"conveyer\":0,\"movecount\":20" +
           ",\"targets\":" + t +
           ",\"scores\":[100,200,300],\"color\":" + std::to_string(colorMask) + "}";
}

class BoardTest : public ::testing::Test {
protected:
    static constexpr float FRAME = 1.0f / 60.0f;

    void SetUp() override {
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

    void TearDown() override {
        board = nullptr;
        engine::Director::resetInstance();
        SpawnManager::resetInstance();
        engine::AutoreleasePool::resetInstance();
        GameSession::reset();
        level.reset();
        engine::AudioEngine::setInstance(nullptr);
    }

    // A board of the codes' size on the running scene.
    Board* makeBoard(const Codes& candies, const std::vector<std::pair<int, int>>& targets = {},
                     int colorMask = 0x3f) {
        // Through the game's own loading, as a level file of one level.
        LevelManager levels;
        EXPECT_TRUE(
            levels.loadFromText("{\"levels\":[" + levelText(candies, targets, colorMask) + "]}"))
            << levels.getError();
        level = levels.getLevel(0);
        EXPECT_NE(level, nullptr);
        board = Board::create(level.get(), nullptr);
        EXPECT_NE(board, nullptr);
        scene->addChild(board);
        return board;
    }

    CandySprite* at(int row, int col) const { return board->getCandy(row, col); }

    // Frames of 1/60 s until `seconds` have passed.
    void advance(float seconds) {
        const int frames = static_cast<int>(seconds / FRAME + 0.5f);
        for (int i = 0; i < frames; ++i)
            engine::Director::getInstance()->mainLoop(FRAME);
    }

    bool played(const std::string& file) const {
        for (const std::string& e : audio->playedEffects())
            if (e == file) return true;
        return false;
    }

    engine::RecordingAudioEngine* audio = nullptr;
    engine::Scene* scene = nullptr;
    std::unique_ptr<Level> level;
    Board* board = nullptr;
};

}  // namespace candytest
