#pragma once
// CellBorder: the outline pieces of one cell, drawn where a playable area
// meets a void area or the board's rim. It works in local units where a cell
// is BORDER_CELL_UNITS square, centred on the node; the board scales it to
// the cell and puts it at the cell's centre in layer 1.
//
// The sprite names are seen from the void side of an edge: a line that
// bounds a void area from above is "tile_top.png" whether the void cell or
// the playable cell below draws it, and both draw it at the same place. An
// edge between two cells of the board is drawn once, by the lower or right
// cell (its top or left side); rim edges are drawn by the rim cells.

#include "engine/Node.h"

class CellBorder : public engine::Node {
public:
    static constexpr float BORDER_CELL_UNITS = 114.0f;

    static CellBorder* create();

    // Adds the side and corner pieces for a cell with `borders` bits (1 top,
    // 2 left, 4 bottom, 8 right) given its four neighbours and the isVoid of
    // its diagonal neighbours (upper-left, lower-left, lower-right,
    // upper-right). Always true.
    bool initWithInfo(int borders, bool isVoid, bool leftInside, int leftBorders, bool leftVoid,
                      bool rightInside, int rightBorders, bool rightVoid, bool upperInside,
                      int upperBorders, bool upperVoid, bool lowerInside, int lowerBorders,
                      bool lowerVoid, bool upperLeftVoid, bool lowerLeftVoid, bool lowerRightVoid,
                      bool upperRightVoid);
    // A sprite of frame "images/board/" + name at (x, y).
    void addEdge(const char* name, float x, float y);
};
