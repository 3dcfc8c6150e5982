#pragma once
// MapDialog: the overview of the whole level map, one row per chapter of 15
// levels, in a list that slides in from the right.
//
// Chapter c (from 0) holds levels 15c + 1 to min(15c + 15, level count), so
// the last chapter may be shorter. A chapter is open when its first level
// is unlocked (at most topLevel); a locked one shows a grey road, 0 stars
// and a disabled button. Pressing an open chapter's landmark closes the
// dialog, makes the chapter's first level the current one and tells the
// chapter listener, which the level map sets to scroll itself there (the
// map lives above the dialogs and cannot be reached from here).
//
// The back key and a tap outside the list and its controls close it. The
// list opens scrolled to the chapter of the top level.
//
// Layout, in the list's inner coordinates (y up from the bottom; each
// chapter is a band of CHAPTER_HEIGHT): the background slices, then per
// chapter the line and the badge with the chapter's last level at its top
// edge, the landmark node in its middle and the road along it.

#include <functional>
#include <vector>

#include "dialogs/Popup.h"

namespace engine {
class Button;
class Node;
class ScrollView;
class Sprite;
}  // namespace engine

class MapDialog : public Popup {
public:
    static constexpr const char* SCENE_FILE = "scene/MapDlgNew.csb";
    static constexpr const char* NAV_NODE_FILE = "scene/MapNavNode.csb";
    static constexpr const char* BADGE_FONT = "fonts/fnt_common.fnt";
    static constexpr int LEVELS_PER_CHAPTER = 15;
    static constexpr float LIST_WIDTH = 450.0f;
    static constexpr float LIST_HEIGHT = 1280.0f;
    static constexpr float CHAPTER_HEIGHT = 220.0f;
    static constexpr float SLICE_HEIGHT = 124.0f;
    // Badges above this level number are drawn smaller so three digits fit.
    static constexpr int BADGE_SMALL_ABOVE = 99;
    static constexpr float BADGE_SMALL_SCALE = 0.9f;

    // What one chapter's row shows; the nodes belong to the list.
    struct Chapter {
        int firstLevel = 0;
        int lastLevel = 0;
        bool open = false;
        int stars = 0;  // earned on its levels; 0 when locked
        engine::Node* nav = nullptr;
        engine::Button* button = nullptr;   // "btn_mapnav"
        engine::Node* starLabel = nullptr;  // "label_star" > "lbl_starnumber"
        engine::Sprite* badge = nullptr;
        engine::Node* badgeLabel = nullptr;
        engine::Sprite* road = nullptr;
        engine::Sprite* line = nullptr;
    };

    // Reads the level count from LevelManager and the progress from
    // GameData as they are now.
    static MapDialog* create();
    bool initMapDialog();

    // Called with the chapter's first level after a chapter was chosen,
    // right after the slide-out has started and the level was made current.
    void setOnChapterSelected(std::function<void(int firstLevel)> listener) {
        _onChapterSelected = std::move(listener);
    }

    // Layout
    // ceil(levelCount / 15); 0 for no levels.
    static int chapterCount(int levelCount);
    // The vertical percentage the list opens at (100 is the bottom): the
    // chapter of topLevel comes into view.
    static float jumpPercent(int topLevel, int chapters);
    // Background slices for levelCount levels: enough to cover every band.
    static int sliceCount(int levelCount);

    engine::ScrollView* getScrollView() const { return _scroll; }
    // The holder of everything in the list (the list's inner size).
    engine::Node* getContent() const { return _content; }
    const std::vector<Chapter>& getChapters() const { return _chapters; }
    engine::Node* getSceneRoot() const { return _root; }

private:
    engine::Node* find(const engine::Node* parent, const char* name, const char* file) const;
    void buildList(int levelCount, int topLevel);
    void addChapter(int c, int levelCount, int topLevel);
    void dressNavNode(Chapter& chapter, int c);
    void chooseChapter(int firstLevel);

    engine::Node* _root = nullptr;  // a child
    engine::ScrollView* _scroll = nullptr;
    engine::Node* _content = nullptr;
    std::vector<Chapter> _chapters;
    std::function<void(int)> _onChapterSelected;
};
