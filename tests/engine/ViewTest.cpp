/*
 * Counts and orders the calls a View makes to its size listeners as the frame and design sizes
 * change. Each listener is keyed by the address of a local variable, and its lambda writes to
 * locals of the test, which the later checks read.
 */
#include "engine/View.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Log.h"

namespace {

using engine::Size;
using engine::View;

TEST(ViewSizeListeners, AreToldOfEveryChangeOfFrameOrDesignSizeAndOfNothingElse) {
    View view;
    int told = 0;
    Size seen;
    view.addSizeListener(&told, [&] {
        ++told;
        seen = view.getFrameSize();
    });
    view.setFrameSize({800, 900});
    EXPECT_EQ(told, 1);
    EXPECT_EQ(seen.width, 800.0f) << "told after the change";
    view.setFrameSize({800, 900});
    EXPECT_EQ(told, 1) << "the same size again";
    {
        engine::LogCapture refused;
        view.setFrameSize({0, 900});
        EXPECT_TRUE(refused.contains("refused")) << refused.text();
    }
    EXPECT_EQ(told, 1) << "a refused size";
    // This passes only because a new View already starts with a 720 x 1280 EXACT_FIT design.
    view.setDesignResolutionSize(720, 1280, engine::ResolutionPolicy::EXACT_FIT);
    EXPECT_EQ(told, 1) << "the design it already had";
    view.setDesignResolutionSize(640, 960, engine::ResolutionPolicy::EXACT_FIT);
    EXPECT_EQ(told, 2);

    view.addSizeListener(&told, [&] { told += 10; });
    view.setFrameSize({1280, 720});
    // 2 + 10 = 12; had the first listener stayed beside the new one, the count would be 13.
    EXPECT_EQ(told, 12) << "adding again for an owner replaces its listener";
    view.removeSizeListener(&told);
    EXPECT_FALSE(view.hasSizeListener(&told));
    view.setFrameSize({720, 1280});
    EXPECT_EQ(told, 12);
}

TEST(ViewSizeListeners, MayComeAndGoWhileTheyAreTold) {
    View view;
    std::vector<std::string> order;
    int a = 0, b = 0, c = 0;
    view.addSizeListener(&a, [&] {
        order.push_back("a");
        view.removeSizeListener(&b);  // a later one goes: not told
        view.addSizeListener(&c, [&] { order.push_back("c"); });
    });
    view.addSizeListener(&b, [&] { order.push_back("b"); });
    view.setFrameSize({800, 900});
    EXPECT_EQ(order, (std::vector<std::string>{"a"})) << "the new one waits for the next change";
    order.clear();
    // Listener a runs again, removing the absent b and replacing c during the pass, yet c is still
    // told exactly once.
    view.setFrameSize({900, 800});
    EXPECT_EQ(order, (std::vector<std::string>{"a", "c"}));
}

}  // namespace
