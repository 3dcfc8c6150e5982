#pragma once
// A running scene on a fresh Director at the 720 x 1280 design size, with
// no string table, sound switch or screen values left from another case,
// and helpers to tap, press keys and let time pass in whole frames.

#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "dialogs/ScaledLayer.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/FileService.h"
#include "engine/KeyValueStore.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "meta/Localization.h"
#include "meta/SoundManager.h"

namespace engine {
// So that failed checks print points as numbers.
inline void PrintTo(const Vec2& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ")";
}
}  // namespace engine

namespace dialogstest {

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        pro::ScaledLayer::resetValues();
        SoundManager::resetForTests();
        engine::AudioEngine::setInstance(nullptr);
        // A first run follows the system's locale: pin it.
        Localization::setLocaleSource([] { return std::string("en_US.UTF-8"); });
        // The test string tables, so that a localized dialog finds its file.
        engine::FileService::getInstance()->setSearchPaths(
            {std::string(SUGARLOOM_TEST_DATA_DIR) + "/meta/"});
        director = engine::Director::getInstance();
        director->getView().setDesignResolutionSize(720, 1280, engine::ResolutionPolicy::EXACT_FIT);
        director->getView().setFrameSize({720, 1280});
        scene = engine::Scene::create();
        director->runWithScene(scene);
    }
    void TearDown() override {
        engine::Director::resetInstance();
        engine::AutoreleasePool::resetInstance();
        Localization::resetInstance();
        engine::KeyValueStore::resetInstance();
        pro::ScaledLayer::resetValues();
        engine::AudioEngine::setInstance(nullptr);
        engine::FileService::resetInstance();
        Localization::setLocaleSource({});
    }

    // Whole frames of 1/60 s covering at least `time` seconds.
    void wait(float seconds) {
        int n = static_cast<int>(seconds * 60.0f + 0.999f);
        for (int i = 0; i < n; ++i)
            director->mainLoop(1.0f / 60.0f);
    }
    void frame() { director->mainLoop(1.0f / 60.0f); }

    void tap(engine::Vec2 at) {
        engine::EventDispatcher* d = director->getEventDispatcher();
        d->dispatchTouch(engine::TouchPhase::BEGAN, at);
        d->dispatchTouch(engine::TouchPhase::ENDED, at);
    }
    // Returns true when a listener stopped the release.
    bool key(engine::KeyCode code) {
        engine::EventDispatcher* d = director->getEventDispatcher();
        d->dispatchKey(code, true);
        return d->dispatchKey(code, false);
    }

    engine::RecordingAudioEngine* recorder() {
        return dynamic_cast<engine::RecordingAudioEngine*>(engine::AudioEngine::getInstance());
    }

    engine::Director* director = nullptr;
    engine::Scene* scene = nullptr;
};

}  // namespace dialogstest
