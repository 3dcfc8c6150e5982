// The web program: the page's canvas, the game inside. The same
// GameApplication as the desktop's, title first.
#include "app/GameApplication.h"
#include "platform/web/WebApp.h"

int main() {
    // Both live as long as the page: main returns while the browser keeps
    // calling the frames.
    auto* app = new platform::web::WebApp();
    if (!app->start()) return 1;
    GameApplication::Options startup;
    startup.dataFolder = app->services().dataFolder;
    // Until the page has an audio engine of its own, the game plays silently.
    startup.silentAudio = !app->services().audio;
    startup.firstScene = [] { return GameApplication::createOpeningScene(); };
    auto* application = new GameApplication(std::move(startup));
    if (!application->launch()) {
        platform::web::WebApp::refuse("the game does not start (see the console)");
        return 1;
    }
    app->run();
    return 0;
}
