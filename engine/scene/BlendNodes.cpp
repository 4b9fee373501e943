#include "engine/scene/BlendNodes.h"

#include "engine/renderer/Texture2D.h"

#include "engine/scene/Sprite.h"

namespace engine {
namespace {
void collectSprites(const Node& node, std::vector<Sprite*>& out) {
    for (Node* child : node.getChildren()) {
        if (auto* sprite = dynamic_cast<Sprite*>(child)) out.push_back(sprite);
        collectSprites(*child, out);
    }
}
}  // namespace

SpriteBatchNode::~SpriteBatchNode() {
    if (_texture) _texture->release();
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, int) {
    SpriteBatchNode* node = create();
    if (node) node->setTexture(texture);
    return node;
}

void SpriteBatchNode::setTexture(Texture2D* texture) {
    if (texture == _texture) return;
    if (texture) texture->retain();
    if (_texture) _texture->release();
    _texture = texture;
}

void SpriteBatchNode::removeChildAtIndex(int index, bool cleanup) {
    const std::vector<Node*>& children = getChildren();
    if (index < 0 || static_cast<size_t>(index) >= children.size()) return;
    removeChild(children[static_cast<size_t>(index)], cleanup);
}

std::vector<Sprite*> SpriteBatchNode::getDescendants() const {
    std::vector<Sprite*> sprites;
    collectSprites(*this, sprites);
    return sprites;
}

}  // namespace engine
