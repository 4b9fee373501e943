#pragma once
// The caret of a text entry while it has the input method: a bar one twelfth of
// the font size wide (at least one point) and the font size high, in the text's
// colour, standing at a given place of its owner's space. It does not blink. The
// bar's layer is kept by the caret (retained, not a child of the owner) and made
// on the first draw.
#include "engine/base/Types.h"

namespace engine {
class LayerColor;
class Renderer;
class Mat4;
}  // namespace engine

namespace engine::ui {

class TextCaret {
public:
    TextCaret() = default;
    TextCaret(const TextCaret&) = delete;
    TextCaret& operator=(const TextCaret&) = delete;
    ~TextCaret();

    // The bar's lower-left corner at `bottomLeft` of the owner's space (transform).
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags, const Vec2& bottomLeft, float fontSize,
              const Color4B& color, uint8_t opacity, float globalZOrder);

private:
    LayerColor* _bar = nullptr;
};

}  // namespace engine::ui
