// Calls the browser checks (scripts/web_check.py) make into the page: a
// value written to and read from the progress store, the store's state,
// the back keys heard, an effect played. Linked only into the test page
// (build/web/bin/test), never into the shipped one.

#include <emscripten.h>

#include <filesystem>
#include <string>

#include "engine/Audio.h"
#include "engine/KeyValueStore.h"
#include "platform/web/WebSystems.h"

namespace {

constexpr const char* kKey = "web_check_value";

engine::KeyValueStore* store() {
    return engine::KeyValueStore::getInstance();
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void sugarloom_test_set(int value) {
    if (store()) store()->setIntegerForKey(kKey, value);
}

EMSCRIPTEN_KEEPALIVE int sugarloom_test_get(int defaultValue) {
    return store() ? store()->getIntegerForKey(kKey, defaultValue) : defaultValue;
}

// A text of `length` bytes under a key of its own: a store that grows.
EMSCRIPTEN_KEEPALIVE void sugarloom_test_set_text(int length) {
    if (store() && length >= 0)
        store()->setStringForKey("web_check_text", std::string(static_cast<size_t>(length), 't'));
}

EMSCRIPTEN_KEEPALIVE int sugarloom_test_flush() {
    return store() && store()->flush() ? 1 : 0;
}

// WebStore::Start as a number: 0 loaded, 1 fresh, 2 set aside, 3 memory.
EMSCRIPTEN_KEEPALIVE int sugarloom_test_store_start() {
    platform::web::WebStore* web = platform::web::WebSystems::getInstance().store();
    return web ? static_cast<int>(web->start()) : -1;
}

EMSCRIPTEN_KEEPALIVE int sugarloom_test_backs_sent() {
    return platform::web::WebSystems::getInstance().backsSent();
}

EMSCRIPTEN_KEEPALIVE int sugarloom_test_backs_taken() {
    return platform::web::WebSystems::getInstance().backsTaken();
}

EMSCRIPTEN_KEEPALIVE int sugarloom_test_hidden() {
    return platform::web::WebSystems::getInstance().hidden() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE unsigned sugarloom_test_play_effect() {
    return engine::AudioEngine::getInstance()->playEffect("sounds/Button.mp3");
}

// Preloads every packaged sound, as the game does at start-up; returns
// how many.
EMSCRIPTEN_KEEPALIVE int sugarloom_test_preload_sounds() {
    int count = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/assets/sounds", ec)) {
        if (!entry.is_regular_file()) continue;
        engine::AudioEngine::getInstance()->preloadEffect("sounds/" +
                                                          entry.path().filename().string());
        ++count;
    }
    return count;
}

EMSCRIPTEN_KEEPALIVE void sugarloom_test_play_music() {
    engine::AudioEngine::getInstance()->playBackgroundMusic("sounds/GameMusic.mp3", true);
}

}  // extern "C"
