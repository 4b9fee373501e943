#include "engine/label/Label.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/app/GLView.h"
#include "engine/base/Director.h"
#include "engine/label/GlyphAtlas.h"
#include "engine/renderer/GLFunctions.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"

namespace engine {

namespace {

// Code points in a UTF-8 string (continuation bytes do not count).
size_t codePoints(const std::string& text) {
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// The scalar values of UTF-8 text; a malformed sequence gives U+FFFD for its
// first byte and goes on at the next.
std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        char32_t c = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        bool good = length > 0 && i + static_cast<size_t>(length) <= text.size();
        for (int k = 1; good && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            good = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are malformed too.
        static constexpr char32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (good && (c < kLeast[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))) good = false;
        if (!good) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(c);
        i += static_cast<size_t>(length);
    }
    return out;
}

// Splits one paragraph into lines no wider than `wrapWidth`, breaking at blanks
// where it can and cutting (at a character boundary) where it cannot; a line
// holds at least one character.
template <typename Advance>
void wrapParagraph(const std::string& paragraph, float wrapWidth, Advance advanceOf, std::vector<std::string>* lines) {
    // A little room for the sums' rounding: n characters of width w fit n * w.
    const float limit = wrapWidth + wrapWidth * 1e-5f;
    const float blank = advanceOf(U' ');
    std::string line;
    size_t lineChars = 0;
    float lineWidth = 0;
    size_t pos = 0;
    auto flush = [&] {
        lines->push_back(line);
        line.clear();
        lineChars = 0;
        lineWidth = 0;
    };
    auto widthOf = [&](std::string_view text) {
        float width = 0;
        for (char32_t c : decodeUtf8(text)) width += advanceOf(c);
        return width;
    };
    while (pos < paragraph.size()) {
        size_t end = paragraph.find(' ', pos);
        if (end == std::string::npos) end = paragraph.size();
        std::string word = paragraph.substr(pos, end - pos);
        pos = end + 1;
        size_t wordChars = codePoints(word);
        float wordWidth = widthOf(word);
        if (lineChars > 0 && lineWidth + blank + wordWidth > limit) flush();
        while (wordChars > 1 && wordWidth > limit) {
            if (lineChars > 0) flush();
            // Cut the word after the characters that fit (one at least).
            size_t cut = 0, counted = 0;
            float width = 0;
            while (cut < word.size()) {
                if ((static_cast<unsigned char>(word[cut]) & 0xC0) != 0x80) {
                    size_t next = cut + 1;
                    while (next < word.size() && (static_cast<unsigned char>(word[next]) & 0xC0) == 0x80) ++next;
                    const float w = widthOf(std::string_view(word).substr(cut, next - cut));
                    if (counted > 0 && width + w > limit) break;
                    width += w;
                    ++counted;
                }
                ++cut;
            }
            line = word.substr(0, cut);
            flush();
            word.erase(0, cut);
            wordChars -= counted;
            wordWidth -= width;
        }
        if (lineChars > 0) {
            line += ' ';
            ++lineChars;
            lineWidth += blank;
        }
        line += word;
        lineChars += wordChars;
        lineWidth += wordWidth;
    }
    flush();
}

// Splits one paragraph into lines no wider than `wrapWidth`, breaking after any
// character (scripts without blanks between words); a blank that would start a
// wrapped line is dropped, and a line holds at least one character.
template <typename Advance>
void wrapParagraphAnywhere(const std::string& paragraph, float wrapWidth, Advance advanceOf,
                           std::vector<std::string>* lines) {
    const float limit = wrapWidth + wrapWidth * 1e-5f;
    std::string line;
    float lineWidth = 0;
    bool wrapped = false;
    size_t pos = 0;
    while (pos < paragraph.size()) {
        size_t next = pos + 1;
        while (next < paragraph.size() && (static_cast<unsigned char>(paragraph[next]) & 0xC0) == 0x80) ++next;
        const std::string_view letter = std::string_view(paragraph).substr(pos, next - pos);
        pos = next;
        float width = 0;
        for (char32_t c : decodeUtf8(letter)) width += advanceOf(c);
        if (!line.empty() && lineWidth + width > limit) {
            lines->push_back(line);
            line.clear();
            lineWidth = 0;
            wrapped = true;
        }
        if (line.empty() && wrapped && letter == " ") continue;
        line += letter;
        lineWidth += width;
    }
    lines->push_back(line);
}

// The device's pixels a design point: the view's scale times its frame zoom.
float deviceScale() {
    const GLView* view = Director::getInstance()->getOpenGLView();
    if (!view) return 1.f;
    const float scale = std::max(view->getScaleX(), view->getScaleY()) * view->getFrameZoomFactor();
    return std::isfinite(scale) && scale > 0 ? scale : 1.f;
}

// Whether a transform only moves (no turn, scale or skew).
bool onlyMoves(const Mat4& m) {
    return m.m[0] == 1 && m.m[1] == 0 && m.m[4] == 0 && m.m[5] == 1 && m.m[3] == 0 && m.m[7] == 0 && m.m[15] == 1;
}

}  // namespace

Label* Label::create() {
    auto* label = new Label;
    return autoreleased(label, label->init());
}

namespace {

// Whether a font file can be found; logs when it cannot.
bool fontFileFound(const char* kind, const std::string& file) {
    FileUtils* files = FileUtils::getInstance();
    if (!file.empty() && files->isFileExist(file)) return true;
    log("Label: %s font file '%s' not found", kind, file.c_str());
    return false;
}

}  // namespace

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    if (!fontFileFound("TTF", fontFile)) return nullptr;
    Label* label = createWithSystemFont(text, fontFile, fontSize, dimensions, hAlignment, vAlignment);
    if (label) {
        label->_ttfConfig.fontFilePath = fontFile;
        label->_ttfConfig.fontSize = static_cast<int32_t>(fontSize);
    }
    return label;
}

Label* Label::createWithTTF(const TTFConfig& config, const std::string& text, TextHAlignment hAlignment,
                            int maxLineWidth) {
    if (!fontFileFound("TTF", config.fontFilePath)) return nullptr;
    Label* label = createWithSystemFont("", config.fontFilePath, static_cast<float>(config.fontSize), Size::ZERO,
                                        hAlignment, TextVAlignment::TOP);
    if (!label) return nullptr;
    label->_ttfConfig = config;
    label->_customGlyphs = config.customGlyphs ? config.customGlyphs : "";
    label->_ttfConfig.customGlyphs = config.customGlyphs ? label->_customGlyphs.c_str() : nullptr;
    label->_maxLineWidth = static_cast<float>(std::max(maxLineWidth, 0));
    label->setString(text);
    return label;
}

bool Label::setTTFConfig(const TTFConfig& config) {
    if (!fontFileFound("TTF", config.fontFilePath)) return false;
    const float size = config.fontSize >= 1 ? static_cast<float>(config.fontSize) : _fontSize;
    _customGlyphs = config.customGlyphs ? config.customGlyphs : "";
    _ttfConfig = config;
    _ttfConfig.customGlyphs = config.customGlyphs ? _customGlyphs.c_str() : nullptr;
    _ttfConfig.fontSize = static_cast<int32_t>(size);
    _bmFontFilePath.clear();
    assignRetained(_fontAtlas, static_cast<GlyphAtlas*>(nullptr));
    _fontName = config.fontFilePath;
    _quadsDirty = true;
    setSystemFontSize(size);
    return true;
}

Label* Label::createWithBMFont(const std::string& fontFile, const std::string& text, TextHAlignment hAlignment,
                               int maxLineWidth) {
    if (!fontFileFound("bitmap", fontFile)) return nullptr;
    GlyphAtlas* atlas = GlyphAtlas::forBMFont(fontFile);
    if (!atlas) return nullptr;
    Label* label = createWithSystemFont("", fontFile, kDefaultFontSize, Size::ZERO, hAlignment, TextVAlignment::TOP);
    if (!label) return nullptr;
    label->_ttfConfig.fontFilePath.clear();
    label->_bmFontFilePath = fontFile;
    assignRetained(label->_fontAtlas, atlas);
    label->_maxLineWidth = static_cast<float>(std::max(maxLineWidth, 0));
    label->setString(text);
    return label;
}

Label* Label::createWithCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap) {
    GlyphAtlas* atlas = GlyphAtlas::forCharMap(charMapFile, itemWidth, itemHeight, startCharMap);
    if (!atlas) return nullptr;
    Label* label = createWithSystemFont("", charMapFile, static_cast<float>(itemHeight));
    if (!label) return nullptr;
    assignRetained(label->_fontAtlas, atlas);
    label->layout();
    return label;
}

bool Label::setCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap) {
    GlyphAtlas* atlas = GlyphAtlas::forCharMap(charMapFile, itemWidth, itemHeight, startCharMap);
    if (!atlas) return false;
    _ttfConfig.fontFilePath.clear();
    _bmFontFilePath.clear();
    _fontName = charMapFile;
    _fontSize = static_cast<float>(itemHeight);
    assignRetained(_fontAtlas, atlas);
    layout();
    return true;
}

bool Label::setBMFontFilePath(const std::string& fontFile) {
    if (!fontFileFound("bitmap", fontFile)) return false;
    GlyphAtlas* atlas = GlyphAtlas::forBMFont(fontFile);
    if (!atlas) return false;
    _ttfConfig.fontFilePath.clear();
    _bmFontFilePath = fontFile;
    _fontName = fontFile;
    assignRetained(_fontAtlas, atlas);
    layout();
    return true;
}

void Label::setSystemFontName(const std::string& font) {
    _fontName = font;
    _bmFontFilePath.clear();
    if (_fontAtlas) {
        assignRetained(_fontAtlas, static_cast<GlyphAtlas*>(nullptr));
        layout();
    }
    _quadsDirty = true;
}

void Label::setMaxLineWidth(float width) {
    _maxLineWidth = width > 0 ? width : 0;
    layout();
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment,
                                   TextVAlignment vAlignment) {
    auto* label = new Label;
    if (!label->init()) return autoreleased(label, false);
    label->_fontName = font;
    label->_fontSize = fontSize;
    label->_dimensions = dimensions;
    label->_hAlignment = hAlignment;
    label->_vAlignment = vAlignment;
    label->_text = text;
    label->layout();
    return autoreleased(label, true);
}

bool Label::init() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    layout();
    return true;
}

void Label::setString(const std::string& text) {
    _text = text;
    layout();
}

void Label::setSystemFontSize(float size) {
    _fontSize = size;
    layout();
}

void Label::enableWrap(bool enable) {
    _wrapEnabled = enable;
    layout();
}

void Label::setLineHeight(float height) {
    _lineHeight = std::isfinite(height) && height > 0 ? height : 0;
    layout();
}

void Label::setLineBreakWithoutSpace(bool breakWithoutSpace) {
    _lineBreakWithoutSpace = breakWithoutSpace;
    layout();
}

void Label::setLineSpacing(float spacing) {
    _lineSpacing = std::isfinite(spacing) ? spacing : 0;
    layout();
}

void Label::setAdditionalKerning(float space) {
    _additionalKerning = std::isfinite(space) ? space : 0;
    layout();
}

float Label::getLineHeight() const {
    if (_lineHeight > 0) return _lineHeight;
    return _fontAtlas ? _fontAtlas->getLineHeight() : _fontSize;
}

void Label::setDimensions(float width, float height) {
    _dimensions = Size(width, height);
    layout();
}

void Label::enableOutline(const Color4B& color, int outlineSize) {
    _outlineColor = color;
    _outlineSize = outlineSize > 0 ? outlineSize : 0;
    _quadsDirty = true;
}

void Label::enableShadow(const Color4B& color, const Size& offset, int blurRadius) {
    _shadow = true;
    _shadowColor = color;
    _shadowOffset = offset;
    _shadowBlurRadius = blurRadius;
    _quadsDirty = true;
}

void Label::disableShadow() {
    _shadow = false;
    _quadsDirty = true;
}

void Label::disableEffect() {
    disableOutline();
    disableShadow();
}

int Label::getStringLength() const { return static_cast<int>(codePoints(_text)); }

float Label::advanceOf(char32_t letter) {
    if (!_fontAtlas) return _fontSize * 0.5f + _additionalKerning;
    const AtlasGlyph* glyph = _fontAtlas->glyph(letter);
    return glyph ? glyph->advance + _additionalKerning : 0.f;
}

void Label::layout() {
    _quadsDirty = true;
    _lines.clear();
    const float wrapWidth = !_wrapEnabled ? 0 : _dimensions.width > 0 ? _dimensions.width : _maxLineWidth;
    size_t start = 0;
    while (start <= _text.size()) {
        size_t end = _text.find('\n', start);
        if (end == std::string::npos) end = _text.size();
        const std::string paragraph = _text.substr(start, end - start);
        if (wrapWidth > 0) {
            if (_lineBreakWithoutSpace)
                wrapParagraphAnywhere(paragraph, wrapWidth, [this](char32_t c) { return advanceOf(c); }, &_lines);
            else
                wrapParagraph(paragraph, wrapWidth, [this](char32_t c) { return advanceOf(c); }, &_lines);
        } else {
            _lines.push_back(paragraph);
        }
        start = end + 1;
    }
    if (_text.empty()) _lines.clear();
    float widest = 0;
    for (const std::string& line : _lines) {
        float width = 0;
        char32_t previous = 0;
        for (char32_t c : decodeUtf8(line)) {
            // A bitmap font's kernings are its own: the box is as wide as its glyphs' line.
            if (_fontAtlas && previous) width += _fontAtlas->kerning(previous, c);
            width += advanceOf(c);
            previous = c;
        }
        widest = std::max(widest, width);
    }
    const float lines = static_cast<float>(_lines.size());
    Size size(widest, std::max(0.f, lines * getLineHeight() + std::max(0.f, lines - 1) * _lineSpacing));
    if (_dimensions.width > 0) size.width = _dimensions.width;
    if (_dimensions.height > 0) size.height = _dimensions.height;
    setContentSize(size);
}

Label::~Label() {
    if (_atlas) _atlas->release();
    if (_fontAtlas) _fontAtlas->release();
}

Texture2D* Label::getTexture() const {
    if (!_atlas) return nullptr;
    for (const PlacedGlyph& glyph : _placed)
        if (glyph.layer == 2) return _atlas->getPage(glyph.page);
    return _placed.empty() ? nullptr : _atlas->getPage(_placed.front().page);
}

GlyphAtlas* Label::atlasForDraw() {
    if (_fontAtlas) return _fontAtlas;
    // A change of font or size makes the quads dirty: until then the atlas holds.
    const float scale = deviceScale();
    if (_atlas && !_quadsDirty && scale == _atlasScale) return _atlas;
    _atlasScale = scale;
    return GlyphAtlas::forFont(_fontName, _fontSize, scale);
}

void Label::useAtlas(GlyphAtlas* atlas) {
    assignRetained(_atlas, atlas);
    _quadsDirty = true;
}

void Label::placeGlyphs(GlyphAtlas* atlas) {
    _placed.clear();
    if (_lines.empty()) return;
    const bool drawn = atlas->getKind() == GlyphAtlas::Kind::RASTER;
    const float scale = atlas->getScale();
    const Size& size = getContentSize();
    const float lineHeight = _lineHeight > 0 ? _lineHeight * scale : drawn ? _fontSize * scale : atlas->getLineHeight();
    const int outline = drawn && _outlineSize > 0 ? std::max(1, static_cast<int>(std::lround(_outlineSize * scale))) : 0;
    const float boxHeight = size.height * scale;

    const float kerning = _additionalKerning * scale;
    std::vector<std::u32string> letters;
    std::vector<float> widths;
    float widest = 0;
    for (const std::string& line : _lines) {
        letters.push_back(decodeUtf8(line));
        float width = 0;
        char32_t previous = 0;
        for (char32_t c : letters.back()) {
            const AtlasGlyph* glyph = atlas->glyph(c);
            if (!glyph) continue;
            if (previous) width += atlas->kerning(previous, c);
            width += glyph->advance + kerning;
            previous = c;
        }
        widths.push_back(width);
        widest = std::max(widest, width);
    }
    // Without a box the metric only estimates the text's width: the real one,
    // centred on the content box, when wider.
    float boxWidth = size.width * scale, boxLeft = 0;
    const float real = widest + 2.f * static_cast<float>(outline);
    if (_dimensions.width <= 0 && real > boxWidth) {
        boxLeft = (boxWidth - real) / 2;
        boxWidth = real;
    }
    const float lineStep = lineHeight + _lineSpacing * scale;
    const float block = lineHeight * static_cast<float>(_lines.size()) +
                        _lineSpacing * scale * static_cast<float>(_lines.size() - 1);
    float top = 0;
    if (_vAlignment == TextVAlignment::CENTER) top = (boxHeight - block) / 2;
    if (_vAlignment == TextVAlignment::BOTTOM) top = boxHeight - block;
    const float shadowX = _shadowOffset.width * scale, shadowY = -_shadowOffset.height * scale;

    std::vector<PlacedGlyph> layers[3];
    auto put = [&](int layer, const AtlasGlyph& glyph, float left, float glyphTop) {
        if (glyph.page < 0) return;
        left = std::round(left);
        glyphTop = std::round(glyphTop);
        PlacedGlyph placed{layer, glyph.page, Vec2(left / scale, size.height - (glyphTop + static_cast<float>(glyph.height)) / scale),
                           Vec2((left + static_cast<float>(glyph.width)) / scale, size.height - glyphTop / scale),
                           glyph.x, glyph.y, glyph.width, glyph.height};
        layers[layer].push_back(placed);
    };
    for (size_t i = 0; i < letters.size(); ++i) {
        float x = static_cast<float>(outline);
        if (_hAlignment == TextHAlignment::CENTER) x = (boxWidth - widths[i]) / 2;
        if (_hAlignment == TextHAlignment::RIGHT) x = boxWidth - widths[i] - static_cast<float>(outline);
        float pen = std::round(boxLeft + x);
        const float lineTop = std::round(top + lineStep * static_cast<float>(i));
        char32_t previous = 0;
        for (char32_t c : letters[i]) {
            const AtlasGlyph* glyph = atlas->glyph(c);
            if (!glyph) continue;
            if (previous) pen += atlas->kerning(previous, c);
            previous = c;
            const float left = std::round(pen) + glyph->offsetX, glyphTop = lineTop + glyph->offsetY;
            if (_shadow) put(0, *glyph, left + shadowX, glyphTop + shadowY);
            if (outline > 0) {
                if (const AtlasGlyph* ring = atlas->glyph(c, outline))
                    put(1, *ring, std::round(pen) + ring->offsetX, lineTop + ring->offsetY);
            }
            put(2, *glyph, left, glyphTop);
            pen += glyph->advance + kerning;
        }
    }
    for (auto& layer : layers) _placed.insert(_placed.end(), layer.begin(), layer.end());
}

void Label::draw(Renderer* renderer, const Mat4& transform, uint32_t) {
    // Glyphs are drawn for a context that keeps textures; headless there is nothing to show.
    if (!GL::fn().hasContext) return;
    GlyphAtlas* atlas = atlasForDraw();
    if (!atlas) return;
    if (atlas != _atlas) useAtlas(atlas);
    if (_quadsDirty) {
        _quadsDirty = false;
        _quadsBuilt = false;
        placeGlyphs(atlas);
    }
    atlas->flush();
    // Glyphs drawn since (by this label or another) may have grown a page.
    if (_placedGeneration != atlas->getLayoutGeneration()) {
        _placedGeneration = atlas->getLayoutGeneration();
        _quadsBuilt = false;
    }
    if (_placed.empty()) return;
    // A label that is only moved sits on whole device pixels: its glyphs' texels
    // then fall on the screen's pixels one for one.
    Mat4 placed = transform;
    if (onlyMoves(transform)) {
        const float scale = deviceScale();
        placed.m[12] = std::round(transform.m[12] * scale) / scale;
        placed.m[13] = std::round(transform.m[13] * scale) / scale;
    }
    const Color3B& color = getDisplayedColor();
    const uint8_t opacity = getDisplayedOpacity();
    if (!_quadsBuilt || std::memcmp(placed.m, _quadTransform.m, sizeof(Mat4::m)) != 0 || !(color == _quadColor) ||
        opacity != _quadOpacity) {
        _quadsBuilt = true;
        _quadTransform = placed;
        _quadColor = color;
        _quadOpacity = opacity;
        const bool premultiplied = atlas->isPremultiplied();
        auto layerColor = [&](const Color4B& own) {
            const Color3B mixed{static_cast<uint8_t>(own.r * color.r / 255), static_cast<uint8_t>(own.g * color.g / 255),
                                static_cast<uint8_t>(own.b * color.b / 255)};
            return quadColor(mixed, static_cast<uint8_t>(own.a * opacity / 255), premultiplied);
        };
        const Color4B colors[3] = {layerColor(_shadowColor), layerColor(_outlineColor), layerColor(_textColor)};
        _commandCount = 0;
        Texture2D* current = nullptr;
        QuadCommand* command = nullptr;
        for (const PlacedGlyph& glyph : _placed) {
            Texture2D* page = atlas->getPage(glyph.page);
            if (!page) continue;
            if (!command || page != current) {
                if (_commandCount == _commands.size()) _commands.push_back(std::make_unique<QuadCommand>());
                command = _commands[_commandCount++].get();
                command->clearQuads();
                current = page;
                command->setStyle(0, page, nullptr, BlendFunc::ALPHA_PREMULTIPLIED);
            }
            const auto wide = static_cast<float>(page->getPixelsWide()), high = static_cast<float>(page->getPixelsHigh());
            command->addQuad(placed, glyph.bottomLeft, glyph.topRight, colors[glyph.layer],
                             static_cast<float>(glyph.x) / wide, static_cast<float>(glyph.y + glyph.height) / high,
                             static_cast<float>(glyph.x + glyph.width) / wide, static_cast<float>(glyph.y) / high);
        }
    }
    GLProgramState* state = getGLProgramState() ? getGLProgramState() : defaultQuadProgramState();
    const BlendFunc& blend = atlas->isPremultiplied() ? BlendFunc::ALPHA_PREMULTIPLIED : BlendFunc::ALPHA_NON_PREMULTIPLIED;
    for (size_t i = 0; i < _commandCount; ++i) {
        QuadCommand& command = *_commands[i];
        command.setStyle(getGlobalZOrder(), command.getTexture(), state, blend);
        renderer->addCommand(&command);
    }
}

}  // namespace engine
