// The map overview on its fixture scene files over a level file of many
// small levels: chapters, their locks and stars, the layout of the list,
// where the list opens, and what a chapter's press does.
#include "dialogs/MapDialog.h"

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LevelDialogsFixture.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/SceneLoader.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Widgets.h"
#include "level/LevelManager.h"
#include "meta/GameData.h"
#include "meta/SoundManager.h"
#include "support/PlainLevels.h"
#include "support/TempFolder.h"

namespace {

using dialogstest::LevelDialogTest;

// Each test first builds a game with setUpGame(), then creates the dialog, which lays out its
// chapters at once from LevelManager and GameData. Changing levels, stars or the top level
// afterwards would not be what these tests check.
class MapDialogTest : public LevelDialogTest {
protected:
    void SetUp() override {
        // The base set-up runs first. If the sheet then fails to load, the fatal assertion keeps
        // the test body from running without pictures.
        LevelDialogTest::SetUp();
        // The chapters' pictures come from the shipped sprite sheet.
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
            "images/mapnav.plist"));
    }
    void TearDown() override {
        // The level manager, its file reader and the sprite frames are shared by the whole
        // process, so they are put back here before the next test can inherit them.
        LevelManager::destroyInstance();
        LevelManager::setFileReader(nullptr);
        engine::SpriteFrameCache::resetInstance();
        LevelDialogTest::TearDown();
    }

    // `count` levels, topLevel `top`, and the stars given as (level, stars).
    void setUpGame(int count, int top, const std::vector<std::pair<int, int>>& stars = {}) {
        // The order matters: levels first, then the stored top level, then a fresh GameData that
        // reads it, and the stars last on that new instance. Stars set before the reset would go
        // to the instance being dropped. A failed assertion here leaves only this helper, not the
        // calling test.
        testsupport::usePlainLevels(count);
        ASSERT_EQ(LevelManager::getInstance()->getLevelCount(), count)
            << LevelManager::getInstance()->getError();
        store()->setIntegerForKey("toplevel", top);
        GameData::resetInstance();
        for (auto [level, n] : stars)
            GameData::getInstance()->setLevelStar(level, n);
        // Confirms that neither loading nor setting stars has moved the top level, on which the
        // open chapters and the list's start depend.
        ASSERT_EQ(GameData::getInstance()->getTopLevel(), top);
    }

    static std::string starText(const MapDialog::Chapter& c) {
        return SceneDialog::getLabelText(c.starLabel);
    }
    static std::string badgeText(const MapDialog::Chapter& c) {
        // The cast gives null for a missing label as well as for another type, and the returned
        // text then fails the comparison without a crash.
        auto* label = dynamic_cast<engine::Label*>(c.badgeLabel);
        return label ? label->getString() : std::string("(no label)");
    }
    int clicks() {
        int n = 0;
        for (const std::string& file : recorder()->playedEffects())
            n += file == SoundManager::getEffectFileName(SoundManager::SE_BUTTON);
        return n;
    }
};

TEST_F(MapDialogTest, TwoHundredLevelsMakeFourteenChaptersTheLastOfFive) {
    // Chapters hold 15 levels, so 200 levels make 13 full ones and a last one of five. Level 199
    // has no stars, which leaves 3 + 2 + 1 + 3 = 9 for the last chapter. The 3 stars of level 195
    // must fall to the chapter before it.
    setUpGame(200, 200, {{196, 3}, {197, 2}, {198, 1}, {200, 3}, {195, 3}});
    MapDialog* d = keep(MapDialog::create());
    ASSERT_NE(d, nullptr);
    const auto& chapters = d->getChapters();
    ASSERT_EQ(chapters.size(), 14u);
    const MapDialog::Chapter& last = chapters.back();
    EXPECT_EQ(last.firstLevel, 196);
    EXPECT_EQ(last.lastLevel, 200);
    EXPECT_EQ(starText(last), "9 / 15") << "stars of 196..200 only, out of 3 x 5";
    EXPECT_EQ(starText(chapters[12]), "3 / 45") << "level 195 closes chapter 12";

    // The badge shows the chapter's last level; three digits are drawn smaller.
    struct BadgeCase {
        int chapter;
        const char* text;
        float scale;
    };
    // Chapter c ends at level 15 x (c + 1), cut off at the level count: chapter 5 gives 90,
    // chapter 6 gives 105, and chapter 13 gives 200 instead of 210. The cases stand on both sides
    // of the step to three digits.
    for (const BadgeCase& c : {BadgeCase{0, "15", 1.0f}, BadgeCase{5, "90", 1.0f},
                               BadgeCase{6, "105", 0.9f}, BadgeCase{13, "200", 0.9f}}) {
        const MapDialog::Chapter& chapter = chapters[static_cast<size_t>(c.chapter)];
        EXPECT_EQ(badgeText(chapter), c.text) << "chapter " << c.chapter;
        ASSERT_NE(chapter.badgeLabel, nullptr);
        EXPECT_FLOAT_EQ(chapter.badgeLabel->getScaleX(), c.scale) << "chapter " << c.chapter;
        EXPECT_FLOAT_EQ(chapter.badgeLabel->getScaleY(), c.scale) << "chapter " << c.chapter;
    }
}

TEST_F(MapDialogTest, ChaptersOpenUpToTheTopLevelAndLockedOnesShowNothingEarned) {
    // Stars stored for a locked level (31) do not count.
    setUpGame(200, 16, {{1, 3}, {2, 2}, {15, 1}, {31, 3}});
    MapDialog* d = keep(MapDialog::create());
    ASSERT_NE(d, nullptr);
    // A chapter is open when its first level is not above the top level. With the top at 16,
    // chapter 1 (16 to 30) is just open and chapter 2 (31 to 45) is locked.
    struct ChapterCase {
        int chapter;
        bool open;
        const char* road;
        const char* stars;
        const char* landmark;
    };
    // In the road's name 1 or 0 means open or locked, and a or b follows even or odd chapters. The
    // landmarks start again after five chapters, so chapter 5 shows number 1 and chapter 13 shows
    // 13 % 5 + 1 = 4.
    const ChapterCase cases[] = {
        {0, true, "images/mapnav/map_road_1a.png", "6 / 45",
         "images/mapnav/BC_landmark_symbol_1.png"},
        {1, true, "images/mapnav/map_road_1b.png", "0 / 45",
         "images/mapnav/BC_landmark_symbol_2.png"},
        {2, false, "images/mapnav/map_road_0a.png", "0 / 45",
         "images/mapnav/BC_landmark_symbol_3.png"},
        {3, false, "images/mapnav/map_road_0b.png", "0 / 45",
         "images/mapnav/BC_landmark_symbol_4.png"},
        {5, false, "images/mapnav/map_road_0b.png", "0 / 45",
         "images/mapnav/BC_landmark_symbol_1.png"},
        {13, false, "images/mapnav/map_road_0b.png", "0 / 15",
         "images/mapnav/BC_landmark_symbol_4.png"},
    };
    for (const ChapterCase& c : cases) {
        const MapDialog::Chapter& chapter = d->getChapters()[static_cast<size_t>(c.chapter)];
        SCOPED_TRACE("chapter " + std::to_string(c.chapter));
        EXPECT_EQ(chapter.open, c.open);
        ASSERT_NE(chapter.road, nullptr);
        EXPECT_EQ(chapter.road->getResourceName(), c.road);
        EXPECT_TRUE(chapter.road->hasPicture());
        EXPECT_EQ(starText(chapter), c.stars);
        ASSERT_NE(chapter.button, nullptr);
        // Locking works through the button itself: a disabled one takes no touch.
        EXPECT_EQ(chapter.button->isEnabled(), c.open);
        EXPECT_EQ(chapter.button->getNormalPicture().name, c.landmark);
        EXPECT_NE(chapter.button->getNormalPicture().frame, nullptr) << "from the sprite sheet";
    }
}

TEST_F(MapDialogTest, TheListIsLaidOutInBandsOfOneChapter) {
    setUpGame(20, 20);
    MapDialog* d = keep(MapDialog::create());
    ASSERT_NE(d, nullptr);
    engine::ScrollView* list = d->getScrollView();
    ASSERT_NE(list, nullptr);
    // Turns a size into a vector so that width and height are compared in one check.
    auto asPoint = [](engine::Size s) { return engine::Vec2(s.width, s.height); };
    EXPECT_EQ(asPoint(list->getViewSize()), engine::Vec2(450, 1280));
    // Two chapters: (2 + 1) x 220 is shorter than the view, which it then fills.
    EXPECT_EQ(asPoint(d->getContent()->getContentSize()), engine::Vec2(450, 660));
    EXPECT_EQ(asPoint(list->getInnerContainerSize()), engine::Vec2(450, 1280));

    // ceil(20 / 15 x 1.7741935) + 3 slices, 124 apart from the bottom.
    int slices = 0;
    // The content also holds the chapters' own nodes, so the background slices are picked out by
    // type and picture name.
    for (engine::Node* child : d->getContent()->getChildren()) {
        auto* sprite = dynamic_cast<engine::Sprite*>(child);
        if (sprite == nullptr || sprite->getResourceName() != "images/mapnav/slide_scene_slice.png")
            continue;
        // The running count doubles as the expected place, so the slices must also come in order
        // from the bottom up.
        EXPECT_EQ(sprite->getPosition(), engine::Vec2(80, 124.0f * static_cast<float>(slices)));
        ++slices;
    }
    // 220 / 124 = 1.7741935 slices cover one band. For 20 levels that is 2.37, rounded up to 3,
    // plus 3 more.
    EXPECT_EQ(slices, 6);

    struct Place {
        engine::Vec2 nav, badge, road, line;
    };
    // Chapter c fills the band from 220c to 220(c + 1). The landmark node sits halfway up, the
    // road starts at the bottom edge, and the badge and the line lie on the top edge. Only the
    // badge changes sides, at x 170 for chapter 0 and 250 for chapter 1.
    const Place places[] = {{{-10, 110}, {170, 220}, {200, 0}, {80, 220}},
                            {{-10, 330}, {250, 440}, {200, 220}, {80, 440}}};
    ASSERT_EQ(d->getChapters().size(), 2u);
    for (int c = 0; c < 2; ++c) {
        const MapDialog::Chapter& chapter = d->getChapters()[static_cast<size_t>(c)];
        const Place& p = places[c];
        SCOPED_TRACE("chapter " + std::to_string(c));
        EXPECT_EQ(chapter.nav->getPosition(), p.nav);
        EXPECT_EQ(chapter.nav->getLocalZOrder(), 1);
        EXPECT_EQ(chapter.badge->getPosition(), p.badge);
        EXPECT_EQ(chapter.badge->getLocalZOrder(), 1);
        EXPECT_EQ(chapter.road->getPosition(), p.road);
        // Anchored at its bottom centre, the road grows upwards from the band's lower edge.
        EXPECT_EQ(chapter.road->getAnchorPoint(), engine::Vec2(0.5f, 0.0f));
        EXPECT_EQ(chapter.line->getPosition(), p.line);
        EXPECT_FLOAT_EQ(chapter.line->getScaleX(), 1.7f);
        EXPECT_FLOAT_EQ(chapter.line->getScaleY(), 1.0f);
        // The badge's number stands in its middle.
        const engine::Size badge = chapter.badge->getContentSize();
        EXPECT_EQ(chapter.badgeLabel->getPosition(),
                  engine::Vec2(badge.width / 2.0f, badge.height / 2.0f));
    }
    EXPECT_EQ(badgeText(d->getChapters()[1]), "20") << "the short last chapter ends at 20";
}

TEST_F(MapDialogTest, TheListOpensOnTheChapterOfTheTopLevel) {
    struct JumpCase {
        int levels, top;
        float percent;
    };
    // The percentage is 100 - 100 x chapter / (chapters + 1), where 100 is the bottom of the list.
    // The one added is the spare band in the content's height. Top level 16 of 200 is in chapter 1
    // of 14, which gives 100 - 100 / 15; levels 1 and 15 share chapter 0 and so stay at 100.
    const JumpCase cases[] = {
        {200, 1, 100.0f},
        {200, 15, 100.0f},
        {200, 16, 100.0f - 100.0f / 15.0f},
        {200, 200, 100.0f - 100.0f * 13.0f / 15.0f},
        {20, 16, 100.0f - 100.0f / 3.0f},
        {200, 31, 100.0f - 100.0f * 2.0f / 15.0f},
    };
    for (const JumpCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.levels) + " levels, top level " + std::to_string(c.top));
        // The bare calculation is checked first, so a failure shows whether the formula or its use
        // by the dialog is wrong.
        const int chapters = MapDialog::chapterCount(c.levels);
        EXPECT_NEAR(MapDialog::jumpPercent(c.top, chapters), c.percent, 1e-4);

        setUpGame(c.levels, c.top);
        MapDialog* d = keep(MapDialog::create());
        ASSERT_NE(d, nullptr);
        engine::ScrollView* list = d->getScrollView();
        const float lowest = list->getMinOffset().y;
        // An offset of 0 shows the bottom of the list, and the lowest offset shows its top. The
        // percentage therefore counts down as the list moves up, and 100 must give exactly 0.
        EXPECT_NEAR(list->getContentOffset().y, lowest * (1.0f - c.percent / 100.0f), 1e-2);
        // The top level's chapter starts in the view and its landmark, in the
        // middle of its band, is seen.
        const int chapter = (c.top - 1) / 15;
        // For top level 200 the content is 15 x 220 = 3300 high in a view of 1280, so the offset
        // is 13/15 of -2020, about -1751. Chapter 13 starts at 2860 in the content and so at about
        // 1109 in the view, with its landmark at 1219, still below the upper edge.
        const float bandBottom = 220.0f * static_cast<float>(chapter) + list->getContentOffset().y;
        EXPECT_GE(bandBottom, 0.0f);
        EXPECT_LE(bandBottom + 110.0f, 1280.0f);
    }
}

TEST_F(MapDialogTest, AnOpenChapterClosesTheDialogAndChoosesItsFirstLevelOnce) {
    setUpGame(200, 16);
    std::vector<int> chosen;
    MapDialog* d = MapDialog::create();
    ASSERT_NE(d, nullptr);
    // The listener is set before the dialog is shown, so it is in place for the first touch.
    d->setOnChapterSelected([&](int first) {
        chosen.push_back(first);
        // The level is current by the time the map hears of it.
        Level* current = LevelManager::getInstance()->getCurrentLevel();
        // The null check comes first in the condition, so a missing current level is reported as a
        // failure and not dereferenced.
        EXPECT_TRUE(current != nullptr && current->getNumber() == first);
    });
    showOnScene(d);
    // The first tap has to settle it: one choice, one click sound, and no answer to the second tap
    // while the dialog slides out.
    doubleTap(d->getChapters()[1].button);
    EXPECT_EQ(chosen, std::vector<int>{16});
    EXPECT_EQ(clicks(), 1);
    ASSERT_NE(LevelManager::getInstance()->getCurrentLevel(), nullptr);
    EXPECT_EQ(LevelManager::getInstance()->getCurrentLevel()->getNumber(), 16);
    wait(0.3f);
    EXPECT_EQ(d->getParent(), nullptr);
    // Looked at again after the slide, since finishing the close must not report the chapter a
    // second time.
    EXPECT_EQ(chosen.size(), 1u);
}

TEST_F(MapDialogTest, ALockedChapterTakesNoPress) {
    setUpGame(200, 16);
    int chosen = 0;
    MapDialog* d = MapDialog::create();
    ASSERT_NE(d, nullptr);
    d->setOnChapterSelected([&](int) { ++chosen; });
    showOnScene(d);
    press(d->getChapters()[2].button);
    // This is the time a close takes in the test above, so a dialog that closed by mistake would
    // be gone by now.
    wait(0.3f);
    EXPECT_EQ(chosen, 0);
    EXPECT_EQ(LevelManager::getInstance()->getCurrentLevel(), nullptr);
    EXPECT_EQ(d->getParent(), scene) << "the press fell on the list, which stays open";
}

TEST_F(MapDialogTest, ADragThatStartsOnALandmarkScrollsTheListAndChoosesNothing) {
    // 200 levels make the list far taller than its view. With 20 it would just fill the view and
    // there would be nothing to scroll.
    setUpGame(200, 16);
    int chosen = 0;
    MapDialog* d = MapDialog::create();
    ASSERT_NE(d, nullptr);
    d->setOnChapterSelected([&](int) { ++chosen; });
    showOnScene(d);
    // Chapter 1 is open at top level 16, so a plain tap here would choose it. Only the movement
    // may turn the touch into a scroll.
    const engine::Node* button = d->getChapters()[1].button;
    const engine::Size size = button->getContentSize();
    const engine::Vec2 from = button->convertToWorldSpace({size.width / 2, size.height / 2});
    const float before = d->getScrollView()->getContentOffset().y;
    engine::EventDispatcher* input = director->getEventDispatcher();
    input->dispatchTouch(engine::TouchPhase::BEGAN, from);
    for (int i = 1; i <= 10; ++i) {
        // Each move is measured from the starting point, not from the last one, so ten steps of 30
        // end 300 below it. A frame between the moves lets the list follow.
        input->dispatchTouch(engine::TouchPhase::MOVED, from + engine::Vec2(0, -30.0f * i));
        frame();
    }
    input->dispatchTouch(engine::TouchPhase::ENDED, from + engine::Vec2(0, -300));
    // Half a second leaves room for a late choice or close to show up before the checks.
    wait(0.5f);
    EXPECT_EQ(chosen, 0);
    EXPECT_EQ(d->getParent(), scene);
    // Asks for more than 200 of the 300 dragged, so the test does not depend on how much movement
    // passes before scrolling starts.
    EXPECT_LT(d->getScrollView()->getContentOffset().y, before - 200.0f)
        << "dragged down towards the first chapters";
}

TEST_F(MapDialogTest, ItSlidesInFromTheRightAndOutToTheRight) {
    setUpGame(20, 1);
    // Held by the fixture because its position is still read after the close has taken it off the
    // scene.
    MapDialog* d = keep(MapDialog::create());
    ASSERT_NE(d, nullptr);
    d->show(scene, 4);
    // Read before any frame has run: show() itself must put the dialog one screen width to the
    // right, or it would flash in place first.
    EXPECT_EQ(d->getPosition(), engine::Vec2(720, 0));
    wait(0.2f);
    EXPECT_EQ(d->getPosition(), engine::Vec2(0, 0));
    d->close();
    wait(0.2f);
    // It must end off screen and be detached within the same 0.2 s that the slide-in took.
    EXPECT_EQ(d->getPosition(), engine::Vec2(720, 0));
    EXPECT_EQ(d->getParent(), nullptr);
}

TEST_F(MapDialogTest, TheBackKeyAndATapBesideTheListCloseItATapOnTheListDoesNot) {
    struct CloseCase {
        const char* what;
        bool back;
        engine::Vec2 tap;
        bool closes;
    };
    const CloseCase cases[] = {
        {"back key", true, {}, true},
        {"tap left of the list", false, {120, 640}, true},
        {"tap on the list", false, {700, 30}, false},
    };
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.what);
        setUpGame(20, 1);
        MapDialog* d = showOnScene(MapDialog::create());
        ASSERT_NE(d, nullptr);
        if (c.back) {
            // The escape key is used here, while the test of missing scene files sends the back
            // key; both must close the dialog.
            EXPECT_TRUE(key(engine::KeyCode::KEY_ESCAPE));
        } else {
            tap(c.tap);
        }
        wait(0.3f);
        EXPECT_EQ(d->getParent() == nullptr, c.closes);
        // The tap on the list leaves the dialog open, so it is closed here to keep it from lying
        // over anything shown later.
        if (d->getParent()) d->close();
        wait(0.3f);
    }
}

TEST_F(MapDialogTest, MissingSceneFilesGiveAnOverviewThatOpensClosesAndSaysWhy) {
    setUpGame(40, 16);
    // Without its own file there is no list; without the chapter node's file
    // the chapters are laid out without landmarks or star counts.
    testsupport::TempFolder onlyTheList;
    // copy_file does not create folders, so the target's folder has to exist first.
    std::filesystem::create_directories(onlyTheList.file("scene"));
    std::filesystem::copy_file(
        std::string(SUGARLOOM_TEST_DATA_DIR) + "/dialogs/scene/MapDlgNew.csb",
        onlyTheList.file("scene/MapDlgNew.csb"));
    struct BrokenCase {
        std::string folder;
        const char* named;
        size_t chapters;
    };
    // The first folder has neither scene file, so no chapter is built. The second has only the
    // list's file, so 40 levels still make 3 chapters: 1 to 15, 16 to 30 and 31 to 40.
    const BrokenCase cases[] = {
        {std::string(SUGARLOOM_TEST_DATA_DIR) + "/meta/", MapDialog::SCENE_FILE, 0},
        {onlyTheList.path(), MapDialog::NAV_NODE_FILE, 3},
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.named);
        // The shipped assets stay in the search path, so only the scene files are missing and not
        // the pictures.
        useFolders({c.folder, SUGARLOOM_ASSETS_DIR "/"});
        // Without this a scene cached by an earlier case or test would be used in place of the
        // missing file.
        engine::SceneLoader::reset();
        // The capture has to exist before the dialog is created, because the failed load is logged
        // during creation.
        engine::LogCapture capture;
        MapDialog* d = showOnScene(MapDialog::create());
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(capture.contains(c.named)) << capture.text();
        ASSERT_EQ(d->getChapters().size(), c.chapters);
        // In the second case each chapter is there but has neither button nor star label, so code
        // that uses these pointers must accept null.
        for (const MapDialog::Chapter& chapter : d->getChapters()) {
            EXPECT_EQ(chapter.button, nullptr);
            EXPECT_EQ(chapter.starLabel, nullptr);
        }
        EXPECT_TRUE(key(engine::KeyCode::KEY_BACK));
        wait(0.3f);
        EXPECT_EQ(d->getParent(), nullptr);
    }
}

}  // namespace
