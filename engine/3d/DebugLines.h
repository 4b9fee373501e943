#pragma once
// Coloured line segments in world space, drawn at once through a camera: the
// debug shapes of the 3D physics world and of navigation meshes. Drawn over
// what is on screen, with depth testing against it (lines behind solid models
// are hidden) and without depth writes. Main thread only.
#include <vector>

#include "engine/base/Mat4.h"
#include "engine/base/Types.h"

namespace engine {

class DebugLines {
public:
    void add(const Vec3& from, const Vec3& to, const Color4F& colour);
    void clear() { _vertices.clear(); }
    size_t getLineCount() const { return _vertices.size() / 2; }
    // Draws the lines with viewProjection through the current GL table; nothing
    // without a context or without lines.
    void draw(const Mat4& viewProjection);

private:
    struct Vertex {
        float x, y, z;
        float r, g, b, a;
    };
    std::vector<Vertex> _vertices;
};

}  // namespace engine
