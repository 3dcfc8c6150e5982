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
    int width = 0;           // --size WxH: window size for this run (not remembered)
    int height = 0;
    bool help = false;
};

// Parses argv[1..]. False with a one-line reason in error for an unknown
// option, a missing or bad value, or --frames without --screenshot.
// --screenshot alone runs one frame.
bool parseOptions(const std::vector<std::string>& args, Options& options, std::string& error);

// The --help text (the options), and the line about the keys that ends it.
std::string usageText();
std::string keysText();

}  // namespace platform
