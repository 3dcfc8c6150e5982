// Leaving the game in a window. However the program ends (the window closed,
// the exit alert's OK), the loop ends with exit code 0 and what the game
// wrote last, without a flush of its own, is in the store the next start
// opens.
#include <SDL2/SDL.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "app/GameApplication.h"
#include "app/Host.h"
#include "app/LevelEntryScene.h"
#include "app/TambleBridge.h"
#include "dialogs/ExitGameDialog.h"
#include "dialogs/Popup.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Input.h"
#include "engine/KeyValueStore.h"
#include "engine/Scene.h"
#include "meta/GameData.h"
#include "platform/desktop/DesktopApp.h"
#include "platform/desktop/EngineClient.h"
#include "platform/gl/SceneRenderer.h"
#include "support/TempFolder.h"

namespace {

// The game on the engine, with a script that runs after every game step.
class ScriptedClient : public platform::EngineClient {
public:
    ScriptedClient(platform::SceneRenderer& renderer, std::function<void(int)> script)
        : EngineClient(renderer), _script(std::move(script)) {}
    void advance(float dt) override {
        EngineClient::advance(dt);
        _script(++_step);
    }

private:
    std::function<void(int)> _script;
    int _step = 0;
};

struct Outcome {
    int code = -1;       // what the program would exit with
    bool ended = false;  // the game ended the loop, not the frame guard
};

// The desktop program's own set-up (DesktopMain) in a headless window, on
// the start dialog of level 1; script(step) runs after each 1/60 s step.
Outcome playInWindow(const std::string& data, std::function<void(int)> script) {
    platform::Options options;
    options.assetsDir = SUGARLOOM_ASSETS_DIR;
    options.dataDir = data;
    // Frames as fast as they come, each one step; the frame count is only a
    // guard, every script ends the run long before.
    options.screenshot = data + "last.png";
    options.frames = 30 * 60;
    options.fixedDt = true;
    Outcome outcome;
    platform::DesktopApp app;
    if (app.start(options, "") != -1) return outcome;
    platform::SceneRenderer renderer(app.textures(), app.text());
    ScriptedClient client(renderer, std::move(script));
    GameApplication::Options startup;
    startup.dataFolder = app.dataFolder();
    startup.firstScene = [] { return LevelEntryScene::create(1); };
    {
        GameApplication application(std::move(startup));
        if (!application.launch()) return outcome;
        outcome.code = app.run(client);
        outcome.ended = engine::Director::getInstance()->isEnded();
    }
    return outcome;
}

// The store of the data folder as the next start opens it.
int storedInteger(const std::string& data, const char* key) {
    engine::KeyValueStore* store = engine::KeyValueStore::open(data + "sugarloom.db");
    const int value = store->getIntegerForKey(key, -1);
    engine::KeyValueStore::resetInstance();
    return value;
}

void pressBack() {
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    events->dispatchKey(engine::KeyCode::KEY_BACK, true);
    events->dispatchKey(engine::KeyCode::KEY_BACK, false);
}

// The open exit alert, or null.
ExitGameDialog* exitAlert() {
    ExitGameDialog* found = nullptr;
    engine::Director::getInstance()->getRunningScene()->visitInDrawOrder([&](engine::Node* node) {
        if (auto* dialog = dynamic_cast<ExitGameDialog*>(node); dialog && !dialog->isClosing())
            found = dialog;
    });
    return found;
}

// A touch that begins and ends on the centre of the named node under root.
bool tapNamed(engine::Node* root, const std::string& name) {
    engine::Node* target = nullptr;
    root->visitInDrawOrder([&](engine::Node* node) {
        if (!target && node->getName() == name) target = node;
    });
    if (!target) return false;
    const engine::Size size = target->getContentSize();
    const engine::Vec2 centre =
        target->convertToWorldSpace(engine::Vec2(size.width / 2.0f, size.height / 2.0f));
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    events->dispatchTouch(engine::TouchPhase::BEGAN, centre);
    events->dispatchTouch(engine::TouchPhase::ENDED, centre);
    return true;
}

// Written through the game, which does not flush star counts itself.
void writeStarsOfLevelTwo() {
    GameData::getInstance()->setLevelStar(2, 3);
}

class WindowQuitTest : public ::testing::Test {
protected:
    void TearDown() override { Host::setInstance(nullptr); }
    testsupport::TempFolder temp;
};

TEST_F(WindowQuitTest, AValueWrittenJustBeforeTheWindowClosesIsStored) {
    const Outcome outcome = playInWindow(temp.path(), [](int step) {
        if (step != 90) return;
        writeStarsOfLevelTwo();
        // What the window manager sends when the player closes the window.
        SDL_Event close{};
        close.type = SDL_QUIT;
        SDL_PushEvent(&close);
    });
    EXPECT_EQ(outcome.code, 0);
    EXPECT_EQ(storedInteger(temp.path(), "star2"), 3);
}

TEST_F(WindowQuitTest, TheBackKeyOnTheBareScreenAsksAndTheExitAlertsOkQuits) {
    bool alertShown = false;
    bool tapped = false;
    bool secondAlert = false;
    const Outcome outcome = playInWindow(temp.path(), [&](int step) {
        switch (step) {
            case 60:  // the start dialog is open: the back key closes it
                pressBack();
                break;
            case 120:
                EXPECT_EQ(exitAlert(), nullptr) << "the first back key only closed the dialog";
                pressBack();
                break;
            case 150:
                alertShown = exitAlert() != nullptr;
                // Asking again while it is open opens no second one.
                TambleBridge::exitCP();
                break;
            case 160: {
                int alerts = 0;
                engine::Director::getInstance()->getRunningScene()->visitInDrawOrder(
                    [&alerts](engine::Node* node) {
                        alerts += dynamic_cast<ExitGameDialog*>(node) != nullptr;
                    });
                secondAlert = alerts > 1;
                writeStarsOfLevelTwo();
                if (ExitGameDialog* alert = exitAlert()) tapped = tapNamed(alert, "btn_ok");
                break;
            }
            default:
                break;
        }
    });
    EXPECT_TRUE(alertShown);
    EXPECT_FALSE(secondAlert);
    EXPECT_TRUE(tapped);
    EXPECT_TRUE(outcome.ended) << "the OK did not end the loop";
    EXPECT_EQ(outcome.code, 0);
    EXPECT_EQ(storedInteger(temp.path(), "star2"), 3);
}

TEST_F(WindowQuitTest, TheExitAlertsCloseButtonKeepsTheGameRunning) {
    bool closed = false;
    const Outcome outcome = playInWindow(temp.path(), [&](int step) {
        if (step == 60) {
            TambleBridge::exitCP();
        } else if (step == 90) {
            if (ExitGameDialog* alert = exitAlert()) tapNamed(alert, "btn_close");
        } else if (step == 150) {
            closed = exitAlert() == nullptr;
            SDL_Event close{};
            close.type = SDL_QUIT;
            SDL_PushEvent(&close);
        }
    });
    EXPECT_TRUE(closed);
    EXPECT_FALSE(outcome.ended) << "the close button ended the game";
    EXPECT_EQ(outcome.code, 0);
}

#ifdef SUGARLOOM_PROGRAM
// The program itself, told to close by the desktop (SDL turns the session's
// terminate request into the same quit event as the window's close button).
TEST_F(WindowQuitTest, TheProgramClosedByTheDesktopEndsWithZeroAndItsStoreOpens) {
    // Told once its window is open (the log says so), and then only after a
    // few frames; a slow start (a sanitizer build) only makes it wait longer.
    const std::string log = temp.file("sugarloom.log");
    const std::string command =
        "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 '" +
        std::string(SUGARLOOM_PROGRAM) + "' --data-dir '" + temp.path() +
        "' --language zh --level 1 >/dev/null 2>&1 & pid=$!; "
        "for i in $(seq 600); do grep -qs OpenGL '" +
        log + "' && break; sleep 0.1; done; sleep 0.5; kill -TERM $pid; wait $pid";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << command;
    EXPECT_EQ(WEXITSTATUS(status), 0) << command;
    // The loop ended as it ends when the player closes the window: its
    // figures are the log's last line.
    std::ifstream file(log);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_NE(text.str().find(" frames, "), std::string::npos) << text.str();
    EXPECT_EQ(storedInteger(temp.path(), "cur_lang_index"), 1);
}
#endif

}  // namespace
