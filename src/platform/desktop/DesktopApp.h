#pragma once
// Everything the desktop program sets up around the game: the folders, the
// log, the store, the window with its renderer and caches, the sound, the
// remembered window size, and the loop with its screenshot at the end.
//
//   DesktopApp app;
//   if (int code = app.start(options, argv[0]); code >= 0) return code;
//   MyClient client(app);          // the game, on the engine
//   return app.run(client);

#include <memory>
#include <string>

#include "platform/desktop/CommandLine.h"
#include "platform/desktop/FrameLoop.h"
#include "platform/desktop/LogFile.h"
#include "platform/desktop/TextRenderer.h"
#include "platform/desktop/Window.h"
#include "platform/desktop/WindowSettings.h"
#include "platform/gl/GlRenderer.h"
#include "platform/gl/Texture.h"

namespace platform {

// The assets folder: the given one when set (it must exist), else the
// first that exists of $SUGARLOOM_ASSETS, the installed one beside the
// program (<dir of the program>/../share/sugarloom/assets) and the source
// tree's. Empty, with the reason in error, when there is none.
std::string findAssetsFolder(const std::string& given, const char* environment,
                             const std::string& programDir, const std::string& sourceDir,
                             std::string& error);

class DesktopApp {
public:
    DesktopApp();
    ~DesktopApp();
    DesktopApp(const DesktopApp&) = delete;
    DesktopApp& operator=(const DesktopApp&) = delete;

    // Sets everything up. Returns -1 when the game can run, else the exit
    // code the program ends with (0 after --help, 1 after an error, which
    // has been printed).
    int start(const Options& options, const std::string& programPath);
    // Runs the loop to its end, writes the screenshot when one was asked
    // for, remembers the window size. Returns the exit code.
    int run(FrameClient& client);

    const Options& options() const { return _options; }
    const std::string& assetsFolder() const { return _assets; }
    const std::string& dataFolder() const { return _data; }
    Window& window() { return _window; }
    GlRenderer& renderer() { return _renderer; }
    TextureCache& textures() { return *_textures; }
    TextRenderer& text() { return *_text; }
    // The loop while run() runs (null before and after).
    FrameLoop* loop() { return _loop.get(); }

private:
    void shutdown();
    bool writeScreenshot();

    Options _options;
    std::string _assets;
    std::string _data;
    LogFile _log;
    WindowSettings _settings;
    bool _rememberWindow = false;
    bool _sdl = false;
    Window _window;
    GlRenderer _renderer;
    std::unique_ptr<TextureCache> _textures;
    std::unique_ptr<TextRenderer> _text;
    std::unique_ptr<FrameLoop> _loop;
};

}  // namespace platform
