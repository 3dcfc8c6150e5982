// The screens' random numbers come from the engine's source, the rules' from
// Math: however much a screen draws, the pieces come out the same.
#include <gtest/gtest.h>

#include <vector>

#include "app/Math.h"
#include "engine/Random.h"

namespace {

std::vector<int> rulesDraws(int count, int screenDrawsBetween) {
    Math::seed(11);
    engine::Random::getInstance()->seed(3);
    std::vector<int> out;
    for (int i = 0; i < count; ++i) {
        for (int k = 0; k < screenDrawsBetween; ++k) {
            engine::Random::getInstance()->randomInt(0, 9);
            engine::Random::getInstance()->randomFloat(0.0f, 1.0f);
        }
        if (i == count / 2) engine::Random::getInstance()->seed(99);
        out.push_back(Math::random(6));
    }
    return out;
}

TEST(RandomSources, DrawingFromTheEngineLeavesTheRulesSequenceUnchanged) {
    const std::vector<int> quiet = rulesDraws(200, 0);
    for (int between : {1, 3, 17}) {
        EXPECT_EQ(rulesDraws(200, between), quiet)
            << between << " screen draws between two rules draws shifted the pieces";
    }
    engine::Random::resetInstance();
}

}  // namespace
