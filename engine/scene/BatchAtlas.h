#pragma once
// What a batch node (sprites, particles) keeps to draw its children's quads in
// one go: its texture atlas (retained, never null; the texture and the
// capacity, a hint of how many quads a frame holds, never a limit) and the quad
// commands of the frame being gathered.
//
// A frame: begin() makes the node's transform the model-view matrix and starts
// the gathering; the node adds its quads through commands(); end() queues the
// last command, restores the matrix and grows the capacity to the quads drawn,
// by a third more at a time (up to TextureAtlas::kMaxCapacity).
// Main thread only.
#include "engine/base/Mat4.h"
#include "engine/renderer/QuadCommandPool.h"

namespace engine {

class Renderer;
class Texture2D;
class TextureAtlas;

class BatchAtlas {
public:
    // An atlas without a texture, of the capacity.
    explicit BatchAtlas(int capacity);
    ~BatchAtlas();
    BatchAtlas(const BatchAtlas&) = delete;
    BatchAtlas& operator=(const BatchAtlas&) = delete;

    // A new atlas of the texture and capacity (a negative one counts as 0); false,
    // keeping the one it has, when the capacity is past TextureAtlas::kMaxCapacity.
    bool init(Texture2D* texture, int capacity);

    TextureAtlas* atlas() const { return _atlas; }
    // A null atlas is ignored.
    void setAtlas(TextureAtlas* atlas);
    Texture2D* texture() const;
    void setTexture(Texture2D* texture);

    void begin(const Mat4& transform);
    QuadCommandPool& commands() { return _commands; }
    void end(Renderer* renderer, int drawn);

private:
    TextureAtlas* _atlas;
    QuadCommandPool _commands;
};

}  // namespace engine
