#pragma once
// A node that draws the particle systems among its children in one go, with its
// own texture and blend function. Its texture atlas holds the texture
// (retained) and a capacity, the number of particles it expects; the capacity
// grows as more are drawn (a hint, never a limit).
//
// Drawing: the quads of every visible child particle system (each as the
// system draws them, ParticleSystem.h: turned, coloured, free particles where
// they were emitted), in child order, go into one quad command of the batch
// node's texture (plain colour without one) and blend function; the systems'
// own textures and blend functions are not used while they are in the batch.
// Other children are visited as usual in their place, between the runs around
// them. The systems still run as children do (each its own update).
// Main thread only.
#include <string>

#include "engine/scene/BatchAtlas.h"
#include "engine/scene/BlendNode.h"

namespace engine {

class Texture2D;
class TextureAtlas;

class ParticleBatchNode : public BlendNode<ParticleBatchNode> {
public:
    static constexpr int kDefaultCapacity = 500;

    // Without a texture (plain-colour particles).
    using BlendNode<ParticleBatchNode>::create;
    // Autoreleased; nullptr when the image cannot be read or the capacity is
    // past TextureAtlas::kMaxCapacity (a negative capacity counts as 0).
    static ParticleBatchNode* create(const std::string& file, int capacity = kDefaultCapacity);
    static ParticleBatchNode* createWithTexture(Texture2D* texture, int capacity = kDefaultCapacity);
    ~ParticleBatchNode() override;

    Texture2D* getTexture() const;
    void setTexture(Texture2D* texture);
    // Retained; never null once created (a null atlas is ignored).
    TextureAtlas* getTextureAtlas() const { return _batch.atlas(); }
    void setTextureAtlas(TextureAtlas* atlas);

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

protected:
    ParticleBatchNode();
    friend class BlendNode<ParticleBatchNode>;
    bool initWithTexture(Texture2D* texture, int capacity);

private:
    BatchAtlas _batch{kDefaultCapacity};
};

}  // namespace engine
