#pragma once
// The options of the `sugarloom` program.

#include <string>
#include <vector>

namespace platform {

struct Options {
    std::string assetsDir;   // --assets DIR; empty: look for one
    std::string dataDir;     // --data-dir DIR; empty: the user's data folder
    std::string screenshot;  // --screenshot FILE: render, write the last frame, exit
    int frames = -1;         // --frames N: with --screenshot, how many frames first
    bool fixedDt = false;    // --fixed-dt: every frame advances 1/60 s
    std::string scene;       // --view FILE: show this scene file instead
    std::string animation;   // --play NAME: with --view, loop this animation
    int width = 0;           // --size WxH: window size for this run (not remembered)
    int height = 0;
    bool help = false;
};

// Parses argv[1..]. False with a one-line reason in error for an unknown
// option, a missing or bad value, or --frames without --screenshot.
// --screenshot alone runs one frame.
bool parseOptions(const std::vector<std::string>& args, Options& options, std::string& error);

// The --help text.
std::string usageText();

}  // namespace platform
