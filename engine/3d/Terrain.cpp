#include "engine/3d/Terrain.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/3d/LightShading.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/image/Image.h"
#include "engine/renderer/GLFunctions.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

const char* const kGroundFragmentMain = R"(
uniform sampler2D u_alphaMap;
uniform sampler2D u_detail0;
uniform sampler2D u_detail1;
uniform sampler2D u_detail2;
uniform sampler2D u_detail3;
uniform float u_detailRepeat[4];
uniform int u_detailCount;
uniform float u_hasAlphaMap;
varying vec3 v_worldPosition;
varying vec3 v_normal;
varying vec2 v_texCoord;
void main() {
    vec4 base = vec4(1.0);
    if (u_detailCount > 0) {
        vec4 d0 = texture2D(u_detail0, v_texCoord * u_detailRepeat[0]);
        if (u_hasAlphaMap > 0.5) {
            vec4 weight = texture2D(u_alphaMap, v_texCoord);
            base = d0 * weight.r;
            if (u_detailCount > 1) base += texture2D(u_detail1, v_texCoord * u_detailRepeat[1]) * weight.g;
            if (u_detailCount > 2) base += texture2D(u_detail2, v_texCoord * u_detailRepeat[2]) * weight.b;
            if (u_detailCount > 3) base += texture2D(u_detail3, v_texCoord * u_detailRepeat[3]) * weight.a;
        } else {
            base = d0;
        }
    }
    gl_FragColor = vec4(lightColour(base.rgb, v_worldPosition, v_normal), 1.0);
}
)";

GLProgram* groundProgram() {
    static GLProgram* program = retainedLitProgram(kGroundFragmentMain);
    return program;
}

// The grid points from first to last, every step-th and the last.
void sampled(int first, int last, int step, std::vector<int>& out) {
    out.clear();
    for (int i = first; i < last; i += step) out.push_back(i);
    out.push_back(last);
}

}  // namespace

Terrain* Terrain::create(const TerrainData& data, CrackFixedType fixedType) {
    auto* terrain = new Terrain;
    return autoreleased(terrain, terrain->initWithData(data, fixedType));
}

bool Terrain::initWithData(const TerrainData& data, CrackFixedType fixedType) {
    _data = data;
    _crackFixedType = fixedType;
    Image image;
    if (data._heightMapSrc.empty() || !image.initWithImageFile(data._heightMapSrc)) {
        log("Terrain: cannot read the height map %s", data._heightMapSrc.c_str());
        return false;
    }
    if (image.getWidth() < 2 || image.getHeight() < 2) {
        log("Terrain: the height map %s is smaller than 2 x 2", data._heightMapSrc.c_str());
        return false;
    }
    _width = image.getWidth();
    _depth = image.getHeight();
    const size_t channels = image.getRenderFormat() == Texture2D::PixelFormat::RGBA8888 ? 4 : 3;
    const unsigned char* pixels = image.getData();
    _heights.resize(static_cast<size_t>(_width) * _depth);
    for (size_t i = 0; i < _heights.size(); ++i) _heights[i] = pixels[i * channels] / 255.f * data._mapHeight;
    const auto [low, high] = std::minmax_element(_heights.begin(), _heights.end());
    _minHeight = *low;
    _maxHeight = *high;
    buildVertices();
    loadTextures();
    return true;
}

Terrain::~Terrain() {
    if (_alphaMap) _alphaMap->release();
    for (Texture2D* map : _detailMaps) {
        if (map) map->release();
    }
}

void Terrain::setLODDistance(float lod1, float lod2, float lod3) {
    _lodDistance[0] = lod1;
    _lodDistance[1] = lod2;
    _lodDistance[2] = lod3;
}

int Terrain::getLODStep(float distance) const {
    int step = 1;
    for (float limit : _lodDistance) {
        if (distance < limit) return step;
        step *= 2;
    }
    return step;
}

void Terrain::buildVertices() {
    const float scale = _data._mapScale;
    const float halfWidth = (_width - 1) * 0.5f * scale, halfDepth = (_depth - 1) * 0.5f * scale;
    const size_t count = static_cast<size_t>(_width) * _depth;
    _positions.resize(count * 6);
    _normals.resize(count * 6);
    _texCoords.resize(count * 4);
    const float skirt = _data._skirtHeightRatio * scale * 8;
    for (int row = 0; row < _depth; ++row) {
        for (int column = 0; column < _width; ++column) {
            const size_t i = static_cast<size_t>(row) * _width + column;
            const float h = heightAt(column, row);
            const float x = column * scale - halfWidth, z = row * scale - halfDepth;
            // Slopes from the neighbours on each side (one side at the border).
            const int left = std::max(column - 1, 0), right = std::min(column + 1, _width - 1);
            const int back = std::max(row - 1, 0), front = std::min(row + 1, _depth - 1);
            const float dx = scale > 0 ? (heightAt(right, row) - heightAt(left, row)) / ((right - left) * scale) : 0;
            const float dz = scale > 0 ? (heightAt(column, front) - heightAt(column, back)) / ((front - back) * scale) : 0;
            Vec3 n(-dx, 1, -dz);
            n = n * (1.f / n.length());
            const float u = static_cast<float>(column) / (_width - 1), v = static_cast<float>(row) / (_depth - 1);
            for (size_t copy = 0; copy < 2; ++copy) {
                const size_t at = i + copy * count;
                _positions[at * 3] = x;
                _positions[at * 3 + 1] = copy ? h - skirt : h;
                _positions[at * 3 + 2] = z;
                _normals[at * 3] = n.x;
                _normals[at * 3 + 1] = n.y;
                _normals[at * 3 + 2] = n.z;
                _texCoords[at * 2] = u;
                _texCoords[at * 2 + 1] = v;
            }
        }
    }
}

void Terrain::loadTextures() {
    TextureCache* cache = TextureCache::getInstance();
    if (!_data._alphaMapSrc.empty()) {
        _alphaMap = cache->addImage(_data._alphaMapSrc);
        if (_alphaMap) _alphaMap->retain();
    }
    _detailCount = std::clamp(_data._detailMapAmount, 0, kMaxDetailMaps);
    for (int i = 0; i < _detailCount; ++i) {
        const std::string& source = _data._detailMaps[i]._detailMapSrc;
        Texture2D* map = source.empty() ? nullptr : cache->addImage(source);
        if (!map) continue;
        map->retain();
        Texture2D::_TexParams params = map->getTexParameters();
        params.wrapS = params.wrapT = GL_REPEAT;
        map->setTexParameters(params);
        _detailMaps[i] = map;
    }
}

void Terrain::appendChunk(int column, int row, int step, std::vector<unsigned>& indices) const {
    const int chunkWidth = std::max(1, static_cast<int>(_data._chunkSize.width));
    const int chunkDepth = std::max(1, static_cast<int>(_data._chunkSize.height));
    std::vector<int> columns, rows;
    sampled(column, std::min(column + chunkWidth, _width - 1), step, columns);
    sampled(row, std::min(row + chunkDepth, _depth - 1), step, rows);
    const auto index = [this](int c, int r) { return static_cast<unsigned>(r * _width + c); };
    for (size_t j = 0; j + 1 < rows.size(); ++j) {
        for (size_t i = 0; i + 1 < columns.size(); ++i) {
            const unsigned a = index(columns[i], rows[j]), b = index(columns[i + 1], rows[j]);
            const unsigned c = index(columns[i], rows[j + 1]), d = index(columns[i + 1], rows[j + 1]);
            // Counter-clockwise seen from above, cut from the (+x, -z) corner to the (-x, +z) one.
            indices.insert(indices.end(), {a, c, b, b, c, d});
        }
    }
    // Skirts: each edge joined to its lowered copy.
    const auto lowered = static_cast<unsigned>(_width * _depth);
    auto skirt = [&](unsigned p, unsigned q) { indices.insert(indices.end(), {p, q, p + lowered, q, q + lowered, p + lowered}); };
    for (size_t i = 0; i + 1 < columns.size(); ++i) {
        skirt(index(columns[i], rows.front()), index(columns[i + 1], rows.front()));
        skirt(index(columns[i + 1], rows.back()), index(columns[i], rows.back()));
    }
    for (size_t j = 0; j + 1 < rows.size(); ++j) {
        skirt(index(columns.front(), rows[j + 1]), index(columns.front(), rows[j]));
        skirt(index(columns.back(), rows[j]), index(columns.back(), rows[j + 1]));
    }
}

void Terrain::draw(Renderer* renderer, const Mat4& transform, uint32_t) {
    if (_heights.empty() || !GL::fn().hasContext) return;
    _drawnTransform = transform;
    _command.init(getGlobalZOrder());
    if (!_command.func) _command.func = [this] { drawGround(); };
    renderer->addCommand(&_command);
}

void Terrain::drawGround() {
    GLProgram* program = groundProgram();
    if (!program || !program->getProgram()) return;
    const Mat4& transform = _drawnTransform;
    // The eye in the terrain's space picks each chunk's level of detail.
    Vec3 eye;
    if (const Camera* camera = Camera::getVisitingCamera()) {
        eye = camera->getPosition3D();
        transform.getInversed().transformPoint(&eye);
    }
    const int chunkWidth = std::max(1, static_cast<int>(_data._chunkSize.width));
    const int chunkDepth = std::max(1, static_cast<int>(_data._chunkSize.height));
    std::vector<int> steps;
    for (int row = 0; row < _depth - 1; row += chunkDepth) {
        for (int column = 0; column < _width - 1; column += chunkWidth) {
            const int lastColumn = std::min(column + chunkWidth, _width - 1);
            const int lastRow = std::min(row + chunkDepth, _depth - 1);
            const size_t middle = (static_cast<size_t>((row + lastRow) / 2) * _width + (column + lastColumn) / 2) * 3;
            const Vec3 centre(_positions[middle], _positions[middle + 1], _positions[middle + 2]);
            steps.push_back(getLODStep((centre - eye).length()));
        }
    }
    if (steps != _chunkSteps) {
        _chunkSteps = steps;
        _indices.clear();
        size_t chunk = 0;
        for (int row = 0; row < _depth - 1; row += chunkDepth) {
            for (int column = 0; column < _width - 1; column += chunkWidth) appendChunk(column, row, steps[chunk++], _indices);
        }
    }

    const GLFunctions& gl = GL::fn();
    Renderer* renderer = Director::getInstance()->getRenderer();
    applyLighting(program, getScene(), _lightMask, transform);
    program->use();
    program->setUniformsForBuiltins(transform);
    applyMaterialColors(program, ObjMaterialColors{}, true);
    // Unit 0 the alpha map, units 1 to 4 the detail maps. Their names first: a
    // first upload binds on unit 0.
    Texture2D* white = renderer->getWhiteTexture();
    GLuint names[kMaxDetailMaps];
    for (int i = 0; i < kMaxDetailMaps; ++i) names[i] = (_detailMaps[i] ? _detailMaps[i] : white)->getName();
    const GLuint alphaName = (_alphaMap ? _alphaMap : white)->getName();
    for (int unit = 1; unit <= kMaxDetailMaps; ++unit) {
        gl.activeTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        gl.bindTexture(GL_TEXTURE_2D, names[unit - 1]);
        const GLint location = program->getUniformLocation("u_detail" + std::to_string(unit - 1));
        if (location >= 0) gl.uniform1i(location, unit);
    }
    gl.activeTexture(GL_TEXTURE0);
    GL::bindTexture2D(alphaName);
    const GLint alphaLocation = program->getUniformLocation("u_alphaMap");
    if (alphaLocation >= 0) gl.uniform1i(alphaLocation, 0);
    float repeats[kMaxDetailMaps];
    for (int i = 0; i < kMaxDetailMaps; ++i) {
        const float size = _data._detailMaps[i]._detailMapSize;
        repeats[i] = size > 0 ? size : 1.f;
    }
    const GLint repeatLocation = program->getUniformLocation("u_detailRepeat");
    if (repeatLocation >= 0) gl.uniform1fv(repeatLocation, kMaxDetailMaps, repeats);
    const GLint countLocation = program->getUniformLocation("u_detailCount");
    if (countLocation >= 0) gl.uniform1i(countLocation, _detailCount);
    const GLint hasAlphaLocation = program->getUniformLocation("u_hasAlphaMap");
    if (hasAlphaLocation >= 0) gl.uniform1f(hasAlphaLocation, _alphaMap ? 1.f : 0.f);

    GL::blendFunc(GL_ONE, GL_ZERO);
    GL::bindVAO(0);
    gl.bindBuffer(GL_ARRAY_BUFFER, 0);
    gl.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    gl.enable(GL_DEPTH_TEST);
    gl.depthMask(GL_TRUE);
    gl.depthFunc(GL_LESS);
    gl.disableVertexAttribArray(GLProgram::VERTEX_ATTRIB_COLOR);
    gl.enableVertexAttribArray(GLProgram::VERTEX_ATTRIB_POSITION);
    gl.vertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, 0, _positions.data());
    gl.enableVertexAttribArray(GLProgram::VERTEX_ATTRIB_TEX_COORD);
    gl.vertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, 0, _texCoords.data());
    const VertexAttrib* normal = program->getVertexAttrib("a_normal");
    if (normal) {
        gl.enableVertexAttribArray(normal->index);
        gl.vertexAttribPointer(normal->index, 3, GL_FLOAT, GL_FALSE, 0, _normals.data());
    }
    gl.drawElements(GL_TRIANGLES, static_cast<GLsizei>(_indices.size()), GL_UNSIGNED_INT, _indices.data());
    if (normal) gl.disableVertexAttribArray(normal->index);
    gl.disable(GL_DEPTH_TEST);
    renderer->addDrawnBatches(1);
    renderer->addDrawnVertices(_indices.size());
}

float Terrain::getHeight(float x, float z, Vec3* normal) const {
    const float scale = _data._mapScale;
    if (normal) *normal = Vec3(0, 1, 0);
    if (_heights.empty() || !(scale > 0)) return 0;
    // Grid coordinates: point (0, 0) is the map's top-left pixel.
    const float gx = x / scale + (_width - 1) * 0.5f;
    const float gz = z / scale + (_depth - 1) * 0.5f;
    if (!(gx >= 0 && gz >= 0 && gx <= _width - 1 && gz <= _depth - 1)) return 0;
    const int column = std::min(static_cast<int>(gx), _width - 2);
    const int row = std::min(static_cast<int>(gz), _depth - 2);
    const float fx = gx - column, fz = gz - row;
    const float h00 = heightAt(column, row), h10 = heightAt(column + 1, row);
    const float h01 = heightAt(column, row + 1), h11 = heightAt(column + 1, row + 1);
    const float height = (h00 * (1 - fx) + h10 * fx) * (1 - fz) + (h01 * (1 - fx) + h11 * fx) * fz;
    if (normal) {
        // The cell's two triangles: (00, 01, 10) and (11, 10, 01).
        Vec3 a, b, c;
        if (fx + fz <= 1) {
            a = Vec3(0, h00, 0), b = Vec3(0, h01, scale), c = Vec3(scale, h10, 0);
        } else {
            a = Vec3(scale, h11, scale), b = Vec3(scale, h10, 0), c = Vec3(0, h01, scale);
        }
        Vec3 n = (b - a).cross(c - a);
        if (n.y < 0) n = n * -1.f;
        const float length = n.length();
        if (length > 0) *normal = n * (1.f / length);
    }
    return height;
}

AABB Terrain::getAABB() const {
    if (_heights.empty()) return AABB();
    const float halfWidth = (_width - 1) * 0.5f * _data._mapScale;
    const float halfDepth = (_depth - 1) * 0.5f * _data._mapScale;
    return AABB(Vec3(-halfWidth, _minHeight, -halfDepth), Vec3(halfWidth, _maxHeight, halfDepth));
}

bool Terrain::getIntersectionPoint(const Ray& ray, Vec3& point) const {
    float start = 0;
    const AABB box = getAABB();
    if (!ray.intersects(box, &start)) return false;
    // March through the box in steps of a quarter grid cell, then refine the
    // crossing by halving.
    const Vec3 size = box._max - box._min;
    const float span = size.length();
    const float step = std::max(_data._mapScale * 0.25f, span / 100000.f);
    auto above = [&](float t) {
        const Vec3 p = ray._origin + ray._direction * t;
        return p.y - getHeight(p.x, p.z) >= 0;
    };
    float previous = start;
    if (!above(previous)) {
        point = ray._origin + ray._direction * previous;
        return true;
    }
    for (float t = start + step; t <= start + span + step; t += step) {
        if (above(t)) {
            previous = t;
            continue;
        }
        float low = previous, high = t;
        for (int i = 0; i < 32; ++i) {
            const float middle = (low + high) * 0.5f;
            (above(middle) ? low : high) = middle;
        }
        point = ray._origin + ray._direction * high;
        return true;
    }
    return false;
}

}  // namespace engine
