#include "engine/scene/ClippingNode.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"

namespace engine {

namespace {
// Gives node and its descendants `state`, keeping (retained) what each had.
void swapPrograms(Node* node, GLProgramState* state, std::vector<std::pair<Node*, GLProgramState*>>& kept) {
    GLProgramState* own = node->getGLProgramState();
    if (own) own->retain();
    kept.emplace_back(node, own);
    node->setGLProgramState(state);
    for (Node* child : node->getChildren()) swapPrograms(child, state, kept);
}
}  // namespace

ClippingNode* ClippingNode::create() { return create(nullptr); }

ClippingNode* ClippingNode::create(Node* stencil) {
    auto* node = new ClippingNode;
    if (!node->init()) return autoreleased(node, false);
    node->setStencil(stencil);
    return autoreleased(node, true);
}

ClippingNode::~ClippingNode() {
    if (_stencil) _stencil->release();
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil == _stencil) return;
    if (stencil) stencil->retain();
    Node* old = _stencil;
    _stencil = stencil;
    if (old) {
        if (old->isRunning()) {
            old->onExitTransitionDidStart();
            old->onExit();
        }
        old->release();
    }
    if (stencil && isRunning() && !stencil->isRunning()) {
        stencil->onEnter();
        stencil->onEnterTransitionDidFinish();
    }
}

void ClippingNode::setAlphaThreshold(float threshold) {
    _alphaThreshold = threshold > 0.f ? std::min(threshold, 1.f) : 0.f;
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (_stencil && !_stencil->isRunning()) _stencil->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (_stencil) _stencil->onEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart() {
    if (_stencil) _stencil->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit() {
    if (_stencil && _stencil->isRunning()) _stencil->onExit();
    Node::onExit();
}

void ClippingNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!isVisible()) return;
    if (!_stencil || !_stencil->isVisible()) {
        if (_inverted) Node::visit(renderer, parentTransform, parentFlags);
        return;
    }
    const bool inverted = _inverted;
    const bool alphaTest = _alphaThreshold < 1.f;
    GLProgram* alphaProgram =
        alphaTest ? GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST)
                  : nullptr;
    const float threshold = _alphaThreshold;
    _beginStencil.init(getGlobalZOrder());
    _beginStencil.func = [renderer, inverted, alphaProgram, threshold] {
        renderer->pushStencil(inverted);
        if (alphaProgram) {
            alphaProgram->setUniformLocationWith1f(alphaProgram->getUniformLocation("u_alphaValue"), threshold);
        }
    };
    renderer->addCommand(&_beginStencil);
    if (alphaProgram) {
        // The stencil's nodes queue their drawing with the alpha-test program,
        // then get their own programs back.
        GLProgramState* state = GLProgramState::getOrCreateWithGLProgram(alphaProgram);
        std::vector<std::pair<Node*, GLProgramState*>> kept;
        swapPrograms(_stencil, state, kept);
        _stencil->visit(renderer, parentTransform * getNodeToParentTransform(), parentFlags);
        for (auto& [node, own] : kept) {
            node->setGLProgramState(own);
            if (own) own->release();
        }
    } else {
        _stencil->visit(renderer, parentTransform * getNodeToParentTransform(), parentFlags);
    }
    _endStencilDrawing.init(getGlobalZOrder());
    _endStencilDrawing.func = [renderer] { renderer->endStencilDrawing(); };
    renderer->addCommand(&_endStencilDrawing);
    Node::visit(renderer, parentTransform, parentFlags);
    _endStencil.init(getGlobalZOrder());
    _endStencil.func = [renderer] { renderer->popStencil(); };
    renderer->addCommand(&_endStencil);
}

}  // namespace engine
