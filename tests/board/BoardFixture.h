#pragma once
// GoogleTest fixture around the headless board driver.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BoardDriver.h"

namespace boardtest {

class BoardCase : public ::testing::Test {
protected:
    Board* build(const Codes& candies, const Codes& cells = {}, int colorMask = 0x3f) {
        Board* b = h.build(candies, cells, colorMask);
        EXPECT_NE(b, nullptr) << "level refused";
        return b;
    }
    CandySprite* at(int r, int c) const { return h.at(r, c); }

    // Runs due lists every frame (no drops) until nothing is queued and no
    // death animation plays.
    void explodeAll(float maxSeconds = 10.0f) {
        h.board->phase = Board::PHASE_EXPLODE;
        const int limit = static_cast<int>(maxSeconds / Harness::FRAME);
        for (int f = 0; f < limit; ++f) {
            h.board->explodeCandies();
            h.frame();
            if (h.board->getPendingCount() == 0 && h.board->pendingAnimations == 0) return;
        }
        ADD_FAILURE() << "explosions did not end";
    }

    // 'x' where the cell has lost its piece, 'o' where one stands.
    std::vector<std::string> gone() const {
        std::vector<std::string> out;
        for (int r = 0; r < h.board->getRows(); ++r) {
            std::string row;
            for (int c = 0; c < h.board->getCols(); ++c) {
                const CandySprite* p = at(r, c);
                row += (p && !p->isDying()) ? 'o' : 'x';
            }
            out.push_back(row);
        }
        return out;
    }

    bool played(const std::string& file) const {
        for (const std::string& e : h.audio->playedEffects())
            if (e == file) return true;
        return false;
    }

    Harness h;
};

// A rows x cols picture of five colours with no line anywhere:
// colour (2r + c) mod 5 + 1.
inline Codes quietBoard(int rows, int cols) {
    Codes g(rows, std::vector<int>(cols, 0));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            g[r][c] = (2 * r + c) % 5 + 1;
    return g;
}

}  // namespace boardtest
