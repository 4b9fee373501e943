#include "engine/scene/SpriteBatchNode.h"

#include <typeinfo>

#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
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

SpriteBatchNode::SpriteBatchNode() = default;

SpriteBatchNode::~SpriteBatchNode() = default;

SpriteBatchNode* SpriteBatchNode::create(const std::string& file, int capacity) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    return texture ? createWithTexture(texture, capacity) : nullptr;
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, int capacity) {
    auto* node = new SpriteBatchNode;
    return autoreleased(node, node->initWithTexture(texture, capacity));
}

bool SpriteBatchNode::initWithTexture(Texture2D* texture, int capacity) {
    return init() && _batch.init(texture, capacity);
}

Texture2D* SpriteBatchNode::getTexture() const { return _batch.texture(); }

void SpriteBatchNode::setTexture(Texture2D* texture) { _batch.setTexture(texture); }

void SpriteBatchNode::removeChildAtIndex(int index, bool cleanup) {
    const std::vector<Node*>& children = getChildren();
    if (index < 0 || static_cast<size_t>(index) >= children.size()) return;
    removeChild(children[static_cast<size_t>(index)], cleanup);
}

void SpriteBatchNode::setTextureAtlas(TextureAtlas* atlas) { _batch.setAtlas(atlas); }

void SpriteBatchNode::setBlendFunc(const BlendFunc& blendFunc) {
    BlendNode<SpriteBatchNode>::setBlendFunc(blendFunc);
    _blendFuncSet = true;
}

const BlendFunc& SpriteBatchNode::getBlendFunc() const {
    if (_blendFuncSet) return BlendNode<SpriteBatchNode>::getBlendFunc();
    const Texture2D* texture = getTexture();
    return texture && !texture->hasPremultipliedAlpha() ? BlendFunc::ALPHA_NON_PREMULTIPLIED
                                                        : BlendFunc::ALPHA_PREMULTIPLIED;
}

std::vector<Sprite*> SpriteBatchNode::getDescendants() const {
    std::vector<Sprite*> sprites;
    collectSprites(*this, sprites);
    return sprites;
}

void SpriteBatchNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!isVisible()) return;
    Mat4 transform;
    Mat4::multiply(parentTransform, getNodeToParentTransform(), &transform);
    _batch.begin(transform);
    int sprites = 0;
    gather(renderer, this, transform, parentFlags, &sprites);
    _batch.end(renderer, sprites);
}

void SpriteBatchNode::gather(Renderer* renderer, Node* node, const Mat4& transform, uint32_t flags, int* sprites) {
    // What the node shows of its own comes after its children of negative z: a
    // sprite's quad, or the batch node's own draw() (a subclass may have one).
    auto drawOwn = [&] {
        if (node == this) {
            _batch.commands().flush(renderer);
            draw(renderer, transform, flags);
        } else {
            addSprite(renderer, static_cast<Sprite*>(node), transform);
            ++*sprites;
        }
    };
    // By index, each child held while it is visited: a visit may change the tree.
    const std::vector<Node*>& children = node->getChildren();
    bool drawn = false;
    for (size_t i = 0; i < children.size(); ++i) {
        Node* child = children[i];
        if (!drawn && child->getLocalZOrder() >= 0) {
            drawOwn();
            drawn = true;
        }
        if (!child->isVisible()) continue;
        child->retain();
        if (typeid(*child) == typeid(Sprite)) {
            Mat4 childTransform;
            Mat4::multiply(transform, child->getNodeToParentTransform(), &childTransform);
            gather(renderer, child, childTransform, flags, sprites);
        } else {
            _batch.commands().flush(renderer);
            child->visit(renderer, transform, flags);
        }
        child->release();
    }
    if (!drawn) drawOwn();
}

void SpriteBatchNode::addSprite(Renderer* renderer, Sprite* sprite, const Mat4& transform) {
    float uvs[8];
    if (!sprite->getQuadTexCoords(uvs)) return;
    Texture2D* texture = sprite->getTexture();
    const bool own = texture == getTexture();
    GLProgramState* state = own || !sprite->getGLProgramState() ? defaultQuadProgramState() : sprite->getGLProgramState();
    QuadCommand& command = _batch.commands().commandFor(renderer, getGlobalZOrder(), texture, state,
                                                        own ? getBlendFunc() : sprite->getBlendFunc());
    const Rect& rect = sprite->getTextureRect();
    command.addQuad(transform, Vec2(0, 0), Vec2(rect.size.width, rect.size.height), sprite->getQuadColor(), uvs);
}

}  // namespace engine
