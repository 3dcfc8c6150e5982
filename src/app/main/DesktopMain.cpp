// The desktop program `sugarloom`: a window on Debian, the game inside.
#include <cstdio>
#include <string>
#include <vector>

#include "app/SceneViewer.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/View.h"
#include "platform/desktop/CommandLine.h"
#include "platform/desktop/DesktopApp.h"
#include "platform/desktop/EngineClient.h"
#include "platform/desktop/SceneRenderer.h"
#include "platform/desktop/TestScene.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    platform::Options options;
    std::string error;
    if (!platform::parseOptions(args, options, error)) {
        std::fprintf(stderr, "sugarloom: %s\n", error.c_str());
        return 2;
    }
    platform::DesktopApp app;
    if (int code = app.start(options, argc > 0 ? argv[0] : ""); code >= 0) return code;

    // The design area, 720 x 1280, stretched over the whole window.
    engine::Director* director = engine::Director::getInstance();
    director->getView().setDesignResolutionSize(720, 1280, engine::ResolutionPolicy::EXACT_FIT);
    director->setAnimationInterval(1.0f / 60.0f);

    platform::SceneRenderer renderer(app.textures(), app.text());
    renderer.installTextMeasurer();
    platform::EngineClient client(renderer);
    // A scene file on its own when one is asked for; else, until the title
    // scene exists, the renderer's test scene.
    // A scene file on its own when one is asked for; else, until the title
    // scene exists, the renderer's test scene.
    engine::Scene* first = options.scene.empty()
                               ? platform::createTestScene()
                               : createSceneViewer(options.scene, options.animation, error);
    if (!first) {
        std::fprintf(stderr, "sugarloom: %s (see %s)\n", error.c_str(),
                     (app.dataFolder() + "sugarloom.log").c_str());
        engine::Director::resetInstance();
        return 1;
    }
    director->runWithScene(first);
    int code = app.run(client);
    engine::Director::resetInstance();
    return code;
}
