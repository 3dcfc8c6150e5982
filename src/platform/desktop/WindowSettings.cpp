/*
 * Stores the window's size and fullscreen flag as one line of text, such as "387 774 0", and reads
 * it back. Loading goes through the parser and saving through the formatter, so the two must agree
 * on the order of the fields. A failed load or parse resets the settings to their defaults, which
 * leaves the caller usable values either way.
 */
#include "platform/desktop/WindowSettings.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/Log.h"

namespace platform {

namespace {

constexpr int kMinSide = 90;
constexpr int kMaxSide = 16384;

// Takes a long so that a value is checked before it is narrowed to int.
bool sideOk(long v) {
    return v >= kMinSide && v <= kMaxSide;
}

}  // namespace

bool parseWindowSettings(const std::string& text, WindowSettings& settings) {
    std::istringstream in(text);
    long width = 0, height = 0, fullscreen = 0;
    std::string rest;
    // Reading one more word must fail: "800 600 1 x" is refused, while a closing newline is only
    // white space and passes.
    if (!(in >> width >> height >> fullscreen) || (in >> rest) || !sideOk(width) ||
        !sideOk(height) || (fullscreen != 0 && fullscreen != 1)) {
        settings = WindowSettings{};
        return false;
    }
    settings.width = static_cast<int>(width);
    settings.height = static_cast<int>(height);
    settings.fullscreen = fullscreen == 1;
    return true;
}

std::string formatWindowSettings(const WindowSettings& settings) {
    return std::to_string(settings.width) + " " + std::to_string(settings.height) + " " +
           (settings.fullscreen ? "1" : "0") + "\n";
}

bool loadWindowSettings(const std::string& path, WindowSettings& settings) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        settings = WindowSettings{};
        return false;
    }
    // Reads at most 4096 bytes, however large the file is, and then cuts the text to what arrived.
    std::string text(4096, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(file.gcount()));
    if (!parseWindowSettings(text, settings)) {
        engine::logWarning("%s: not a window size (\"width height fullscreen\"); using %dx%d",
                           path.c_str(), settings.width, settings.height);
        return false;
    }
    return true;
}

bool saveWindowSettings(const std::string& path, const WindowSettings& settings) {
    // Written beside and renamed, so a crash never leaves half a file.
    std::string temp = path + ".tmp";
    {
        std::ofstream file(temp, std::ios::binary | std::ios::trunc);
        file << formatWindowSettings(settings);
        // Flushing here brings out write errors while the old file is still untouched; the block
        // then closes the file before the rename.
        if (!file.flush()) {
            engine::logWarning("%s: cannot write the window size", temp.c_str());
            return false;
        }
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        engine::logWarning("%s: cannot replace the window size file", path.c_str());
        // The old settings file stays in place, and only the temporary one is removed.
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace platform
