/*
 * Pins down how a popup slides in, shuts off the screen beneath, and closes exactly once whatever
 * asks it to. Popups are shown on a screen layer that counts the touches, keys and clicks reaching
 * it, so a test can tell whether that screen is deaf or hears again. Showing starts the slide-in;
 * closing starts the slide-out, whose last step detaches the popup, wakes the screen and runs
 * onClose. Timing carries the checks: a default slide lasts 0.15 s and a closing button's press
 * effect 0.1 s, so most waits stop just before or at one of these ends.
 */
#include "dialogs/Popup.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DialogsFixture.h"
#include "engine/Actions.h"
#include "engine/Input.h"
#include "engine/Widgets.h"
#include "meta/ILocalized.h"

namespace {

using engine::KeyCode;
using engine::Vec2;

// The two dialog positions hold only once the slide-in has ended: while the dialog still stands at
// (0, 1280), its first button is at (360, 1920), off the screen. Tests therefore wait 0.15 s
// before tapping.
constexpr Vec2 kButtonAt{360, 640};      // a control of the dialog, once shown
constexpr Vec2 kSecondAt{360, 400};      // another one
constexpr Vec2 kEmptyAt{100, 1100};      // no control of the dialog here
constexpr Vec2 kScreenButton{600, 100};  // a button of the screen beneath

engine::Button* makeButton(engine::Node* parent, Vec2 at) {
    engine::Button* b = engine::Button::create();
    b->ignoreContentAdaptWithSize(true);
    b->setContentSize({100, 50});
    b->setPosition(at);
    parent->addChild(b);
    return b;
}

// A dialog built the way every dialog of the game is: a visible mask, the
// back key on, a "continue" button that closes it and then runs its
// listener, and a "stay" button that does not close it.
class TestDialog : public Popup, public ILocalized {
public:
    // On failure release() gives back the reference from new, so the half-built dialog is
    // destroyed before null is returned. On success the autorelease pool takes that reference
    // over, and whoever needs the dialog longer must hold one of its own.
    static TestDialog* create(bool succeed = true) {
        auto* d = new TestDialog();
        if (!d->initWithOutcome(succeed)) {
            d->release();
            return nullptr;
        }
        d->autorelease();
        return d;
    }
    bool initWithOutcome(bool succeed) {
        if (!initWithMask(true, POPUP_MASK_COLOR)) return false;
        // The forced failure comes after the base has been set up, so a failing create() also
        // tests that the base cleans up behind itself.
        if (!succeed) return false;
        closeOnBackKey = true;
        continueButton = makeButton(this, kButtonAt);
        addClosingButton(continueButton, [this] {
            // Records whether the slide-out had already begun when the action ran, which is the
            // order a closing button promises: close first, then act.
            closingWhenContinued = isClosing();
            if (onContinue) onContinue();
        });
        stayButton = makeButton(this, kSecondAt);
        stayButton->addClickEventListener([this](engine::Ref*) { ++stays; });
        // The first filling of the texts, done last so that the controls exist; a freshly created
        // dialog therefore has languageCalls at 1.
        onLanguageChanged();
        return true;
    }
    void onLanguageChanged() override { ++languageCalls; }

    engine::Button* continueButton = nullptr;
    engine::Button* stayButton = nullptr;
    std::function<void()> onContinue;
    bool closingWhenContinued = false;
    int stays = 0;
    int languageCalls = 0;
};

// The screen a popup is shown over: it takes every touch and hears every
// key, and has a button of its own.
class PopupTest : public dialogstest::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        screen = engine::Layer::create();
        scene->addChild(screen);
        auto* touches = engine::TouchListener::create();
        // Returning true claims the touch, so the counter rises by one for each touch that gets
        // through to the layer.
        touches->onTouchBegan = [this](engine::Touch*, engine::Event*) {
            ++screenTouches;
            return true;
        };
        director->getEventDispatcher()->addEventListener(touches, screen);
        auto* keys = engine::KeyListener::create();
        keys->onKeyReleased = [this](KeyCode, engine::Event*) { ++screenKeys; };
        director->getEventDispatcher()->addEventListener(keys, screen);
        screenButton = makeButton(screen, kScreenButton);
        screenButton->addClickEventListener([this](engine::Ref*) { ++screenClicks; });
        // Drawn under the screen but not part of it: only the popup's
        // swallowing keeps keys from it.
        outsider = engine::Node::create();
        scene->addChild(outsider, -1);
        auto* outsiderKeys = engine::KeyListener::create();
        outsiderKeys->onKeyReleased = [this](KeyCode, engine::Event*) { ++outsiderKeysHeard; };
        director->getEventDispatcher()->addEventListener(outsiderKeys, outsider);
    }
    void TearDown() override {
        // The held popups go first, while the scene and director of the base fixture are still in
        // place.
        kept.clear();
        DialogTest::TearDown();
    }

    // Held by the case, so that it can still be looked at after its close
    // step (which would otherwise free it at the end of that frame).
    template <typename T>
    T* keep(T* popup) {
        kept.emplace_back(popup);
        return popup;
    }

    // The screen and its button each hear one tap.
    bool screenHears() {
        // Two taps make one touch and one click, not two touches, because the screen's button
        // takes the second tap for itself.
        int touches = screenTouches, clicks = screenClicks;
        tap(kEmptyAt);
        tap(kScreenButton);
        return screenTouches == touches + 1 && screenClicks == clicks + 1;
    }
    // Taps the same two places as screenHears(). Use it only with closeOnTouchOutside off, as it
    // is by default; otherwise the first tap would close the popup being tested.
    bool screenIsDeaf() {
        int touches = screenTouches, clicks = screenClicks, keys = screenKeys;
        tap(kEmptyAt);
        tap(kScreenButton);
        return screenTouches == touches && screenClicks == clicks && screenKeys == keys;
    }

    // Returns with the slide-in just started. The close listener feeds the fixture's shared
    // counter, so two dialogs add up in closes, and a test that sets its own onCloseListener no
    // longer counts there.
    TestDialog* showDialog(int z = 4) {
        TestDialog* d = keep(TestDialog::create());
        d->onCloseListener = [this, d] {
            ++closes;
            closedAt = d->getPosition();
        };
        d->show(screen, z);
        return d;
    }

    engine::Layer* screen = nullptr;
    engine::Node* outsider = nullptr;
    engine::Button* screenButton = nullptr;
    int screenTouches = 0, screenKeys = 0, screenClicks = 0, outsiderKeysHeard = 0;
    int closes = 0;
    Vec2 closedAt;
    std::vector<engine::RefPtr<Popup>> kept;
};

TEST_F(PopupTest, TheDefaultShowSlidesDownFromAboveThenCallsOnShow) {
    Popup* popup = Popup::create();
    std::vector<Vec2> shownAt;
    // Stores the position rather than a bare count, so one vector shows how often onShow ran and
    // that the popup had arrived by then.
    popup->onShowListener = [&] { shownAt.push_back(popup->getPosition()); };
    popup->show(screen, 4);
    EXPECT_EQ(popup->getParent(), screen);
    EXPECT_EQ(popup->getLocalZOrder(), 4);
    EXPECT_EQ(popup->getPosition(), Vec2(0, 1280)) << "starts one screen above";
    wait(0.1f);
    EXPECT_TRUE(shownAt.empty()) << "onShow before the slide has ended";
    // 0.1 + 0.05 reaches the 0.15 s at which the default slide ends.
    wait(0.05f);
    ASSERT_EQ(shownAt.size(), 1u);
    EXPECT_EQ(shownAt[0], Vec2(0, 0));
    wait(0.5f);
    EXPECT_EQ(shownAt.size(), 1u);
}

TEST_F(PopupTest, ExplicitShowAndCloseActionsAreUsedAndStillEndInOnShowAndOnClose) {
    Popup* popup = keep(Popup::create());
    int shows = 0;
    popup->onShowListener = [&] { ++shows; };
    popup->onCloseListener = [&] { ++closes; };
    // The given action replaces the default slide, so onShow has to follow its 0.3 s: nothing
    // after 0.2 s, one call after 0.3 s.
    popup->show(screen, 4, engine::MoveTo::create(0.3f, Vec2(0, 0)));
    wait(0.2f);
    EXPECT_EQ(shows, 0) << "the default 0.15 s would have ended";
    wait(0.1f);
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(popup->getPosition(), Vec2(0, 0));

    popup->close(engine::MoveTo::create(0.3f, Vec2(-720, 0)));
    wait(0.2f);
    // At 0.2 s of 0.3 s the popup is still attached; detaching and onClose both belong to the end
    // of the action, not to the call of close().
    EXPECT_EQ(popup->getParent(), screen);
    EXPECT_EQ(closes, 0);
    wait(0.1f);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(popup->getParent(), nullptr);
    EXPECT_TRUE(screenHears()) << "resumed in the close step";
}

TEST_F(PopupTest, TheThreeSlidesStartAndEndAScreenAwayOnTheirSide) {
    struct Case {
        Popup::Slide slide;
        Vec2 start;
    };
    const Case cases[] = {
        {Popup::Slide::FROM_ABOVE, {0, 1280}},
        {Popup::Slide::FROM_BELOW, {0, -1280}},
        {Popup::Slide::FROM_RIGHT, {720, 0}},
    };
    for (const Case& c : cases) {
        Popup* popup = keep(Popup::create());
        popup->setSlide(c.slide);
        // (1, 1) is no slide's start or end, so a listener that was not called fails the
        // comparisons below.
        Vec2 shown(1, 1), closed(1, 1);
        popup->onShowListener = [&] { shown = popup->getPosition(); };
        popup->onCloseListener = [&] { closed = popup->getPosition(); };
        popup->show(screen, 4);
        EXPECT_EQ(popup->getPosition(), c.start) << static_cast<int>(c.slide);
        wait(0.15f);
        EXPECT_EQ(shown, Vec2(0, 0)) << static_cast<int>(c.slide);
        popup->close();
        wait(0.15f);
        EXPECT_EQ(closed, c.start)
            << "slides out to where it came from, " << static_cast<int>(c.slide);
        EXPECT_EQ(popup->getParent(), nullptr);
    }
}

TEST_F(PopupTest, TheMaskCoversTheScreenWhileThePopupStandsAScreenAway) {
    Popup* shown = Popup::createWithMask(true, POPUP_MASK_COLOR);
    ASSERT_NE(shown->maskLayer, nullptr);
    EXPECT_TRUE(shown->maskLayer->isVisible());
    EXPECT_EQ(shown->maskLayer->getLocalZOrder(), Popup::MASK_Z_ORDER);
    engine::Rect box = shown->maskLayer->getBoundingBox();
    // In the popup's own coordinates the mask spans x from -720 to 2160 and y from -1280 to 3840.
    // With the popup at (0, 1280) it covers screen y 0 to 5120, at (0, -1280) y -2560 to 2560, and
    // at (720, 0) x 0 to 2880. The 720 x 1280 screen is thus dark from the first frame of each
    // slide.
    EXPECT_EQ(box.origin, Vec2(-720, -1280));
    EXPECT_EQ(box.size.width, 4 * 720.0f);
    EXPECT_EQ(box.size.height, 4 * 1280.0f);
    auto* color = dynamic_cast<engine::LayerColor*>(shown->maskLayer);
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->getColor4B(), (engine::Color4B{0, 0, 0, 180}));

    EXPECT_FALSE(Popup::create()->maskLayer->isVisible()) << "create() hides its mask";
}

TEST_F(PopupTest, OnCloseRunsOnceHoweverOftenCloseIsCalled) {
    Popup* popup = keep(Popup::create());
    popup->onCloseListener = [&] {
        ++closes;
        popup->close();  // from inside onClose as well
    };
    popup->show(screen, 4);
    wait(0.15f);
    popup->close();
    popup->close();
    wait(0.05f);
    // Comes 0.05 s into the slide-out and must be ignored. Had it replaced the running action, the
    // popup would still be attached 0.2 s later; had it run alongside, the end position would not
    // be (0, 1280).
    popup->close(engine::MoveBy::create(0.5f, Vec2(0, 50)));
    EXPECT_EQ(popup->getPosition().x, 0.0f);
    wait(0.2f);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(popup->getParent(), nullptr);
    EXPECT_EQ(popup->getPosition(), Vec2(0, 1280)) << "one slide-out, not two";
    // Outlasts the 0.5 s of the ignored action, so a late second close step would be noticed.
    wait(1.0f);
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(screenHears()) << "resumed once, not twice";
}

// The parent's reference is the popup's last one: detaching it inside the
// close step must not free the popup under onClose and its listener.
TEST_F(PopupTest, APopupLivesThroughItsOwnCloseStep) {
    // Watches the popup without keeping it alive. For the same reason the dialog below does not go
    // through keep(), whose reference would hide a popup freed too early.
    engine::WeakRef<Popup> handle;
    {
        TestDialog* d = TestDialog::create();
        handle = d;
        d->onCloseListener = [d, this] {
            ++closes;
            EXPECT_EQ(d->getParent(), nullptr);
            EXPECT_GE(d->getReferenceCount(), 1u);
            // Closing again from the listener, when the popup is already detached, must neither
            // free it nor start another close step.
            d->close();
            closedAt = d->getPosition();
        };
        d->show(screen, 4);
    }
    // Drops the reference left in the pool by create(), so the parent's is the only one remaining.
    engine::AutoreleasePool::getInstance()->clear();
    ASSERT_TRUE(handle.alive()) << "the parent holds it while shown";
    wait(0.15f);
    tap(kButtonAt);
    // The press effect and then the slide-out; onClose has run by now, and the short wait after it
    // lets the last reference go.
    wait(0.1f + 0.15f);
    EXPECT_EQ(closes, 1);
    wait(0.05f);
    EXPECT_FALSE(handle.alive()) << "released once the close step is over";
}

TEST_F(PopupTest, TheBackKeyClosesOnlyWhenAllowedAndNeverReachesTheScreen) {
    struct Case {
        bool closeOnBackKey;
        KeyCode key;
        bool closes;
    };
    const Case cases[] = {
        {true, KeyCode::KEY_BACK, true},      {true, KeyCode::KEY_ESCAPE, true},
        {true, KeyCode::KEY_BACKSPACE, true}, {true, KeyCode::KEY_ENTER, false},
        {false, KeyCode::KEY_BACK, false},    {false, KeyCode::KEY_ESCAPE, false},
    };
    for (const Case& c : cases) {
        Popup* popup = Popup::create();
        popup->closeOnBackKey = c.closeOnBackKey;
        int closed = 0;
        popup->onCloseListener = [&] { ++closed; };
        popup->show(screen, 4);
        wait(0.15f);
        std::string label =
            std::to_string(c.closeOnBackKey) + " key " + std::to_string(static_cast<int>(c.key));
        // True is expected for every case, also for Enter and for popups that may not close on the
        // key: the popup takes the key even when it does nothing with it.
        EXPECT_TRUE(key(c.key)) << label;
        wait(0.15f);
        EXPECT_EQ(closed, c.closes ? 1 : 0) << label;
        EXPECT_EQ(screenKeys, 0) << label;
        EXPECT_EQ(outsiderKeysHeard, 0) << label;
        // Only popups still on screen are touched here. The others are detached and not held by
        // the test, so their pointer may no longer be valid. One left open would also swallow the
        // key sent after the loop.
        if (!c.closes) {
            popup->close();
            wait(0.15f);
        }
    }
    key(KeyCode::KEY_BACK);
    EXPECT_EQ(screenKeys, 1) << "heard again once every popup has gone";
}

TEST_F(PopupTest, ATapOutsideClosesWhenAllowedAndATapOnAButtonRunsOnlyItsAction) {
    TestDialog* d = showDialog();
    // Set after show(), which is enough because the flag matters when the tap arrives.
    d->closeOnTouchOutside = true;
    wait(0.15f);
    tap(kSecondAt);
    EXPECT_EQ(d->stays, 1);
    wait(0.3f);
    EXPECT_EQ(closes, 0) << "a tap on a button is not outside";
    EXPECT_FALSE(d->isClosing());

    tap(kEmptyAt);
    EXPECT_TRUE(d->isClosing());
    EXPECT_EQ(screenTouches, 0) << "the closing tap is not passed beneath";
    wait(0.15f);
    EXPECT_EQ(closes, 1);
}

TEST_F(PopupTest, WithoutCloseOnTouchOutsideATapOnEmptySpaceIsSwallowed) {
    TestDialog* d = showDialog();
    wait(0.15f);
    tap(kEmptyAt);
    wait(0.3f);
    EXPECT_FALSE(d->isClosing());
    EXPECT_EQ(screenTouches, 0);
}

TEST_F(PopupTest, TheScreenBeneathIsDeafFromShowToTheEndOfTheSlideOut) {
    // Shows that the screen hears before the popup comes, so the silence afterwards is the popup's
    // doing.
    ASSERT_TRUE(screenHears());
    TestDialog* d = showDialog();
    EXPECT_TRUE(screenIsDeaf()) << "during the slide-in";
    wait(0.15f);
    EXPECT_TRUE(screenIsDeaf()) << "while open";
    key(KeyCode::KEY_BACK);
    // 0.1 s lies inside the 0.15 s slide-out; the 0.05 s further down completes it.
    wait(0.1f);
    EXPECT_TRUE(screenIsDeaf()) << "during the slide-out";
    wait(0.05f);
    EXPECT_EQ(d->getParent(), nullptr);
    EXPECT_TRUE(screenHears()) << "after the slide-out";
}

TEST_F(PopupTest, ClosingTheTopOfTwoPopupsLeavesTheScreenUnderTheOtherDeaf) {
    TestDialog* lower = showDialog(4);
    wait(0.15f);
    // Shown on the same screen with a higher z, so both popups shut off one screen. Closing the
    // upper one must give hearing back to the lower popup but not to the screen.
    TestDialog* upper = showDialog(5);
    wait(0.15f);
    tap(kSecondAt);
    EXPECT_EQ(upper->stays, 1);
    EXPECT_EQ(lower->stays, 0) << "the lower popup is beneath the upper one";

    // One key press closes one popup: the upper takes the key, and the lower needs a press of its
    // own.
    key(KeyCode::KEY_BACK);
    wait(0.15f);
    EXPECT_EQ(upper->getParent(), nullptr);
    EXPECT_EQ(lower->getParent(), screen);
    EXPECT_TRUE(screenIsDeaf());
    tap(kSecondAt);
    EXPECT_EQ(lower->stays, 1) << "the lower popup hears again";

    key(KeyCode::KEY_BACK);
    wait(0.15f);
    EXPECT_EQ(closes, 2);
    EXPECT_TRUE(screenHears());
}

TEST_F(PopupTest, AClosingButtonClosesThenRunsItsListenerBeforeOnClose) {
    TestDialog* d = showDialog();
    std::vector<std::string> order;
    d->onContinue = [&] { order.push_back("continue"); };
    // Replaces the listener set by showDialog(), so that both events land in one ordered list.
    d->onCloseListener = [&] { order.push_back("closed"); };
    wait(0.15f);
    tap(kButtonAt);
    ASSERT_EQ(recorder()->playedEffects().size(), 1u);
    EXPECT_EQ(recorder()->playedEffects()[0], "sounds/Button.mp3");
    EXPECT_TRUE(order.empty()) << "waits for the press effect";
    // The press effect ends here: the dialog starts to close, then runs the action. onClose
    // follows after another 0.15 s of sliding.
    wait(0.1f);
    EXPECT_EQ(order, (std::vector<std::string>{"continue"}));
    EXPECT_TRUE(d->closingWhenContinued) << "the slide-out has started";
    wait(0.15f);
    EXPECT_EQ(order, (std::vector<std::string>{"continue", "closed"}));
}

// Two quick taps on "continue" must not give two continues (ten moves for
// one offer, or a second pop of the map).
TEST_F(PopupTest, AClosingButtonActsOnceHoweverManyPressesArrive) {
    struct Case {
        const char* label;
        std::function<void(TestDialog*)> second;
        // Seconds between the first tap and the second press. 0 marks the case where second() only
        // turns another button into a closing one, and the loop itself taps that button.
        float secondAfter;
    };
    // The tap at 0.12 s falls 0.02 s into the slide-out, when the button has already moved with
    // its dialog, so it is aimed at the button's current world position instead of kButtonAt.
    const Case cases[] = {
        {"a second tap during the press effect", [this](TestDialog*) { tap(kButtonAt); }, 0.03f},
        {"a tap after close has begun",
         [this](TestDialog* d) { tap(d->continueButton->getWorldPosition()); }, 0.12f},
        {"another closing button", [](TestDialog* d) { d->addClosingButton(d->stayButton); }, 0.0f},
        {"the back key during the press effect", [this](TestDialog*) { key(KeyCode::KEY_BACK); },
         0.03f},
    };
    for (const Case& c : cases) {
        // Both counts are shared by all the cases, so each case starts them again from zero.
        closes = 0;
        recorder()->clear();
        TestDialog* d = showDialog();
        int moves = 0;
        // Five per continue, so a doubled action would show as 10.
        d->onContinue = [&] { moves += 5; };
        wait(0.15f);
        // Taken before the press, to prove that the press effect puts the button back to its size
        // even when a second press or key cuts in.
        float scale = d->continueButton->getScale();
        tap(kButtonAt);
        if (c.secondAfter == 0.0f) {
            c.second(d);
            tap(kSecondAt);
        } else {
            wait(c.secondAfter);
            c.second(d);
        }
        wait(0.5f);
        EXPECT_EQ(moves, 5) << c.label;
        EXPECT_EQ(closes, 1) << c.label;
        EXPECT_EQ(recorder()->playedEffects().size(), 1u) << c.label;
        EXPECT_EQ(d->continueButton->getScale(), scale) << c.label;
    }
}

TEST_F(PopupTest, AClosingPressWhileCodeClosesTheDialogRunsNoListener) {
    TestDialog* d = showDialog();
    int continues = 0;
    d->onContinue = [&] { ++continues; };
    wait(0.15f);
    tap(kButtonAt);
    // The press was accepted, but this call closes the dialog before the 0.1 s effect is over. The
    // button's own close then comes too late, so its listener is dropped while onClose still runs
    // once.
    d->close();
    wait(0.5f);
    EXPECT_EQ(continues, 0);
    EXPECT_EQ(closes, 1);
}

TEST_F(PopupTest, ALocalizedDialogIsRegisteredFromCreationToDestruction) {
    Localization* table = Localization::getInstance();
    // The counts below are absolute, so a listener left over from elsewhere would spoil them.
    ASSERT_EQ(table->getListenerCount(), 0u);
    engine::WeakRef<TestDialog> handle;
    {
        TestDialog* d = TestDialog::create();
        handle = d;
        EXPECT_EQ(d->languageCalls, 1) << "filled once while being built";
        EXPECT_EQ(table->getListenerCount(), 1u) << "registered before it is shown";
        // Notifies the listeners directly, without a change of language, so languageCalls goes
        // from 1 to 2.
        table->onLanguageChanged();
        EXPECT_EQ(d->languageCalls, 2);
        d->onCloseListener = [&] {
            ++closes;
            EXPECT_EQ(table->getListenerCount(), 1u) << "closed but not yet destroyed";
        };
        d->show(screen, 4);
    }
    wait(0.15f);
    key(KeyCode::KEY_BACK);
    // The slide-out plus a little more, for the dialog to be destroyed after its close step; its
    // registration ends there and not at the close.
    wait(0.2f);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(handle.alive());
    EXPECT_EQ(table->getListenerCount(), 0u);

    EXPECT_EQ(TestDialog::create(false), nullptr);
    EXPECT_EQ(table->getListenerCount(), 0u) << "a dialog that failed to build leaves no entry";
    EXPECT_EQ(Popup::create() != nullptr, true);
    EXPECT_EQ(table->getListenerCount(), 0u) << "a plain popup is no listener";
}

}  // namespace

TEST_F(PopupTest, ADialogOverAPausedScreenStillSlidesAndTakesItsButtons) {
    // The pause, quit and out-of-moves dialogs open over the paused level.
    screen->pause();
    TestDialog* d = showDialog();
    int continued = 0;
    d->onContinue = [&] { ++continued; };
    wait(0.2f);
    EXPECT_EQ(d->getPosition(), Vec2(0, 0)) << "the slide-in ran under the paused screen";
    tap(kButtonAt);
    wait(0.5f);
    EXPECT_EQ(continued, 1);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(d->getParent(), nullptr);
    // Undoes the pause made by the test itself, apart from whatever the dialog did while opening
    // and closing.
    screen->resume();
}
