#pragma once
// Everything the web program sets up around the game: the WebGL 1 context
// on the page's canvas, the browser's services, the renderer the desktop
// uses (with the browser's decoded pictures and FreeType text), the page's
// mouse, fingers and keys, and the frame the browser calls.
//
//   auto* app = new platform::web::WebApp();  // lives as long as the page
//   if (!app->start()) return 1;
//   ... make and launch the game ...
//   app->run();                               // returns at once
//
// The browser owns the loop: it calls a frame once per display refresh
// (emscripten_set_main_loop at the display's own rate), and the real time
// between two frames goes into the engine's fixed-step clock, so a 120 or
// 144 Hz phone runs the same 1/60 s steps as a 60 Hz desktop. Nothing here
// blocks.
//
// A frame whose picture equals the one on the canvas does no GL work at all
// (the browser keeps showing the canvas as it is); one that changes only
// small parts redraws those through the renderer's kept picture, and long
// after the last touch such small changes are drawn at 30 frames a second.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/FixedStepClock.h"
#include "platform/gl/FreeTypeText.h"
#include "platform/gl/GlRenderer.h"
#include "platform/gl/RenderQueue.h"
#include "platform/gl/SceneRenderer.h"
#include "platform/gl/Texture.h"
#include "platform/gl/Viewport.h"
#include "platform/web/WebPointer.h"

namespace platform::web {

// What installWebServices() put in place.
struct WebServices {
    bool audio = false;                 // an engine::AudioEngine for the browser is installed
    std::string dataFolder = "/data/";  // the page's writable folder (the log)
};

// The browser's services under the game, installed once before it launches:
// the file search paths, the writable folder, the progress store, sound and
// the page's life cycle. This is the one place where a Web Audio engine
// (engine::AudioEngine::setInstance), a store kept in the browser's storage
// (instead of the in-memory one) and the page's hidden/shown and history-back
// hooks are installed.
WebServices installWebServices();

class WebApp {
public:
    WebApp() = default;
    WebApp(const WebApp&) = delete;
    WebApp& operator=(const WebApp&) = delete;

    // The context, the services and the renderer. False, with the reason
    // printed and shown on the page, when the browser cannot run the game.
    bool start();
    // Hands the loop to the browser and returns at once.
    void run();
    // Prints why the game cannot run and shows it on the page.
    static void refuse(const char* why);

    const WebServices& services() const { return _services; }
    // The design area on the canvas (device pixels; CSS pixels are these
    // divided by the device pixel ratio).
    const Viewport& viewport() const { return _viewport; }

    // Reproducible runs (the browser checks against the desktop's
    // screenshots): every frame runs exactly one step, whatever time passed,
    // and after `frames` frames time stops and the picture holds. 0: the
    // browser's time, as a player has it.
    void setFixedFrames(int frames) { _fixedFrames = frames; }

    // Input, from the page's handlers: a touch in canvas device pixels, the
    // back key, the page hidden or shown.
    void touch(const std::optional<PointerEvent>& event);
    void backKey(bool escape, bool pressed);
    void setHidden(bool hidden);
    WebPointer& pointer() { return _pointer; }

private:
    static void frameOf(void* app) { static_cast<WebApp*>(app)->frame(); }
    void frame();
    void followCanvasSize();
    // Draws the queue; partial: _areas holds where it differs from the last.
    void drawPicture(const RenderQueue& next, bool partial);
    void publishFigures(double frameMs, double gapMs);
    void listen();

    int _context = 0;
    WebServices _services;
    engine::FixedStepClock _clock;
    WebPointer _pointer;
    Viewport _viewport;
    GlRenderer _renderer;
    std::unique_ptr<TextureCache> _textures;
    std::unique_ptr<FreeTypeText> _text;
    std::unique_ptr<SceneRenderer> _scene;
    RenderQueue _queues[2];
    std::vector<engine::Rect> _areas;  // what the frame being drawn changed
    int _shown = 0;                    // index of the queue on the canvas
    bool _dirty = true;
    bool _hidden = false;
    double _lastInput = -1e300;  // none yet: the start counts as long ago
    double _lastDrawn = -1e300;
    double _lastLook = -1e300;  // the last frame that read the tree
    bool _calm = false;         // that frame changed nothing, or only a little
    int _fixedFrames = 0;

    // Figures the browser checks read (Module.frameStats)
    unsigned long long _frames = 0;
    unsigned long long _drawn = 0;
    unsigned long long _partial = 0;
    unsigned long long _steps = 0;
};

}  // namespace platform::web
