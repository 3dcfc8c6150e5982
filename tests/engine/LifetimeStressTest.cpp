// Random mutation of a live scene: nodes added, moved, removed and paused
// from inside actions, schedules and touch handlers, for thousands of frames.
// Nothing is checked along the way but that it runs; the sanitizer build
// turns any use of a dead object into a failure, and the end checks that
// every node died with the Director (nothing leaked, nothing held on).

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Scene.h"

namespace {

using namespace engine;

// The tree is left to own its nodes: _nodes holds only weak handles, so counting the living never
// keeps one alive. _director and _scene are plain pointers, so once the Director has been reset
// the tests call nothing here but aliveCount, which reads only the handles.
class Stress {
public:
    explicit Stress(unsigned seed) : _rng(seed) {
        _director = Director::getInstance();
        _scene = Scene::create();
        _director->runWithScene(_scene);
    }

    void run(int frames) {
        for (int f = 0; f < frames; ++f) {
            // Gives 0 to 3 mutations, 1.5 a frame on average, so some frames pass with no change
            // before the touch.
            int ops = pick(4);
            for (int i = 0; i < ops; ++i)
                mutate();
            touch();
            _director->mainLoop(1.0f / 60.0f);
        }
    }

    size_t aliveCount() const {
        size_t n = 0;
        for (const auto& w : _nodes)
            if (w.alive()) ++n;
        return n;
    }
    size_t createdCount() const { return _nodes.size(); }

    // What the screen holds now, in drawing order: enough to tell two runs
    // apart if any step depended on something but the seed.
    std::vector<float> picture() const {
        std::vector<float> out;
        _scene->visitInDrawOrder([&out](Node* n) {
            out.push_back(n->getPositionX());
            out.push_back(n->getPositionY());
            out.push_back(n->getRotation());
            out.push_back(n->isRunning() ? 1.0f : 0.0f);
        });
        return out;
    }

private:
    // The distribution includes both ends, hence n - 1; n must be at least 1. Every draw comes
    // from the one generator, those inside call-backs too, so an added or dropped call shifts all
    // later choices for a seed.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(_rng); }

    // A live node, or the scene when none is alive.
    Node* anyNode() {
        // Dead handles stay in the list, so a draw may find nothing and is tried again, up to
        // eight times. The emptiness test also keeps pick from being called with 0.
        for (int tries = 0; tries < 8 && !_nodes.empty(); ++tries)
            if (Node* n = _nodes[static_cast<size_t>(pick(static_cast<int>(_nodes.size())))].get())
                return n;
        return _scene;
    }

    Node* make() {
        Node* n = Node::create();
        n->setContentSize({100, 100});
        n->setPosition(static_cast<float>(pick(700)), static_cast<float>(pick(1200)));
        // The weak handle does not hold the node: unless the caller attaches it, it dies with the
        // autorelease pool.
        _nodes.emplace_back(n);
        return n;
    }

    void mutate() {
        Node* target = anyNode();
        // Two of the ten values add a node, so adding is twice as likely as any other single
        // change.
        switch (pick(10)) {
            case 0:
            case 1: {
                Node* parent = anyNode();
                Node* child = make();
                if (!parent->isDescendantOf(child)) parent->addChild(child, pick(5) - 2);
                break;
            }
            case 2:
                if (target != _scene) target->removeFromParent(pick(2) == 0);
                break;
            case 3:
                target->runAction(MoveBy::create(0.1f * pick(5), {1, 1}));
                break;
            case 4: {
                // The other node may die during the delay of 0 to 0.15 seconds, so the action
                // holds it weakly. It may also be the target or its ancestor, which then leaves
                // the tree from inside its own running action.
                WeakRef<Node> other(anyNode());
                target->runAction(
                    Sequence::create({DelayTime::create(0.05f * pick(4)), CallFunc::create([other] {
                                          if (Node* o = other.get()) o->removeFromParent();
                                      }),
                                      RotateBy::create(0.1f, 30)}));
                break;
            }
            case 5:
                // The node removes itself in the middle of an action that would otherwise start
                // its next round.
                target->runAction(RepeatForever::create(
                    Sequence::create({DelayTime::create(0.03f), RemoveSelf::create()})));
                break;
            case 6: {
                WeakRef<Node> self(target);
                // Capturing this is sound only while the Stress object outlives the scheduler,
                // which is why the test deletes it after the Director is reset.
                target->scheduleOnce(
                    [this, self](float) {
                        Node* s = self.get();
                        if (!s) return;
                        Node* child = make();
                        s->addChild(child);
                        // Half of the time this also removes the child added just above.
                        if (pick(2) == 0) s->removeAllChildren();
                    },
                    0.02f * pick(5), "grow");
                break;
            }
            case 7: {
                auto* l = TouchListener::create();
                l->setSwallowTouches(pick(2) == 0);
                l->onTouchBegan = [](Touch*, Event*) { return true; };
                // Removes the node while the touch that reached it is still being dispatched.
                l->onTouchEnded = [](Touch*, Event* e) {
                    if (Node* n = e->getCurrentTarget()) n->removeFromParent();
                };
                _director->getEventDispatcher()->addEventListener(l, target);
                break;
            }
            case 8:
                target->setLocalZOrder(pick(7) - 3);
                break;
            case 9:
                if (target->isPaused())
                    target->resume();
                else
                    target->pause();
                break;
        }
    }

    void touch() {
        auto* d = _director->getEventDispatcher();
        Vec2 p(static_cast<float>(pick(720)), static_cast<float>(pick(1280)));
        // The phase is drawn afresh each time, so a move or an end can arrive with no begin before
        // it; a 3 sends nothing.
        switch (pick(4)) {
            case 0:
                d->dispatchTouch(TouchPhase::BEGAN, p);
                break;
            case 1:
                d->dispatchTouch(TouchPhase::MOVED, p);
                break;
            case 2:
                d->dispatchTouch(TouchPhase::ENDED, p);
                break;
            default:
                break;
        }
    }

    std::mt19937 _rng;
    Director* _director = nullptr;
    Scene* _scene = nullptr;
    std::vector<WeakRef<Node>> _nodes;
};

TEST(LifetimeStress, RandomMutationFromCallBacksNeverTouchesADeadNodeAndLeavesNothing) {
    for (unsigned seed : {1u, 7u, 42u}) {
        SCOPED_TRACE(seed);
        Stress* stress = new Stress(seed);
        stress->run(1500);
        // 1500 frames at 1.5 mutations make about 2250, a fifth of them additions: some 450 nodes
        // before the "grow" call-backs add more.
        EXPECT_GT(stress->createdCount(), 300u);
        // The order matters: the Director lets go of the scene, then the pool drops what it still
        // holds, and only then can the count be zero.
        Director::resetInstance();
        AutoreleasePool::resetInstance();
        EXPECT_EQ(stress->aliveCount(), 0u);
        delete stress;
    }
}

TEST(LifetimeStress, TheSameSeedGivesTheSameScreen) {
    std::vector<float> first, second;
    for (std::vector<float>* out : {&first, &second}) {
        // The screen along the way, not only at the end: a random run may
        // well end with little on it.
        Stress* stress = new Stress(99u);
        for (int part = 0; part < 12; ++part) {
            stress->run(50);
            std::vector<float> now = stress->picture();
            out->insert(out->end(), now.begin(), now.end());
        }
        Director::resetInstance();
        AutoreleasePool::resetInstance();
        delete stress;
    }
    // The scene alone gives four floats in each of the twelve pictures, 48 in all. More than that
    // shows that the comparison below is not between two bare scenes.
    EXPECT_GT(first.size(), 12u * 4u) << "more than the scene itself was on screen";
    EXPECT_EQ(first, second);
}

}  // namespace
