// The desktop program `sugarloom`: a window on Debian, the game inside.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/DesktopHost.h"
#include "app/GameApplication.h"
#include "app/SceneViewer.h"
#include "engine/Scene.h"
#include "meta/Localization.h"
#include "platform/desktop/CommandLine.h"
#include "platform/desktop/DesktopApp.h"
#include "platform/desktop/EngineClient.h"
#include "platform/gl/SceneRenderer.h"
#include "scene/GamePlayScene.h"

namespace {

// The game's own options; the rest go to the platform.
struct GameOptions {
    std::string viewFile;   // --view FILE: show one scene file
    std::string animation;  // --play NAME: with --view, loop that animation
    int level = 0;          // --level N: straight into level N
    int language = -1;      // --language en|zh: stored as the player's choice
    bool dev = false;       // --dev: the testers' shortcuts (the digit 0 wins)
    std::string ads;        // --ads none|ready|reward: what the host without an ad network says
};

const char* const kGameUsage =
    "  --view FILE         show one scene file (e.g. effects/board_effect.csb)\n"
    "  --play ANIMATION    with --view, loop that animation (default: the first)\n"
    "  --level N           skip the title: the map with the start dialog of level N\n"
    "  --dev               testers' shortcuts: the digit 0 wins the level\n"
    "  --language en|zh    play in English or Chinese from now on (stored)\n"
    "  --ads none|ready|reward\n"
    "                      ads for tests (no ad is shown): none ready (the default),\n"
    "                      both kinds ready, or ready with every rewarded video\n"
    "                      reported watched to the end (its reward is paid)\n";

// Takes the game's options out of args. False with the reason in error.
bool takeGameOptions(std::vector<std::string>& args, GameOptions& game, std::string& error) {
    std::vector<std::string> rest;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--level") {
            char* end = nullptr;
            const long n = i + 1 < args.size() ? std::strtol(args[i + 1].c_str(), &end, 10) : 0;
            if (n < 1 || n > 100000 || !end || *end != '\0') {
                error = "--level needs a level number of 1 or more";
                return false;
            }
            game.level = static_cast<int>(n);
            ++i;
            continue;
        }
        if (arg == "--dev") {
            game.dev = true;
            continue;
        }
        if (arg == "--language") {
            const int index =
                i + 1 < args.size() ? Localization::languageIndexForCode(args[i + 1]) : -1;
            if (index < 0) {
                error = "--language needs en or zh";
                return false;
            }
            game.language = index;
            ++i;
            continue;
        }
        if (arg == "--ads") {
            const std::string mode = i + 1 < args.size() ? args[i + 1] : "";
            if (mode != "none" && mode != "ready" && mode != "reward") {
                error = "--ads needs none, ready or reward";
                return false;
            }
            game.ads = mode;
            ++i;
            continue;
        }
        std::string* value = arg == "--view"   ? &game.viewFile
                             : arg == "--play" ? &game.animation
                                               : nullptr;
        if (!value) {
            rest.push_back(arg);
            continue;
        }
        if (i + 1 >= args.size() || args[i + 1].empty() || args[i + 1].rfind("--", 0) == 0) {
            error = arg + " needs a value";
            return false;
        }
        *value = args[++i];
    }
    if (!game.animation.empty() && game.viewFile.empty()) {
        error = "--play needs --view";
        return false;
    }
    args = std::move(rest);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    platform::Options options;
    GameOptions game;
    std::string error;
    if (!takeGameOptions(args, game, error) || !platform::parseOptions(args, options, error)) {
        std::fprintf(stderr, "sugarloom: %s\n", error.c_str());
        return 2;
    }
    platform::DesktopApp app;
    if (int code = app.start(options, argc > 0 ? argv[0] : ""); code >= 0) {
        if (options.help) {
            std::fputs(kGameUsage, stdout);
            std::fputs(platform::keysText().c_str(), stdout);
        }
        return code;
    }

    platform::SceneRenderer renderer(app.textures(), app.text());
    renderer.installTextMeasurer();
    platform::EngineClient client(renderer);

    // Stored before the game starts, so the texts come up in it at once (the
    // store is the platform's, open since start()).
    if (game.language >= 0) Localization::storeLanguageChoice(game.language);
    GamePlayScene::_devShortcuts = game.dev;
    GamePlayScene::_firstTimeHints = true;
    if (auto* host = dynamic_cast<DesktopHost*>(Host::getInstance()); host && !game.ads.empty()) {
        host->setAdsReady(game.ads != "none");
        host->setDeliverRewards(game.ads == "reward");
    }

    // The title comes first; the options can name another first scene.
    GameApplication::Options startup;
    startup.dataFolder = app.dataFolder();
    std::string refusal;
    startup.firstScene = [&game, &refusal]() -> engine::Scene* {
        if (!game.viewFile.empty())
            return createSceneViewer(game.viewFile, game.animation, refusal);
        if (game.level > 0) return GameApplication::createLevelShortcut(game.level, refusal);
        return GameApplication::createOpeningScene();
    };
    GameApplication application(std::move(startup));
    if (!application.launch()) {
        std::fprintf(stderr, "sugarloom: %s\n", refusal.c_str());
        return 1;
    }
    return app.run(client);
}
