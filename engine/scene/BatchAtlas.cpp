#include "engine/scene/BatchAtlas.h"

#include <algorithm>

#include "engine/base/Director.h"
#include "engine/renderer/TextureAtlas.h"

namespace engine {

BatchAtlas::BatchAtlas(int capacity) : _atlas(TextureAtlas::createWithTexture(nullptr, capacity)) {
    _atlas->retain();
}

BatchAtlas::~BatchAtlas() { _atlas->release(); }

bool BatchAtlas::init(Texture2D* texture, int capacity) {
    TextureAtlas* atlas = TextureAtlas::createWithTexture(texture, std::max(capacity, 0));
    if (!atlas) return false;
    setAtlas(atlas);
    return true;
}

void BatchAtlas::setAtlas(TextureAtlas* atlas) {
    if (atlas) assignRetained(_atlas, atlas);
}

Texture2D* BatchAtlas::texture() const { return _atlas->getTexture(); }

void BatchAtlas::setTexture(Texture2D* texture) { _atlas->setTexture(texture); }

void BatchAtlas::begin(const Mat4& transform) {
    Director* director = Director::getInstance();
    director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, transform);
    _commands.begin();
}

void BatchAtlas::end(Renderer* renderer, int drawn) {
    _commands.flush(renderer);
    Director::getInstance()->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    if (drawn > _atlas->getCapacity()) {
        _atlas->resizeCapacity(
            std::min(TextureAtlas::kMaxCapacity, std::max(drawn, _atlas->getCapacity() / 3 * 4 + 1)));
    }
}

}  // namespace engine
