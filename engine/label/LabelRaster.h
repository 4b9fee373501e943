#pragma once
// Text drawn into pixels with the system's fonts (Cairo over fontconfig) or a
// font file (FreeType): whole lines of a label as one picture, or one glyph at
// a time for a glyph page (GlyphAtlas.h). Whole lines are a fixed line height
// apart; the block of lines sits in the box by the vertical alignment and each
// line by the horizontal one. The outline, when wider than 0, is stroked under
// the fill (a line at the left or right edge is moved in by its width), and the
// shadow, when on, is a fill in its colour moved by its offset, under both.
// A font (name and size) is looked up once and kept for later texts.
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/label/FontDefinition.h"

struct _cairo_surface;

namespace engine {

struct LabelRasterInput {
    std::vector<std::string> lines;   // UTF-8
    std::string fontName;             // "" for the default sans-serif face
    float fontSize = 12.f;
    float lineHeight = 12.f;
    int width = 0, height = 0;        // the box in pixels
    TextHAlignment hAlignment = TextHAlignment::LEFT;
    TextVAlignment vAlignment = TextVAlignment::TOP;
    Color4B color{255, 255, 255, 255};
    Color4B outlineColor{0, 0, 0, 0};
    int outlineSize = 0;
    bool shadow = false;
    Color4B shadowColor{0, 0, 0, 255};
    float shadowOffsetX = 0, shadowOffsetY = 0;   // pixels, x right, y down
};

// The advance of the widest line in pixels.
float measureLabelWidth(const LabelRasterInput& input);
// RGBA pixels, premultiplied by alpha, top row first; empty for an empty box.
std::vector<unsigned char> rasterizeLabel(const LabelRasterInput& input);

// One character's glyph of a font at a size in pixels, for a glyph page. The ink
// box is in whole pixels around the pen on the baseline (y down), one blank pixel
// past the ink on every side, the outline (when wider than 0) included.
struct GlyphInk {
    int left = 0, top = 0;          // the box's top-left corner from the pen
    int width = 0, height = 0;      // 0 x 0 for a glyph without ink (a blank)
    float advance = 0;              // to the next pen position
};
struct FontLineMetrics {
    float ascent = 0, descent = 0;  // pixels above and below the baseline
};
FontLineMetrics labelFontMetrics(const std::string& fontName, float pixelSize);
// The glyph's box and advance; false for text that gives no glyph.
bool measureGlyph(const std::string& fontName, float pixelSize, char32_t letter, int outline, GlyphInk* out);
// Draws the glyph (white, premultiplied B, G, R, A) into the box at `box`, a
// pointer to its top-left pixel in rows `stride` bytes apart: the stroke of the
// outline alone when outline > 0 (the fill is a glyph of its own), else the fill.
void drawGlyph(const std::string& fontName, float pixelSize, char32_t letter, int outline, const GlyphInk& ink,
               unsigned char* box, int stride);

// A drawing surface for whole lines of text: pixels are premultiplied B, G, R, A
// bytes, rows of the surface's width tightly packed, top row first.
class LabelCanvas {
public:
    LabelCanvas() = default;
    LabelCanvas(const LabelCanvas&) = delete;
    LabelCanvas& operator=(const LabelCanvas&) = delete;
    ~LabelCanvas();

    // Draws the input's box at the top-left corner of a surface of
    // `surfaceWidth` x `surfaceHeight` (made again only when that size changes),
    // whose rows down to one past the box's bottom are cleared first (a
    // transparent edge around the box where the surface is larger; nothing is
    // drawn outside the box). The box must fit in
    // the surface. False for an empty box, one that does not fit, or no memory.
    bool draw(const LabelRasterInput& input, int surfaceWidth, int surfaceHeight);
    const unsigned char* pixels() const;
    int width() const { return _width; }
    int height() const { return _height; }

private:
    _cairo_surface* _surface = nullptr;
    int _width = 0, _height = 0;
};

}  // namespace engine
