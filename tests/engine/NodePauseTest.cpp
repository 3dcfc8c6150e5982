// Pausing a node freezes its whole subtree: actions, per-frame updates,
// keyed call-backs and input listeners, children added later included. A
// node marked keepRunning ignores its ancestors' pauses; pauses nest.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/Actions.h"
#include "engine/EventDispatcher.h"
#include "engine/Node.h"

namespace {

using engine::Node;

// A node that shows every way time can pass for it: an update, a timer, an
// action moving it and a key listener, each counted.
class Probe : public Node {
public:
    static Probe* create() { return engine::createAndInit<Probe>(); }
    // All four are set up before the node has a parent, so a probe made under a paused node must
    // be held back when it is attached, not when it is scheduled.
    bool init() override {
        scheduleUpdate();
        schedule([this](float) { ++timer; }, "tick");
        // Moves along x only, the one coordinate that live() compares.
        runAction(engine::RepeatForever::create(engine::MoveBy::create(1.0f, {60, 0})));
        auto* keys = engine::KeyListener::create();
        keys->onKeyPressed = [this](engine::KeyCode, engine::Event*) { ++heard; };
        // Tying the listener to this node is what lets the node's pause silence it.
        engine::Director::getInstance()->getEventDispatcher()->addEventListener(keys, this);
        return true;
    }
    void update(float) override { ++updates; }

    int updates = 0;
    int timer = 0;
    int heard = 0;
};

class NodePause : public enginetest::EngineTest {
protected:
    // One frame and one key: which of the probes had time pass, as a string
    // of '1' (it did, in every way) and '0' (in none); anything else is 'x'.
    std::string live(const std::vector<Probe*>& probes) {
        struct Was {
            int updates, timer, heard;
            float x;
        };
        std::vector<Was> was;
        for (Probe* p : probes)
            was.push_back({p->updates, p->timer, p->heard, p->getPositionX()});
        // The frame drives the update, the timer and the action, the key only the listener; a '1'
        // needs both.
        frames(1);
        director->getEventDispatcher()->dispatchKey(engine::KeyCode::KEY_A, true);
        std::string out;
        for (size_t i = 0; i < probes.size(); ++i) {
            const Probe* p = probes[i];
            // Each comparison adds 0 or 1, so two updates in a frame still count as one way. If
            // only the listener got through a pause, the sum would be 1 and the result 'x', which
            // no test expects.
            int ways = (p->updates != was[i].updates) + (p->timer != was[i].timer) +
                       (p->heard != was[i].heard) + (p->getPositionX() != was[i].x);
            out += ways == 4 ? '1' : ways == 0 ? '0' : 'x';
        }
        return out;
    }
    Probe* add(Node* parent) {
        Probe* p = Probe::create();
        parent->addChild(p);
        return p;
    }
};

TEST_F(NodePause, PausingANodeFreezesItsWholeSubtreeUntilResumed) {
    Probe* top = add(scene);
    Probe* child = add(top);
    Probe* grandchild = add(child);
    Probe* sibling = add(scene);
    EXPECT_EQ(live({top, child, grandchild, sibling}), "1111");
    top->pause();
    EXPECT_EQ(live({top, child, grandchild, sibling}), "0001");
    // isPausedInTree takes the ancestors into account, while isPaused tells only of the node's own
    // calls.
    EXPECT_TRUE(grandchild->isPausedInTree());
    EXPECT_FALSE(grandchild->isPaused()) << "its own pause count is untouched";
    top->resume();
    EXPECT_EQ(live({top, child, grandchild, sibling}), "1111");
}

TEST_F(NodePause, AChildAddedUnderAPausedNodeWaitsForTheResume) {
    Probe* top = add(scene);
    top->pause();
    Probe* late = add(top);
    // Added two levels below the pause, so the state must pass through a node that was itself
    // added late.
    Probe* later = add(late);
    EXPECT_EQ(live({late, later}), "00");
    top->resume();
    EXPECT_EQ(live({late, later}), "11");
}

TEST_F(NodePause, PausesNest) {
    struct Case {
        const char* name;
        std::vector<char> calls;  // 'p' pause, 'r' resume, on one node
        const char* expected;     // for the node and its child
    };
    // The fourth case shows that the count stops at zero: were the early resume to take it to -1,
    // the pause would only bring it back to 0 and the node would run. The last case shows the same
    // from the other side.
    const Case cases[] = {
        {"paused once", {'p'}, "00"},
        {"paused twice, resumed once", {'p', 'p', 'r'}, "00"},
        {"paused twice, resumed twice", {'p', 'p', 'r', 'r'}, "11"},
        {"a resume without a pause does nothing", {'r', 'p'}, "00"},
        {"resumed more often than paused", {'p', 'r', 'r'}, "11"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Probe* node = add(scene);
        Probe* child = add(node);
        for (char call : c.calls)
            call == 'p' ? node->pause() : node->resume();
        EXPECT_EQ(live({node, child}), c.expected);
        // Takes the finished pair off the scene, so that each case starts with a new node whose
        // count is zero.
        node->removeFromParent();
    }
}

TEST_F(NodePause, PausesOfTwoAncestorsBothHold) {
    Probe* outer = add(scene);
    Probe* inner = add(outer);
    Probe* leaf = add(inner);
    outer->pause();
    inner->pause();
    outer->resume();
    // The outer node has no pause left and runs, while the inner one's own pause still stops it
    // and the leaf below.
    EXPECT_EQ(live({outer, inner, leaf}), "100");
    inner->resume();
    EXPECT_EQ(live({outer, inner, leaf}), "111");
}

TEST_F(NodePause, AKeepRunningNodeAndItsSubtreeIgnoreTheAncestorsPause) {
    Probe* screen = add(scene);
    Probe* board = add(screen);
    Probe* dialog = Probe::create();
    // Marked before it is attached; the later calls change the mark while the node is in the tree.
    // The board beside it stays unmarked, to show that the pause does hold there.
    dialog->setKeepRunning(true);
    screen->addChild(dialog);
    Probe* button = add(dialog);
    screen->pause();
    EXPECT_EQ(live({screen, board, dialog, button}), "0011");
    dialog->pause();
    EXPECT_EQ(live({dialog, button}), "00") << "its own pause still holds";
    dialog->resume();
    // The screen is still paused and gets no new call, so the change of mark must itself bring the
    // dialog and its button to a stop.
    dialog->setKeepRunning(false);
    EXPECT_EQ(live({dialog, button}), "00") << "unmarked, it follows the screen again";
    dialog->setKeepRunning(true);
    EXPECT_EQ(live({dialog, button}), "11");
}

TEST_F(NodePause, ANodeMovedOutOfAPausedSubtreeRunsAgainAndBackIn) {
    Probe* paused = add(scene);
    Probe* moving = add(paused);
    Probe* itsChild = add(moving);
    paused->pause();
    // Detaching gives up the parent's hold on the node, so this reference carries it over until
    // the new parent has taken its own; the release afterwards balances it.
    moving->retain();
    // Passing false keeps the node's action, timers and listener: the "11" below needs all four
    // ways to work again after the move.
    moving->removeFromParent(false);
    scene->addChild(moving);
    moving->release();
    EXPECT_EQ(live({moving, itsChild}), "11");
    moving->retain();
    moving->removeFromParent(false);
    paused->addChild(moving);
    moving->release();
    EXPECT_EQ(live({moving, itsChild}), "00");
}

TEST_F(NodePause, AnOwnPauseStaysWithANodeThatLeavesAndComesBack) {
    Probe* n = add(scene);
    n->pause();
    n->retain();
    n->removeFromParent(false);
    scene->addChild(n);
    n->release();
    // The pause belongs to the node and not to its place in the tree, so neither leaving nor
    // coming back clears it.
    EXPECT_TRUE(n->isPaused());
    EXPECT_EQ(live({n}), "0");
}

}  // namespace
