#pragma once
// Sound, the player's progress and the page's life cycle in the browser,
// set up in one call by installWebServices (WebApp.cpp):
//
//   platform::web::WebSystems& systems = platform::web::WebSystems::getInstance();
//   systems.start();                      // search paths set, game not yet launched
//   ...each frame (WebApp::frame):
//   double dt = systems.frameSeconds(emscripten_get_now());
//   if (systems.hidden()) return;
//
// start() opens the progress store on localStorage (WebStore), installs the
// Web Audio engine (WebAudio), routes the engine's log lines to the console
// by level, and binds the page's events: visibilitychange and pagehide /
// pageshow become the host's background and foreground (the loop, the
// music and the effects stop; the store is flushed, a tab may be closed
// from there without another word), and the history back becomes the
// engine's back key. Emscripten only.

#include <memory>

#include "platform/web/WebLifecycle.h"
#include "platform/web/WebStore.h"

namespace platform::web {

class WebSystems {
public:
    static WebSystems& getInstance();

    void start();
    // Game seconds for the frame the browser runs now (see WebLifecycle).
    double frameSeconds(double nowMs) { return _life.frameSeconds(nowMs); }
    bool hidden() const { return _life.hidden(); }

    // Back keys sent to the engine, and how many of them a game handler
    // took (the rest reached nobody).
    int backsSent() const { return _backsSent; }
    int backsTaken() const { return _backsTaken; }
    WebStore* store() { return _store.get(); }

    // Called from the page's event listeners.
    void pageEvent(int kind);

private:
    WebSystems();
    void enterBackground();
    void enterForeground();
    void sendBack();

    std::unique_ptr<PageStorage> _storage;
    std::unique_ptr<WebStore> _store;
    WebLifecycle _life;
    bool _started = false;
    int _backsSent = 0;
    int _backsTaken = 0;
};

}  // namespace platform::web
