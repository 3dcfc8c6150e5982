#pragma once
// What every progress, string-table and sound test starts from: a fresh
// SQLite store file in a folder of its own, no singletons alive, the
// recording audio engine, and a fixed clock in a fixed zone, so that days and
// midnights are the same on every machine.

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/TempFolder.h"

#include "engine/Audio.h"
#include "engine/FileService.h"
#include "engine/KeyValueStore.h"
#include "meta/Clock.h"
#include "meta/GameData.h"
#include "meta/Localization.h"
#include "meta/SoundManager.h"

namespace metatest {

// 2026-03-02 12:00:00 UTC, a Monday; 20:00 local at UTC+8.
constexpr std::int64_t kNoonUtc = 1772452800;
constexpr int kUtcPlus8 = 8 * 3600;
constexpr std::int64_t kMinute = 60;
constexpr std::int64_t kHour = 3600;
constexpr std::int64_t kDay = 86400;

using TempFolder = testsupport::TempFolder;

class MetaTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(temp.path().empty());
        dropSingletons();
        engine::KeyValueStore::open(storePath());
        engine::AudioEngine::setInstance(nullptr);
        Clock::setNow(kNoonUtc);
        Clock::setUtcOffset(kUtcPlus8);
        // A first run follows the system's locale: pin it, whatever the
        // machine's own.
        Localization::setLocaleSource([] { return std::string("en_US.UTF-8"); });
    }

    void TearDown() override {
        dropSingletons();
        engine::AudioEngine::setInstance(nullptr);
        engine::FileService::resetInstance();
        Clock::reset();
        Localization::setLocaleSource({});
    }

    // Closes everything as a quit would (the store flushes on close) and
    // opens the same store file again with no service alive.
    void restart() {
        dropSingletons();
        engine::KeyValueStore::open(storePath());
    }

    static void dropSingletons() {
        GameData::resetInstance();
        Localization::resetInstance();
        SoundManager::resetForTests();
        engine::KeyValueStore::resetInstance();
    }

    engine::KeyValueStore* store() { return engine::KeyValueStore::getInstance(); }
    std::string storePath() const { return temp.file("progress.db"); }
    engine::RecordingAudioEngine* recorder() {
        return dynamic_cast<engine::RecordingAudioEngine*>(engine::AudioEngine::getInstance());
    }

    TempFolder temp;
};

}  // namespace metatest
