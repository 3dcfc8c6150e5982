/*
 * Builds a scrolling list of chapters from the level count and the player's top level, and turns a
 * press on a chapter into a choice of its first level. initMapDialog() loads the scene and hands
 * both numbers to buildList(), which sizes the list, lays the background and calls addChapter()
 * for each chapter from the bottom up. addChapter() places the pictures and lets dressNavNode()
 * fill in the landmark, stars and button. The rows are built once from the progress at that
 * moment. A press closes the dialog and reaches chooseChapter(), which informs the listener.
 */
#include "dialogs/MapDialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "dialogs/SceneDialog.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/ResourceLookup.h"
#include "engine/SceneLoader.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Widgets.h"
#include "level/LevelManager.h"
#include "meta/GameData.h"

namespace {

// Horizontal places in the list's content. The badge has two, so that it swings from side to side
// between even and odd chapters.
constexpr float kSliceX = 80.0f;
constexpr float kLineX = 80.0f;
constexpr float kLineStretch = 1.7f;
constexpr float kNavX = -10.0f;
constexpr float kBadgeX = 170.0f;
constexpr float kBadgeOddX = 250.0f;
constexpr float kRoadX = 200.0f;
// 1.7741935 = CHAPTER_HEIGHT / SLICE_HEIGHT: slices per chapter band.
constexpr double kSlicesPerChapter = 1.7741935;

// The pattern must take exactly one int. A result longer than 63 characters is cut off, so longer
// picture names need a larger buffer.
std::string format(const char* pattern, int a) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, a);
    return text;
}

std::string format(const char* pattern, int a, int b) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, a, b);
    return text;
}

// A picture by name: an atlas frame when one is loaded, else an image file.
engine::Sprite* picture(const std::string& name) {
    return engine::Sprite::createWithSpriteFrame(engine::lookupFrameAnyKind(name));
}

}  // namespace

MapDialog* MapDialog::create() {
    auto* dialog = new MapDialog();
    if (!dialog->initMapDialog()) {
        dialog->release();
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

bool MapDialog::initMapDialog() {
    if (!initWithMask(true, POPUP_MASK_COLOR)) return false;
    closeOnBackKey = true;
    closeOnTouchOutside = true;
    setSlide(Slide::FROM_RIGHT);
    engine::Node* root = engine::SceneLoader::createNode(SCENE_FILE);
    // The loader has said why; an empty tree keeps every lookup harmless.
    if (root == nullptr) root = engine::Node::create();
    addChild(root);
    _root = root;
    addClosingButton(dynamic_cast<engine::Button*>(find(root, "btn_close", SCENE_FILE)));
    _scroll = dynamic_cast<engine::ScrollView*>(find(root, "scroll", SCENE_FILE));
    if (_scroll == nullptr) {
        // Without its list the dialog still opens and closes.
        engine::logWarning("%s: no scroll list \"scroll\"; the chapters are left out", SCENE_FILE);
        return true;
    }
    buildList(LevelManager::getInstance()->getLevelCount(), GameData::getInstance()->getTopLevel());
    return true;
}

// A null parent gives null without a warning, so in a nested lookup a missing outer node is logged
// once and not again for the inner one.
engine::Node* MapDialog::find(const engine::Node* parent, const char* name,
                              const char* file) const {
    if (parent == nullptr) return nullptr;
    engine::Node* found = parent->findChildRecursive(name);
    if (found == nullptr) engine::logWarning("%s: no node \"%s\"", file, name);
    return found;
}

// Layout

int MapDialog::chapterCount(int levelCount) {
    // Adding 14 before the division rounds up: 30 levels give 44 / 15 = 2 chapters, 31 give 45 /
    // 15 = 3.
    return levelCount > 0 ? (levelCount + LEVELS_PER_CHAPTER - 1) / LEVELS_PER_CHAPTER : 0;
}

// The top level's chapter, counted from 0, as a share of the list's height measured from the
// bottom. Level 31 is in chapter 2, so with 10 chapters the result is 100 - 200 / 11, about 81.8.
// The maximum keeps a top level of 0 in chapter 0. The divisor is chapters + 1 because buildList()
// makes the list one band taller than its chapters; the two must change together.
float MapDialog::jumpPercent(int topLevel, int chapters) {
    const int topChapter = std::max(
        0, static_cast<int>(std::ceil(static_cast<double>(topLevel) / LEVELS_PER_CHAPTER)) - 1);
    return 100.0f - 100.0f * static_cast<float>(topChapter) / static_cast<float>(chapters + 1);
}

// 150 levels are 10 chapters, or 17.74 slices, rounded up to 18. The 3 more cover the spare band
// at the top: 21 * 124 = 2604 against a list height of 11 * 220 = 2420.
int MapDialog::sliceCount(int levelCount) {
    const double chapters = static_cast<double>(std::max(0, levelCount)) / LEVELS_PER_CHAPTER;
    return static_cast<int>(std::ceil(chapters * kSlicesPerChapter)) + 3;
}

void MapDialog::buildList(int levelCount, int topLevel) {
    const int chapters = chapterCount(levelCount);
    // One band more than there are chapters leaves room above the last one, whose line and badge
    // sit on its top edge.
    const engine::Size inner{LIST_WIDTH, static_cast<float>(chapters + 1) * CHAPTER_HEIGHT};
    _scroll->setViewSize({LIST_WIDTH, LIST_HEIGHT});
    // The slices and lines reach past the list's sides, and a chapter
    // scrolled out of the list must not take a tap.
    _scroll->setClippingEnabled(true);
    _scroll->setInnerContainerSize(inner);
    _content = engine::Node::create();
    _content->setContentSize(inner);
    _scroll->getInnerContainer()->addChild(_content);

    const int slices = sliceCount(levelCount);
    for (int i = 0; i < slices; ++i) {
        engine::Sprite* slice = picture("images/mapnav/slide_scene_slice.png");
        slice->setPosition(kSliceX, SLICE_HEIGHT * static_cast<float>(i));
        _content->addChild(slice);
    }
    _chapters.reserve(static_cast<size_t>(chapters));
    for (int c = 0; c < chapters; ++c)
        addChapter(c, levelCount, topLevel);
    // Comes after the inner size is set, because the percentage is measured against it.
    _scroll->jumpToPercentVertical(jumpPercent(topLevel, chapters));
}

// With 40 levels, chapter 2 runs from 31 to min(40, 45) = 40. It is open from top level 31 on and
// locked at 30.
void MapDialog::addChapter(int c, int levelCount, int topLevel) {
    Chapter chapter;
    chapter.firstLevel = LEVELS_PER_CHAPTER * c + 1;
    chapter.lastLevel = std::min(levelCount, chapter.firstLevel + LEVELS_PER_CHAPTER - 1);
    chapter.open = chapter.firstLevel <= topLevel;
    const float bottom = CHAPTER_HEIGHT * static_cast<float>(c);
    const bool odd = c % 2 == 1;

    // The line at the band's top, and the chapter node in its middle.
    chapter.line = picture("images/mapnav/map_line.png");
    chapter.line->setScale(kLineStretch, 1.0f);
    chapter.line->setPosition(kLineX, bottom + CHAPTER_HEIGHT);
    _content->addChild(chapter.line);

    engine::Node* nav = engine::SceneLoader::createNode(NAV_NODE_FILE);
    // An empty node stands in when the file fails to load, so the row keeps its place, road and
    // badge; the lookups in dressNavNode() then find nothing and log it.
    if (nav == nullptr) nav = engine::Node::create();
    nav->setPosition(kNavX, bottom + CHAPTER_HEIGHT / 2.0f);
    // The landmark and the badge get z-order 1 to stay above the roads and lines at 0. The next
    // chapter's road is added later and starts at this band's top edge, where the badge sits.
    _content->addChild(nav, 1);
    chapter.nav = nav;

    // The badge with the chapter's last level, on the band's top.
    chapter.badge = picture("images/mapnav/map_level.png");
    chapter.badge->setPosition(odd ? kBadgeOddX : kBadgeX, bottom + CHAPTER_HEIGHT);
    _content->addChild(chapter.badge, 1);
    engine::Label* number =
        engine::Label::createWithBMFont(BADGE_FONT, format("%d", chapter.lastLevel));
    number->setAnchorPoint({0.5f, 0.5f});
    const engine::Size badgeSize = chapter.badge->getContentSize();
    number->setPosition(badgeSize.width / 2.0f, badgeSize.height / 2.0f);
    if (chapter.lastLevel > BADGE_SMALL_ABOVE) number->setScale(BADGE_SMALL_SCALE);
    chapter.badge->addChild(number);
    chapter.badgeLabel = number;

    // The road along the band: kind 0 locked, 1 open; a and b alternate.
    char road[64];
    std::snprintf(road, sizeof road, "images/mapnav/map_road_%d%c.png", chapter.open ? 1 : 0,
                  odd ? 'b' : 'a');
    chapter.road = picture(road);
    // Anchored at its bottom middle, so the road rises from the lower edge of the band.
    chapter.road->setAnchorPoint({0.5f, 0.0f});
    chapter.road->setPosition(kRoadX, bottom);
    _content->addChild(chapter.road);

    // Must run before the push: it writes the button, stars and label into the local chapter, and
    // the list stores a copy.
    dressNavNode(chapter, c);
    _chapters.push_back(chapter);
}

// The chapter node: its landmark, its stars and what its button does.
void MapDialog::dressNavNode(Chapter& chapter, int c) {
    engine::Node* nav = chapter.nav;
    const int n = chapter.lastLevel - chapter.firstLevel + 1;

    // The landmark, by chapter, from the sprite sheet.
    chapter.button = dynamic_cast<engine::Button*>(find(nav, "btn_mapnav", NAV_NODE_FILE));
    if (chapter.button != nullptr) {
        // Five landmarks take turns: chapters 0 to 4 use pictures 1 to 5, and chapter 5 starts
        // again at 1.
        const std::string landmark = format("images/mapnav/BC_landmark_symbol_%d.png", c % 5 + 1);
        // The button must be told whether the name is an atlas frame or an image file, so the
        // frame cache is asked first.
        const bool inAtlas =
            engine::SpriteFrameCache::getInstance()->findSpriteFrame(landmark) != nullptr;
        chapter.button->loadTextureNormal(
            landmark, inAtlas ? engine::TextureResType::PLIST : engine::TextureResType::LOCAL);
    }

    // Stars earned out of the most there are; a locked chapter has none.
    if (chapter.open) {
        GameData* data = GameData::getInstance();
        for (int level = chapter.firstLevel; level <= chapter.lastLevel; ++level)
            chapter.stars += data->getLevelStar(level);
    }
    chapter.starLabel =
        find(find(nav, "label_star", NAV_NODE_FILE), "lbl_starnumber", NAV_NODE_FILE);
    // Three stars per level: a last chapter with levels 31 to 40 has n = 10 and shows its stars
    // out of 30.
    SceneDialog::setLabelText(chapter.starLabel, format("%d / %d", chapter.stars, 3 * n));
    if (chapter.button != nullptr) {
        chapter.button->setEnabled(chapter.open);
        // The listener keeps the number and not the chapter, which is a local of addChapter() and
        // gone by the time of a press.
        const int first = chapter.firstLevel;
        addClosingButton(chapter.button, [this, first] { chooseChapter(first); });
    }
}

void MapDialog::chooseChapter(int firstLevel) {
    // Set before the listener runs, so that the listener already finds the chosen level as the
    // current one.
    LevelManager::getInstance()->setCurrentLevel(firstLevel);
    if (_onChapterSelected) {
        // A copy: the listener may drop this dialog's last reference.
        auto listener = _onChapterSelected;
        // Must stay the last step: the dialog may be gone when the listener returns, so no member
        // may be used after it.
        listener(firstLevel);
    }
}
