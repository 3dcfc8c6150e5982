// The browser's entry: a WebGL 1 (OpenGL ES 2.0) context on the page's
// canvas, the page's mouse, touch and keys, and the frame the browser calls.
//
// The browser owns the loop: it calls frame() once per display refresh
// (emscripten_set_main_loop with the display's own rate), and the real time
// between two calls goes into the engine's fixed-step clock, so a 120 or
// 144 Hz phone runs the same 1/60 s steps as a 60 Hz desktop. Nothing here
// blocks.
//
// This first page draws the title's backdrop colour and follows the canvas's
// size and device pixel ratio; the game's scenes are not drawn on it yet.

#include <GLES2/gl2.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <optional>
#include <string_view>

#include "engine/FileService.h"
#include "engine/FixedStepClock.h"
#include "engine/Input.h"
#include "platform/web/WebPointer.h"
#include "platform/web/WebSystems.h"

namespace {

constexpr const char* CANVAS = "#canvas";

struct WebState {
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl = 0;
    engine::FixedStepClock clock;
    platform::web::WebPointer pointer;
    int width = 0;
    int height = 0;
    unsigned long long steps = 0;
    int touches = 0;
    int backs = 0;
};

WebState state;

float pixelRatio() {
    return static_cast<float>(emscripten_get_device_pixel_ratio());
}

// The drawing buffer follows the canvas's CSS size times the device pixel
// ratio, so a phone's picture is sharp; checked every frame because a turn
// of the phone or a resized window changes it without an event we can trust.
void followCanvasSize() {
    double cssW = 0.0, cssH = 0.0;
    emscripten_get_element_css_size(CANVAS, &cssW, &cssH);
    float ratio = pixelRatio();
    int w = static_cast<int>(cssW * ratio + 0.5);
    int h = static_cast<int>(cssH * ratio + 0.5);
    if (w < 1) w = 1;
    if (h < 1) h = 1;
    if (w != state.width || h != state.height) {
        emscripten_set_canvas_element_size(CANVAS, w, h);
        state.width = w;
        state.height = h;
    }
}

void onPointer(const std::optional<platform::web::PointerEvent>& event) {
    if (event && event->phase == platform::web::PointerPhase::ENDED) ++state.touches;
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void*) {
    float r = pixelRatio();
    float x = static_cast<float>(e->targetX), y = static_cast<float>(e->targetY);
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) onPointer(state.pointer.mouseDown(e->button, x, y, r));
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) onPointer(state.pointer.mouseMove(x, y, r));
    if (type == EMSCRIPTEN_EVENT_MOUSEUP) onPointer(state.pointer.mouseUp(e->button, x, y, r));
    return EM_TRUE;
}

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void*) {
    using platform::web::PointerPhase;
    PointerPhase phase = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? PointerPhase::BEGAN
                         : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? PointerPhase::MOVED
                         : type == EMSCRIPTEN_EVENT_TOUCHEND  ? PointerPhase::ENDED
                                                              : PointerPhase::CANCELLED;
    float r = pixelRatio();
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        onPointer(state.pointer.touch(phase, t.identifier, static_cast<float>(t.targetX),
                                      static_cast<float>(t.targetY), r));
    }
    // Handled here: the page must not scroll, zoom or make a mouse click of it.
    return EM_TRUE;
}

EM_BOOL onKey(int, const EmscriptenKeyboardEvent* e, void*) {
    std::string_view key = e->key;
    if (key == "Escape" || key == "Backspace") {
        ++state.backs;
        return EM_TRUE;  // Backspace would otherwise go back a page in some browsers
    }
    return EM_FALSE;
}

void frame() {
    // Sound, progress and life cycle: hidden time is no game time.
    platform::web::WebSystems& systems = platform::web::WebSystems::getInstance();
    double elapsed = systems.frameSeconds(emscripten_get_now());
    if (systems.hidden()) return;
    state.steps += static_cast<unsigned long long>(state.clock.advance(elapsed));

    followCanvasSize();
    emscripten_webgl_make_context_current(state.gl);
    glViewport(0, 0, state.width, state.height);
    glClearColor(0.99f, 0.80f, 0.86f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

}  // namespace

int main() {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 1;  // WebGL 1: OpenGL ES 2.0, as on the phone
    attrs.minorVersion = 0;
    attrs.alpha = EM_FALSE;
    attrs.stencil = EM_TRUE;  // clipping nodes draw their masks into it
    attrs.antialias = EM_FALSE;
    state.gl = emscripten_webgl_create_context(CANVAS, &attrs);
    if (state.gl <= 0) {
        std::fprintf(stderr, "sugarloom: this browser offers no WebGL\n");
        EM_ASM({
            if (Module.noWebGL) Module.noWebGL();
        });
        return 1;
    }
    emscripten_webgl_make_context_current(state.gl);

    emscripten_set_mousedown_callback(CANVAS, nullptr, EM_TRUE, onMouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onMouse);
    emscripten_set_touchstart_callback(CANVAS, nullptr, EM_TRUE, onTouch);
    emscripten_set_touchmove_callback(CANVAS, nullptr, EM_TRUE, onTouch);
    emscripten_set_touchend_callback(CANVAS, nullptr, EM_TRUE, onTouch);
    emscripten_set_touchcancel_callback(CANVAS, nullptr, EM_TRUE, onTouch);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onKey);

    engine::FileService::getInstance()->setSearchPaths({"/assets/"});
    // Sound, progress and life cycle: the store opens before the game reads it.
    platform::web::WebSystems::getInstance().start();
    followCanvasSize();
    std::printf("sugarloom: ready\n");
    // 0: the display's own rate; the fixed-step clock keeps the game at 60.
    emscripten_set_main_loop(frame, 0, 0);
    return 0;
}
