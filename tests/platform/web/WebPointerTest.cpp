/*
 * Plays scripted mouse and touch events into a WebPointer and compares the touch reported after
 * each one with a list of expected texts. A case holds its steps and a pixel ratio; run() sends
 * them in order through a single WebPointer, so a finger or button held by one step decides what
 * later steps give. describe() flattens each answer into a short string, with "-" for an event
 * that brought no touch.
 */
#include "platform/web/WebPointer.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using platform::web::PointerEvent;
using platform::web::PointerPhase;
using platform::web::WebPointer;

// One page event: a mouse press/move/release or a touch phase of one finger.
struct Step {
    enum Kind { MOUSE_DOWN, MOUSE_MOVE, MOUSE_UP, TOUCH } kind;
    PointerPhase phase = PointerPhase::BEGAN;  // touches only
    long finger = 0;
    int button = 0;
    float x = 0.0f;
    float y = 0.0f;
};

// Coordinates are cut to whole numbers, which loses nothing here because the cases use whole
// positions and ratios. The phase is the index into the names, so their order has to follow
// PointerPhase.
std::string describe(const std::optional<PointerEvent>& e) {
    if (!e) return "-";
    const char* names[] = {"began", "moved", "ended", "cancelled"};
    return std::string(names[static_cast<int>(e->phase)]) + "@" +
           std::to_string(static_cast<int>(e->x)) + "," + std::to_string(static_cast<int>(e->y));
}

// Every step adds one entry, "-" included, so results line up with steps by index. Positions go in
// as page units and the ratio scales them: 10,20 at 2.0 comes back as 20,40.
std::vector<std::string> run(const std::vector<Step>& steps, float ratio) {
    WebPointer pointer;
    std::vector<std::string> out;
    for (const Step& s : steps) {
        switch (s.kind) {
            case Step::MOUSE_DOWN:
                out.push_back(describe(pointer.mouseDown(s.button, s.x, s.y, ratio)));
                break;
            case Step::MOUSE_MOVE:
                out.push_back(describe(pointer.mouseMove(s.x, s.y, ratio)));
                break;
            case Step::MOUSE_UP:
                out.push_back(describe(pointer.mouseUp(s.button, s.x, s.y, ratio)));
                break;
            case Step::TOUCH:
                out.push_back(describe(pointer.touch(s.phase, s.finger, s.x, s.y, ratio)));
                break;
        }
    }
    return out;
}

Step touch(PointerPhase phase, long finger, float x, float y) {
    return {Step::TOUCH, phase, finger, 0, x, y};
}

struct Case {
    const char* name;
    float ratio;
    std::vector<Step> steps;
    std::vector<std::string> expected;
};

TEST(WebPointer, FoldsMouseAndFingersIntoOneTouch) {
    // Mouse steps name B merely to fill the phase slot of Step; run() does not pass it on for
    // them.
    const PointerPhase B = PointerPhase::BEGAN, M = PointerPhase::MOVED, E = PointerPhase::ENDED,
                       C = PointerPhase::CANCELLED;
    const std::vector<Case> cases = {
        {"a click is a touch in device pixels",
         2.0f,
         {{Step::MOUSE_DOWN, B, 0, 0, 10, 20},
          {Step::MOUSE_MOVE, B, 0, 0, 11, 21},
          {Step::MOUSE_UP, B, 0, 0, 12, 22}},
         {"began@20,40", "moved@22,42", "ended@24,44"}},
        {"moving the mouse with no button down is no touch",
         1.0f,
         {{Step::MOUSE_MOVE, B, 0, 0, 5, 5}},
         {"-"}},
        {"the right button is no touch",
         1.0f,
         {{Step::MOUSE_DOWN, B, 0, 2, 5, 5}, {Step::MOUSE_UP, B, 0, 2, 5, 5}},
         {"-", "-"}},
        {"a second finger is ignored until the first lifts",
         1.0f,
         {touch(B, 7, 1, 1), touch(B, 8, 50, 50), touch(M, 8, 60, 60), touch(M, 7, 2, 2),
          touch(E, 8, 60, 60), touch(E, 7, 3, 3), touch(B, 8, 70, 70)},
         {"began@1,1", "-", "-", "moved@2,2", "-", "ended@3,3", "began@70,70"}},
        {"a cancelled finger frees the touch",
         1.0f,
         {touch(B, 1, 4, 4), touch(C, 1, 4, 4), touch(B, 2, 9, 9)},
         {"began@4,4", "cancelled@4,4", "began@9,9"}},
        {"a mouse press while a finger is down is ignored",
         1.0f,
         {touch(B, 3, 1, 1), {Step::MOUSE_DOWN, B, 0, 0, 5, 5}, touch(E, 3, 1, 1)},
         {"began@1,1", "-", "ended@1,1"}},
        {"a missing pixel ratio counts as one", 0.0f, {touch(B, 1, 30, 40)}, {"began@30,40"}},
    };
    for (const Case& c : cases) {
        // run() makes a fresh WebPointer for each case, so a finger still down at the end of one,
        // as finger 8 is above, cannot block the next.
        EXPECT_EQ(run(c.steps, c.ratio), c.expected) << c.name;
    }
}

}  // namespace
