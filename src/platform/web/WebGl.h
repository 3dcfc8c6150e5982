#pragma once
// The WebGL entry points for the shared renderer's loader: on the web the GL
// functions are ordinary symbols of Emscripten's GL library, looked up here by
// name instead of through a window system.

namespace platform::web {

// The function named `name` ("glDrawElements"), or null when the renderer
// asks for one WebGL 1 does not have.
void* webGlProc(const char* name);

}  // namespace platform::web
