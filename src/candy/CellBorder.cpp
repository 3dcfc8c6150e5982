#include "candy/CellBorder.h"

#include <string>

#include "candy/CandyArt.h"
#include "engine/Sprite.h"
#include "level/Vocabulary.h"

namespace {
// Half a cell plus or minus the line's inset: the main pieces of a void
// cell lie 6 units inside it, a playable cell's just outside.
constexpr float VOID_OFFSET = 51.0f;
constexpr float PLAYABLE_OFFSET = 63.0f;
// The extra pieces that close a line towards a neighbour of the same kind.
constexpr float EXTRA = 38.0f;

struct Side {
    bool inside;
    int borders;
    bool isVoid;
};
}  // namespace

CellBorder* CellBorder::create() {
    auto* border = new CellBorder();
    if (!border->init()) {
        border->release();
        return nullptr;
    }
    border->autorelease();
    return border;
}

void CellBorder::addEdge(const char* name, float x, float y) {
    engine::Sprite* edge = candyart::createFrameSprite(std::string("images/board/") + name);
    edge->setPosition(x, y);
    addChild(edge);
}

bool CellBorder::initWithInfo(int borders, bool isVoid, bool leftInside, int leftBorders,
                              bool leftVoid, bool rightInside, int rightBorders, bool rightVoid,
                              bool upperInside, int upperBorders, bool upperVoid, bool lowerInside,
                              int lowerBorders, bool lowerVoid, bool upperLeftVoid,
                              bool lowerLeftVoid, bool lowerRightVoid, bool upperRightVoid) {
    init();
    const Side left{leftInside, leftBorders, leftVoid};
    const Side right{rightInside, rightBorders, rightVoid};
    const Side upper{upperInside, upperBorders, upperVoid};
    const Side lower{lowerInside, lowerBorders, lowerVoid};
    // A neighbour continues this cell's line when it lies on the board, has
    // the same side drawn and is of the same kind (void or playable).
    auto same = [isVoid](const Side& n, int bit) {
        return n.inside && (n.borders & bit) != 0 && n.isVoid == isVoid;
    };
    const float o = isVoid ? VOID_OFFSET : PLAYABLE_OFFSET;

    // Sides
    if (borders & DIR_UP) {
        const char* name = isVoid ? "tile_top.png" : "tile_bottom.png";
        addEdge(name, 0, o);
        if (same(left, DIR_UP)) addEdge(name, -EXTRA, o);
        if (same(right, DIR_UP)) addEdge(name, EXTRA, o);
    }
    if (borders & DIR_LEFT) {
        const char* name = isVoid ? "tile_left.png" : "tile_right.png";
        addEdge(name, -o, 0);
        if (same(upper, DIR_LEFT)) addEdge(name, -o, EXTRA);
        if (same(lower, DIR_LEFT)) addEdge(name, -o, -EXTRA);
    }
    // Inner lower and right edges belong to the neighbour below or to the
    // right (its top or left side), so each edge is drawn once.
    if ((borders & DIR_DOWN) && !lower.inside) {
        const char* name = isVoid ? "tile_bottom.png" : "tile_top.png";
        addEdge(name, 0, -o);
        if (same(left, DIR_DOWN)) addEdge(name, -EXTRA, -o);
        if (same(right, DIR_DOWN)) addEdge(name, EXTRA, -o);
    }
    if ((borders & DIR_RIGHT) && !right.inside) {
        const char* name = isVoid ? "tile_right.png" : "tile_left.png";
        addEdge(name, o, 0);
        if (same(upper, DIR_RIGHT)) addEdge(name, o, EXTRA);
        if (same(lower, DIR_RIGHT)) addEdge(name, o, -EXTRA);
    }

    // Corners: a void cell closes its own inner corners; a playable cell
    // draws the outer corner where the diagonal neighbour is void.
    const float p = PLAYABLE_OFFSET;
    if ((borders & DIR_UP) && (borders & DIR_LEFT)) {
        if (isVoid) {
            addEdge("tile_lt.png", -EXTRA, EXTRA);
        } else if (upperLeftVoid) {
            addEdge("tile_corner_rb.png", -p, p);
            addEdge("tile_right.png", -p, EXTRA);
            addEdge("tile_bottom.png", -EXTRA, p);
        }
    }
    if ((borders & DIR_LEFT) && (borders & DIR_DOWN)) {
        if (isVoid) {
            addEdge("tile_lb.png", -EXTRA, -EXTRA);
        } else if (lowerLeftVoid) {
            addEdge("tile_corner_rt.png", -p, -p);
            addEdge("tile_right.png", -p, -EXTRA);
            addEdge("tile_top.png", -EXTRA, -p);
        }
    }
    if ((borders & DIR_DOWN) && (borders & DIR_RIGHT)) {
        if (isVoid) {
            addEdge("tile_rb.png", EXTRA, -EXTRA);
        } else if (lowerRightVoid) {
            addEdge("tile_corner_lt.png", p, -p);
            addEdge("tile_left.png", p, -EXTRA);
            addEdge("tile_top.png", EXTRA, -p);
        }
    }
    if ((borders & DIR_RIGHT) && (borders & DIR_UP)) {
        if (isVoid) {
            addEdge("tile_rt.png", EXTRA, EXTRA);
        } else if (upperRightVoid) {
            addEdge("tile_corner_lb.png", p, p);
            addEdge("tile_left.png", p, EXTRA);
            addEdge("tile_bottom.png", EXTRA, p);
        }
    }
    return true;
}
