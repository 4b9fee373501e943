#pragma once
// A node that draws its sprites in one go with its own texture. Its texture
// atlas holds the texture (retained) and a capacity, the number of sprites it
// expects; the capacity grows as more are drawn (a hint, never a limit).
//
// Drawing: the batch node gathers the quads of its descendant sprites (plain
// sprites, visited in drawing order: negative local z first, each sprite before
// its children of non-negative z) into one quad command of its texture, its
// blend function and the quad program, each quad as the sprite would draw it
// (its transform, texture rectangle, flips, colour and opacity). A sprite of
// another texture, or a batch node without a texture, goes in its own run with
// the sprite's texture and blend function, in its place. Any other descendant
// (a label, a subclass of sprite) is visited as usual in its place; what it
// queues comes between the runs around it, as does the batch node's own draw()
// (nothing here; a subclass's own look), between its children of negative z
// and the others. Invisible sprites and their children are skipped. A thousand
// sprites of its texture draw in one call.
// Main thread only.
#include <string>
#include <vector>

#include "engine/scene/BatchAtlas.h"
#include "engine/scene/BlendNode.h"

namespace engine {

class Sprite;
class Texture2D;
class TextureAtlas;

class SpriteBatchNode : public BlendNode<SpriteBatchNode> {
public:
    static constexpr int kDefaultCapacity = 29;

    // Without a texture (its sprites draw with their own).
    using BlendNode<SpriteBatchNode>::create;
    // Autoreleased; nullptr when the image cannot be read or the capacity is
    // past TextureAtlas::kMaxCapacity (a negative capacity counts as 0).
    static SpriteBatchNode* create(const std::string& file, int capacity = kDefaultCapacity);
    static SpriteBatchNode* createWithTexture(Texture2D* texture, int capacity = kDefaultCapacity);
    ~SpriteBatchNode() override;

    // The atlas's texture; null without one. Setting it keeps the capacity.
    Texture2D* getTexture() const;
    void setTexture(Texture2D* texture);
    // Retained; never null once created (a null atlas is ignored).
    TextureAtlas* getTextureAtlas() const { return _batch.atlas(); }
    void setTextureAtlas(TextureAtlas* atlas);
    // removeChild of the child at index (child order); an index out of range
    // changes nothing.
    void removeChildAtIndex(int index, bool cleanup);

    // The blend function set; until one is, the one its texture's alpha calls for
    // (premultiplied-alpha blending, or source-alpha blending for a texture whose
    // colours are not premultiplied), as a sprite's.
    void setBlendFunc(const BlendFunc& blendFunc) override;
    const BlendFunc& getBlendFunc() const override;

    // The sprites among its descendants, depth first in child order.
    std::vector<Sprite*> getDescendants() const;

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

protected:
    SpriteBatchNode();
    friend class BlendNode<SpriteBatchNode>;
    bool initWithTexture(Texture2D* texture, int capacity);

private:
    void gather(Renderer* renderer, Node* node, const Mat4& transform, uint32_t flags, int* sprites);
    void addSprite(Renderer* renderer, Sprite* sprite, const Mat4& transform);

    BatchAtlas _batch{kDefaultCapacity};
    bool _blendFuncSet = false;
};

}  // namespace engine
