#include "platform/web/WebApp.h"

#include <emscripten.h>
#include <emscripten/html5.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/FileService.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "platform/gl/Gl.h"
#include "platform/web/WebGl.h"
#include "platform/web/WebSystems.h"

// The page's side of things, in JavaScript.
EM_JS(double, canvas_left, (), { return Module.canvas.getBoundingClientRect().left; });
EM_JS(double, canvas_top, (), { return Module.canvas.getBoundingClientRect().top; });
EM_JS(void, show_refusal, (const char* why), {
    if (Module.noWebGL) Module.noWebGL(UTF8ToString(why));
});
EM_JS(void, tell_game_ended, (), {
    if (Module.gameEnded) Module.gameEnded();
});
EM_JS(void, fixed_frames_done, (), { Module.fixedFramesDone = true; });
// Module.frameStats: counts, every frame; frameTimes: the page's own work
// per drawn frame; frameGaps: the time since the frame before, which
// includes the browser drawing the last picture (GL calls only queue work).
EM_JS(void, publish_counts, (double frames, double drawn, double partial, double steps),
      { Module.frameStats = {frames : frames, drawn : drawn, partial : partial, steps : steps}; });
EM_JS(void, publish_times, (double ms, double gap), {
    var times = Module.frameTimes || (Module.frameTimes = []);
    var gaps = Module.frameGaps || (Module.frameGaps = []);
    times.push(ms);
    gaps.push(gap);
    if (times.length > 600) times.shift();
    if (gaps.length > 600) gaps.shift();
});

namespace platform::web {

namespace {

constexpr const char* CANVAS = "#canvas";
// Where the data package is mounted.
constexpr const char* ASSETS = "/assets/";
// Labels that name no font, or a font that fails, are set in this one.
constexpr const char* FALLBACK_FONT = "/assets/fonts/wqy-microhei.ttc";

std::string resolveResource(std::string_view name) {
    return engine::FileService::getInstance()->fullPathForFilename(name);
}

// Ambient frames: frames that change at most this share of the design area
// are drawn at a lower rate the longer the player has not touched anything,
// as on the desktop: 30 a second after 1 s, 12 after 4 s, 4 after 10 s.
constexpr double AMBIENT_SHARE = 0.25;

// The shortest time between two ambient frames, in milliseconds, `awayMs`
// after the last touch; 0 while the player is at it. A display frame's
// jitter under each, so a 60 Hz page keeps the rate.
double ambientFrameMs(double awayMs) {
    if (awayMs < 1000.0) return 0.0;
    const double rate = awayMs < 4000.0 ? 30.0 : awayMs < 10000.0 ? 12.0 : 4.0;
    return 1000.0 / rate - 1.0;
}

// The share of the design area that areas cover (overlaps counted twice).
double designShare(const std::vector<engine::Rect>& areas, engine::Size design) {
    double covered = 0.0;
    for (const engine::Rect& r : areas)
        covered += static_cast<double>(r.size.width) * r.size.height;
    double all = static_cast<double>(design.width) * design.height;
    return all > 0.0 ? covered / all : 1.0;
}

float pixelRatio() {
    return static_cast<float>(emscripten_get_device_pixel_ratio());
}

// The page's handlers

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* data) {
    auto* app = static_cast<WebApp*>(data);
    float r = pixelRatio();
    // Moves and releases are the window's, so a drag that leaves the canvas
    // still ends; the canvas's offset makes them canvas coordinates.
    float x = static_cast<float>(e->targetX), y = static_cast<float>(e->targetY);
    if (type != EMSCRIPTEN_EVENT_MOUSEDOWN) {
        x = static_cast<float>(
            e->clientX - EM_ASM_DOUBLE({ return Module.canvas.getBoundingClientRect().left; }));
        y = static_cast<float>(
            e->clientY - EM_ASM_DOUBLE({ return Module.canvas.getBoundingClientRect().top; }));
    }
    WebPointer& p = app->pointer();
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) app->touch(p.mouseDown(e->button, x, y, r));
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) app->touch(p.mouseMove(x, y, r));
    if (type == EMSCRIPTEN_EVENT_MOUSEUP) app->touch(p.mouseUp(e->button, x, y, r));
    return EM_TRUE;
}

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* data) {
    auto* app = static_cast<WebApp*>(data);
    PointerPhase phase = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? PointerPhase::BEGAN
                         : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? PointerPhase::MOVED
                         : type == EMSCRIPTEN_EVENT_TOUCHEND  ? PointerPhase::ENDED
                                                              : PointerPhase::CANCELLED;
    float r = pixelRatio();
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        app->touch(app->pointer().touch(phase, t.identifier, static_cast<float>(t.targetX),
                                        static_cast<float>(t.targetY), r));
    }
    // Handled here: the page must not scroll, zoom or make a mouse click of it.
    return EM_TRUE;
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void* data) {
    std::string_view key = e->key;
    if (key != "Escape" && key != "Backspace") return EM_FALSE;
    // A held key is one press.
    if (!(type == EMSCRIPTEN_EVENT_KEYDOWN && e->repeat))
        static_cast<WebApp*>(data)->backKey(key == "Escape", type == EMSCRIPTEN_EVENT_KEYDOWN);
    return EM_TRUE;  // Backspace would otherwise go back a page in some browsers
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* data) {
    static_cast<WebApp*>(data)->setHidden(e->hidden != 0);
    return EM_FALSE;
}

}  // namespace

WebServices installWebServices() {
    WebServices services;
    engine::FileService* files = engine::FileService::getInstance();
    files->setSearchPaths({ASSETS});
    mkdir(services.dataFolder.c_str(), 0755);
    files->setWritablePath(services.dataFolder);
    // The progress store in localStorage, Web Audio, the page's life cycle
    // (hidden, shown, history back) and the console as the log.
    WebSystems::getInstance().start();
    services.audio = true;
    return services;
}

// Start-up

bool WebApp::start() {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 1;  // WebGL 1: OpenGL ES 2.0, as on the phone
    attrs.minorVersion = 0;
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_FALSE;
    attrs.stencil = EM_TRUE;  // clipping nodes draw their masks into it
    attrs.antialias = EM_FALSE;
    _context = emscripten_webgl_create_context(CANVAS, &attrs);
    if (_context <= 0) {
        refuse("this browser offers no WebGL");
        return false;
    }
    emscripten_webgl_make_context_current(_context);
    if (!gl().load(GlFlavor::ES2, webGlProc)) {
        refuse("this browser's WebGL lacks a function the game draws with");
        return false;
    }
    _services = installWebServices();

    _textures = std::make_unique<TextureCache>(resolveResource);
    _text = std::make_unique<FreeTypeText>(resolveResource, FALLBACK_FONT);
    bool shaders = _renderer.init([](std::string_view name, std::string& source) {
        return engine::FileService::getInstance()->readText(name, source);
    });
    if (!shaders) {
        refuse("the game's shaders do not build on this browser's WebGL");
        return false;
    }
    _renderer.setKeptPicture(true);
    _scene = std::make_unique<SceneRenderer>(*_textures, *_text);
    _scene->installTextMeasurer();
    // The game lays its screens out for the frame size it sees when it
    // makes them: it must see the canvas's before it launches.
    followCanvasSize();
    return true;
}

void WebApp::listen() {
    emscripten_set_mousedown_callback(CANVAS, this, EM_TRUE, onMouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onMouse);
    emscripten_set_touchstart_callback(CANVAS, this, EM_TRUE, onTouch);
    emscripten_set_touchmove_callback(CANVAS, this, EM_TRUE, onTouch);
    emscripten_set_touchend_callback(CANVAS, this, EM_TRUE, onTouch);
    emscripten_set_touchcancel_callback(CANVAS, this, EM_TRUE, onTouch);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onKey);
    emscripten_set_visibilitychange_callback(this, EM_TRUE, onVisibility);
}

void WebApp::run() {
    listen();
    followCanvasSize();
    std::printf("sugarloom: ready\n");
    // 0: the display's own rate; the fixed-step clock keeps the game at 60.
    emscripten_set_main_loop_arg(frameOf, this, 0, 0);
}

void WebApp::refuse(const char* why) {
    std::fprintf(stderr, "sugarloom: %s\n", why);
    show_refusal(why);
}

// Input

void WebApp::touch(const std::optional<PointerEvent>& event) {
    if (!event) return;
    _lastInput = emscripten_get_now();
    engine::TouchPhase phase = event->phase == PointerPhase::BEGAN   ? engine::TouchPhase::BEGAN
                               : event->phase == PointerPhase::MOVED ? engine::TouchPhase::MOVED
                               : event->phase == PointerPhase::ENDED
                                   ? engine::TouchPhase::ENDED
                                   : engine::TouchPhase::CANCELLED;
    engine::Director::getInstance()->getEventDispatcher()->dispatchTouch(
        phase, _viewport.windowToDesign(event->x, event->y));
}

void WebApp::backKey(bool escape, bool pressed) {
    _lastInput = emscripten_get_now();
    engine::Director::getInstance()->getEventDispatcher()->dispatchKey(
        escape ? engine::KeyCode::KEY_ESCAPE : engine::KeyCode::KEY_BACKSPACE, pressed);
}

void WebApp::setHidden(bool hidden) {
    _hidden = hidden;
    _dirty = true;
}

// The frame

// The drawing buffer follows the canvas's CSS size times the device pixel
// ratio, so a phone's picture is sharp; checked every frame because a turn
// of the phone or a resized window changes it without an event we can trust.
// The game hears the new size as the view's frame size, which its scaled
// layouts fit the 720 x 1280 design area into, as on the desktop.
void WebApp::followCanvasSize() {
    double cssW = 0.0, cssH = 0.0;
    emscripten_get_element_css_size(CANVAS, &cssW, &cssH);
    float ratio = pixelRatio();
    int w = std::max(1, static_cast<int>(cssW * ratio + 0.5));
    int h = std::max(1, static_cast<int>(cssH * ratio + 0.5));
    engine::Director* director = engine::Director::getInstance();
    engine::Size design = director->getView().getDesignResolutionSize();
    if (design.width <= 0 || design.height <= 0) design = {720, 1280};
    // The page may size the drawing buffer behind our back (a resize while
    // loading): what counts is the buffer's own size.
    int bufferW = 0, bufferH = 0;
    emscripten_get_canvas_element_size(CANVAS, &bufferW, &bufferH);
    if (w == _viewport.drawableWidth && h == _viewport.drawableHeight && w == bufferW &&
        h == bufferH && design == _viewport.design)
        return;
    if (w != bufferW || h != bufferH) emscripten_set_canvas_element_size(CANVAS, w, h);
    // Touches arrive in the canvas's device pixels: window and drawable are
    // the same size here.
    _viewport.design = design;
    _viewport.windowWidth = _viewport.drawableWidth = w;
    _viewport.windowHeight = _viewport.drawableHeight = h;
    _scene->setViewport(_viewport);
    director->getView().setFrameSize({static_cast<float>(w), static_cast<float>(h)});
    _dirty = true;
}

void WebApp::frame() {
    double now = emscripten_get_now();
    // The page's life cycle (WebSystems): time spent hidden is not game time.
    WebSystems& systems = WebSystems::getInstance();
    double elapsed = systems.frameSeconds(now);
    ++_frames;
    if (_hidden || systems.hidden()) return;
    engine::Director* director = engine::Director::getInstance();
    if (director->isEnded()) {
        // The game asked to end (its exit dialog, which saved the
        // progress): a page cannot close itself, so the sound stops, the
        // loop stops and the page hears of it.
        if (engine::AudioEngine* audio = engine::AudioEngine::getInstance()) {
            audio->stopBackgroundMusic();
            audio->stopAllEffects();
        }
        emscripten_cancel_main_loop();
        tell_game_ended();
        return;
    }
    followCanvasSize();

    // Time: whole steps only, all of them before the picture.
    int steps = _clock.advance(elapsed);
    if (_fixedFrames > 0) {
        steps = _steps < static_cast<unsigned long long>(_fixedFrames) ? 1 : 0;
        if (steps == 0) fixed_frames_done();
    }
    for (int i = 0; i < steps; ++i)
        director->mainLoop(static_cast<float>(engine::FixedStepClock::STEP));
    _steps += static_cast<unsigned long long>(steps);

    // Picture: GL only when it differs from what the canvas shows. Once
    // the player is away and the last look found nothing or only a small
    // change, the next look waits for the next ambient frame: reading the
    // tree only to hold its change back costs as much as the steps.
    const double pace = _fixedFrames > 0 ? 0.0 : ambientFrameMs(now - _lastInput);
    if (pace > 0.0 && _calm && !_dirty && now - _lastLook < pace) {
        publishFigures(-1.0, elapsed * 1000.0);
        return;
    }
    _lastLook = now;
    RenderQueue& next = _queues[1 - _shown];
    next.clear();
    _scene->draw(director->getRunningScene(), next);
    bool draw = _dirty || !(next == _queues[_shown]);
    // Only a picture that shows the last queue can take the difference; a
    // resized canvas or a page shown again starts from nothing.
    bool partial = draw && !_dirty && _drawn > 0 && changedAreas(_queues[_shown], next, _areas);
    // Small changes long after the last touch (a hint's pulse, a blink, a
    // bobbing arrow) are drawn at a lower rate; every step still runs, and
    // the change waits in the queue for the next frame that draws.
    const bool small = partial && designShare(_areas, _viewport.design) <= AMBIENT_SHARE;
    _calm = !draw || small;
    if (small && pace > 0.0 && now - _lastDrawn < pace) draw = false;
    if (draw) {
        emscripten_webgl_make_context_current(_context);
        drawPicture(next, partial);
        _lastDrawn = now;
    }
    publishFigures(draw ? emscripten_get_now() - now : -1.0, elapsed * 1000.0);
}

void WebApp::drawPicture(const RenderQueue& next, bool partial) {
    partial = partial && _renderer.hasKeptPicture();
    _renderer.render(next, _viewport, {0, 0, 0, 1}, partial ? &_areas : nullptr);
    size_t all = static_cast<size_t>(_viewport.drawableWidth) * _viewport.drawableHeight;
    if (_renderer.redrawnPixels() < all) ++_partial;
    _shown = 1 - _shown;
    _dirty = false;
    ++_drawn;
}

// The page's figures, read by the browser checks: counts, and for a drawn
// frame (frameMs >= 0) its work in milliseconds (steps, tree walk and GL
// calls) and the time since the frame before.
void WebApp::publishFigures(double frameMs, double gapMs) {
    publish_counts(static_cast<double>(_frames), static_cast<double>(_drawn),
                   static_cast<double>(_partial), static_cast<double>(_steps));
    if (frameMs >= 0.0) publish_times(frameMs, gapMs);
}

}  // namespace platform::web
