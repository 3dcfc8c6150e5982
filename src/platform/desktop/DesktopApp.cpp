/*
 * Brings the desktop program up, drives the frame loop and takes everything down again. start()
 * works in dependency order: the folders, then the log, search paths and store that need them,
 * then SDL, the window with its OpenGL context, the caches, the shaders and the sound. run() needs
 * a start() that returned -1, because it dereferences the caches made there. A start() that stops
 * halfway does no cleanup itself: the destructor calls shutdown(), which releases users before
 * what they use.
 */
#include "platform/desktop/DesktopApp.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/Audio.h"
#include "engine/FileService.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "platform/desktop/DataFolder.h"
#include "platform/desktop/ImageFile.h"
#include "platform/desktop/SdlAudioEngine.h"
#include "platform/desktop/StatsOverlay.h"

#ifndef SUGARLOOM_SOURCE_ASSETS_DIR
#define SUGARLOOM_SOURCE_ASSETS_DIR ""
#endif

namespace platform {

namespace {

bool isFolder(const std::string& path) {
    // The error_code overload does not throw, so a path that cannot be examined simply counts as
    // no folder.
    std::error_code ec;
    return !path.empty() && std::filesystem::is_directory(path, ec);
}

std::string withSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

// Resource name to file path through the engine's search paths.
std::string resolveResource(std::string_view name) {
    return engine::FileService::getInstance()->fullPathForFilename(name);
}

}  // namespace

std::string findAssetsFolder(const std::string& given, const char* environment,
                             const std::string& programDir, const std::string& sourceDir,
                             std::string& error) {
    // A folder named on the command line is taken or refused; it never falls back to the search
    // below, so a mistyped path shows up as an error.
    if (!given.empty()) {
        if (isFolder(given)) return withSlash(given);
        error = "the assets folder \"" + given + "\" does not exist";
        return {};
    }
    // In order of preference. A std::string must not be built from a null pointer, so an unset
    // environment variable becomes an empty entry, which isFolder turns down like a missing
    // folder.
    std::string candidates[] = {environment ? environment : "",
                                programDir.empty() ? "" : programDir + "/../share/sugarloom/assets",
                                sourceDir};
    for (const std::string& c : candidates)
        if (isFolder(c)) return withSlash(c);
    error = "no assets folder found (tried $SUGARLOOM_ASSETS, " +
            (programDir.empty() ? std::string() : programDir + "/../share/sugarloom/assets, ") +
            (sourceDir.empty() ? std::string("no source folder") : sourceDir) +
            "); pass --assets DIR";
    return {};
}

DesktopApp::DesktopApp() = default;

DesktopApp::~DesktopApp() {
    shutdown();
}

int DesktopApp::start(const Options& options, const std::string& programPath) {
    _options = options;
    if (options.help) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }

    // Folders
    std::string error;
    // "/usr/bin/sugarloom" gives "/usr/bin". A bare "sugarloom" has no parent path, so programDir
    // is empty and the installed folder drops out of the search.
    std::string programDir = std::filesystem::path(programPath).parent_path().string();
    _assets = findAssetsFolder(options.assetsDir, std::getenv("SUGARLOOM_ASSETS"), programDir,
                               SUGARLOOM_SOURCE_ASSETS_DIR, error);
    if (_assets.empty()) {
        std::fprintf(stderr, "sugarloom: %s\n", error.c_str());
        return 1;
    }
    _data = resolveDataFolder(options.dataDir, std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    if (!ensureFolder(_data, error)) {
        std::fprintf(stderr, "sugarloom: %s (pass --data-dir DIR)\n", error.c_str());
        return 1;
    }
    // The log file lies in the data folder, so it can open only once ensureFolder has succeeded;
    // the failures above go to stderr alone.
    _log.open(_data + "sugarloom.log");
    engine::logInfo("assets: %s, data: %s", _assets.c_str(), _data.c_str());
    engine::FileService* files = engine::FileService::getInstance();
    files->setSearchPaths({_assets});
    files->setWritablePath(_data);
    engine::KeyValueStore::open(_data + "sugarloom.db");

    // Window: the remembered size unless this run asks for one.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "sugarloom: no video: %s\n", SDL_GetError());
        return 1;
    }
    // Set only after SDL_Init succeeded, so that shutdown() knows whether there is an SDL to quit.
    _sdl = true;
    // Clicks that only focus the window are clicks too, and the pointer
    // leaving the window must end a drag (see InputTranslator).
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
    // Without this SDL also makes mouse events out of touches, and one tap would arrive twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    WindowConfig config;
    // A screenshot run or one with --size neither reads nor writes window.txt, so it cannot
    // disturb the size the player left.
    _rememberWindow = options.screenshot.empty() && options.width == 0;
    if (_rememberWindow) {
        loadWindowSettings(_data + "window.txt", _settings);
        config.width = _settings.width;
        config.height = _settings.height;
        config.fullscreen = _settings.fullscreen;
    } else if (options.width > 0) {
        config.width = options.width;
        config.height = options.height;
    }
    // A screenshot run does not wait for the display between its frames.
    config.vsync = options.screenshot.empty();
    if (!_window.open(config)) {
        std::fprintf(stderr, "sugarloom: no OpenGL window: %s\n", _window.error().c_str());
        return 1;
    }
    engine::logInfo("OpenGL: %s", _window.describeContext().c_str());
    // Made after the window, since textures need its OpenGL context. Both find their files through
    // the search paths set above.
    _textures = std::make_unique<TextureCache>(resolveResource);
    _text = std::make_unique<TextRenderer>(resolveResource);
    bool shaders = _renderer.init([](std::string_view name, std::string& source) {
        return engine::FileService::getInstance()->readText(name, source);
    });
    if (!shaders) {
        std::fprintf(stderr, "sugarloom: the renderer's shaders do not build (see %s)\n",
                     _log.path().c_str());
        return 1;
    }

    // Sound: silent, with one line, when there is no device.
    engine::AudioEngine::setInstance(std::make_unique<SdlAudioEngine>(resolveResource));
    return -1;
}

int DesktopApp::run(FrameClient& client) {
    // F3 shows the frame figures over whatever runs.
    StatsOverlay overlay(client, *_textures, *_text);
    // The loop and the overlay refer to each other, so one link has to come second. The loop's
    // constructor already asks the overlay for its design size, before setLoop has run.
    _loop = std::make_unique<FrameLoop>(_window, _renderer, overlay);
    overlay.setLoop(_loop.get());
    _loop->onFullscreenChanged = [this](bool on) { _settings.fullscreen = on; };
    LoopConfig config;
    config.fixedStep = _options.fixedDt;
    if (!_options.screenshot.empty()) {
        config.realtime = false;
        // Without --frames the value is -1, which max turns into 1; --frames 30 stays 30. A limit
        // of 0 would mean no limit to the loop, and the run would not end by itself.
        config.frameLimit = static_cast<std::uint64_t>(std::max(_options.frames, 1));
    }
    _loop->run(config);
    int code = 0;
    // Must come before the loop is reset, as the picture is read through it. A failed write
    // changes the exit code but does not skip the steps below.
    if (!_options.screenshot.empty() && !writeScreenshot()) code = 1;
    if (_rememberWindow) {
        // In fullscreen the window size is the screen's, so the last windowed size is kept for the
        // return to a window.
        if (!_window.isFullscreen()) _window.windowSize(_settings.width, _settings.height);
        _settings.fullscreen = _window.isFullscreen();
        saveWindowSettings(_data + "window.txt", _settings);
    }
    engine::logInfo("%llu frames, %llu drawn, %zu draw calls in the last",
                    static_cast<unsigned long long>(_loop->stats().frames),
                    static_cast<unsigned long long>(_loop->stats().rendered),
                    _loop->stats().lastDrawCalls);
    _loop.reset();  // it points at the overlay, which goes now
    return code;
}

bool DesktopApp::writeScreenshot() {
    RgbaImage image;
    // The same drawable size that readFrame() reads with, so the dimensions match the pixel data.
    image.width = _loop->viewport().drawableWidth;
    image.height = _loop->viewport().drawableHeight;
    image.pixels = _loop->readFrame();
    std::string error;
    if (!writePng(_options.screenshot, image, error)) {
        std::fprintf(stderr, "sugarloom: %s\n", error.c_str());
        return false;
    }
    return true;
}

void DesktopApp::shutdown() {
    _loop.reset();
    // Sounds and textures go before the device and the context they live on.
    engine::AudioEngine::setInstance(nullptr);
    _text.reset();
    _textures.reset();
    _renderer.shutdown();
    _window.close();
    // The store is missing when start() ended before opening it.
    if (engine::KeyValueStore::getInstance()) engine::KeyValueStore::resetInstance();
    if (_sdl) {
        IMG_Quit();
        SDL_Quit();
        _sdl = false;
    }
    // Closed last, after everything that may still log while it goes down.
    _log.close();
}

}  // namespace platform
