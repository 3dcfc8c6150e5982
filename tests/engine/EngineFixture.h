#pragma once
// A running scene on a fresh Director, torn down after each case so that no
// node, action, schedule or listener carries over (and LeakSanitizer sees
// everything released).

#include <gtest/gtest.h>

#include "engine/Director.h"
#include "engine/Ref.h"
#include "engine/Scene.h"

namespace enginetest {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        director = engine::Director::getInstance();
        scene = engine::Scene::create();
        director->runWithScene(scene);
    }
    void TearDown() override {
        engine::Director::resetInstance();
        engine::AutoreleasePool::resetInstance();
    }
    // Runs n frames of dt seconds each.
    void frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i)
            director->mainLoop(dt);
    }

    engine::Director* director = nullptr;
    engine::Scene* scene = nullptr;
};

}  // namespace enginetest
