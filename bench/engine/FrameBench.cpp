// One frame of a busy screen, and the heap allocations a steady frame makes.
//
// The allocation count comes from replacing the global operator new in this
// program (CountingAllocator.cpp): every allocation in the process is
// counted, so the figure covers the scheduler, the action manager, the
// release pool and the actions alike.

#include <benchmark/benchmark.h>

#include "CountingAllocator.h"
#include "engine/ActionManager.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Ease.h"
#include "engine/EventDispatcher.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

namespace {

using namespace engine;

// 2,000 nodes in 20 groups of 99 sprites (plus the groups), 1,000 of them
// running a looping eased move, a spin or a pulse with a call-back.
Scene* buildScreen(int* calls) {
    Director* director = Director::getInstance();
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    int running = 0;
    for (int g = 0; g < 20; ++g) {
        Node* group = Node::create();
        group->setPosition(36.0f * g, 64.0f * g);
        scene->addChild(group, g % 3);
        for (int i = 0; i < 99; ++i) {
            Sprite* s = Sprite::create();
            s->setPosition(7.0f * i, 3.0f * i);
            group->addChild(s, i % 5);
            if (running >= 1000 || (i % 2 == 1 && running < 1000 - (19 - g) * 50)) continue;
            ++running;
            switch (running % 3) {
                case 0: {
                    auto* there =
                        Ease::create(MoveBy::create(0.4f, {20, 10}), TweenType::SINE_IN_OUT);
                    s->runAction(
                        RepeatForever::create(Sequence::create({there, there->reverse()})));
                    break;
                }
                case 1:
                    s->runAction(RepeatForever::create(RotateBy::create(1.0f, 360)));
                    break;
                default:
                    s->runAction(RepeatForever::create(
                        Sequence::create({ScaleTo::create(0.3f, 1.2f), ScaleTo::create(0.3f, 1.0f),
                                          CallFunc::create([calls] { ++*calls; })})));
            }
        }
    }
    return scene;
}

void BM_FrameOf2000NodesWith1000Actions(benchmark::State& state) {
    int calls = 0;
    buildScreen(&calls);
    Director* director = Director::getInstance();
    director->mainLoop(1.0f / 60.0f);
    for (auto _ : state)
        director->mainLoop(1.0f / 60.0f);
    state.counters["nodes_with_actions"] =
        static_cast<double>(director->getActionManager()->getNumberOfTargets());
    Director::resetInstance();
    AutoreleasePool::resetInstance();
}
BENCHMARK(BM_FrameOf2000NodesWith1000Actions)->Unit(benchmark::kMicrosecond);

// Heap allocations per frame once every action has gone round at least once.
void BM_AllocationsPerSteadyFrame(benchmark::State& state) {
    int calls = 0;
    buildScreen(&calls);
    Director* director = Director::getInstance();
    for (int i = 0; i < 120; ++i)
        director->mainLoop(1.0f / 60.0f);  // warm-up
    long long frames = 0;
    long long before = allocationCount();
    for (auto _ : state) {
        director->mainLoop(1.0f / 60.0f);
        ++frames;
    }
    long long allocations = allocationCount() - before;
    state.counters["allocs_per_frame"] =
        frames > 0 ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
    Director::resetInstance();
    AutoreleasePool::resetInstance();
}
BENCHMARK(BM_AllocationsPerSteadyFrame)->Unit(benchmark::kMicrosecond);

// The same screen with half its groups paused (one sprite in each kept
// running, as a dialog over a paused screen): the cost and the heap
// allocations of a steady frame, which must stay at 0.
void BM_SteadyFrameWithPausedSubtrees(benchmark::State& state) {
    int calls = 0;
    Scene* scene = buildScreen(&calls);
    Director* director = Director::getInstance();
    for (size_t g = 0; g < scene->getChildren().size(); g += 2) {
        Node* group = scene->getChildren()[g];
        group->pause();
        group->getChildren().front()->setKeepRunning(true);
    }
    for (int i = 0; i < 120; ++i)
        director->mainLoop(1.0f / 60.0f);  // warm-up
    long long frames = 0;
    long long before = allocationCount();
    for (auto _ : state) {
        director->mainLoop(1.0f / 60.0f);
        ++frames;
    }
    long long allocations = allocationCount() - before;
    state.counters["allocs_per_frame"] =
        frames > 0 ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
    Director::resetInstance();
    AutoreleasePool::resetInstance();
}
BENCHMARK(BM_SteadyFrameWithPausedSubtrees)->Unit(benchmark::kMicrosecond);

// Pausing and resuming a whole screen of 2,000 nodes: a walk of the subtree
// each way (a frame itself pays nothing for the pause).
void BM_PauseAndResumeAScreen(benchmark::State& state) {
    int calls = 0;
    Scene* scene = buildScreen(&calls);
    long long before = allocationCount();
    for (auto _ : state) {
        scene->pause();
        scene->resume();
    }
    state.counters["allocs"] = static_cast<double>(allocationCount() - before);
    Director::resetInstance();
    AutoreleasePool::resetInstance();
}
BENCHMARK(BM_PauseAndResumeAScreen)->Unit(benchmark::kMicrosecond);

// One tap (down and up) through 2,000 nodes of which 200 listen, the front
// one swallowing: the walk that orders listeners front to back, per touch.
void BM_TapThroughABusyScreen(benchmark::State& state) {
    int calls = 0;
    Scene* scene = buildScreen(&calls);
    Director* director = Director::getInstance();
    EventDispatcher* dispatcher = director->getEventDispatcher();
    int listening = 0;
    scene->visitInDrawOrder([&](Node* n) {
        if (n == scene || listening >= 200 || n->getLocalZOrder() != 1) return;
        auto* l = TouchListener::create();
        l->setSwallowTouches(true);
        l->onTouchBegan = [](Touch*, Event*) { return true; };
        dispatcher->addEventListener(l, n);
        ++listening;
    });
    director->mainLoop(1.0f / 60.0f);
    for (auto _ : state) {
        dispatcher->dispatchTouch(TouchPhase::BEGAN, {100, 100});
        dispatcher->dispatchTouch(TouchPhase::ENDED, {100, 100});
    }
    state.counters["listeners"] = static_cast<double>(dispatcher->getListenerCount());
    Director::resetInstance();
    AutoreleasePool::resetInstance();
}
BENCHMARK(BM_TapThroughABusyScreen)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
