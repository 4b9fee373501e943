#pragma once
// One layer of a tile map: its name, its size in tiles, the map's tile size, its
// properties and a width x height array of tile ids, row by row from the top
// (the tile at column x, row y is at x + y * width).
//
// A stored id carries the tile's flips in its three high bits (horizontal,
// vertical, diagonal); the rest is the tile's global id (gid), 0 for no tile.
// The map reader (TMXMapReader) fills it. Main thread only, like every node.
//
// What shows: every tile of a gid that one of its tilesets holds (the set of
// the highest first gid not above it, the tile's rectangle inside the set's
// image), its picture cut from that image and standing on its cell's
// lower-left corner (TMXGrid.h, the layer's orientation) moved by the set's
// tile offset; flipped as Tiled does: the diagonal flip (x and y swapped)
// first, then the horizontal, then the vertical. Tiles are drawn row by row
// from the top (in a map staggered along x, a row's raised columns before its
// lowered ones), in the layer's displayed colour and opacity, one quad command
// per tileset: the renderer draws a layer of one tileset in one call (more
// only past 16384 tiles), and layers of one image side by side join it. The
// quads are kept: built again only when a tile, a tileset, the layout or the
// transform changed, recoloured when the colour did. The blend function is the
// one set, else the one the set's image calls for (its alpha premultiplied or
// not). A set whose image cannot be read draws nothing (logged once). All
// layers together build at most kMaxDrawnTiles quads; tiles past that are not
// drawn (logged once per layer) until other layers leave room. The layer's opacity reaches its children
// (tile sprites among them), which draw after its tiles.
//
// Tile sprites: getTileAt gives the tile as a sprite child of the layer (made
// once, kept while it is the layer's child); from then on that sprite draws the
// tile instead of the layer's quad, so a script may move, tint or turn it.
// Removing the sprite from the layer removes the tile (gid 0); setTileGID shows
// the new tile in it where it stands; removeTileAt, setTiles and setLayerSize
// remove it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Mat4.h"
#include "engine/base/Value.h"
#include "engine/base/Vector.h"
#include "engine/renderer/QuadCommand.h"
#include "engine/scene/BlendNodes.h"
#include "engine/tilemap/TMXGrid.h"
#include "engine/tilemap/TMXInfo.h"
#include "engine/tilemap/TMXMapReader.h"

namespace engine {

class Sprite;
class Texture2D;

enum TMXTileFlags : uint32_t {
    kTMXTileHorizontalFlag = 0x80000000u,
    kTMXTileVerticalFlag = 0x40000000u,
    kTMXTileDiagonalFlag = 0x20000000u,
    kTMXFlipedAll = kTMXTileHorizontalFlag | kTMXTileVerticalFlag | kTMXTileDiagonalFlag,
    kTMXFlippedMask = ~kTMXFlipedAll,
};

// The texture coordinates (u right, v down, over a texture of texturePixels) of
// the corners bottom-left, bottom-right, top-left, top-right of a tile drawn
// from `rect` (pixels) with the flip bits of `flags`.
void tmxTileTexCoords(const Rect& rect, const Size& texturePixels, uint32_t flags, float (&uvs)[8]);

class TMXLayer : public SpriteBatchNode {
public:
    // The most tiles a layer holds (64 MB of ids).
    static constexpr size_t kMaxTiles = size_t{1} << 24;
    // The most tile quads all layers together keep (40 MB of vertices; a
    // 724 x 724 layer).
    static constexpr size_t kMaxDrawnTiles = size_t{1} << 19;

    // A new layer, autoreleased, every tile 0, orthogonal, without tilesets.
    // Sizes are whole tile counts (fractions dropped, negatives 0); more than
    // kMaxTiles tiles log and give nullptr.
    static TMXLayer* create(const std::string& name, const Size& layerSize, const Size& mapTileSize);
    ~TMXLayer() override;

    const std::string& getLayerName() const { return _layerName; }
    void setLayerName(const std::string& name) { _layerName = name; }
    // Width and height in tiles. Setting a new size keeps the ids that still fit
    // at their column and row; new tiles are 0. Past kMaxTiles it logs, changes
    // nothing and answers false.
    const Size& getLayerSize() const { return _layerSize; }
    bool setLayerSize(const Size& size);
    const Size& getMapTileSize() const { return _mapTileSize; }
    void setMapTileSize(const Size& size);
    // How the cells lie; the content size is the box of them all (TMXGrid.h).
    TMXOrientation getLayerOrientation() const { return _grid.orientation; }
    void setLayerOrientation(TMXOrientation orientation);

    // The tilesets the tiles are drawn from (retained), their images read
    // through the texture cache (the source as the set holds it).
    void setTilesets(const Vector<TMXTilesetInfo*>& tilesets);
    const Vector<TMXTilesetInfo*>& getTilesets() const { return _tilesets; }

    // The gid at a tile position (column, row; fractions dropped) without its
    // flip bits, which go to *flags when asked. Outside the layer: 0 (flags 0).
    uint32_t getTileGIDAt(const Vec2& position, TMXTileFlags* flags = nullptr) const;
    // Stores gid | flags at the position (only the three flip bits of flags
    // count; a gid carrying flip bits keeps them); outside the layer it logs and
    // changes nothing.
    void setTileGID(uint32_t gid, const Vec2& position, TMXTileFlags flags = static_cast<TMXTileFlags>(0));
    // Empties the tile (gid 0, no flips); outside the layer it changes nothing.
    void removeTileAt(const Vec2& position);
    // The tile's sprite (see above); nullptr outside the layer, for an empty
    // tile and for a gid no tileset with a readable image holds.
    Sprite* getTileAt(const Vec2& position);
    // The lower-left corner of a tile's cell (column, row; row 0 at the top,
    // fractions dropped) in the layer's points.
    Vec2 getPositionAt(const Vec2& position) const;
    // The whole array, row by row: the layer keeps its own copy of width x height
    // ids; missing ones are 0, extra ones ignored.
    void setTiles(const std::vector<uint32_t>& ids);
    const std::vector<uint32_t>& getTiles() const { return _tiles; }

    const ValueMap& getProperties() const { return _properties; }
    void setProperties(const ValueMap& properties) { _properties = properties; }
    // The property's value; a null value when there is none.
    Value getProperty(const std::string& name) const;

    void setBlendFunc(const BlendFunc& blendFunc) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    TMXLayer() = default;
    bool initLayer(const std::string& name, const Size& layerSize, const Size& mapTileSize);
    // The map's stagger layout (staggered and hexagonal maps).
    void setStaggerLayout(TMXStaggerAxis axis, TMXStaggerIndex index, int hexSideLength);
    friend class TMXTiledMap;

private:
    // The quads of one tileset, kept between frames.
    struct Batch {
        TMXTilesetInfo* tileset = nullptr;   // retained through _tilesets
        Texture2D* texture = nullptr;        // retained; null: its image did not load
        Size imageSize;                      // what tile rectangles are cut from
        Color4B color;                       // the colour the quads were built in
        size_t counted = 0;                  // its tiles, while the quads are built
        QuadCommand command;
    };

    // The index of a position inside the layer, or -1.
    long indexOf(const Vec2& position) const;
    // The batch of the tileset holding gid (flip bits ignored), or nullptr.
    Batch* batchFor(uint32_t gid) const;
    // Tile sprites a script took away from the layer: their tiles become empty.
    void forgetRemovedSprites();
    void removeTileSprite(size_t index);
    void removeAllTileSprites();
    // Shows each tile sprite's tile again (the layout or tilesets changed);
    // a sprite whose tile no longer shows is removed.
    void refreshTileSprites();
    // Gives a tile sprite the picture and flips of the stored id at index, and
    // when asked its place (the picture's centre, the anchor there); false when
    // that tile does not show.
    bool showTileInSprite(Sprite* sprite, size_t index, bool place);
    // The tile's rectangle in the batch's image; false when it has no image or
    // the rectangle does not lie inside it.
    static bool tileRect(const Batch& batch, uint32_t stored, Rect* rect);
    // The lower-left corner of the picture of a tile of the batch at index.
    Vec2 tileCorner(const Batch& batch, size_t index) const;
    void rebuildQuads(const Mat4& transform);
    void releaseDrawnTiles();
    void layoutChanged();
    Color4B batchColor(const Batch& batch) const;
    BlendFunc batchBlend(const Batch& batch) const;

    std::string _layerName;
    Size _layerSize;
    Size _mapTileSize;
    TMXGrid _grid;
    std::vector<uint32_t> _tiles;
    ValueMap _properties;
    Vector<TMXTilesetInfo*> _tilesets;
    std::vector<std::unique_ptr<Batch>> _batches;   // by first gid, ascending
    std::unordered_map<size_t, Sprite*> _tileSprites;   // by tile index, retained
    bool _blendFuncSet = false;
    bool _quadsDirty = true;
    bool _quadsBuilt = false;
    bool _quadsIncomplete = false;   // tiles left out for the budget
    bool _overBudgetLogged = false;
    Mat4 _quadsTransform;
    size_t _drawnTiles = 0;   // counted against kMaxDrawnTiles
};

}  // namespace engine
