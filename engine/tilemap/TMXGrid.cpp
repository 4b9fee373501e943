#include "engine/tilemap/TMXGrid.h"

namespace engine {

namespace {

bool staggered(const TMXGrid& grid) {
    return grid.orientation == TMXOrientationStaggered || grid.orientation == TMXOrientationHex;
}

// The side along the stagger axis: 0 for a staggered map.
float side(const TMXGrid& grid) { return grid.orientation == TMXOrientationHex ? grid.hexSideLength : 0.f; }

}  // namespace

bool tmxIsStaggered(const TMXGrid& grid, long columnOrRow) {
    const bool odd = (columnOrRow & 1) != 0;
    return grid.staggerIndex == TMXStaggerIndex_Odd ? odd : !odd;
}

Vec2 tmxCellOrigin(const TMXGrid& grid, float column, float row) {
    const float w = grid.tileSize.width, h = grid.tileSize.height;
    const float columns = grid.cells.width, rows = grid.cells.height;
    if (grid.orientation == TMXOrientationIso)
        return Vec2(w / 2 * (rows + column - row - 1), h / 2 * (columns + rows - column - row - 2));
    if (!staggered(grid)) return Vec2(column * w, (rows - row - 1) * h);
    if (grid.staggerAxis == TMXStaggerAxis_Y) {
        const float rowHeight = (h + side(grid)) / 2;
        const float shift = tmxIsStaggered(grid, static_cast<long>(row)) ? w / 2 : 0.f;
        return Vec2(column * w + shift, (rows - row - 1) * rowHeight);
    }
    const float columnWidth = (w + side(grid)) / 2;
    const float lift = tmxIsStaggered(grid, static_cast<long>(column)) ? 0.f : h / 2;
    return Vec2(column * columnWidth, (rows - row - 1) * h + lift);
}

Size tmxGridSize(const TMXGrid& grid) {
    const float w = grid.tileSize.width, h = grid.tileSize.height;
    const float columns = grid.cells.width, rows = grid.cells.height;
    if (columns <= 0 || rows <= 0) return Size();
    if (grid.orientation == TMXOrientationIso) return Size((columns + rows) * w / 2, (columns + rows) * h / 2);
    if (!staggered(grid)) return Size(columns * w, rows * h);
    if (grid.staggerAxis == TMXStaggerAxis_Y)
        return Size(columns * w + w / 2, rows * (h + side(grid)) / 2 + (h - side(grid)) / 2);
    return Size(columns * (w + side(grid)) / 2 + (w - side(grid)) / 2, rows * h + h / 2);
}

}  // namespace engine
