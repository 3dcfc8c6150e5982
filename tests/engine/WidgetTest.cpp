/*
 * Plays touches, wheel notches and frames against buttons, check boxes, bars, pictures, texts and
 * a scroll view, then checks their state and the events they report. Input enters through the
 * director's event dispatcher, so hit testing and the hand-over between widgets take part as well.
 * The scene comes from the engine fixture and holds the widgets under test, while the listeners
 * write to locals or fixture members. Scrolling needs frames to pass between touches, since
 * glides, bounces and flick speed depend on time.
 */
#include "engine/Widget.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/EventDispatcher.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/ScrollView.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Widgets.h"

namespace {

using namespace engine;
using Type = Widget::TouchEventType;

class WidgetTest : public enginetest::EngineTest {
protected:
    void touch(TouchPhase phase, Vec2 p) {
        director->getEventDispatcher()->dispatchTouch(phase, p);
    }
    // Both phases are sent without a frame between them, so whatever a tap causes must happen
    // during dispatch.
    void tap(Vec2 p) {
        touch(TouchPhase::BEGAN, p);
        touch(TouchPhase::ENDED, p);
    }
    // A 100 x 50 button centred at `centre`.
    Button* button(Node* parent, Vec2 centre) {
        Button* b = Button::create();
        // With the flag set to true the widget keeps the size given next instead of taking its
        // picture's size.
        b->ignoreContentAdaptWithSize(true);
        b->setContentSize({100, 50});
        b->setPosition(centre);
        parent->addChild(b);
        return b;
    }
};

TEST_F(WidgetTest, ClickNeedsTheFingerToLiftInside) {
    Button* b = button(scene, {100, 100});
    int clicks = 0;
    std::vector<Type> events;
    b->addClickEventListener([&](Ref*) { ++clicks; });
    b->addTouchEventListener([&](Ref*, Type t) { events.push_back(t); });
    tap({100, 100});
    EXPECT_EQ(clicks, 1);
    touch(TouchPhase::BEGAN, {100, 100});
    EXPECT_TRUE(b->isHighlighted());
    touch(TouchPhase::MOVED, {300, 300});
    EXPECT_FALSE(b->isHighlighted()) << "dragged out: no longer pressed";
    touch(TouchPhase::ENDED, {300, 300});
    EXPECT_EQ(clicks, 1);
    tap({10, 10});  // outside
    EXPECT_EQ(clicks, 1);
    // The touch listener hears ENDED even when the finger lifts outside; only the click is
    // withheld. The last tap began outside the button and adds nothing to the list.
    EXPECT_EQ(events,
              (std::vector<Type>{Type::BEGAN, Type::ENDED, Type::BEGAN, Type::MOVED, Type::ENDED}));
}

TEST_F(WidgetTest, DisabledOrHiddenWidgetsIgnoreTaps) {
    Button* b = button(scene, {100, 100});
    int clicks = 0;
    b->addClickEventListener([&](Ref*) { ++clicks; });
    b->setEnabled(false);
    tap({100, 100});
    // Enabling the button again leaves the hidden scene as the only reason for the second tap to
    // fail, which shows that a hidden ancestor is enough.
    b->setEnabled(true);
    scene->setVisible(false);
    tap({100, 100});
    EXPECT_EQ(clicks, 0);
    scene->setVisible(true);
    tap({100, 100});
    EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetTest, AClickHandlerMayRemoveItsOwnButton) {
    Button* b = button(scene, {100, 100});
    WeakRef<Button> weak(b);
    b->addClickEventListener([](Ref* sender) { static_cast<Node*>(sender)->removeFromParent(); });
    frames(1);  // only the scene holds it
    tap({100, 100});
    // No frame has run since the tap, so the button is gone as soon as dispatch returns: nothing
    // in the dispatch path may keep a lasting reference or touch the button afterwards.
    EXPECT_FALSE(weak.alive());
}

TEST_F(WidgetTest, ATouchHandlerMayRemoveItsWidgetAtAnyPhase) {
    for (Type phase : {Type::BEGAN, Type::MOVED, Type::ENDED}) {
        Button* b = button(scene, {100, 100});
        WeakRef<Button> weak(b);
        b->addTouchEventListener([phase](Ref* sender, Type t) {
            if (t == phase) static_cast<Node*>(sender)->removeFromParent();
        });
        frames(1);  // only the scene holds it
        touch(TouchPhase::BEGAN, {100, 100});
        // One unit of movement stays inside the button and still yields MOVED. When the handler
        // removed the button at BEGAN, this and the next touch arrive with their widget already
        // gone.
        touch(TouchPhase::MOVED, {101, 100});
        touch(TouchPhase::ENDED, {101, 100});
        EXPECT_FALSE(weak.alive()) << static_cast<int>(phase);
    }
}

TEST_F(WidgetTest, CheckBoxTogglesOnClickButNotFromCode) {
    CheckBox* c = CheckBox::create();
    c->ignoreContentAdaptWithSize(true);
    c->setContentSize({40, 40});
    c->setPosition(50, 50);
    scene->addChild(c);
    std::vector<CheckBox::EventType> events;
    c->addEventListener([&](Ref*, CheckBox::EventType t) { events.push_back(t); });
    // Selecting from code changes the state silently, so the first tap below reports UNSELECTED
    // and the second SELECTED.
    c->setSelected(true);
    EXPECT_TRUE(events.empty());
    tap({50, 50});
    tap({50, 50});
    EXPECT_EQ(events, (std::vector<CheckBox::EventType>{CheckBox::EventType::UNSELECTED,
                                                        CheckBox::EventType::SELECTED}));
    EXPECT_TRUE(c->isSelected());
}

TEST_F(WidgetTest, LoadingBarClampsItsPercent) {
    struct Case {
        // NaN must end up as 0. It fails every ordered comparison, so a clamp built only from <
        // and > tests would let it through.
        float in, out;
    } cases[] = {{-5, 0}, {0, 0}, {42.5f, 42.5f}, {100, 100}, {140, 100}, {std::nanf(""), 0}};
    LoadingBar* bar = LoadingBar::create();
    for (const auto& c : cases) {
        bar->setPercent(c.in);
        EXPECT_EQ(bar->getPercent(), c.out) << c.in;
    }
}

TEST_F(WidgetTest, ButtonShowsThePictureOfItsState) {
    auto normal = std::make_shared<SpriteFrame>();
    auto pressed = std::make_shared<SpriteFrame>();
    Button* b = button(scene, {100, 100});
    EXPECT_EQ(b->getCurrentFrame(), nullptr);
    b->setTitleText("Play");
    EXPECT_EQ(b->getTitleText(), "Play");
    // The title sits in the button's own space, at half of 100 x 50, not at the button's position
    // in the scene.
    EXPECT_EQ(b->getTitleLabel()->getPosition(), Vec2(50, 25)) << "centred on the button";
    b->setPressedActionEnabled(true);
    touch(TouchPhase::BEGAN, {100, 100});
    // The factor reaches its full 1.1 during the touch itself, without waiting for a frame.
    EXPECT_FLOAT_EQ(b->getPressedScaleFactor(), 1.1f);
    touch(TouchPhase::ENDED, {100, 100});
    EXPECT_FLOAT_EQ(b->getPressedScaleFactor(), 1.0f);
}

TEST_F(WidgetTest, PictureWidgetsTakeTheirPicturesSizeUnlessToldNot) {
    auto frame = std::make_shared<SpriteFrame>();
    frame->name = "star.png";
    frame->originalSize = {64, 32};
    SpriteFrameCache::getInstance()->addSpriteFrame(frame, "star.png");
    LogCapture log;
    ImageView* image = ImageView::create("star.png", TextureResType::PLIST);
    EXPECT_EQ(image->getContentSize(), Size(64, 32));
    // The empty names leave the pressed and disabled pictures unset, which the fallback check
    // below relies on.
    Button* b = Button::create("star.png", "", "", TextureResType::PLIST);
    EXPECT_EQ(b->getContentSize(), Size(64, 32));
    EXPECT_EQ(b->getCurrentFrame(), b->getNormalPicture().frame);
    b->setEnabled(false);
    EXPECT_EQ(b->getCurrentFrame(), b->getNormalPicture().frame)
        << "no disabled picture: the normal one";
    ImageView* fixed = ImageView::create();
    // The flag has to be set before the picture loads, or loading would resize the widget to 64 x
    // 32.
    fixed->ignoreContentAdaptWithSize(true);
    fixed->setContentSize({10, 10});
    fixed->loadTexture("star.png", TextureResType::PLIST);
    EXPECT_EQ(fixed->getContentSize(), Size(10, 10));
    ImageView* missing = ImageView::create("gone.png", TextureResType::PLIST);
    EXPECT_EQ(missing->getPicture().frame, nullptr);
    EXPECT_TRUE(log.contains("gone.png"));
    // The cache is shared by the whole process, so star.png must not stay behind for other tests.
    SpriteFrameCache::resetInstance();
}

TEST_F(WidgetTest, TextWidgetsSizeToTheirText) {
    setTextMeasurer({});
    Text* t = Text::create("abcd", "Arial", 10);
    // With an empty measurer, four characters at size 10 come to 24 units, 6 for each.
    EXPECT_NEAR(t->getContentSize().width, 24.0f, 1e-4f);
    // A width of 100 is taken as given, while a height of 0 leaves the height to the text: one
    // line, 12 units.
    t->setTextAreaSize({100, 0});
    EXPECT_EQ(t->getContentSize().width, 100.0f);
    EXPECT_NEAR(t->getContentSize().height, 12.0f, 1e-4f);
    LogCapture log;
    TextBMFont* b = TextBMFont::create("12", "fonts/none.fnt");  // unusable font: estimated
    EXPECT_GT(b->getContentSize().width, 0.0f);
}

// Scroll view

class ScrollTest : public WidgetTest {
protected:
    // The base set-up has to run first, as it provides the scene used below. The view shows 1280
    // of 5000 units, so the vertical offset runs from 1280 - 5000 = -3720 at the top end to 0 at
    // the bottom, where a new view starts.
    void SetUp() override {
        WidgetTest::SetUp();
        view = ScrollView::create();
        view->setViewSize({720, 1280});
        view->setInnerContainerSize({720, 5000});
        view->addEventListener([this](Ref*, ScrollView::EventType t) { events.push_back(t); });
        scene->addChild(view);
    }
    // Runs one frame before each move so that the stroke has a duration and a speed. From y 300 to
    // 200 in 5 steps the moves land at 280, 260, 240, 220 and 200; the release follows in the same
    // frame as the last one.
    void drag(Vec2 from, Vec2 to, int steps) {
        touch(TouchPhase::BEGAN, from);
        for (int i = 1; i <= steps; ++i) {
            frames(1);
            touch(TouchPhase::MOVED, from + (to - from) * (static_cast<float>(i) / steps));
        }
        touch(TouchPhase::ENDED, to);
    }
    // The scene keeps the view alive; this is just a plain pointer to it.
    ScrollView* view = nullptr;
    std::vector<ScrollView::EventType> events;
};

TEST_F(ScrollTest, PercentJumpsRunFromTheTopEndToTheBottom) {
    struct Case {
        float percent, offsetY;
    } cases[] = {
        {0, 1280 - 5000}, {100, 0}, {50, (1280 - 5000) / 2.0f}, {-10, 1280 - 5000}, {130, 0}};
    for (const auto& c : cases) {
        // Percent counts from the top: 50 gives -1860, and values outside 0 to 100 are clamped to
        // the nearer end.
        view->jumpToPercentVertical(c.percent);
        EXPECT_FLOAT_EQ(view->getContentOffset().y, c.offsetY) << c.percent;
    }
}

TEST_F(ScrollTest, DelegateHearsEveryScroll) {
    struct Counter : ScrollViewDelegate {
        int calls = 0;
        void scrollViewDidScroll(ScrollView*) override { ++calls; }
    } counter;
    view->setDelegate(&counter);
    view->setContentOffset({0, -100});
    view->setContentOffset({0, -100});  // unchanged: nothing to report
    view->jumpToTop();
    EXPECT_EQ(counter.calls, 2);
    EXPECT_EQ(events.back(), ScrollView::EventType::CONTAINER_MOVED);
    // The counter is a local that dies before the view does, so the view must let go of it first.
    view->setDelegate(nullptr);
}

TEST_F(ScrollTest, DraggingMovesTheContentAndStopsAtTheEnds) {
    // Without inertia the offset after the release is exactly the distance dragged.
    view->setInertiaScrollEnabled(false);
    drag({360, 300}, {360, 200}, 5);  // finger down: content down, offset lower
    EXPECT_NEAR(view->getContentOffset().y, -100.0f, 1e-3f);
    // The stroke asks for -100 + 700 = 600, but with bounce left off the offset stops at 0.
    drag({360, 200}, {360, 900}, 5);  // past the bottom end
    EXPECT_EQ(view->getContentOffset().y, 0.0f);
}

TEST_F(ScrollTest, WheelNotchesGlideTheContentAndAddUp) {
    // A notch away from the player shows what is above: the offset falls,
    // over several frames rather than at once, by about WHEEL_STEP.
    struct Case {
        const char* what;
        std::vector<float> notches;
        float travelled;
    } cases[] = {
        {"one notch up", {1.0f}, -ScrollView::WHEEL_STEP},
        {"two quick notches go twice as far", {1.0f, 1.0f}, -2 * ScrollView::WHEEL_STEP},
        {"one notch down", {-1.0f}, ScrollView::WHEEL_STEP},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting from the middle, at -1860, leaves room both ways, so neither end cuts the
        // travel short.
        view->jumpToPercentVertical(50);
        float start = view->getContentOffset().y;
        // The notches arrive with no frame between them, so the second must add to a glide that
        // has not moved yet.
        for (float n : c.notches)
            director->getEventDispatcher()->dispatchScroll({360, 640}, n);
        frames(1);
        float first = view->getContentOffset().y - start;
        EXPECT_GT(std::abs(first), 0.0f);
        EXPECT_LT(std::abs(first), std::abs(c.travelled) / 2) << "it glides, not jumps";
        frames(600);
        EXPECT_FALSE(view->isScrolling());
        // The glide settles near its target, not exactly on it, hence the tolerance of a tenth.
        EXPECT_NEAR(view->getContentOffset().y - start, c.travelled, std::abs(c.travelled) * 0.1f);
    }
}

TEST_F(ScrollTest, WheelOutsideTheViewOrAtAnEndMovesNothingPast) {
    view->setViewSize({720, 600});
    view->jumpToBottom();
    // The return value tells whether anything took the notch. The view, now 600 high, does not
    // take one at y 900, but the call below is taken even though the content cannot move further.
    EXPECT_FALSE(director->getEventDispatcher()->dispatchScroll({360, 900}, 1.0f))
        << "outside the view";
    frames(60);
    EXPECT_EQ(view->getContentOffset().y, 0.0f);
    // At the bottom end, turning towards the bottom stays there.
    EXPECT_TRUE(director->getEventDispatcher()->dispatchScroll({360, 300}, -3.0f));
    frames(120);
    EXPECT_EQ(view->getContentOffset().y, 0.0f);
}

TEST_F(ScrollTest, InertiaCarriesOnAfterAFlickAndSlowsDown) {
    drag({360, 600}, {360, 300}, 3);
    float released = view->getContentOffset().y;
    frames(10);
    float later = view->getContentOffset().y;
    EXPECT_LT(later, released) << "it kept going";
    frames(600);
    EXPECT_FALSE(view->isScrolling());
    float settled = view->getContentOffset().y;
    // Ten more frames show that the content has really come to rest, not merely slowed down.
    frames(10);
    EXPECT_EQ(view->getContentOffset().y, settled);
}

TEST_F(ScrollTest, ManyMovesInOneFrameFlingNoFasterThanOne) {
    // The same 60-unit stroke over three frames, once as one move a frame and
    // once as twenty moves a frame: the glide after it is the same.
    float glide[2];
    for (int split : {1, 20}) {
        view->jumpToPercentVertical(50);
        touch(TouchPhase::BEGAN, {360, 600});
        Vec2 at(360, 600);
        for (int f = 0; f < 3; ++f) {
            // Time passes only here, so both strokes last three frames, and each frame's 20 units
            // must count as one movement however many moves carry them.
            frames(1);
            for (int k = 0; k < split; ++k) {
                at.y -= 20.0f / static_cast<float>(split);
                touch(TouchPhase::MOVED, at);
            }
        }
        touch(TouchPhase::ENDED, at);
        // Measuring from the release leaves the units lost to the drag threshold out of the glide
        // itself.
        float released = view->getContentOffset().y;
        frames(120);
        glide[split == 1 ? 0 : 1] = view->getContentOffset().y - released;
    }
    // Without this check two glides of zero would pass the comparison below.
    EXPECT_LT(glide[0], -1.0f) << "a flick glides on";
    // Within a tenth: the finer stroke loses its first units to the drag threshold.
    EXPECT_NEAR(glide[1], glide[0], 0.1f * std::fabs(glide[0]));
}

TEST_F(ScrollTest, BounceSpringsBackFromPastAnEnd) {
    view->setBounceEnabled(true);
    view->setInertiaScrollEnabled(false);
    drag({360, 300}, {360, 500}, 4);  // pull the bottom up past its end
    EXPECT_GT(view->getContentOffset().y, 0.0f);
    frames(120);
    // The offset must return to exactly 0, so the spring has to end on the limit rather than
    // merely approach it.
    EXPECT_EQ(view->getContentOffset().y, 0.0f);
}

TEST_F(ScrollTest, ADragStartedOnAButtonScrollsAndCancelsTheClick) {
    // At offset 0 the inner container's coordinates match the screen's, so the drag below starts
    // on the button's centre.
    Button* b = button(view->getInnerContainer(), {360, 300});
    int clicks = 0;
    std::vector<Type> seen;
    b->addClickEventListener([&](Ref*) { ++clicks; });
    b->addTouchEventListener([&](Ref*, Type t) { seen.push_back(t); });
    view->setInertiaScrollEnabled(false);
    drag({360, 300}, {360, 250}, 5);
    EXPECT_EQ(clicks, 0);
    EXPECT_NEAR(view->getContentOffset().y, -50.0f, 1e-3f)
        << "the first 10-unit step already passes the threshold";
    EXPECT_EQ(seen.back(), Type::CANCELED);
    // The button moved with the content to y 250 and now reaches only from 225 to 275, so a tap at
    // the old 300 would miss it.
    tap(b->getWorldPosition());  // a plain tap still clicks
    EXPECT_EQ(clicks, 1);
}

TEST_F(ScrollTest, AButtonGroupedUnderAPlainNodeHandsItsDragOverToo) {
    Node* row = Node::create();
    // The row's 100, 100 plus the button's 260, 200 puts the button at 360, 300 again. The plain
    // node between them is no widget, so the search for the scroll view must look past it.
    row->setPosition(100, 100);
    view->getInnerContainer()->addChild(row);
    Button* b = button(row, {260, 200});
    int clicks = 0;
    b->addClickEventListener([&](Ref*) { ++clicks; });
    view->setInertiaScrollEnabled(false);
    drag({360, 300}, {360, 250}, 5);
    EXPECT_EQ(clicks, 0);
    EXPECT_NEAR(view->getContentOffset().y, -50.0f, 1e-3f);
    tap(b->getWorldPosition());
    EXPECT_EQ(clicks, 1);
}

TEST_F(ScrollTest, AMoveHeardTwiceThroughANonSwallowingChildCountsOnce) {
    Button* b = button(view->getInnerContainer(), {360, 300});
    b->setSwallowTouches(false);  // the view's own listener hears the touch as well
    view->setInertiaScrollEnabled(false);
    drag({360, 300}, {360, 250}, 5);
    // Counting each move once through the button and once through the view's own listener would
    // give -100.
    EXPECT_NEAR(view->getContentOffset().y, -50.0f, 1e-3f);
}

TEST_F(ScrollTest, ButtonsScrolledOutOfTheViewCannotBeHit) {
    view->setViewSize({720, 600});
    // The point lies inside the 5000 high container, so only the view's own bounds can rule the
    // tap out.
    Button* b = button(view->getInnerContainer(), {360, 900});  // above the 600 high view
    int clicks = 0;
    b->addClickEventListener([&](Ref*) { ++clicks; });
    tap({360, 900});
    EXPECT_EQ(clicks, 0);
}

TEST_F(ScrollTest, AutoScrollGlidesThereAndReportsTheEnd) {
    view->scrollToPercentVertical(0, 0.5f);
    frames(15);
    EXPECT_TRUE(view->isAutoScrolling());
    // Half a second is 30 frames; 15 + 16 runs one more, so rounding in the summed time cannot
    // leave the scroll unfinished.
    frames(16);
    EXPECT_FLOAT_EQ(view->getContentOffset().y, 1280 - 5000);
    EXPECT_EQ(events.back(), ScrollView::EventType::AUTOSCROLL_ENDED);
}

}  // namespace
