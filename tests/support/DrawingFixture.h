#pragma once
// What the drawing tests share: a director with a view of a given frame size
// (no display), every GL call recorded, and the recorded quads' vertices read
// back. The fixture destroys the director and the program cache after each test.
#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <vector>

#include "engine/app/GLView.h"
#include "engine/renderer/GLRecorder.h"

namespace engine {
class Node;
class Texture2D;
}  // namespace engine

namespace testsupport {

// A view of the frame size (no window).
struct SizedView : engine::GLView {
    SizedView(float width, float height) { setFrameSize(width, height); }
};

// Vertex i of a recorded draw of quads: position, texture coordinates, colour.
struct Vertex {
    float x, y, u, v;
    unsigned r, g, b, a;
    bool operator==(const Vertex&) const = default;
};
Vertex vertexOf(const engine::GLRecordedCall& draw, size_t i);
std::ostream& operator<<(std::ostream& out, const Vertex& v);

// An opaque white RGBA texture of the size, autoreleased.
engine::Texture2D* whiteTexture(int width, int height, bool premultiplied);

class DrawingFixture : public ::testing::Test {
protected:
    DrawingFixture(float width, float height);
    ~DrawingFixture() override;
    // Runs a new scene holding `nodes` and draws one frame of it.
    void drawFrame(const std::vector<engine::Node*>& nodes);

    engine::GLRecorder gl;
};

}  // namespace testsupport
