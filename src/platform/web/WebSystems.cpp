/*
 * Ties the engine to the browser page: progress goes to localStorage, log lines to the console,
 * and the page's back and visibility events into the engine. WebSystems::start sets this up once
 * and binds the listeners only after the store and the sound engine exist. From then on a listener
 * calls the exported sugarloom_page_event, pageEvent hands the event to _life, and the callbacks
 * given to _life stop or resume the game or send the back key.
 */
#include "platform/web/WebSystems.h"

#include <emscripten.h>

#include <cstdlib>
#include <string>

#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/FileService.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "platform/web/WebAudio.h"

namespace {

// sugarloom_page_bind sends these values as bare numbers from JavaScript, so a change here must be
// made there too.
enum PageEvent { PAGE_BACK = 1, PAGE_HIDDEN = 2, PAGE_SHOWN = 3 };

}  // namespace

// The page's side. Texts come back in memory from malloc, freed here.

// status: 1 found, 0 absent, -1 the storage failed (the text is the reason).
EM_JS(char*, sugarloom_storage_get, (const char* key, int* status), {
    var text = null;
    try {
        text = window.localStorage.getItem(UTF8ToString(key));
        // status is a byte address while HEAP32 counts in 4-byte ints, hence the shift by 2. An
        // empty string under the key still counts as found; only null gives 0.
        HEAP32[status >> 2] = text == null ? 0 : 1;
    } catch (e) {
        HEAP32[status >> 2] = -1;
        text = String((e && e.name) || e);
    }
    if (text == null) return 0;
    var size = lengthBytesUTF8(text) + 1;
    var out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});

// Null when kept; else the reason (QuotaExceededError, SecurityError).
EM_JS(char*, sugarloom_storage_set, (const char* key, const char* value), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
        return 0;
    } catch (e) {
        var text = String((e && e.name) || e);
        var size = lengthBytesUTF8(text) + 1;
        var out = _malloc(size);
        stringToUTF8(text, out, size);
        return out;
    }
});

EM_JS(void, sugarloom_console, (int level, const char* text), {
    var line = UTF8ToString(text);
    if (level == 2) {
        console.error(line);
    } else if (level == 1) {
        console.warn(line);
    } else {
        console.log(line);
    }
});

// Hiding a page can fire both visibilitychange and pagehide, so 2 may arrive twice in a row. A
// page already hidden when this runs is reported at once, since no event would announce it.
EM_JS(void, sugarloom_page_bind, (), {
    var send = function(kind) {
        Module["_sugarloom_page_event"](kind);
    };
    window.addEventListener(
        "popstate", function() { send(1); });
    document.addEventListener(
        "visibilitychange", function() { send(document.hidden ? 2 : 3); });
    window.addEventListener(
        "pagehide", function() { send(2); });
    window.addEventListener(
        "pageshow", function() {
            if (!document.hidden) send(3);
        });
    if (document.hidden) send(2);
});

EM_JS(void, sugarloom_page_push_history, (), { history.pushState({sugarloom : "game"}, ""); });

extern "C" EMSCRIPTEN_KEEPALIVE void sugarloom_page_event(int kind) {
    platform::web::WebSystems::getInstance().pageEvent(kind);
}

namespace platform::web {

namespace {

// Takes ownership: text is copied, then freed, and must not be used afterwards. Null gives an
// empty string.
std::string takeText(char* text) {
    std::string out = text ? text : "";
    std::free(text);
    return out;
}

class BrowserLocalStorage : public PageStorage {
public:
    bool getItem(const std::string& key, std::optional<std::string>& value,
                 std::string& error) override {
        int status = 0;
        std::string text = takeText(sugarloom_storage_get(key.c_str(), &status));
        if (status < 0) {
            error = text;
            return false;
        }
        // The status tells absent from empty, because both reach this line as an empty string.
        value = status > 0 ? std::optional<std::string>(std::move(text)) : std::nullopt;
        return true;
    }
    bool setItem(const std::string& key, const std::string& value, std::string& error) override {
        char* refused = sugarloom_storage_set(key.c_str(), value.c_str());
        if (!refused) return true;
        error = takeText(refused);
        return false;
    }
};

}  // namespace

WebSystems& WebSystems::getInstance() {
    static WebSystems systems;
    return systems;
}

WebSystems::WebSystems()
    : _life({[this] { enterBackground(); }, [this] { enterForeground(); }, [this] { sendBack(); },
             [] { sugarloom_page_push_history(); }}) {}

void WebSystems::start() {
    if (_started) return;
    _started = true;
    // Set before the store opens, so that anything logged while loading reaches the console. The
    // message is a string_view, which need not end in a zero byte, so it is copied into a string
    // before c_str().
    engine::setLogSink([](engine::LogLevel level, std::string_view message) {
        std::string line = "sugarloom: " + std::string(message);
        int code = level == engine::LogLevel::ERROR     ? 2
                   : level == engine::LogLevel::WARNING ? 1
                                                        : 0;
        sugarloom_console(code, line.c_str());
    });
    // The store keeps a reference to this object. _storage is declared before _store in the class
    // and is therefore destroyed after it.
    _storage = std::make_unique<BrowserLocalStorage>();
    _store = std::make_unique<WebStore>(*_storage);
    double before = emscripten_get_now();
    _store->open();
    engine::logInfo("store \"%s\": %s in %.1f ms (%zu characters)", WebStore::DEFAULT_KEY,
                    _store->start() == WebStore::Start::LOADED ? "loaded" : "started",
                    emscripten_get_now() - before, _store->storedSize());
    engine::AudioEngine::setInstance(std::make_unique<WebAudioEngine>([](std::string_view name) {
        return engine::FileService::getInstance()->fullPathForFilename(name);
    }));
    // Binding can send an event before it returns, so the store and the sound engine must already
    // be in place.
    sugarloom_page_bind();
    _life.start();
}

void WebSystems::pageEvent(int kind) {
    switch (kind) {
        case PAGE_BACK:
            _life.historyBack();
            break;
        case PAGE_HIDDEN:
            _life.setHidden(true);
            break;
        case PAGE_SHOWN:
            _life.setHidden(false);
            break;
        default:
            break;
    }
}

// The flush comes last, so that whatever the application stores in its own handler is written with
// it.
void WebSystems::enterBackground() {
    engine::Director::getInstance()->stopAnimation();
    engine::AudioEngine::getInstance()->pauseAll();
    if (engine::Application* app = engine::Application::getInstance()) app->enterBackground();
    // The tab may be closed from the background without another word.
    if (engine::KeyValueStore* store = engine::KeyValueStore::getInstance()) store->flush();
}

void WebSystems::enterForeground() {
    engine::Director::getInstance()->startAnimation();
    engine::AudioEngine::getInstance()->resumeAll();
    if (engine::Application* app = engine::Application::getInstance()) app->enterForeground();
}

void WebSystems::sendBack() {
    engine::EventDispatcher* input = engine::Director::getInstance()->getEventDispatcher();
    ++_backsSent;
    // Pressed and released: the game's back handling hears the release.
    bool taken = input->dispatchKey(engine::KeyCode::KEY_BACK, true);
    // The dispatch stands left of the ||, or a press already taken would keep the release from
    // being sent. A back taken on both events still counts once.
    taken = input->dispatchKey(engine::KeyCode::KEY_BACK, false) || taken;
    if (taken) ++_backsTaken;
}

}  // namespace platform::web
