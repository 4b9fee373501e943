#pragma once
// Where the cells of a tile map lie, for each orientation, in node points (x
// right, y up, the origin at the lower-left corner of the map's box). A cell is
// named by its column and row, row 0 at the top as in the file; its box is
// the map's tile size, and a tile's picture stands on the box's lower-left
// corner.
//
// - orthogonal: a plain grid;
// - isometric: diamonds, column 0 row 0 at the top, columns running down to the
//   right and rows down to the left; the map's box is (columns + rows) half
//   tiles wide and high;
// - staggered and hexagonal: every other row (stagger axis y) or column (axis
//   x) shifted by half a tile, the odd ones or the even ones as the stagger
//   index says; hexagonal cells overlap by the tile's size less the hexagon's
//   side along the stagger axis, halved (staggered is hexagonal with side 0).
//
// Plain functions; safe on any thread.
#include "engine/base/Types.h"
#include "engine/tilemap/TMXMapReader.h"

namespace engine {

struct TMXGrid {
    TMXOrientation orientation = TMXOrientationOrtho;
    TMXStaggerAxis staggerAxis = TMXStaggerAxis_Y;
    TMXStaggerIndex staggerIndex = TMXStaggerIndex_Odd;
    float hexSideLength = 0;
    Size tileSize;   // the map's, in points
    Size cells;      // columns x rows
};

// The lower-left corner of the cell's box (column and row whole numbers).
Vec2 tmxCellOrigin(const TMXGrid& grid, float column, float row);
// The size of the box holding every cell; zero without cells.
Size tmxGridSize(const TMXGrid& grid);
// Whether that column (stagger axis x) or row (axis y) is the shifted kind.
bool tmxIsStaggered(const TMXGrid& grid, long columnOrRow);

}  // namespace engine
