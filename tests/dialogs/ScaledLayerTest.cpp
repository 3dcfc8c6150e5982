/*
 * Checks the arithmetic that keeps nodes in proportion when a 720 x 1280 design is stretched
 * separately in x and y to fill a window. Setting the view's frame size drives everything:
 * ScaledLayer's static stretch values follow it, holders made by addChildLayout are laid out anew,
 * and nodes given to adjustNodeScale or pinNodeToEdge are corrected again. Since those values are
 * static, tests that want a screen treated as the first one call resetValues before setting the
 * frame. Expected numbers are in design units, before the view's stretch.
 */
#include "dialogs/ScaledLayer.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DialogsFixture.h"
#include "engine/Node.h"

namespace {

using engine::Size;
using engine::Vec2;
using namespace pro;

// The design size itself: both stretches are 1, so fit and fill change nothing.
constexpr Size k9x16{720, 1280};
constexpr Size k3x4{960, 1280};   // x stretched by 4/3, y by 1: r = 0.75
constexpr Size k9x21{720, 1680};  // x by 1, y by 1.3125: r = 1.3125

// The arguments of one addChildLayout call, with the position in design units. The anchors name
// the edges from which the distance is measured when an axis is corrected.
struct Layout {
    const char* label;
    ScaleMode mode;
    Vec2 pos;
    VerticalAnchor v;
    HorizontalAnchor h;
};

// The order matters: expectedAt lists its results in the same order, and nodes and holders are
// matched to these rows by index.
const Layout kLayouts[] = {
    {"fit top right", SCALE_FIT, {600, 500}, V_ANCHOR_TOP, H_ANCHOR_RIGHT},
    {"fit bottom left", SCALE_FIT, {120, 100}, V_ANCHOR_BOTTOM, H_ANCHOR_LEFT},
    {"fill top right", SCALE_FILL, {360, 1180}, V_ANCHOR_TOP, H_ANCHOR_RIGHT},
    {"fill bottom left", SCALE_FILL, {120, 100}, V_ANCHOR_BOTTOM, H_ANCHOR_LEFT},
    {"none", SCALE_NONE, {200, 300}, V_ANCHOR_TOP, H_ANCHOR_RIGHT},
};

struct Placed {
    Vec2 scale;
    Vec2 position;
};

// Holder scale and position of each layout above, per screen. Fit squeezes
// the direction that stretched more and keeps the anchored distance in the
// other; fill does the opposite.
std::vector<Placed> expectedAt(Size frame) {
    if (frame == k3x4) {
        // Fit shrinks x by 0.75. The right-anchored holder is 720 - 600 = 120 from its edge, which
        // becomes 90, so x = 630; the left-anchored one goes from 120 to 90. Fill enlarges y by
        // 4/3 instead, so a distance of 100 from the top or bottom becomes 133.3.
        return {{{0.75f, 1}, {630, 500}},
                {{0.75f, 1}, {90, 100}},
                {{1, 4.0f / 3.0f}, {360, 1280 - 100 * 4.0f / 3.0f}},
                {{1, 4.0f / 3.0f}, {120, 100 * 4.0f / 3.0f}},
                {{1, 1}, {200, 300}}};
    }
    if (frame == k9x21) {
        // Fit shrinks y: the top distance 1280 - 500 = 780 becomes 780 / 1.3125 = 594.3, which
        // leaves 685.7, the same as 900 / 1.3125. Fill enlarges x: the right distance 360 becomes
        // 472.5, so x = 247.5, and the left distance 120 becomes 157.5.
        return {{{1, 1 / 1.3125f}, {600, 900 / 1.3125f}},
                {{1, 1 / 1.3125f}, {120, 100 / 1.3125f}},
                {{1.3125f, 1}, {247.5f, 1180}},
                {{1.3125f, 1}, {157.5f, 100}},
                {{1, 1}, {200, 300}}};
    }
    // Right only where both stretches are equal, as at 9:16. A screen of another shape needs its
    // own branch above.
    std::vector<Placed> plain;
    for (const Layout& l : kLayouts)
        plain.push_back({{1, 1}, l.pos});
    return plain;
}

std::string name(Size frame) {
    return std::to_string(static_cast<int>(frame.width)) + "x" +
           std::to_string(static_cast<int>(frame.height));
}

class ScaledLayerTest : public dialogstest::DialogTest {
protected:
    void setFrame(Size frame) { director->getView().setFrameSize(frame); }

    // Puts one node per layout on a new layer and remembers the nodes and their holders. The
    // vectors are emptied first, so the checks see only the latest layer.
    ScaledLayer* layerWithEveryLayout() {
        ScaledLayer* layer = ScaledLayer::create();
        scene->addChild(layer);
        nodes.clear();
        holders.clear();
        for (const Layout& l : kLayouts) {
            engine::Node* node = engine::Node::create();
            // A position other than the origin, so a test can see that addChildLayout moves the
            // node to (0, 0) within its holder.
            node->setPosition(50, 50);
            holders.push_back(layer->addChildLayout(node, l.mode, l.pos, l.v, l.h, 3));
            nodes.push_back(node);
        }
        return layer;
    }

    void expectPlacedFor(Size frame) {
        std::vector<Placed> want = expectedAt(frame);
        for (size_t i = 0; i < holders.size(); ++i) {
            std::string label = name(frame) + " " + kLayouts[i].label;
            EXPECT_FLOAT_EQ(holders[i]->getScaleX(), want[i].scale.x) << label;
            EXPECT_FLOAT_EQ(holders[i]->getScaleY(), want[i].scale.y) << label;
            EXPECT_NEAR(holders[i]->getPositionX(), want[i].position.x, 1e-3f) << label;
            EXPECT_NEAR(holders[i]->getPositionY(), want[i].position.y, 1e-3f) << label;
            // What keeping proportions means: the same scale on screen both ways.
            if (kLayouts[i].mode == SCALE_NONE) continue;
            // At 3:4, fit gives 0.75 x 4/3 = 1 across and 1 x 1 up, while fill gives 4/3 both
            // ways. SCALE_NONE is left out above because it keeps the uneven stretch.
            EXPECT_FLOAT_EQ(holders[i]->getScaleX() * ScaledLayer::_scaleX,
                            holders[i]->getScaleY() * ScaledLayer::_scaleY)
                << label;
        }
    }

    std::vector<engine::Node*> nodes;
    std::vector<engine::Node*> holders;
};

TEST_F(ScaledLayerTest, TheValuesComeFromTheViewOnFirstUse) {
    EXPECT_EQ(ScaledLayer::_rateYX, 0.0f);
    // The rate is still zero at this point, and the frame is set before create so that the layer
    // finds the 3:4 view.
    setFrame(k3x4);
    ScaledLayer::create();
    EXPECT_EQ(ScaledLayer::_screenSize, k3x4);
    EXPECT_EQ(ScaledLayer::_designSize, (Size{720, 1280}));
    EXPECT_FLOAT_EQ(ScaledLayer::_scaleX, 4.0f / 3.0f);
    EXPECT_FLOAT_EQ(ScaledLayer::_scaleY, 1.0f);
    EXPECT_FLOAT_EQ(ScaledLayer::_rateYX, 0.75f);
}

TEST_F(ScaledLayerTest, HoldersTakeTheScaleAndAnchoredPlaceOfTheirScreen) {
    for (Size frame : {k9x16, k3x4, k9x21}) {
        // Makes each screen a first use instead of a resize from the one before; resizes have
        // their own test below.
        ScaledLayer::resetValues();
        setFrame(frame);
        ScaledLayer* layer = layerWithEveryLayout();
        expectPlacedFor(frame);
        for (size_t i = 0; i < nodes.size(); ++i) {
            EXPECT_EQ(nodes[i]->getParent(), holders[i]) << kLayouts[i].label;
            EXPECT_EQ(nodes[i]->getPosition(), Vec2(0, 0)) << kLayouts[i].label;
            EXPECT_EQ(holders[i]->getParent(), layer) << kLayouts[i].label;
            EXPECT_EQ(holders[i]->getLocalZOrder(), 3) << kLayouts[i].label;
        }
        layer->removeFromParent();
    }
    ScaledLayer* layer = ScaledLayer::create();
    // A null node gives no holder, and the count below shows that no empty one is left on the
    // layer.
    EXPECT_EQ(layer->addChildLayout(nullptr, SCALE_FIT, {1, 1}, V_ANCHOR_NONE, H_ANCHOR_NONE, 0),
              nullptr);
    EXPECT_EQ(layer->getChildrenCount(), 0u);
}

// A desktop window changes shape: the layout follows from the design
// positions every time, so going back and forth never compounds.
TEST_F(ScaledLayerTest, AResizeLaysTheHoldersOutAgainForTheNewShape) {
    setFrame(k3x4);
    layerWithEveryLayout();
    // With the 3:4 start, this list goes through all six changes from one of the three shapes to
    // another, so a correction left over from any previous shape would show.
    for (Size frame : {k9x21, k9x16, k3x4, k9x21, k3x4, k9x16, k9x21}) {
        setFrame(frame);
        // The rate is the y stretch over the x stretch, for example (1680 / 1280) / (720 / 720) =
        // 1.3125.
        EXPECT_FLOAT_EQ(ScaledLayer::_rateYX, frame.height / 1280 / (frame.width / 720));
        expectPlacedFor(frame);
    }
}

// The board's case, end to end through the view: a cell of the board is as
// wide as it is high on screen in every shape the desktop window takes, and
// as large as the narrower stretch allows.
TEST_F(ScaledLayerTest, ABoardCellStaysSquareOnScreenAsTheWindowChangesShape) {
    setFrame({387, 774});  // the desktop's first window
    ScaledLayer* layer = ScaledLayer::create();
    scene->addChild(layer);
    engine::Node* board = engine::Node::create();
    board->setContentSize({76, 76});
    layer->addChildLayout(board, SCALE_FIT, {360, 635}, V_ANCHOR_NONE, H_ANCHOR_NONE, 1);
    const Size windows[] = {{387, 774}, {800, 900}, {1280, 720}, {1920, 1080}, k3x4, k9x21};
    for (Size window : windows) {
        setFrame(window);
        const engine::View& view = director->getView();
        // Opposite corners of the cell are taken through the holder's scale and then the view's
        // stretch, so the difference between them is the size in window pixels.
        Vec2 low = view.designToFrame(board->convertToWorldSpace({0, 0}));
        Vec2 high = view.designToFrame(board->convertToWorldSpace({76, 76}));
        // At 1280 x 720 the stretches are 1.78 and 0.5625; the smaller one gives a side of 42.75
        // pixels.
        float side = 76 * std::min(window.width / 720, window.height / 1280);
        EXPECT_NEAR(high.x - low.x, side, 1e-3f) << name(window);
        EXPECT_NEAR(low.y - high.y, side, 1e-3f) << name(window) << " (frame y runs down)";
        Vec2 centre = view.designToFrame(board->getParent()->convertToWorldSpace({0, 0}));
        // x = 360 is the middle of the 720 design, so without a horizontal anchor the holder must
        // stay in the middle of any window.
        EXPECT_NEAR(centre.x, window.width / 2, 1e-3f) << name(window);
    }
}

TEST_F(ScaledLayerTest, AdjustNodeScaleCorrectsOneAxisOfTheNodeItself) {
    struct Case {
        Size frame;
        ScaleMode mode;
        Vec2 want;  // for a node at (0.5, 0.4)
    };
    // At 3:4, fit turns x into 0.5 x 0.75 = 0.375 and fill turns y into 0.4 / 0.75. At 9:21, fit
    // divides y by 1.3125 and fill multiplies x by it, giving 0.65625. SCALE_NONE and a value
    // outside the listed modes leave the node as it was.
    const Case cases[] = {
        {k9x16, SCALE_FIT, {0.5f, 0.4f}},
        {k9x16, SCALE_FILL, {0.5f, 0.4f}},
        {k3x4, SCALE_FIT, {0.375f, 0.4f}},
        {k3x4, SCALE_FILL, {0.5f, 0.4f / 0.75f}},
        {k9x21, SCALE_FIT, {0.5f, 0.4f / 1.3125f}},
        {k9x21, SCALE_FILL, {0.65625f, 0.4f}},
        {k3x4, SCALE_NONE, {0.5f, 0.4f}},
        {k9x21, static_cast<ScaleMode>(7), {0.5f, 0.4f}},
    };
    for (const Case& c : cases) {
        ScaledLayer::resetValues();
        setFrame(c.frame);
        engine::Node* node = engine::Node::create();
        node->setScale(0.5f, 0.4f);
        ScaledLayer::adjustNodeScale(node, c.mode);
        std::string label = name(c.frame) + " mode " + std::to_string(c.mode);
        EXPECT_FLOAT_EQ(node->getScaleX(), c.want.x) << label;
        EXPECT_FLOAT_EQ(node->getScaleY(), c.want.y) << label;
    }
    // Nothing to compare: a null node just has to be accepted.
    ScaledLayer::adjustNodeScale(nullptr, SCALE_FIT);
}

TEST_F(ScaledLayerTest, ACorrectedNodeIsCorrectedAgainFromItsOwnScale) {
    setFrame(k3x4);
    engine::Node* node = engine::Node::create();
    scene->addChild(node);
    node->setScale(0.5f, 0.4f);
    ScaledLayer::adjustNodeScale(node, SCALE_FIT);
    // Correcting the corrected scale again would give 0.375 x 0.75 = 0.28125, so the node's own
    // 0.5 has to be remembered.
    ScaledLayer::adjustNodeScale(node, SCALE_FIT);
    EXPECT_FLOAT_EQ(node->getScaleX(), 0.375f) << "a second call does not compound";
    struct Step {
        Size frame;
        Vec2 want;
    };
    const Step steps[] = {
        {k9x21, {0.5f, 0.4f / 1.3125f}},
        {k9x16, {0.5f, 0.4f}},
        {k3x4, {0.375f, 0.4f}},
        {k9x21, {0.5f, 0.4f / 1.3125f}},
    };
    for (const Step& s : steps) {
        setFrame(s.frame);
        EXPECT_FLOAT_EQ(node->getScaleX(), s.want.x) << name(s.frame);
        EXPECT_FLOAT_EQ(node->getScaleY(), s.want.y) << name(s.frame);
    }
    // The game sets a new scale: that one is taken as corrected for the
    // present shape and followed from there.
    node->setScale(1.0f, 1.0f / 1.3125f);
    // The new y scale taken back from 9:21 is 1 / 1.3125 x 1.3125 = 1. Going by the earlier scale
    // would bring back 0.5 and 0.4.
    setFrame(k9x16);
    EXPECT_FLOAT_EQ(node->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 1.0f);
}

TEST_F(ScaledLayerTest, ANodeAdjustedOnANineBySixteenWindowFollowsALaterShape) {
    engine::Node* node = engine::Node::create();
    scene->addChild(node);
    // With a rate of 1 the correction changes nothing visible, but the node must still be
    // remembered for the resize that follows.
    ScaledLayer::adjustNodeScale(node, SCALE_FIT);
    EXPECT_EQ(node->getScaleX(), 1.0f);
    setFrame(k3x4);
    EXPECT_FLOAT_EQ(node->getScaleX(), 0.75f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 1.0f);
}

TEST_F(ScaledLayerTest, APinnedNodeStandsWhereAHolderAnchoredToItsEdgeWould) {
    // A header and a footer pinned in place; a holder with the same anchor
    // beside each says where they belong on every shape, as the window
    // goes tall, back to 9:16, wide (where only x is squeezed and nothing
    // moves) and tall again.
    struct Pinned {
        const char* label;
        VerticalAnchor v;
        Vec2 pos;
    };
    const Pinned pins[] = {
        {"header", V_ANCHOR_TOP, {360, 1141}},
        {"footer", V_ANCHOR_BOTTOM, {360, 126}},
        {"unanchored", V_ANCHOR_NONE, {360, 640}},
    };
    setFrame(k9x21);
    ScaledLayer* layer = ScaledLayer::create();
    scene->addChild(layer);
    std::vector<engine::Node*> pinned, held;
    for (const Pinned& p : pins) {
        engine::Node* node = engine::Node::create();
        node->setPosition(p.pos);
        node->setScale(0.5f, 0.4f);
        layer->addChild(node);
        // The call takes no position, so the node's own position and scale, set just above in
        // design units, are what it works from, even though the window is already 9:21.
        ScaledLayer::pinNodeToEdge(node, SCALE_FIT, p.v);
        pinned.push_back(node);
        held.push_back(
            layer->addChildLayout(engine::Node::create(), SCALE_FIT, p.pos, p.v, H_ANCHOR_NONE, 0));
    }
    // The first size is the one already set, so the places given by the pin call itself are
    // checked before the shape changes.
    for (Size frame : {k9x21, k9x16, k3x4, k9x21}) {
        setFrame(frame);
        for (size_t i = 0; i < pinned.size(); ++i) {
            std::string label = name(frame) + " " + pins[i].label;
            // A pin has only a vertical anchor, so x keeps its design value on every shape.
            EXPECT_NEAR(pinned[i]->getPositionX(), pins[i].pos.x, 1e-3f) << label;
            EXPECT_NEAR(pinned[i]->getPositionY(), held[i]->getPositionY(), 1e-3f) << label;
            EXPECT_FLOAT_EQ(pinned[i]->getScaleX(), 0.5f * held[i]->getScaleX()) << label;
            EXPECT_FLOAT_EQ(pinned[i]->getScaleY(), 0.4f * held[i]->getScaleY()) << label;
        }
    }
    // On the tall screen the header's top keeps its design distance from
    // the screen's top in on-screen pixels: (1280 - 1141) x s, s = 1.
    EXPECT_NEAR((1280 - pinned[0]->getPositionY()) * ScaledLayer::_scaleY, 139.0f, 1e-2f);
    // The footer stands at 126 / 1.3125 = 96 design units, which the 1.3125 stretch brings back to
    // 126 pixels.
    EXPECT_NEAR(pinned[1]->getPositionY() * ScaledLayer::_scaleY, 126.0f, 1e-2f);
}

TEST_F(ScaledLayerTest, NodesThatDiedAreForgottenWithoutHarm) {
    setFrame(k3x4);
    ScaledLayer* layer = layerWithEveryLayout();
    engine::Node* corrected = engine::Node::create();
    scene->addChild(corrected);
    ScaledLayer::adjustNodeScale(corrected, SCALE_FIT);
    layer->removeAllChildren();
    corrected->removeFromParent();
    // Removed nodes can live on until the autorelease pool lets go of them. Clearing it here makes
    // sure they are destroyed before the resize, which is the case under test.
    engine::AutoreleasePool::getInstance()->clear();
    setFrame(k9x21);  // must not touch any of them
    layer->removeFromParent();
    engine::AutoreleasePool::getInstance()->clear();
    setFrame(k9x16);  // nor the layer
    // The static values go on following the window when no layer is left.
    EXPECT_FLOAT_EQ(ScaledLayer::_rateYX, 1.0f);
}

}  // namespace
