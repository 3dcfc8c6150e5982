/*
 * Feeds touches, wheel scrolls and keys straight into the dispatcher and checks which listeners
 * hear them and in what order. Listeners are bound to nodes, and their order comes from the scene
 * tree: what is drawn last is asked first. A listener that returns true from onTouchBegan claims
 * the touch and hears the rest of it. Dispatching delivers at once, so most cases run no frame;
 * those that do need the autorelease pool to let go of a node.
 */
#include "engine/EventDispatcher.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/Log.h"
#include "engine/Node.h"

namespace {

using namespace engine;
using Log = std::vector<std::string>;

class InputTest : public enginetest::EngineTest {
protected:
    // Fetched anew on each call from the director that SetUp() created.
    EventDispatcher* dispatcher() { return director->getEventDispatcher(); }

    // A node covering a box, with a touch listener that logs "<name>.<phase>"
    // and claims touches inside the box.
    Node* touchable(Node* parent, const char* name, int z, bool swallow,
                    Rect box = {0, 0, 100, 100}) {
        Node* n = Node::create();
        n->setName(name);
        n->setPosition(box.origin);
        n->setContentSize(box.size);
        parent->addChild(n, z);
        auto* l = TouchListener::create();
        l->setSwallowTouches(swallow);
        // The callbacks copy this string, so they do not depend on the caller's name buffer. They
        // also hold n as a raw pointer, which works because the listener is removed along with its
        // node.
        std::string s = name;
        l->onTouchBegan = [this, s, n](Touch* t, Event*) {
            // Touches arrive in world coordinates. Converting to node space lets one box at the
            // origin serve for any parent position.
            Vec2 p = n->convertToNodeSpace(t->getLocation());
            bool inside = Rect(Vec2::ZERO, n->getContentSize()).containsPoint(p);
            if (inside) log.push_back(s + ".began");
            // The return value is the claim: on false, this listener gets no moved, ended or
            // cancelled for the touch.
            return inside;
        };
        l->onTouchMoved = [this, s](Touch*, Event*) { log.push_back(s + ".moved"); };
        l->onTouchEnded = [this, s](Touch*, Event*) { log.push_back(s + ".ended"); };
        l->onTouchCancelled = [this, s](Touch*, Event*) { log.push_back(s + ".cancelled"); };
        dispatcher()->addEventListener(l, n);
        return n;
    }
    void tap(Vec2 p) {
        dispatcher()->dispatchTouch(TouchPhase::BEGAN, p);
        dispatcher()->dispatchTouch(TouchPhase::ENDED, p);
    }
    Log log;
};

TEST_F(InputTest, FrontmostSwallowingListenerTakesTheTouch) {
    struct Case {
        const char* what;
        bool frontSwallows;
        Log expected;
    } cases[] = {
        {"swallowing front", true, {"front.began", "front.ended"}},
        {"passing front", false, {"front.began", "back.began", "front.ended", "back.ended"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        // A holder for each case, so that removing it takes both nodes and their listeners away
        // before the next case.
        Node* holder = Node::create();
        scene->addChild(holder);
        touchable(holder, "back", 0, true);
        touchable(holder, "front", 1, c.frontSwallows);
        tap({50, 50});
        EXPECT_EQ(log, c.expected);
        holder->removeFromParent();
    }
}

TEST_F(InputTest, WheelScrollsGoFrontToBackUntilOneStopsThem) {
    struct Case {
        const char* what;
        bool frontStops;
        float amount;
        Log expected;
    } cases[] = {
        {"front passes it on", false, 1.5f, {"front 1.5 at 40,60", "back 1.5 at 40,60"}},
        {"front keeps it", true, -1.0f, {"front -1 at 40,60"}},
        {"no amount reaches nobody", false, 0.0f, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        Node* holder = Node::create();
        scene->addChild(holder);
        // The nodes have no size, yet both hear the scroll: the dispatcher passes the position on
        // and leaves any hit test to the handler.
        for (int z : {0, 1}) {
            Node* n = Node::create();
            holder->addChild(n, z);
            auto* l = ScrollListener::create();
            std::string name = z ? "front" : "back";
            bool stops = z && c.frontStops;
            l->onScroll = [this, name, stops](Vec2 at, float amount, Event* e) {
                char line[64];
                std::snprintf(line, sizeof line, "%s %g at %g,%g", name.c_str(), amount, at.x,
                              at.y);
                log.push_back(line);
                if (stops) e->stopPropagation();
            };
            dispatcher()->addEventListener(l, n);
        }
        // The result is true only when a handler stopped the event. An amount of zero is delivered
        // to nobody, so nothing can stop it.
        EXPECT_EQ(dispatcher()->dispatchScroll({40, 60}, c.amount), c.frontStops && c.amount != 0);
        EXPECT_EQ(log, c.expected);
        holder->removeFromParent();
    }
}

// No listener swallows, so one tap reveals the whole order. Z only ranks siblings: aUnder at -1
// lies behind its parent a but still in front of c, because c lies behind a's whole subtree.
TEST_F(InputTest, OrderFollowsZThenTreeOrderAndChildrenBeforeParents) {
    Node* a = touchable(scene, "a", 0, false, {0, 0, 200, 200});
    touchable(a, "aChild", 0, false);
    touchable(a, "aUnder", -1, false);
    touchable(scene, "b", 0, false);   // same z as a, added later: in front
    touchable(scene, "c", -3, false);  // behind everything
    tap({50, 50});
    // The tap also logs the ended lines, which are left out of the comparison.
    Log began;
    for (auto& s : log)
        if (s.ends_with(".began")) began.push_back(s);
    EXPECT_EQ(began, (Log{"b.began", "aChild.began", "a.began", "aUnder.began", "c.began"}));
}

TEST_F(InputTest, OrderIsTheReverseOfTheDrawingWalkOnAnyTree) {
    // Random trees (z orders from -2 to 2, some nodes with two listeners,
    // some subtrees detached) against the drawing walk itself.
    unsigned state = 7;
    auto draw = [&state](unsigned n) {
        state = state * 1103515245u + 12345u;
        // The low bits of such a generator repeat after short cycles, so the result is taken from
        // the upper half.
        return (state >> 16) % n;
    };
    for (int round = 0; round < 40; ++round) {
        Node* root = Node::create();
        scene->addChild(root);
        Node* loose = Node::create();  // a tree outside the scene
        // No parent holds this tree, so the case keeps its own reference until the release at the
        // end of the round.
        loose->retain();
        std::vector<Node*> nodes{root, loose};
        std::vector<std::pair<Node*, int>> listeners;
        for (int i = 0; i < 30; ++i) {
            Node* n = Node::create();
            // Any earlier node can be the parent, from either tree, so there are no cycles and
            // some nodes end up outside the scene. draw(5) - 2 gives z from -2 to 2.
            nodes[draw(static_cast<unsigned>(nodes.size()))]->addChild(
                n, static_cast<int>(draw(5)) - 2);
            nodes.push_back(n);
            for (int k = 0, count = static_cast<int>(draw(3)); k < count; ++k) {
                auto* l = TouchListener::create();
                // The id is the listener's index in the order of registration.
                const int id = static_cast<int>(listeners.size());
                l->onTouchBegan = [this, id](Touch*, Event*) {
                    log.push_back(std::to_string(id));
                    // Nobody claims the touch, so it reaches each listener in the scene and no
                    // ended lines mix with the ids.
                    return false;
                };
                dispatcher()->addEventListener(l, n);
                listeners.emplace_back(n, id);
            }
        }
        Log expected;
        std::vector<Node*> drawn;
        scene->visitInDrawOrder([&drawn](Node* n) { drawn.push_back(n); });
        // Nodes are taken in reverse drawing order, but two listeners on one node keep their order
        // of registration. The loose tree is not drawn, so its ids must not appear.
        for (auto n = drawn.rbegin(); n != drawn.rend(); ++n)
            for (const auto& [node, id] : listeners)
                if (node == *n) expected.push_back(std::to_string(id));
        log.clear();
        tap({50, 50});
        EXPECT_EQ(log, expected) << "round " << round;
        root->removeFromParent();
        loose->release();
    }
}

TEST_F(InputTest, OnlyClaimersHearMovesAndEnds) {
    touchable(scene, "left", 0, false, {0, 0, 100, 100});
    touchable(scene, "right", 0, false, {200, 0, 100, 100});
    dispatcher()->dispatchTouch(TouchPhase::BEGAN, {50, 50});
    // This point lies in right's box, but right did not claim the touch when it began, so only
    // left hears the move.
    dispatcher()->dispatchTouch(TouchPhase::MOVED, {250, 50});
    dispatcher()->dispatchTouch(TouchPhase::ENDED, {250, 50});
    EXPECT_EQ(log, (Log{"left.began", "left.moved", "left.ended"}));
    EXPECT_FALSE(dispatcher()->isTouchDown());
}

TEST_F(InputTest, MovesWithoutATouchDownAreIgnoredAndANewTouchCancelsTheOld) {
    touchable(scene, "n", 0, true);
    EXPECT_FALSE(dispatcher()->dispatchTouch(TouchPhase::MOVED, {50, 50}));
    dispatcher()->dispatchTouch(TouchPhase::BEGAN, {50, 50});
    // There was no ENDED in between, so the first claim must be cancelled before the new touch is
    // offered.
    dispatcher()->dispatchTouch(TouchPhase::BEGAN, {60, 60});
    EXPECT_EQ(log, (Log{"n.began", "n.cancelled", "n.began"}));
}

TEST_F(InputTest, TouchLocationsAreWorldCoordinates) {
    Node* moved = Node::create();
    moved->setPosition(300, 400);
    scene->addChild(moved);
    touchable(moved, "inner", 0, true);  // covers world (300..400, 400..500)
    // This point would hit the box if locations were read relative to the parent.
    tap({50, 50});
    EXPECT_TRUE(log.empty());
    tap({350, 450});
    EXPECT_EQ(log, (Log{"inner.began", "inner.ended"}));
}

TEST_F(InputTest, PausingASubtreeDeafensItAndTheRestStillHears) {
    Node* screen = Node::create();
    scene->addChild(screen);
    touchable(screen, "below", 0, true);
    touchable(scene, "other", -1, true);
    // The listener sits on a child of screen, so the pause has to include the subtree, which is
    // what true asks for.
    dispatcher()->pauseEventListenersForTarget(screen, true);
    tap({50, 50});
    EXPECT_EQ(log, (Log{"other.began", "other.ended"}));
    log.clear();
    dispatcher()->resumeEventListenersForTarget(screen, true);
    // below swallows the touch again, so other, which lies behind it, logs nothing.
    tap({50, 50});
    EXPECT_EQ(log, (Log{"below.began", "below.ended"}));
}

TEST_F(InputTest, NestedPausesNeedAsManyResumes) {
    Node* screen = Node::create();
    scene->addChild(screen);
    touchable(screen, "below", 0, true);
    // An unmatched resume must not be counted. If it were, the next pause would only cancel it out
    // and the screen would keep hearing.
    dispatcher()->resumeEventListenersForTarget(screen, true);  // not paused: no effect
    dispatcher()->pauseEventListenersForTarget(screen, true);   // first popup
    // Added after the first pause, so its count starts at 0 while below stands at 1. The second
    // pause makes them 1 and 2, and the resume brings them back to 0 and 1: popup hears, below
    // does not.
    Node* popup = touchable(screen, "popup", 5, true, {200, 0, 100, 100});
    dispatcher()->pauseEventListenersForTarget(screen, true);   // second popup pauses the first too
    dispatcher()->resumeEventListenersForTarget(screen, true);  // second popup closes
    tap({50, 50});
    tap({250, 50});
    EXPECT_EQ(log, (Log{"popup.began", "popup.ended"}))
        << "the screen stays deaf under the first popup";
    popup->removeFromParent();
    dispatcher()->resumeEventListenersForTarget(screen, true);
    log.clear();
    tap({50, 50});
    EXPECT_EQ(log, (Log{"below.began", "below.ended"}));
}

TEST_F(InputTest, AClaimerDeafenedMidTouchHearsItCancelledOnce) {
    Node* board = touchable(scene, "board", 0, true);
    dispatcher()->dispatchTouch(TouchPhase::BEGAN, {50, 50});
    dispatcher()->dispatchTouch(TouchPhase::MOVED, {55, 50});
    // The listener still holds the touch here. It gets one cancelled to end its drag, and the
    // later moves and the end are not delivered to it.
    dispatcher()->pauseEventListenersForTarget(board, true);  // a popup opens mid-drag
    dispatcher()->dispatchTouch(TouchPhase::MOVED, {60, 50});
    dispatcher()->dispatchTouch(TouchPhase::MOVED, {65, 50});
    dispatcher()->dispatchTouch(TouchPhase::ENDED, {65, 50});
    EXPECT_EQ(log, (Log{"board.began", "board.moved", "board.cancelled"}));
}

TEST_F(InputTest, PausedOrDetachedNodesDoNotHear) {
    Node* n = touchable(scene, "n", 0, true);
    n->pause();
    tap({50, 50});
    n->resume();
    // Without this reference the removal could destroy the node, and the second tap would not test
    // a live node outside the scene.
    n->retain();
    n->removeFromParent();
    tap({50, 50});
    EXPECT_TRUE(log.empty());
    n->release();
}

TEST_F(InputTest, ListenersDieWithTheirNode) {
    Node* n = touchable(scene, "n", 0, true);
    EXPECT_EQ(dispatcher()->getListenerCount(), 1u);
    frames(1);  // only the parent holds it now
    n->removeFromParent();
    EXPECT_EQ(dispatcher()->getListenerCount(), 0u);
}

TEST_F(InputTest, AHandlerMayRemoveItsNodeWhileTheTouchIsDelivered) {
    Node* n = Node::create();
    scene->addChild(n);
    auto* l = TouchListener::create();
    l->onTouchBegan = [](Touch*, Event*) { return true; };
    // Removing the node takes away the listener whose handler is running. The dispatcher has to
    // survive that and still deliver the end to under.
    l->onTouchEnded = [n](Touch*, Event*) { n->removeFromParent(); };
    dispatcher()->addEventListener(l, n);
    touchable(scene, "under", -1, false);
    // Lets the pool drop its reference, so the handler's removeFromParent() really releases the
    // node's last owner.
    frames(1);
    tap({50, 50});
    EXPECT_EQ(dispatcher()->getListenerCount(), 1u);
    tap({50, 50});
    EXPECT_EQ(log, (Log{"under.began", "under.ended", "under.began", "under.ended"}));
}

TEST_F(InputTest, DisabledDispatcherCancelsTheTouchHeldAndIgnoresNewOnes) {
    touchable(scene, "n", 0, true);
    dispatcher()->dispatchTouch(TouchPhase::BEGAN, {50, 50});
    // The held touch is cancelled, so its claimer is not left waiting for an end. The two
    // dispatches after it add nothing to the log.
    dispatcher()->setEnabled(false);
    dispatcher()->dispatchTouch(TouchPhase::MOVED, {51, 50});
    dispatcher()->dispatchTouch(TouchPhase::BEGAN, {50, 50});
    EXPECT_EQ(log, (Log{"n.began", "n.cancelled"}));
}

TEST_F(InputTest, KeysGoFrontToBackUntilAHandlerStopsThem) {
    Log keys;
    auto addKeys = [&](const char* name, int z, bool stop) {
        Node* n = Node::create();
        scene->addChild(n, z);
        auto* l = KeyListener::create();
        std::string s = name;
        l->onKeyReleased = [&keys, s, stop](KeyCode k, Event* e) {
            keys.push_back(s + (isBackKey(k) ? ".back" : ".key" + std::to_string(keyDigit(k))));
            if (stop) e->stopPropagation();
        };
        director->getEventDispatcher()->addEventListener(l, n);
        return n;
    };
    addKeys("menu", 0, false);
    addKeys("popup", 5, true);
    // false means a release. The popup handler stops the event, so menu hears nothing and the call
    // returns true.
    EXPECT_TRUE(dispatcher()->dispatchKey(KeyCode::KEY_ESCAPE, false));
    EXPECT_FALSE(dispatcher()->dispatchKey(KeyCode::KEY_BACKSPACE, true))
        << "presses go to onKeyPressed";
    EXPECT_EQ(keys, (Log{"popup.back"}));
    EXPECT_EQ(keyDigit(KeyCode::KEY_7), 7);
    EXPECT_EQ(keyDigit(KeyCode::KEY_A), -1);
    EXPECT_TRUE(isBackKey(KeyCode::KEY_BACK));
}

TEST_F(InputTest, BindingTwiceOrToNullIsRefused) {
    LogCapture capture;
    auto* l = TouchListener::create();
    Node* n = Node::create();
    scene->addChild(n);
    dispatcher()->addEventListener(l, n);
    dispatcher()->addEventListener(l, n);
    dispatcher()->addEventListener(nullptr, n);
    dispatcher()->addEventListener(TouchListener::create(), nullptr);
    // Only the first binding counts: the repeated one and both with a null argument leave the
    // number unchanged.
    EXPECT_EQ(dispatcher()->getListenerCount(), 1u);
}

}  // namespace
