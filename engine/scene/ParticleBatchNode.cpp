#include "engine/scene/ParticleBatchNode.h"

#include "engine/renderer/TextureCache.h"
#include "engine/scene/ParticleSystem.h"

namespace engine {

ParticleBatchNode::ParticleBatchNode() = default;

ParticleBatchNode::~ParticleBatchNode() = default;

ParticleBatchNode* ParticleBatchNode::create(const std::string& file, int capacity) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    return texture ? createWithTexture(texture, capacity) : nullptr;
}

ParticleBatchNode* ParticleBatchNode::createWithTexture(Texture2D* texture, int capacity) {
    auto* node = new ParticleBatchNode;
    return autoreleased(node, node->initWithTexture(texture, capacity));
}

bool ParticleBatchNode::initWithTexture(Texture2D* texture, int capacity) {
    return init() && _batch.init(texture, capacity);
}

Texture2D* ParticleBatchNode::getTexture() const { return _batch.texture(); }

void ParticleBatchNode::setTexture(Texture2D* texture) { _batch.setTexture(texture); }

void ParticleBatchNode::setTextureAtlas(TextureAtlas* atlas) { _batch.setAtlas(atlas); }

void ParticleBatchNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!isVisible()) return;
    Mat4 transform;
    Mat4::multiply(parentTransform, getNodeToParentTransform(), &transform);
    _batch.begin(transform);
    QuadCommandPool& commands = _batch.commands();
    int particles = 0;
    const std::vector<Node*>& children = getChildren();
    for (size_t i = 0; i < children.size(); ++i) {
        Node* child = children[i];
        if (!child->isVisible()) continue;
        child->retain();
        if (auto* system = dynamic_cast<ParticleSystem*>(child)) {
            Mat4 systemTransform;
            Mat4::multiply(transform, system->getNodeToParentTransform(), &systemTransform);
            QuadCommand& command =
                commands.commandFor(renderer, getGlobalZOrder(), getTexture(), defaultQuadProgramState(), getBlendFunc());
            system->appendQuads(command, systemTransform, getBlendFunc());
            particles += system->getParticleCount();
        } else {
            commands.flush(renderer);
            child->visit(renderer, transform, parentFlags);
        }
        child->release();
    }
    _batch.end(renderer, particles);
}

}  // namespace engine
