#pragma once
// A text node in a system font, a TrueType file, a bitmap font (".fnt") or a
// character map, with alignment, an optional box, a text colour, an outline and
// a shadow. Its glyphs come from an atlas shared by every label of the same font
// (GlyphAtlas.h), so labels of one font draw in few calls: each glyph a quad of
// the renderer's batching, shadow quads first, then the outline's, then the
// fill's. A system or TrueType font's glyphs are drawn at the device's pixels a
// point (the view's scale times its frame zoom), so text stays crisp at every
// zoom; a text change lays the quads out again and draws only glyphs the atlas
// has never held.
// System and TrueType fonts keep a fixed metric for the content size (each
// character advances half the font size, a line is the font size high), so
// layout code places things the same way on every machine; the glyphs take
// their real widths, each line placed in the box by the alignment (without a box
// the text is centred on the content box when wider than it). Ink past the box
// (descenders, marks, the outline) is drawn, not cut. Bitmap fonts and
// character maps are laid out by their own advances and line height; they have
// no outline (the shadow is drawn).
// A box width > 0 wraps lines at blanks (a word longer than the box is cut); a box
// height > 0 fixes the height. The anchor is the centre.
#include <memory>
#include <string>
#include <vector>

#include "engine/label/FontDefinition.h"
#include "engine/label/TTFConfig.h"
#include "engine/renderer/QuadCommand.h"
#include "engine/scene/Node.h"

namespace engine {

class GlyphAtlas;

class Label : public Node {
public:
    static constexpr float kDefaultFontSize = 12.f;

    // An empty label in the default system font and size.
    static Label* create();
    static Label* createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                       const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlignment = TextHAlignment::LEFT,
                                       TextVAlignment vAlignment = TextVAlignment::TOP);
    // A label in the font of a TrueType file, drawn with the same metric as a
    // system font; the label keeps its TTF configuration (the file is also the
    // font's name). A font file that cannot be found logs and gives nullptr.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size::ZERO,
                                TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);
    static Label* createWithTTF(const TTFConfig& config, const std::string& text,
                                TextHAlignment hAlignment = TextHAlignment::LEFT, int maxLineWidth = 0);
    // A label in a bitmap font (the .fnt file is kept). A font file that cannot
    // be found or read, or a page image that cannot, logs and gives nullptr.
    static Label* createWithBMFont(const std::string& fontFile, const std::string& text,
                                   TextHAlignment hAlignment = TextHAlignment::LEFT, int maxLineWidth = 0);
    // A label drawn from a character map image of itemWidth x itemHeight cells
    // row by row, the first for code point startCharMap. An image that cannot be
    // read or a cell side below 1 logs and gives nullptr.
    static Label* createWithCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap);

    // The TrueType configuration the label was made with (an empty file for the
    // others); its custom glyphs are the label's own copy.
    const TTFConfig& getTTFConfig() const { return _ttfConfig; }
    // Switches the label to a TrueType configuration: its font file becomes the
    // font and its size the font size (a size below 1 keeps the current one); the
    // custom glyphs are copied. A font file that cannot be found logs and changes
    // nothing: false.
    bool setTTFConfig(const TTFConfig& config);
    // Switches the label to a character map as createWithCharMap reads one (the
    // file becomes the font's name, the cell height its size). An image that
    // cannot be read or a cell side below 1 logs and changes nothing: false.
    bool setCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap);
    const std::string& getBMFontFilePath() const { return _bmFontFilePath; }
    // Switches the label to a bitmap font; a file that cannot be read logs and
    // changes nothing: false.
    bool setBMFontFilePath(const std::string& fontFile);

    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    // Back to a system font of that name (a bitmap font or map is left).
    void setSystemFontName(const std::string& font);
    const std::string& getSystemFontName() const { return _fontName; }
    void setSystemFontSize(float size);
    float getSystemFontSize() const { return _fontSize; }

    void setHorizontalAlignment(TextHAlignment alignment) { setAlignment(alignment, _vAlignment); }
    void setVerticalAlignment(TextVAlignment alignment) { setAlignment(_hAlignment, alignment); }
    void setAlignment(TextHAlignment h, TextVAlignment v) {
        _hAlignment = h;
        _vAlignment = v;
        _quadsDirty = true;
    }
    TextHAlignment getHorizontalAlignment() const { return _hAlignment; }
    TextVAlignment getVerticalAlignment() const { return _vAlignment; }
    // The horizontal alignment (the name games know it by).
    TextHAlignment getTextAlignment() const { return _hAlignment; }

    // The box (0 in a side: that side follows the text).
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return _dimensions; }
    void setWidth(float width) { setDimensions(width, _dimensions.height); }
    float getWidth() const { return _dimensions.width; }
    void setHeight(float height) { setDimensions(_dimensions.width, height); }
    float getHeight() const { return _dimensions.height; }
    // Whether lines wrap at the box's width (or the maximum line width); on by
    // default. Off, each paragraph is one line, wider than the box if it must.
    void enableWrap(bool enable);
    bool isWrapEnabled() const { return _wrapEnabled; }
    // Wrapped lines break after any character, filling each line, instead of
    // at blanks (off by default); a blank that would start a line is dropped.
    void setLineBreakWithoutSpace(bool breakWithoutSpace);
    bool isLineBreakWithoutSpace() const { return _lineBreakWithoutSpace; }
    // The distance from one line's top to the next in points, for the content
    // size and the glyphs; 0 or less (the default) goes back to the font's own
    // (the font size, or a bitmap font's line height).
    void setLineHeight(float height);
    float getLineHeight() const;
    // Extra room between one line and the next, points (0 by default; negative
    // draws lines closer).
    void setLineSpacing(float spacing);
    float getLineSpacing() const { return _lineSpacing; }
    // Extra advance after every letter, points (0 by default), for wrapping,
    // the content size and the glyphs.
    void setAdditionalKerning(float space);
    float getAdditionalKerning() const { return _additionalKerning; }
    // Lines wrap at this width in points while the box has no width of its own;
    // 0 (the default) or less: no limit.
    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return _maxLineWidth; }

    // The text's own colour, with alpha (the node colour tints it further).
    void setTextColor(const Color4B& color) {
        _textColor = color;
        _quadsDirty = true;
    }
    const Color4B& getTextColor() const { return _textColor; }
    // An outline of the colour and width in points; a width <= 0 turns it off.
    void enableOutline(const Color4B& color, int outlineSize = -1);
    void disableOutline() {
        _outlineSize = 0;
        _quadsDirty = true;
    }
    int getOutlineSize() const { return _outlineSize; }
    const Color4B& getOutlineColor() const { return _outlineColor; }

    // A sharp copy of the text in the colour, moved by the offset in points (x
    // right, y up), under the text and its outline. The blur radius is kept for
    // the caller and not applied.
    void enableShadow(const Color4B& color = Color4B{0, 0, 0, 255}, const Size& offset = Size(2, -2),
                      int blurRadius = 0);
    void disableShadow();
    bool isShadowEnabled() const { return _shadow; }
    const Color4B& getShadowColor() const { return _shadowColor; }
    const Size& getShadowOffset() const { return _shadowOffset; }
    int getShadowBlurRadius() const { return _shadowBlurRadius; }
    // Turns the outline and the shadow off.
    void disableEffect();

    // The text as laid out in lines.
    const std::vector<std::string>& getLines() const { return _lines; }
    int getStringNumLines() const { return static_cast<int>(_lines.size()); }
    // The characters of the text (UTF-8 sequences), line breaks included.
    int getStringLength() const;

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    // The glyph page of the label's first drawn glyph (nullptr before the first
    // draw with a context, and for a text without ink).
    Texture2D* getTexture() const;
    // The atlas the label last drew from (nullptr before).
    GlyphAtlas* getGlyphAtlas() const { return _atlas; }
    ~Label() override;

protected:
    Label() = default;
    bool init() override;

private:
    // A glyph's quad in node space and where it lies on its page.
    struct PlacedGlyph {
        int layer;   // 0 shadow, 1 outline, 2 fill
        int page;
        Vec2 bottomLeft, topRight;
        int x, y, width, height;   // on the page, pixels
    };
    void layout();
    // The advance of a letter for wrapping and the content size, points.
    float advanceOf(char32_t letter);
    // The atlas for the device's scale (system fonts) or the label's own.
    GlyphAtlas* atlasForDraw();
    void placeGlyphs(GlyphAtlas* atlas);
    void useAtlas(GlyphAtlas* atlas);

    std::string _text;
    std::string _fontName;
    float _fontSize = kDefaultFontSize;
    TextHAlignment _hAlignment = TextHAlignment::LEFT;
    TextVAlignment _vAlignment = TextVAlignment::TOP;
    Size _dimensions;
    float _maxLineWidth = 0;
    bool _wrapEnabled = true;
    bool _lineBreakWithoutSpace = false;
    float _lineHeight = 0;   // 0: the font's own
    float _lineSpacing = 0;
    float _additionalKerning = 0;
    TTFConfig _ttfConfig;
    std::string _customGlyphs;   // what _ttfConfig.customGlyphs points to
    std::string _bmFontFilePath;
    Color4B _textColor{255, 255, 255, 255};
    Color4B _outlineColor{0, 0, 0, 0};
    int _outlineSize = 0;
    bool _shadow = false;
    Color4B _shadowColor{0, 0, 0, 255};
    Size _shadowOffset;
    int _shadowBlurRadius = 0;
    std::vector<std::string> _lines;

    GlyphAtlas* _fontAtlas = nullptr;   // retained: a bitmap font's or map's (fixed)
    GlyphAtlas* _atlas = nullptr;       // retained: the one the quads come from
    float _atlasScale = 0;              // the device scale it was asked for at
    std::vector<PlacedGlyph> _placed;
    uint32_t _placedGeneration = 0;     // the atlas's layout generation they were placed at
    bool _quadsDirty = true;            // the glyphs must be placed again
    bool _quadsBuilt = false;           // the commands hold the placed glyphs at _quadTransform
    Mat4 _quadTransform;
    Color3B _quadColor;
    uint8_t _quadOpacity = 0;
    std::vector<std::unique_ptr<QuadCommand>> _commands;
    size_t _commandCount = 0;
};

}  // namespace engine
