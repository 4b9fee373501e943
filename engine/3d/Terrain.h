#pragma once
// Ground made from a height map: a grid of points, one per pixel of the map
// image, each at height red / 255 * _mapHeight (the red channel as decoded:
// for an image with alpha that is the premultiplied red), _mapScale apart on x
// and z, the grid centred on the node's origin; image columns run along +x and
// rows (from the top) along +z.
//
// Heights between grid points are bilinear in the four around them; the normal
// given with a height is the one of the grid cell's triangle under the point
// (each cell is cut along the diagonal from its (+x, -z) corner to its (-x, +z)
// one), pointing up. A point outside the grid has height 0 and normal +y.
// Points are in the terrain's own space (x, z of its node).
//
// Drawing (with a GL context): the grid's triangles in chunks of _chunkSize
// cells, each chunk at a level of detail by its centre's distance from the eye
// of the camera pass drawing it: every grid point nearer than the first LOD
// distance, every 2nd nearer than the second, every 4th nearer than the third,
// every 8th beyond (the distances in the terrain's space). Each chunk hangs a
// skirt of _skirtHeightRatio * _mapScale * 8 below its edges, so
// neighbours of different levels leave no gap, whatever the crack-fixed type.
// Colour: with an alpha map, the detail maps 1 to 4 weighted by its red, green,
// blue and alpha; without one, the first detail map; without detail maps,
// white. A detail map repeats _detailMapSize times across the ground (once for
// a size of 0 or less); maps that do not load count as white. It is lit like
// 3D sprites (engine/3d/LightShading.h, white material), with its own light
// mask, and drawn with depth testing and writes.
//
// The record holds up to four detail maps. Main thread only, like every node.
#include <string>
#include <vector>

#include "engine/3d/AABB.h"
#include "engine/3d/Ray.h"
#include "engine/base/Types.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

class Texture2D;

class Terrain : public Node {
public:
    enum class CrackFixedType { SKIRT = 0, INCREASE_LOWER = 1 };

    struct DetailMap {
        std::string _detailMapSrc;
        float _detailMapSize = 0;
    };

    static constexpr int kMaxDetailMaps = 4;

    struct TerrainData {
        Size _chunkSize{32, 32};
        std::string _heightMapSrc;
        std::string _alphaMapSrc;
        DetailMap _detailMaps[kMaxDetailMaps];
        float _mapHeight = 2.0f;
        float _mapScale = 0.1f;
        int _detailMapAmount = 0;
        float _skirtHeightRatio = 1.0f;
    };

    // A new terrain, autoreleased; null (logged) when the height map cannot be
    // read or is narrower than 2 x 2 pixels.
    static Terrain* create(const TerrainData& data, CrackFixedType fixedType = CrackFixedType::INCREASE_LOWER);

    float getHeight(float x, float z, Vec3* normal = nullptr) const;
    float getHeight(const Vec2& position, Vec3* normal = nullptr) const { return getHeight(position.x, position.y, normal); }
    // The first point where the ray (in the terrain's space) meets the ground;
    // false when it does not.
    bool getIntersectionPoint(const Ray& ray, Vec3& point) const;
    float getMinHeight() const { return _minHeight; }
    float getMaxHeight() const { return _maxHeight; }
    // The grid's size in points (the map's pixels).
    Size getTerrainSize() const { return Size(static_cast<float>(_width), static_cast<float>(_depth)); }
    // The box around the ground in the terrain's space.
    AABB getAABB() const;
    // Heights by grid point, row after row.
    const std::vector<float>& getHeightData() const { return _heights; }
    const TerrainData& getTerrainData() const { return _data; }
    CrackFixedType getCrackFixedType() const { return _crackFixedType; }
    // The three distances between the levels of detail (64, 128, 196 by default).
    void setLODDistance(float lod1, float lod2, float lod3);
    // The step between the grid points a chunk is drawn with, for an eye at
    // that distance from its centre: 1, 2, 4 or 8.
    int getLODStep(float distance) const;
    // Which lights shade the ground (0xFFFF, every light, by default).
    void setLightMask(unsigned int mask) { _lightMask = mask; }
    unsigned int getLightMask() const { return _lightMask; }

    // Scales z as well as x and y, as for every 3D node.
    using Node::setScale;
    void setScale(float scale) override {
        Node::setScale(scale, scale);
        setScaleZ(scale);
    }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    ~Terrain() override;

private:
    Terrain() = default;
    bool initWithData(const TerrainData& data, CrackFixedType fixedType);
    void buildVertices();
    void loadTextures();
    // The triangles of the chunk at (column, row) with the step, skirts included.
    void appendChunk(int column, int row, int step, std::vector<unsigned>& indices) const;
    void drawGround();
    float heightAt(int column, int row) const { return _heights[static_cast<size_t>(row) * _width + column]; }

    TerrainData _data;
    CrackFixedType _crackFixedType = CrackFixedType::INCREASE_LOWER;
    int _width = 0;
    int _depth = 0;
    std::vector<float> _heights;
    float _minHeight = 0;
    float _maxHeight = 0;
    float _lodDistance[3] = {64, 128, 196};
    unsigned int _lightMask = 0xFFFF;
    // Per grid point, then the same points lowered for the skirts.
    std::vector<float> _positions, _normals, _texCoords;
    std::vector<unsigned> _indices;          // of the frame being drawn
    std::vector<int> _chunkSteps;            // the step each chunk was drawn with
    Texture2D* _alphaMap = nullptr;          // retained
    Texture2D* _detailMaps[kMaxDetailMaps] = {};
    int _detailCount = 0;
    Mat4 _drawnTransform;
    CustomCommand _command;
};

}  // namespace engine
