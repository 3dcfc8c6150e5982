// The title screen as a player sees it: the shipped background, logo and
// play button from its scene file with the mascot playing its "start"
// animation at the centre, drawn by the desktop renderer in the default
// 387 x 774 window and compared whole with a reference picture
// (tests/data/screens/expected). Two moments: the mascot's wave at its
// highest, and its blink. A missing reference is written when
// SUGARLOOM_WRITE_REFERENCES=1; look at it before committing it.
#include <string>

#include <gtest/gtest.h>

#include "ScreenFixture.h"
#include "app/StartScene.h"
#include "engine/Director.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/SkeletonAnimation.h"
#include "platform/GlTest.h"
#include "platform/ReferenceImage.h"

namespace {

class TitleShotsTest : public screentest::ScreenTest {
protected:
};

TEST_F(TitleShotsTest, TheTitleWithTheMascotWavingAndBlinking) {
    struct Moment {
        int frames;  // since the title came up
        const char* name;
    };
    // 0.75 s: the arm at the top of its wave; 1.6 s: the eyes shut.
    const Moment moments[] = {{45, "title_wave"}, {95, "title_blink"}};
    openScreen(387, 774, 0);
    engine::Random::getInstance()->seed(5);
    director->runWithScene(StartScene::createScene());
    int shown = 0;
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.name);
        frames(m.frames - shown);
        shown = m.frames;
        shootWindow(m.name);
    }
}

}  // namespace
