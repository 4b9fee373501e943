#include "engine/label/LabelRaster.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>

#include "engine/files/FileUtils.h"
#include "platform/Paint.h"

namespace engine {

namespace {

// Whether a font name names a font file (TrueType or OpenType).
bool namesFontFile(const std::string& name) {
    if (name.size() < 4) return false;
    std::string tail = name.substr(name.size() - 4);
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".ttf" || tail == ".otf" || tail == ".ttc";
}

// The scaled fonts looked up so far, by name and size. A name that names a font
// file found through FileUtils is that file's first face (FreeType); a file
// FreeType cannot read, and every other name, is a fontconfig family. Made after
// the font caches' release at exit is registered, so that it is emptied before
// them.
class FontCache {
public:
    static FontCache& instance() {
        platform::releaseFontCachesAtExit();
        static FontCache cache;
        return cache;
    }
    ~FontCache() {
        for (auto& [key, font] : _fonts) cairo_scaled_font_destroy(font);
        for (auto& [path, face] : _faces)
            if (face) cairo_font_face_destroy(face);
    }
    // The font as a context on an image surface selects it (same options, so the
    // same glyphs as drawing by hand).
    cairo_scaled_font_t* font(const std::string& name, float size) {
        auto key = std::make_pair(name.empty() ? std::string("sans-serif") : name, size);
        auto it = _fonts.find(key);
        if (it != _fonts.end()) return it->second;
        // A handful of fonts in use at a time; a game that goes through many starts over.
        if (_fonts.size() >= kMaxFonts) {
            for (auto& [k, f] : _fonts) cairo_scaled_font_destroy(f);
            _fonts.clear();
        }
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
        cairo_t* cr = cairo_create(surface);
        if (cairo_font_face_t* face = fileFace(key.first)) {
            cairo_set_font_face(cr, face);
        } else {
            cairo_select_font_face(cr, key.first.c_str(), CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        }
        cairo_set_font_size(cr, size);
        cairo_scaled_font_t* font = cairo_scaled_font_reference(cairo_get_scaled_font(cr));
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        _fonts.emplace(std::move(key), font);
        return font;
    }

private:
    // The face of a font file (nullptr for another name or a file FreeType
    // cannot read), looked up once per name.
    cairo_font_face_t* fileFace(const std::string& name) {
        if (!namesFontFile(name)) return nullptr;
        auto it = _faces.find(name);
        if (it != _faces.end()) return it->second;
        cairo_font_face_t* face = nullptr;
        const std::string path = FileUtils::getInstance()->fullPathForFilename(name);
        // The library lives as long as the process: Cairo may release its faces late.
        static FT_Library library = nullptr;
        if (!path.empty() && (library || FT_Init_FreeType(&library) == 0)) {
            FT_Face ftFace = nullptr;
            if (FT_New_Face(library, path.c_str(), 0, &ftFace) == 0) {
                face = cairo_ft_font_face_create_for_ft_face(ftFace, 0);
                static cairo_user_data_key_t ownsFace;
                if (cairo_font_face_set_user_data(face, &ownsFace, ftFace,
                                                  [](void* f) { FT_Done_Face(static_cast<FT_Face>(f)); }) !=
                    CAIRO_STATUS_SUCCESS) {
                    cairo_font_face_destroy(face);
                    FT_Done_Face(ftFace);
                    face = nullptr;
                }
            }
        }
        _faces.emplace(name, face);
        return face;
    }

    static constexpr size_t kMaxFonts = 32;
    std::map<std::pair<std::string, float>, cairo_scaled_font_t*> _fonts;
    std::map<std::string, cairo_font_face_t*> _faces;
};

cairo_scaled_font_t* fontOf(const LabelRasterInput& input) {
    return FontCache::instance().font(input.fontName, input.fontSize);
}

// Where line i's baseline lies, from the top of the box (its ink margin included).
struct LineLayout {
    double top = 0;        // of the first line
    double baseline = 0;   // within a line
    double y(const LabelRasterInput& input, size_t i) const {
        return top + input.lineHeight * static_cast<double>(i) + baseline;
    }
};

LineLayout layoutLines(const LabelRasterInput& input, cairo_scaled_font_t* scaled) {
    cairo_font_extents_t font;
    cairo_scaled_font_extents(scaled, &font);
    const double block = input.lineHeight * static_cast<double>(input.lines.size());
    const double height = input.height;
    LineLayout layout;
    layout.top = 0;
    if (input.vAlignment == TextVAlignment::CENTER) layout.top += (height - block) / 2;
    if (input.vAlignment == TextVAlignment::BOTTOM) layout.top += height - block;
    // The glyphs' own height centred in each line.
    layout.baseline = (input.lineHeight - (font.ascent + font.descent)) / 2 + font.ascent;
    return layout;
}

// The lines into the box at the context's origin.
void drawLines(cairo_t* cr, const LabelRasterInput& input) {
    cairo_scaled_font_t* scaled = fontOf(input);
    cairo_set_scaled_font(cr, scaled);
    const LineLayout layout = layoutLines(input, scaled);
    auto source = [cr](const Color4B& c) { cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0); };
    for (size_t i = 0; i < input.lines.size(); ++i) {
        const std::string& line = input.lines[i];
        if (line.empty()) continue;
        // A line at the left or right edge keeps its outline inside the box.
        double x = input.outlineSize;
        if (input.hAlignment != TextHAlignment::LEFT) {
            cairo_text_extents_t extents;
            cairo_scaled_font_text_extents(scaled, line.c_str(), &extents);
            x = input.width - extents.x_advance;
            if (input.hAlignment == TextHAlignment::CENTER) x /= 2;
            else x -= input.outlineSize;
        }
        const double y = layout.y(input, i);
        if (input.shadow) {
            cairo_move_to(cr, x + input.shadowOffsetX, y + input.shadowOffsetY);
            source(input.shadowColor);
            cairo_show_text(cr, line.c_str());
        }
        if (input.outlineSize > 0) {
            cairo_move_to(cr, x, y);
            cairo_text_path(cr, line.c_str());
            source(input.outlineColor);
            cairo_set_line_width(cr, input.outlineSize * 2.0);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_stroke(cr);
        }
        // The fill through the glyph cache (a path of the glyphs is far slower).
        cairo_move_to(cr, x, y);
        source(input.color);
        cairo_show_text(cr, line.c_str());
    }
}

}  // namespace

namespace {

// The UTF-8 form of one scalar value (an invalid one as U+FFFD).
std::string utf8Of(char32_t c) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// The glyphs of one character, pen at the origin (owned by Cairo: free with cairo_glyph_free).
struct CharGlyphs {
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    CharGlyphs(cairo_scaled_font_t* font, char32_t letter) {
        const std::string text = utf8Of(letter);
        if (cairo_scaled_font_text_to_glyphs(font, 0, 0, text.data(), static_cast<int>(text.size()), &glyphs, &count,
                                             nullptr, nullptr, nullptr) != CAIRO_STATUS_SUCCESS) {
            glyphs = nullptr;
            count = 0;
        }
    }
    ~CharGlyphs() {
        if (glyphs) cairo_glyph_free(glyphs);
    }
    CharGlyphs(const CharGlyphs&) = delete;
    CharGlyphs& operator=(const CharGlyphs&) = delete;
};

}  // namespace

FontLineMetrics labelFontMetrics(const std::string& fontName, float pixelSize) {
    cairo_font_extents_t extents;
    cairo_scaled_font_extents(FontCache::instance().font(fontName, pixelSize), &extents);
    return {static_cast<float>(extents.ascent), static_cast<float>(extents.descent)};
}

bool measureGlyph(const std::string& fontName, float pixelSize, char32_t letter, int outline, GlyphInk* out) {
    cairo_scaled_font_t* font = FontCache::instance().font(fontName, pixelSize);
    const CharGlyphs glyphs(font, letter);
    if (glyphs.count <= 0) return false;
    cairo_text_extents_t extents;
    cairo_scaled_font_glyph_extents(font, glyphs.glyphs, glyphs.count, &extents);
    *out = GlyphInk{};
    out->advance = static_cast<float>(extents.x_advance);
    if (extents.width <= 0 || extents.height <= 0) return true;
    // Hinted extents lie on whole pixels give or take the rounding of their
    // sums: within a thousandth of a pixel an edge is taken as whole.
    const double grow = std::max(outline, 0) + 1, slack = 1e-3;
    const double left = std::floor(extents.x_bearing - grow + slack);
    const double top = std::floor(extents.y_bearing - grow + slack);
    const double right = std::ceil(extents.x_bearing + extents.width + grow - slack);
    const double bottom = std::ceil(extents.y_bearing + extents.height + grow - slack);
    out->left = static_cast<int>(left);
    out->top = static_cast<int>(top);
    out->width = static_cast<int>(right - left);
    out->height = static_cast<int>(bottom - top);
    return true;
}

void drawGlyph(const std::string& fontName, float pixelSize, char32_t letter, int outline, const GlyphInk& ink,
               unsigned char* box, int stride) {
    if (ink.width <= 0 || ink.height <= 0) return;
    cairo_scaled_font_t* font = FontCache::instance().font(fontName, pixelSize);
    const CharGlyphs glyphs(font, letter);
    if (glyphs.count <= 0) return;
    cairo_surface_t* surface = cairo_image_surface_create_for_data(box, CAIRO_FORMAT_ARGB32, ink.width, ink.height, stride);
    cairo_t* cr = cairo_create(surface);
    cairo_translate(cr, -ink.left, -ink.top);
    cairo_set_scaled_font(cr, font);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    if (outline > 0) {
        cairo_glyph_path(cr, glyphs.glyphs, glyphs.count);
        cairo_set_line_width(cr, outline * 2.0);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    } else {
        cairo_show_glyphs(cr, glyphs.glyphs, glyphs.count);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
}

float measureLabelWidth(const LabelRasterInput& input) {
    cairo_scaled_font_t* font = fontOf(input);
    double widest = 0;
    for (const std::string& line : input.lines) {
        cairo_text_extents_t extents;
        cairo_scaled_font_text_extents(font, line.c_str(), &extents);
        if (extents.x_advance > widest) widest = extents.x_advance;
    }
    return static_cast<float>(widest);
}

std::vector<unsigned char> rasterizeLabel(const LabelRasterInput& input) {
    std::vector<unsigned char> rgba;
    LabelCanvas canvas;
    if (!canvas.draw(input, input.width, input.height)) return rgba;
    // Cairo keeps premultiplied 0xAARRGGBB words; the texture wants R, G, B, A bytes.
    const auto* words = reinterpret_cast<const uint32_t*>(canvas.pixels());
    const size_t count = static_cast<size_t>(input.width) * static_cast<size_t>(input.height);
    rgba.resize(count * 4);
    unsigned char* out = rgba.data();
    for (size_t i = 0; i < count; ++i) {
        const uint32_t p = words[i];
        *out++ = static_cast<unsigned char>(p >> 16);
        *out++ = static_cast<unsigned char>(p >> 8);
        *out++ = static_cast<unsigned char>(p);
        *out++ = static_cast<unsigned char>(p >> 24);
    }
    return rgba;
}

LabelCanvas::~LabelCanvas() {
    if (_surface) cairo_surface_destroy(_surface);
}

const unsigned char* LabelCanvas::pixels() const {
    return _surface ? cairo_image_surface_get_data(_surface) : nullptr;
}

bool LabelCanvas::draw(const LabelRasterInput& input, int surfaceWidth, int surfaceHeight) {
    if (input.width <= 0 || input.height <= 0 || input.width > surfaceWidth || input.height > surfaceHeight)
        return false;
    if (!_surface || surfaceWidth != _width || surfaceHeight != _height) {
        if (_surface) cairo_surface_destroy(_surface);
        _surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, surfaceWidth, surfaceHeight);
        _width = surfaceWidth;
        _height = surfaceHeight;
        // An ARGB32 row is 4 bytes a pixel, already 4-byte aligned: rows are tightly packed.
        if (cairo_surface_status(_surface) != CAIRO_STATUS_SUCCESS ||
            cairo_image_surface_get_stride(_surface) != surfaceWidth * 4) {
            cairo_surface_destroy(_surface);
            _surface = nullptr;
            _width = _height = 0;
            return false;
        }
    }
    cairo_surface_flush(_surface);
    const int cleared = input.height < surfaceHeight ? input.height + 1 : surfaceHeight;
    std::memset(cairo_image_surface_get_data(_surface), 0,
                static_cast<size_t>(cleared) * static_cast<size_t>(surfaceWidth) * 4);
    cairo_surface_mark_dirty(_surface);
    cairo_t* cr = cairo_create(_surface);
    cairo_rectangle(cr, 0, 0, input.width, input.height);
    cairo_clip(cr);
    drawLines(cr, input);
    cairo_destroy(cr);
    cairo_surface_flush(_surface);
    return true;
}

}  // namespace engine
