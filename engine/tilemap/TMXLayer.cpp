#include "engine/tilemap/TMXLayer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/tilemap/TMXInfo.h"

namespace engine {

namespace {

// A whole, non-negative tile count.
float tileCount(float value) { return value > 0 ? std::floor(value) : 0.f; }

// Tile quads every layer keeps, against TMXLayer::kMaxDrawnTiles (main thread).
size_t g_drawnTiles = 0;

}  // namespace

void tmxTileTexCoords(const Rect& rect, const Size& texturePixels, uint32_t flags, float (&uvs)[8]) {
    // Corners of the quad as (x, y) in the unit square, y up.
    static constexpr float kCorners[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
        // Where in the tile's picture (u right, w down, unit square) the corner
        // looks: the vertical flip, the horizontal, the diagonal, undone in that order.
        float u = kCorners[i][0], w = 1.f - kCorners[i][1];
        if (flags & kTMXTileVerticalFlag) w = 1.f - w;
        if (flags & kTMXTileHorizontalFlag) u = 1.f - u;
        if (flags & kTMXTileDiagonalFlag) std::swap(u, w);
        uvs[2 * i] = (rect.origin.x + u * rect.size.width) / texturePixels.width;
        uvs[2 * i + 1] = (rect.origin.y + w * rect.size.height) / texturePixels.height;
    }
}

TMXLayer* TMXLayer::create(const std::string& name, const Size& layerSize, const Size& mapTileSize) {
    auto* layer = new TMXLayer;
    return autoreleased(layer, layer->initLayer(name, layerSize, mapTileSize));
}

TMXLayer::~TMXLayer() {
    releaseDrawnTiles();
    for (auto& [index, sprite] : _tileSprites) sprite->release();
    for (auto& batch : _batches) {
        if (batch->texture) batch->texture->release();
    }
}

bool TMXLayer::initLayer(const std::string& name, const Size& layerSize, const Size& mapTileSize) {
    _layerName = name;
    _mapTileSize = mapTileSize;
    // The layer's opacity shows on its tile sprites too.
    setCascadeOpacityEnabled(true);
    return setLayerSize(layerSize);
}

void TMXLayer::layoutChanged() {
    _grid.tileSize = _mapTileSize;
    _grid.cells = _layerSize;
    setContentSize(tmxGridSize(_grid));
    _quadsDirty = true;
    refreshTileSprites();
}

bool TMXLayer::setLayerSize(const Size& size) {
    const Size whole(tileCount(size.width), tileCount(size.height));
    if (static_cast<double>(whole.width) * whole.height > static_cast<double>(kMaxTiles)) {
        log("TMXLayer %s: %g x %g tiles is more than a layer holds", _layerName.c_str(), size.width, size.height);
        return false;
    }
    removeAllTileSprites();
    const size_t oldWidth = static_cast<size_t>(_layerSize.width);
    const size_t oldHeight = static_cast<size_t>(_layerSize.height);
    const size_t width = static_cast<size_t>(whole.width);
    const size_t height = static_cast<size_t>(whole.height);
    std::vector<uint32_t> tiles(width * height, 0);
    for (size_t y = 0; y < std::min(height, oldHeight); ++y) {
        for (size_t x = 0; x < std::min(width, oldWidth); ++x) tiles[x + y * width] = _tiles[x + y * oldWidth];
    }
    _tiles = std::move(tiles);
    _layerSize = whole;
    layoutChanged();
    return true;
}

void TMXLayer::setMapTileSize(const Size& size) {
    _mapTileSize = size;
    layoutChanged();
}

void TMXLayer::setLayerOrientation(TMXOrientation orientation) {
    _grid.orientation = orientation;
    layoutChanged();
}

void TMXLayer::setStaggerLayout(TMXStaggerAxis axis, TMXStaggerIndex index, int hexSideLength) {
    _grid.staggerAxis = axis;
    _grid.staggerIndex = index;
    _grid.hexSideLength = static_cast<float>(hexSideLength);
    layoutChanged();
}

void TMXLayer::setTilesets(const Vector<TMXTilesetInfo*>& tilesets) {
    for (auto& batch : _batches) {
        if (batch->texture) batch->texture->release();
    }
    _batches.clear();
    _tilesets = tilesets;
    for (TMXTilesetInfo* tileset : _tilesets) {
        auto batch = std::make_unique<Batch>();
        batch->tileset = tileset;
        const TMXTilesetData& data = tileset->getData();
        batch->texture = data.sourceImage.empty() ? nullptr : TextureCache::getInstance()->addImage(data.sourceImage);
        if (batch->texture) {
            batch->texture->retain();
            // The file's image size cuts the tiles; the image's own when the file gives none.
            batch->imageSize = data.imageSize.width > 0 ? data.imageSize
                                                        : Size(static_cast<float>(batch->texture->getPixelsWide()),
                                                               static_cast<float>(batch->texture->getPixelsHigh()));
        } else {
            log("TMXLayer %s: the image '%s' of tileset '%s' cannot be read; its tiles are not drawn",
                _layerName.c_str(), data.sourceImage.c_str(), data.name.c_str());
        }
        _batches.push_back(std::move(batch));
    }
    std::stable_sort(_batches.begin(), _batches.end(), [](const auto& a, const auto& b) {
        return a->tileset->getData().firstGid < b->tileset->getData().firstGid;
    });
    _quadsDirty = true;
    refreshTileSprites();
}

TMXLayer::Batch* TMXLayer::batchFor(uint32_t gid) const {
    gid &= kTMXFlippedMask;
    if (gid == 0) return nullptr;
    for (auto it = _batches.rbegin(); it != _batches.rend(); ++it) {
        if ((*it)->tileset->getData().firstGid <= gid) return it->get();
    }
    return nullptr;
}

long TMXLayer::indexOf(const Vec2& position) const {
    if (!(position.x >= 0 && position.y >= 0 && position.x < _layerSize.width && position.y < _layerSize.height)) {
        return -1;
    }
    const long x = static_cast<long>(position.x);
    const long y = static_cast<long>(position.y);
    return x + y * static_cast<long>(_layerSize.width);
}

uint32_t TMXLayer::getTileGIDAt(const Vec2& position, TMXTileFlags* flags) const {
    const long index = indexOf(position);
    uint32_t stored = index < 0 ? 0 : _tiles[static_cast<size_t>(index)];
    if (stored != 0) {
        // A tile whose sprite a script removed is gone, whether or not the layer has noticed yet.
        auto it = _tileSprites.find(static_cast<size_t>(index));
        if (it != _tileSprites.end() && it->second->getParent() != this) stored = 0;
    }
    if (flags) *flags = static_cast<TMXTileFlags>(stored & kTMXFlipedAll);
    return stored & kTMXFlippedMask;
}

void TMXLayer::setTileGID(uint32_t gid, const Vec2& position, TMXTileFlags flags) {
    const long index = indexOf(position);
    if (index < 0) {
        log("TMXLayer %s: tile (%g, %g) is outside the layer", _layerName.c_str(), position.x, position.y);
        return;
    }
    forgetRemovedSprites();
    const auto at = static_cast<size_t>(index);
    _tiles[at] = gid | (flags & kTMXFlipedAll);
    _quadsDirty = true;
    auto it = _tileSprites.find(at);
    if (it != _tileSprites.end() && !showTileInSprite(it->second, at, false)) removeTileSprite(at);
}

void TMXLayer::setTiles(const std::vector<uint32_t>& ids) {
    removeAllTileSprites();
    const size_t count = std::min(ids.size(), _tiles.size());
    std::copy(ids.begin(), ids.begin() + static_cast<long>(count), _tiles.begin());
    std::fill(_tiles.begin() + static_cast<long>(count), _tiles.end(), 0u);
    _quadsDirty = true;
}

Value TMXLayer::getProperty(const std::string& name) const {
    auto it = _properties.find(name);
    return it != _properties.end() ? it->second : Value();
}

void TMXLayer::removeTileAt(const Vec2& position) {
    if (indexOf(position) >= 0) setTileGID(0, position);
}

Vec2 TMXLayer::getPositionAt(const Vec2& position) const {
    return tmxCellOrigin(_grid, std::floor(position.x), std::floor(position.y));
}

Vec2 TMXLayer::tileCorner(const Batch& batch, size_t index) const {
    const size_t width = static_cast<size_t>(_layerSize.width);
    const Vec2 cell = tmxCellOrigin(_grid, static_cast<float>(index % width), static_cast<float>(index / width));
    const Vec2& offset = batch.tileset->getData().tileOffset;
    return Vec2(cell.x + offset.x, cell.y - offset.y);
}

Sprite* TMXLayer::getTileAt(const Vec2& position) {
    const long index = indexOf(position);
    if (index < 0) return nullptr;
    forgetRemovedSprites();
    const auto at = static_cast<size_t>(index);
    if (auto it = _tileSprites.find(at); it != _tileSprites.end()) return it->second;
    Sprite* sprite = Sprite::create();
    if (!showTileInSprite(sprite, at, true)) return nullptr;
    sprite->retain();
    _tileSprites[at] = sprite;
    // Sprites draw in tile order among themselves.
    addChild(sprite, static_cast<int>(std::min<size_t>(at, 0x7fffffff)));
    _quadsDirty = true;
    return sprite;
}

bool TMXLayer::tileRect(const Batch& batch, uint32_t stored, Rect* rect) {
    if (!batch.texture) return false;
    *rect = tmxTileRect(batch.tileset->getData(), batch.imageSize, stored);
    return rect->size.width > 0 && rect->size.height > 0 && rect->origin.x + rect->size.width <= batch.imageSize.width &&
           rect->origin.y + rect->size.height <= batch.imageSize.height;
}

bool TMXLayer::showTileInSprite(Sprite* sprite, size_t index, bool place) {
    const uint32_t stored = _tiles[index];
    const Batch* batch = batchFor(stored);
    Rect rect;
    if (!batch || !tileRect(*batch, stored, &rect)) return false;
    if (sprite->getTexture() != batch->texture) sprite->setTexture(batch->texture);
    sprite->setTextureRect(rect);
    // The sprite's flips act before its turn: a diagonal flip is a quarter turn
    // clockwise with the horizontal and vertical flips traded (see tmxTileTexCoords).
    const bool h = stored & kTMXTileHorizontalFlag, v = stored & kTMXTileVerticalFlag;
    if (stored & kTMXTileDiagonalFlag) {
        sprite->setRotation(90.f);
        sprite->setFlippedX(v);
        sprite->setFlippedY(!h);
    } else {
        sprite->setRotation(0.f);
        sprite->setFlippedX(h);
        sprite->setFlippedY(v);
    }
    if (place) {
        sprite->setAnchorPoint(Vec2(0.5f, 0.5f));
        const Vec2 corner = tileCorner(*batch, index);
        sprite->setPosition(corner.x + rect.size.width / 2, corner.y + rect.size.height / 2);
    }
    return true;
}

void TMXLayer::removeTileSprite(size_t index) {
    auto it = _tileSprites.find(index);
    if (it == _tileSprites.end()) return;
    Sprite* sprite = it->second;
    _tileSprites.erase(it);
    if (sprite->getParent() == this) removeChild(sprite, true);
    sprite->release();
}

void TMXLayer::refreshTileSprites() {
    std::vector<size_t> lost;
    for (auto& [index, sprite] : _tileSprites) {
        if (!showTileInSprite(sprite, index, false)) lost.push_back(index);
    }
    for (size_t index : lost) removeTileSprite(index);
}

void TMXLayer::removeAllTileSprites() {
    while (!_tileSprites.empty()) removeTileSprite(_tileSprites.begin()->first);
}

void TMXLayer::forgetRemovedSprites() {
    for (auto it = _tileSprites.begin(); it != _tileSprites.end();) {
        Sprite* sprite = it->second;
        if (sprite->getParent() == this) {
            ++it;
            continue;
        }
        _tiles[it->first] = 0;
        sprite->release();
        it = _tileSprites.erase(it);
    }
}

void TMXLayer::setBlendFunc(const BlendFunc& blendFunc) {
    SpriteBatchNode::setBlendFunc(blendFunc);
    _blendFuncSet = true;
}

Color4B TMXLayer::batchColor(const Batch& batch) const {
    return quadColor(getDisplayedColor(), getDisplayedOpacity(), batch.texture && batch.texture->hasPremultipliedAlpha());
}

BlendFunc TMXLayer::batchBlend(const Batch& batch) const {
    if (_blendFuncSet) return getBlendFunc();
    return batch.texture && !batch.texture->hasPremultipliedAlpha() ? BlendFunc::ALPHA_NON_PREMULTIPLIED
                                                                     : BlendFunc::ALPHA_PREMULTIPLIED;
}

void TMXLayer::releaseDrawnTiles() {
    g_drawnTiles -= _drawnTiles;
    _drawnTiles = 0;
}

void TMXLayer::rebuildQuads(const Mat4& transform) {
    releaseDrawnTiles();
    const size_t width = static_cast<size_t>(_layerSize.width);
    const size_t height = static_cast<size_t>(_layerSize.height);
    const bool columnsStaggered = (_grid.orientation == TMXOrientationStaggered || _grid.orientation == TMXOrientationHex) &&
                                  _grid.staggerAxis == TMXStaggerAxis_X;
    const size_t budget = kMaxDrawnTiles - std::min(g_drawnTiles, kMaxDrawnTiles);
    // The tiles in drawing order, each with its batch and rectangle; stops past the budget.
    auto eachTile = [&](auto&& use) {
        Batch* last = nullptr;
        uint32_t lastGid = 0;
        size_t drawn = 0;
        auto tile = [&](size_t index) {
            const uint32_t stored = _tiles[index];
            const uint32_t gid = stored & kTMXFlippedMask;
            if (gid == 0 || _tileSprites.count(index)) return true;
            if (!last || gid != lastGid) {
                last = batchFor(gid);
                lastGid = gid;
            }
            Rect rect;
            if (!last || !tileRect(*last, stored, &rect)) return true;
            if (drawn == budget) return false;
            ++drawn;
            use(*last, index, stored, rect);
            return true;
        };
        bool complete = true;
        for (size_t y = 0; y < height && complete; ++y) {
            const size_t row = y * width;
            if (!columnsStaggered) {
                for (size_t x = 0; x < width && complete; ++x) complete = tile(row + x);
                continue;
            }
            // The raised columns first: the lowered ones overlap them.
            for (int lowered = 0; lowered < 2; ++lowered) {
                for (size_t x = 0; x < width && complete; ++x) {
                    if (tmxIsStaggered(_grid, static_cast<long>(x)) == (lowered == 1)) complete = tile(row + x);
                }
            }
        }
        return complete;
    };
    // Counted first, so that each batch takes its memory once.
    for (auto& batch : _batches) batch->counted = 0;
    eachTile([](Batch& batch, size_t, uint32_t, const Rect&) { ++batch.counted; });
    for (auto& batch : _batches) {
        batch->command.clearQuads();
        batch->command.reserveQuads(batch->counted);
        batch->color = batchColor(*batch);
    }
    const bool complete = eachTile([&](Batch& batch, size_t index, uint32_t stored, const Rect& rect) {
        float uvs[8];
        tmxTileTexCoords(rect, Size(static_cast<float>(batch.texture->getPixelsWide()),
                                    static_cast<float>(batch.texture->getPixelsHigh())),
                         stored, uvs);
        const Vec2 corner = tileCorner(batch, index);
        batch.command.addQuad(transform, corner, Vec2(corner.x + rect.size.width, corner.y + rect.size.height),
                              batch.color, uvs);
        ++_drawnTiles;
    });
    g_drawnTiles += _drawnTiles;
    _quadsIncomplete = !complete;
    if (!complete && !_overBudgetLogged) {
        _overBudgetLogged = true;
        log("TMXLayer %s: tile layers hold more than %zu tiles to draw; the rest are not drawn", _layerName.c_str(),
            kMaxDrawnTiles);
    }
    _quadsTransform = transform;
    _quadsBuilt = true;
    _quadsDirty = false;
}

void TMXLayer::draw(Renderer* renderer, const Mat4& transform, uint32_t) {
    forgetRemovedSprites();
    // A layer cut short by the budget tries again once other layers left some.
    if (_quadsDirty || !_quadsBuilt || (_quadsIncomplete && g_drawnTiles < kMaxDrawnTiles) ||
        std::memcmp(transform.m, _quadsTransform.m, sizeof(Mat4::m)) != 0) {
        rebuildQuads(transform);
    }
    GLProgramState* state = getGLProgramState() ? getGLProgramState() : defaultQuadProgramState();
    for (auto& batch : _batches) {
        if (batch->command.getQuadCount() == 0) continue;
        const Color4B color = batchColor(*batch);
        if (!(color == batch->color)) {
            batch->command.setColor(color);
            batch->color = color;
        }
        batch->command.setStyle(getGlobalZOrder(), batch->texture, state, batchBlend(*batch));
        renderer->addCommand(&batch->command);
    }
}

}  // namespace engine
