#pragma once
// The glyph pages labels draw from, one atlas shared by every label of a font:
//  - a system or TrueType font at a size and a device scale: glyphs are drawn
//    (Cairo) on first use at size x scale pixels, white with premultiplied
//    alpha, into pages of kPageWidth pixels whose height doubles as they fill
//    (up to kPageWidth); a full page starts another. An outlined glyph is a
//    glyph of its own (the outline's stroke) on the same pages.
//  - a bitmap font (".fnt", BMFontFile.h): its page images as they are.
//  - a character map: one image of equal cells, code points from a first one.
// Glyph boxes are in the page's pixels; a page that grows keeps its pixels where
// they were, so only its height (the v coordinates) changes: getLayoutGeneration
// counts such changes, and a label that placed quads re-places them when it moves.
// A grown or replaced page texture is autoreleased, not released: commands of the
// frame being built may still name it.
// Pages are written to their textures by flush() (the rows drawn since, or all
// of them in a new GL context); a label flushes before queuing its quads.
// Main thread only. Atlases live in a cache until purgeAll (or the process end).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/label/BMFontFile.h"

namespace engine {

class Texture2D;

struct AtlasGlyph {
    int page = -1;                  // -1: nothing to draw (a blank)
    int x = 0, y = 0, width = 0, height = 0;   // the box on its page, pixels, y down
    float offsetX = 0, offsetY = 0; // the box's top-left from the pen at the line's top, pixels, y down
    float advance = 0;              // pixels
};

class GlyphAtlas : public Ref {
public:
    static constexpr int kPageWidth = 1024;
    static constexpr int kFirstPageHeight = 64;

    enum class Kind { RASTER, BITMAP, CHAR_MAP };

    // The shared atlas of a system font (or TrueType file) at fontSize points
    // drawn at `scale` pixels a point (sizes and scales kept to 1/64).
    static GlyphAtlas* forFont(const std::string& fontName, float fontSize, float scale);
    // The shared atlas of a bitmap font file; nullptr (logged) when the file or a
    // page image cannot be read, or the file is refused.
    static GlyphAtlas* forBMFont(const std::string& fntFile);
    // The shared atlas of a character map image; nullptr (logged) when the image
    // cannot be read or a cell side is not positive.
    static GlyphAtlas* forCharMap(const std::string& imageFile, int itemWidth, int itemHeight, int startChar);
    // Lets go of every shared atlas (labels keep theirs).
    static void purgeAll();

    ~GlyphAtlas() override;

    Kind getKind() const { return _kind; }
    // Pixels a point: the glyphs' pixels over the label's points.
    float getScale() const { return _scale; }
    // A line's height and the baseline from its top, pixels.
    float getLineHeight() const { return _lineHeight; }
    // The glyph of a letter, drawn first when needed (outline > 0: the outline's
    // stroke of that width in pixels; bitmap fonts and maps have no outlines and
    // give nullptr). nullptr for a letter the font has no glyph of.
    const AtlasGlyph* glyph(char32_t letter, int outline = 0);
    // The kerning from one letter to the next, pixels.
    float kerning(char32_t first, char32_t second) const;
    Texture2D* getPage(int page) const;
    size_t getPageCount() const { return _pages.size(); }
    // Whether the pages hold premultiplied colours.
    bool isPremultiplied() const;
    // Counts page growths and new pages' reshaping of coordinates (see above).
    uint32_t getLayoutGeneration() const { return _layoutGeneration; }
    // Glyphs drawn into pages so far.
    size_t getDrawnGlyphCount() const { return _drawnGlyphs; }
    // Writes what was drawn since the last flush into the page textures.
    void flush();

private:
    struct Page;
    GlyphAtlas() = default;
    bool place(int width, int height, int* page, int* x, int* y);
    void growPage(Page& page, int height);

    Kind _kind = Kind::RASTER;
    std::string _fontName;
    float _pixelSize = 0;
    float _scale = 1;
    float _lineHeight = 0;
    float _baseline = 0;
    std::vector<std::unique_ptr<Page>> _pages;
    std::map<uint64_t, AtlasGlyph> _glyphs;   // by letter | outline << 32
    std::map<uint64_t, bool> _missing;        // letters without a glyph
    BMFontFile _bitmap;
    uint32_t _layoutGeneration = 0;
    size_t _drawnGlyphs = 0;
};

}  // namespace engine
