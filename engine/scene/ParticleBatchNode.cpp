#include "engine/scene/ParticleBatchNode.h"

#include <algorithm>

#include "engine/base/Director.h"
#include "engine/renderer/TextureAtlas.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/ParticleSystem.h"

namespace engine {

ParticleBatchNode::ParticleBatchNode() : _atlas(TextureAtlas::createWithTexture(nullptr, kDefaultCapacity)) {
    _atlas->retain();
}

ParticleBatchNode::~ParticleBatchNode() { _atlas->release(); }

ParticleBatchNode* ParticleBatchNode::create(const std::string& file, int capacity) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    return texture ? createWithTexture(texture, capacity) : nullptr;
}

ParticleBatchNode* ParticleBatchNode::createWithTexture(Texture2D* texture, int capacity) {
    auto* node = new ParticleBatchNode;
    return autoreleased(node, node->initWithTexture(texture, capacity));
}

bool ParticleBatchNode::initWithTexture(Texture2D* texture, int capacity) {
    if (!init()) return false;
    TextureAtlas* atlas = TextureAtlas::createWithTexture(texture, std::max(capacity, 0));
    if (!atlas) return false;
    setTextureAtlas(atlas);
    return true;
}

Texture2D* ParticleBatchNode::getTexture() const { return _atlas->getTexture(); }

void ParticleBatchNode::setTexture(Texture2D* texture) { _atlas->setTexture(texture); }

void ParticleBatchNode::setTextureAtlas(TextureAtlas* atlas) {
    if (atlas) assignRetained(_atlas, atlas);
}

void ParticleBatchNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!isVisible()) return;
    Mat4 transform;
    Mat4::multiply(parentTransform, getNodeToParentTransform(), &transform);
    Director* director = Director::getInstance();
    director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, transform);
    _commands.begin();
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
                _commands.commandFor(renderer, getGlobalZOrder(), getTexture(), defaultQuadProgramState(), getBlendFunc());
            system->appendQuads(command, systemTransform, getBlendFunc());
            particles += system->getParticleCount();
        } else {
            _commands.flush(renderer);
            child->visit(renderer, transform, parentFlags);
        }
        child->release();
    }
    _commands.flush(renderer);
    director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    if (particles > _atlas->getCapacity()) {
        _atlas->resizeCapacity(
            std::min(TextureAtlas::kMaxCapacity, std::max(particles, _atlas->getCapacity() / 3 * 4 + 1)));
    }
}

}  // namespace engine
