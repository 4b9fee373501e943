#include "engine/ui/TextCaret.h"

#include <algorithm>

#include "engine/scene/Layer.h"

namespace engine::ui {

TextCaret::~TextCaret() {
    if (_bar) _bar->release();
}

void TextCaret::draw(Renderer* renderer, const Mat4& transform, uint32_t flags, const Vec2& bottomLeft,
                     float fontSize, const Color4B& color, uint8_t opacity, float globalZOrder) {
    if (fontSize <= 0) return;
    if (!_bar) {
        _bar = LayerColor::create();
        if (!_bar) return;
        _bar->retain();
        _bar->setIgnoreAnchorPointForPosition(false);
        _bar->setAnchorPoint(Vec2(0, 0));
    }
    _bar->setContentSize(Size(std::max(1.f, fontSize / 12), fontSize));
    _bar->setPosition(bottomLeft);
    _bar->setColor(Color3B{color.r, color.g, color.b});
    _bar->setOpacity(static_cast<uint8_t>(color.a * opacity / 255));
    _bar->setGlobalZOrder(globalZOrder);
    _bar->visit(renderer, transform, flags);
}

}  // namespace engine::ui
