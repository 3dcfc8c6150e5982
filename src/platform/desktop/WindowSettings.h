#pragma once
// The window size the player left the game with, kept in a small text file
// in the data folder ("window.txt": "width height fullscreen", e.g.
// "387 774 0") so the next start opens the same window.

#include <string>

namespace platform {

struct WindowSettings {
    int width = 387;
    int height = 774;
    bool fullscreen = false;
};

// Parses the file's text. Anything unreadable, sizes outside 90..16384 or
// trailing junk gives the defaults and false; the file is never trusted
// further than that.
bool parseWindowSettings(const std::string& text, WindowSettings& settings);
std::string formatWindowSettings(const WindowSettings& settings);

// File forms; a missing file reads as the defaults (false), a bad one as the
// defaults with a warning naming the file.
bool loadWindowSettings(const std::string& path, WindowSettings& settings);
bool saveWindowSettings(const std::string& path, const WindowSettings& settings);

}  // namespace platform
