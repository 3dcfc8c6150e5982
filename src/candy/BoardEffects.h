#pragma once
// BoardEffects: the board's presentation services. The rules and the pieces
// never build effect nodes themselves; they ask the board, which derives from
// this class (class Board : public engine::Layer, public BoardEffects). Every
// operation here is a real engine node or action that runs headless; the
// renderer draws it when a window exists.
//
// Positions are board coordinates: cell (r, c) at x = left + c x cellWidth,
// y = top - r x cellHeight. Effects go into drawing layer 6, score labels
// into layer 7. `scale` arguments are multiplied by the board scale s.
//
// What these services read from the board: the geometry, level and layers
// of PieceBoard, and the few things below that only the effects need
// (the board implements both).

#include <functional>
#include <vector>

#include "candy/PieceBoard.h"
#include "engine/Geometry.h"
#include "engine/Ref.h"
#include "level/List.h"
#include "level/Vocabulary.h"

namespace engine {
class Action;
class Node;
class Sprite;
}  // namespace engine

class CandySprite;

class BoardEffects : public PieceBoard {
public:
    using Callback = PieceBoard::Callback;
    static constexpr float BLUR_RADIUS = 2.0f;
    static constexpr float BLUR_SAMPLES = 3.0f;
    static constexpr const char* BLUR_SHADER_FILE = "effects/blur.fsh";
    static constexpr const char* CELL_EFFECT_FILE = "effects/candy_effect.csb";
    static constexpr const char* BOARD_EFFECT_FILE = "effects/board_effect.csb";

    // Effects on layer 6
    // A node with an action of its own. Null node: nothing. With a delay of
    // a float epsilon or more, the node and action are kept alive on the
    // board until the delay has passed.
    void showEffect(engine::Node* node, engine::Vec2 position, float scale, engine::Action* action,
                    float delay) final;
    // A scene file whose timeline plays once; at its last frame the node is
    // detached and `done` runs. A missing file: a log line, and `done` runs
    // after the delay (the rules may wait on it).
    void showEffect(const char* file, engine::Vec2 position, float scale, Callback done,
                    float delay) final;
    // A node shown for `duration` seconds; then `done` runs, the node is
    // detached and, with `toPool`, handed back to the SpawnManager. Null node:
    // nothing (and no `done`).
    void showEffect(engine::Node* node, engine::Vec2 position, float scale, float duration,
                    bool toPool, Callback done, float delay) final;

    // Score. Credits the level (always, seen or not), then floats a pooled
    // label up one cell (never above one cell over the top row's centre)
    // while it fades in its second half-second.
    void showScoreLabel(int score, engine::Vec2 position, CandyColor color) final;

    // Cell effects: plays animation `name` of "effects/candy_effect.csb" on
    // the cell's effect node. Off the board, void or without a node: nothing.
    void showCandyEffect(int row, int col, const char* name, bool loop) final;

    // Board-wide flourishes: codes 0..5 of BoardAnimationType; other codes
    // nothing. All but BOARD_ANIM_LINEARS blur every standing piece (and the
    // pieces added meanwhile) until the animation's last frame, when the
    // timeline also leaves the board. Without the file or the animation the
    // pieces are unblurred at once: nothing would ever end the blur.
    void playSelfAnimation(int type);
    // The blur program ("effects/blur.fsh") on or off for one sprite; null
    // does nothing. Sprites carry float uniforms only, so "resolution" is
    // set as "resolution.x" and "resolution.y" (the content size), beside
    // "blurRadius" 2 and "sampleNum" 3.
    void setBlur(engine::Sprite* sprite, bool on);
    // Room in the sprite for what setBlur sets, for pieces as they are made:
    // a flourish blurs every piece on the board in one frame.
    static void reserveBlur(engine::Sprite* sprite);
    // For the board's addChildCandy: blurs and records a piece added while a
    // blurring flourish plays.
    void blurIfAnimating(CandySprite* piece);

    // Shared state of the flourishes (one board plays at a time).
    static bool _boardAnimating;
    static List<CandySprite*> _blurredPieces;
    // Drops the shared state (tests).
    static void resetEffectsState();
    // Room, while a level loads, for the flourishes' list on a board of
    // `cells` cells: every piece standing and as many added meanwhile.
    static void reserveFlourishRoom(int cells);

    // A sprite of the frame for a short effect, kept by the board and
    // handed out again once it has left the screen (reset to scale 1,
    // upright, opaque, visible, no actions), so an effect shown again and
    // again (a colour bomb's swelling picture) makes one sprite, not one per
    // show. Autoreleased the first time, as a new sprite; blank when the
    // frame is missing. The name must outlive the board (a literal).
    engine::Sprite* takeEffectSprite(const char* frameName);

protected:
    BoardEffects() = default;
    // A board that goes (the player leaves mid-flourish) takes its flourish
    // state along, or every piece of the next level would be blurred.
    ~BoardEffects();

    // What only the effects read from the board
    virtual int getRows() const = 0;
    virtual int getCols() const = 0;
    // The board's own node: delayed effects and flourish timelines run on it.
    virtual engine::Node* getBoardNode() = 0;
    // "root" of "effects/board_effect.csb", which the flourishes animate.
    virtual engine::Node* getRootNode() const = 0;
    // Null for a void cell.
    virtual engine::Node* getCellEffectNode(int row, int col) const = 0;
    // Every standing piece that is not dying, row-major, appended; returns
    // how many.
    virtual int getAliveCandies(List<CandySprite*>& out) = 0;
    // While the level loads (the root node built): as many flourish
    // timelines as any board has played at once, and as many effect sprites
    // of each picture as any board has shown at once (see takeEffectSprite),
    // so that this board's effects make none in play.
    void reserveEffects();

private:
    // An idle timeline of the flourishes' file, or a new one kept with the
    // others; null without the file.
    engine::Action* takeFlourishTimeline();
    static int _flourishPeak;  // the most flourishes at once on any board so far

    static BoardEffects* _animatingBoard;  // the board whose flourish blurs, or null
    // Row-major, one per cell, made on a cell's first effect.
    std::vector<engine::RefPtr<engine::Action>> _cellTimelines;
    // The flourishes' timelines, running or idle (see takeFlourishTimeline).
    std::vector<engine::RefPtr<engine::Action>> _flourishTimelines;
    struct KeptSprite {
        const char* frame;  // a name in the code itself: it outlives the board
        engine::RefPtr<engine::Sprite> sprite;
    };
    std::vector<KeptSprite> _effectSprites;  // see takeEffectSprite
    // Kept sprites of the picture (named as kept), only those on screen or all.
    int keptSprites(const char* frameName, bool shownOnly) const;
    struct SpriteNeed {
        const char* frame;  // as asked: the same literal from the same code
        int peak;
    };
    static std::vector<SpriteNeed> _effectSpriteNeeds;  // for reserveEffects
};
