#pragma once
// Nodes that draw with a blend function of their own and stand in, headless,
// for the particle batch node, the motion streak and the sprite batch node: they keep children and a blend function and draw
// nothing themselves: their particles, trails and atlas quads are not built, so
// only their children show.
#include <string>
#include <vector>

#include "engine/renderer/RenderRecords.h"
#include "engine/scene/Node.h"

namespace engine {

class Sprite;
class Texture2D;

template <class Self>
class BlendNode : public Node, public BlendProtocol {
public:
    // A new node, autoreleased.
    static Self* create() { return autoreleased(new Self, true); }
    // (The particle system, engine/scene/ParticleSystem.h, and the atlas node,
    // engine/scene/AtlasNode.h, are ones too.)
    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }

protected:
    BlendNode() = default;

private:
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
};

class ParticleBatchNode : public BlendNode<ParticleBatchNode> {};
class MotionStreak : public BlendNode<MotionStreak> {};

class SpriteBatchNode : public BlendNode<SpriteBatchNode> {
public:
    ~SpriteBatchNode() override;
    // A batch node of the texture its sprites are to share, autoreleased. The
    // capacity is a hint the node does not need: its children are kept as any
    // node's.
    static SpriteBatchNode* createWithTexture(Texture2D* texture, int capacity = 29);
    // The shared texture (retained; null: none).
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return _texture; }
    // removeChild of the child at index (child order); an index out of range
    // changes nothing.
    void removeChildAtIndex(int index, bool cleanup);
    // The sprites among its descendants, depth first in child order.
    std::vector<Sprite*> getDescendants() const;

private:
    Texture2D* _texture = nullptr;
};

}  // namespace engine
