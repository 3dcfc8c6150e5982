// What a screen that waits for the player costs: the real window program's
// loop (the desktop set-up, the game application, the frame loop at its
// real pace, with vsync asked for) in an offscreen window on Mesa, left
// alone on each waiting screen for a fixed time of the wall clock.
//
//   BM_IdleTitle       the title with its full-screen mascot
//   BM_IdlePlay        the play screen waiting, with its hint pulse and mascot
//   BM_IdleDialog      the pause dialog open over the play screen
//   BM_IdleStartDialog the start dialog of level 1 over the level map
//   BM_IdleMap         the level map, its indicator bobbing, its button pulsing
//
// Counters: "cpu_%" is the CPU time of the whole process (every thread,
// Mesa's and the sound's included, from getrusage) per second of wall time;
// "drawn/s" the frames that reached GL per second; "wakeups/s" the times per
// second the loop slept and woke again; "steps/s" the game steps per second
// (60 when the loop keeps time). The measured time is that many seconds
// (SUGARLOOM_IDLE_SECONDS, default three hint cycles), after the screen has
// settled. Pin the program to one core (taskset) for figures that another
// program's load does not spread over the machine's cores. The window is
// offscreen unless SDL_VIDEODRIVER names another driver.
#include <stdlib.h>
#include <sys/resource.h>

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/GameApplication.h"
#include "app/LevelEntryScene.h"
#include "app/StartScene.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "meta/GameData.h"
#include "meta/LevelSelectScene.h"
#include "platform/desktop/DesktopApp.h"
#include "platform/desktop/EngineClient.h"
#include "platform/desktop/FrameLoop.h"
#include "platform/gl/SceneRenderer.h"
#include "scene/GamePlayScene.h"

namespace {

// Three cycles of the hint: 3 s of quiet, then its 1.2 s pulse.
constexpr double kDefaultSeconds = 12.6;

double measuredSeconds() {
    const char* text = std::getenv("SUGARLOOM_IDLE_SECONDS");
    const double seconds = text ? std::atof(text) : 0.0;
    return seconds > 0.0 ? seconds : kDefaultSeconds;
}

double processCpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double wallSeconds() {
    using Clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

// The window program, once for the whole run.
struct Game {
    Game() {
        // Offscreen unless asked for another driver: SDL_VIDEODRIVER=x11
        // with DISPLAY set measures a real window (under Xvfb, say).
        ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        folder = std::filesystem::temp_directory_path() /
                 ("sugarloom-idle-" + std::to_string(::getpid()));
        platform::Options options;
        options.assetsDir = SUGARLOOM_ASSETS_DIR;
        options.dataDir = folder.string();
        if (app.start(options, "") >= 0) return;
        renderer = std::make_unique<platform::SceneRenderer>(app.textures(), app.text());
        renderer->installTextMeasurer();
        client = std::make_unique<platform::EngineClient>(*renderer);
        GameApplication::Options startup;
        startup.dataFolder = app.dataFolder();
        startup.firstScene = [] { return StartScene::createScene(); };
        application = std::make_unique<GameApplication>(std::move(startup));
        if (!application->launch()) return;
        loop = std::make_unique<platform::FrameLoop>(app.window(), app.renderer(), *client);
        ok = true;
    }
    ~Game() {
        loop.reset();
        application.reset();
        client.reset();
        renderer.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    // Runs the loop as the program does for `seconds` of the wall clock.
    void run(double seconds) {
        const double end = wallSeconds() + seconds;
        while (wallSeconds() < end && loop->runFrame(config)) {
        }
    }

    std::filesystem::path folder;
    platform::DesktopApp app;
    std::unique_ptr<platform::SceneRenderer> renderer;
    std::unique_ptr<platform::EngineClient> client;
    std::unique_ptr<GameApplication> application;
    std::unique_ptr<platform::FrameLoop> loop;
    platform::LoopConfig config;  // the program's: real time, 60 a second
    bool ok = false;
};

Game& game() {
    static Game g;
    return g;
}

// A fresh play screen of level 1, past its entry fade and its first fill.
bool openPlayScreen(Game& g) {
    LevelEntryScene* entry = LevelEntryScene::create(1);
    if (!entry) return false;
    engine::Director::getInstance()->replaceScene(entry);
    g.run(0.5);
    // Every run spends a life; the benchmark plays as often as it likes.
    GameData::getInstance()->plusEnergy(GameData::MAX_ENERGY);
    entry->startLevel();
    g.run(4.0);
    return GamePlayScene::_instance != nullptr;
}

// A key the game does nothing with, pressed and let go: the player's last
// touch, as far as the loop's pace is concerned.
void pressIdleKey() {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event event{};
        event.type = type;
        event.key.keysym.sym = SDLK_LSHIFT;
        event.key.keysym.scancode = SDL_SCANCODE_LSHIFT;
        SDL_PushEvent(&event);
    }
}

// The first argument 1 redraws only what changed (the program's way), 0
// every drawn frame whole; the second is the rate of ambient animations in
// frames per second (0: the full rate, also after a longer while; else they
// slow to the loop's rest rate after a longer while, as in the program).
// Without a touch the loop is at its slowest pace from the start; the third
// argument 1 measures from just after one instead (the first seconds at the
// quicker paces included).
void measure(benchmark::State& state, Game& g) {
    const double seconds = measuredSeconds();
    g.config.partialRedraw = state.range(0) != 0;
    g.config.ambientFramesPerSecond = static_cast<int>(state.range(1));
    if (state.range(2) != 0) pressIdleKey();
    for (auto _ : state) {
        const platform::LoopStats before = g.loop->stats();
        const double cpu = processCpuSeconds();
        const double wall = wallSeconds();
        g.run(seconds);
        const double spentWall = wallSeconds() - wall;
        const double spentCpu = processCpuSeconds() - cpu;
        const platform::LoopStats& after = g.loop->stats();
        state.SetIterationTime(spentWall);
        state.counters["cpu_%"] = 100.0 * spentCpu / spentWall;
        state.counters["drawn/s"] =
            static_cast<double>(after.rendered - before.rendered) / spentWall;
        state.counters["steps/s"] = static_cast<double>(after.steps - before.steps) / spentWall;
        state.counters["wakeups/s"] =
            static_cast<double>(after.wakeUps - before.wakeUps) / spentWall;
        const double drawn = static_cast<double>(after.rendered - before.rendered);
        state.counters["partial_%"] =
            drawn > 0 ? 100.0 * static_cast<double>(after.partial - before.partial) / drawn : 0.0;
        // How much of the window a drawn frame drew again, on average.
        const double window = static_cast<double>(g.loop->viewport().drawableWidth) *
                              g.loop->viewport().drawableHeight;
        state.counters["redrawn_%"] =
            drawn > 0 && window > 0
                ? 100.0 * static_cast<double>(after.pixels - before.pixels) / drawn / window
                : 0.0;
        state.counters["ambient_%"] =
            drawn > 0 ? 100.0 * static_cast<double>(after.ambient - before.ambient) / drawn : 0.0;
    }
}

// The program's way first, then the same just after a touch, without the
// lower rate, without partial redraws, and the ambient rate at 20.
void variants(benchmark::internal::Benchmark* b) {
    b->ArgNames({"partial", "ambient_fps", "touched"});
    b->Args({1, 30, 0})->Args({1, 30, 1})->Args({1, 0, 0})->Args({0, 0, 0})->Args({1, 20, 0});
}

void BM_IdleTitle(benchmark::State& state) {
    Game& g = game();
    if (!g.ok) return state.SkipWithError("no window or no game");
    engine::Director::getInstance()->replaceScene(StartScene::createScene());
    g.run(1.0);
    measure(state, g);
}
BENCHMARK(BM_IdleTitle)->Apply(variants)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_IdlePlay(benchmark::State& state) {
    Game& g = game();
    if (!g.ok) return state.SkipWithError("no window or no game");
    if (!openPlayScreen(g)) return state.SkipWithError("no play screen");
    measure(state, g);
}
BENCHMARK(BM_IdlePlay)->Apply(variants)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_IdleDialog(benchmark::State& state) {
    Game& g = game();
    if (!g.ok) return state.SkipWithError("no window or no game");
    if (!openPlayScreen(g)) return state.SkipWithError("no play screen");
    GamePlayScene::_instance->showPauseDlg();
    g.run(1.0);
    if (!GamePlayScene::_instance->getShownPopup()) return state.SkipWithError("no dialog");
    measure(state, g);
}
BENCHMARK(BM_IdleDialog)->Apply(variants)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// The level map as the player finds it after a level: no daily reward or
// rate prompt due, every life there (no countdown ticking).
bool openMap(Game& g) {
    GameData* data = GameData::getInstance();
    data->plusEnergy(GameData::MAX_ENERGY);
    data->setTodayAdsClick(LevelSelectScene::DAILY_REWARD_KIND);
    data->setRateAbsDays();
    engine::Scene* map = LevelSelectScene::createScene();
    if (!map) return false;
    engine::Director::getInstance()->replaceScene(map);
    // The entry fade and the indicator's glide.
    g.run(3.0);
    return LevelSelectScene::_instance != nullptr;
}

void BM_IdleStartDialog(benchmark::State& state) {
    Game& g = game();
    if (!g.ok) return state.SkipWithError("no window or no game");
    if (!openMap(g)) return state.SkipWithError("no map");
    LevelSelectScene::_instance->onSelectLevelIndex(1);
    g.run(1.0);
    if (!LevelSelectScene::_instance->getStartDialog()) return state.SkipWithError("no dialog");
    measure(state, g);
}
BENCHMARK(BM_IdleStartDialog)
    ->Apply(variants)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

void BM_IdleMap(benchmark::State& state) {
    Game& g = game();
    if (!g.ok) return state.SkipWithError("no window or no game");
    if (!openMap(g)) return state.SkipWithError("no map");
    if (LevelSelectScene::_instance->getShownDialog()) return state.SkipWithError("a dialog");
    measure(state, g);
}
BENCHMARK(BM_IdleMap)->Apply(variants)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
