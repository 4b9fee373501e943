#include "engine/label/GlyphAtlas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/label/LabelRaster.h"
#include "engine/renderer/GLFunctions.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "platform/Paint.h"
#include "platform/Paths.h"

namespace engine {

struct GlyphAtlas::Page {
    Texture2D* texture = nullptr;        // retained
    std::vector<unsigned char> pixels;   // drawn pages: B, G, R, A rows of kPageWidth
    int height = 0;
    int shelfX = 0, shelfY = 0, shelfHeight = 0;
    int dirtyFrom = 0, dirtyTo = 0;      // rows drawn since the last flush
    uint32_t uploadedIn = 0;             // the context generation the texture was written in
    bool written = false;                // whole once in that generation

    ~Page() {
        if (texture) texture->release();
    }
};

namespace {

constexpr int kMaxOutline = 64;

float quantised(float value) { return std::round(value * 64.f) / 64.f; }

// The shared atlases by key. Made after the font caches' release at exit is
// registered, so that it is emptied first.
class AtlasCache {
public:
    static AtlasCache& instance() {
        platform::releaseFontCachesAtExit();
        static AtlasCache cache;
        return cache;
    }
    ~AtlasCache() { clear(); }
    GlyphAtlas* find(const std::string& key) const {
        auto it = _atlases.find(key);
        return it == _atlases.end() ? nullptr : it->second;
    }
    void add(const std::string& key, GlyphAtlas* atlas) {
        atlas->retain();
        _atlases[key] = atlas;
    }
    void clear() {
        for (auto& [key, atlas] : _atlases) atlas->release();
        _atlases.clear();
    }

private:
    std::map<std::string, GlyphAtlas*> _atlases;
};

}  // namespace

GlyphAtlas* GlyphAtlas::forFont(const std::string& fontName, float fontSize, float scale) {
    const float size = std::max(quantised(fontSize), 1.f / 64.f);
    const float pixels = std::clamp(quantised(scale), 1.f / 64.f, 16.f);
    const std::string key = "font:" + std::to_string(size) + ":" + std::to_string(pixels) + ":" + fontName;
    AtlasCache& cache = AtlasCache::instance();
    if (GlyphAtlas* found = cache.find(key)) return found;
    auto* atlas = new GlyphAtlas;
    atlas->_kind = Kind::RASTER;
    atlas->_fontName = fontName;
    atlas->_scale = pixels;
    atlas->_pixelSize = size * pixels;
    atlas->_lineHeight = atlas->_pixelSize;
    // The glyphs' own height centred in the line, as the whole-text raster places it.
    const FontLineMetrics metrics = labelFontMetrics(fontName, atlas->_pixelSize);
    atlas->_baseline = std::round((atlas->_lineHeight - (metrics.ascent + metrics.descent)) / 2 + metrics.ascent);
    cache.add(key, atlas);
    atlas->release();
    return atlas;
}

GlyphAtlas* GlyphAtlas::forBMFont(const std::string& fntFile) {
    FileUtils* files = FileUtils::getInstance();
    const std::string path = platform::lexicallyNormal(files->fullPathForFilename(fntFile));
    if (path.empty()) {
        log("GlyphAtlas: bitmap font '%s' not found", fntFile.c_str());
        return nullptr;
    }
    const std::string key = "fnt:" + path;
    AtlasCache& cache = AtlasCache::instance();
    if (GlyphAtlas* found = cache.find(key)) return found;
    auto* atlas = new GlyphAtlas;
    atlas->_kind = Kind::BITMAP;
    std::string error;
    if (!parseBMFont(files->getStringFromFile(path), &atlas->_bitmap, &error)) {
        log("GlyphAtlas: bitmap font '%s' refused: %s", fntFile.c_str(), error.c_str());
        atlas->release();
        return nullptr;
    }
    const std::string folder = folderOf(path);
    for (const std::string& name : atlas->_bitmap.pages) {
        Texture2D* texture = TextureCache::getInstance()->addImage(folder + name);
        if (!texture) {
            log("GlyphAtlas: bitmap font '%s' has no page image '%s'", fntFile.c_str(), name.c_str());
            atlas->release();
            return nullptr;
        }
        auto page = std::make_unique<Page>();
        texture->retain();
        page->texture = texture;
        page->height = texture->getPixelsHigh();
        atlas->_pages.push_back(std::move(page));
    }
    atlas->_lineHeight = static_cast<float>(atlas->_bitmap.lineHeight);
    cache.add(key, atlas);
    atlas->release();
    return atlas;
}

GlyphAtlas* GlyphAtlas::forCharMap(const std::string& imageFile, int itemWidth, int itemHeight, int startChar) {
    if (itemWidth <= 0 || itemHeight <= 0) {
        log("GlyphAtlas: character map '%s' with a cell of %d x %d", imageFile.c_str(), itemWidth, itemHeight);
        return nullptr;
    }
    Texture2D* texture = TextureCache::getInstance()->addImage(imageFile);
    if (!texture) {
        log("GlyphAtlas: character map '%s' not found", imageFile.c_str());
        return nullptr;
    }
    const std::string key = "map:" + std::to_string(itemWidth) + ":" + std::to_string(itemHeight) + ":" +
                            std::to_string(startChar) + ":" + texture->getPath();
    AtlasCache& cache = AtlasCache::instance();
    if (GlyphAtlas* found = cache.find(key)) return found;
    auto* atlas = new GlyphAtlas;
    atlas->_kind = Kind::CHAR_MAP;
    auto page = std::make_unique<Page>();
    texture->retain();
    page->texture = texture;
    page->height = texture->getPixelsHigh();
    atlas->_pages.push_back(std::move(page));
    atlas->_lineHeight = static_cast<float>(itemHeight);
    // The map's layout rides on the bitmap font's record: one char per cell.
    atlas->_bitmap.lineHeight = itemHeight;
    const int columns = texture->getPixelsWide() / itemWidth, rows = texture->getPixelsHigh() / itemHeight;
    for (int cell = 0; cell < columns * rows; ++cell) {
        const int64_t letter = int64_t{startChar} + cell;
        if (letter < 0 || letter > 0x10FFFF) continue;
        BMFontChar c;
        c.x = cell % columns * itemWidth;
        c.y = cell / columns * itemHeight;
        c.width = itemWidth;
        c.height = itemHeight;
        c.xAdvance = itemWidth;
        atlas->_bitmap.chars[static_cast<char32_t>(letter)] = c;
    }
    cache.add(key, atlas);
    atlas->release();
    return atlas;
}

void GlyphAtlas::purgeAll() { AtlasCache::instance().clear(); }

GlyphAtlas::~GlyphAtlas() = default;

bool GlyphAtlas::isPremultiplied() const {
    if (_kind == Kind::RASTER || _pages.empty()) return true;
    return _pages.front()->texture->hasPremultipliedAlpha();
}

Texture2D* GlyphAtlas::getPage(int page) const {
    if (page < 0 || static_cast<size_t>(page) >= _pages.size()) return nullptr;
    return _pages[static_cast<size_t>(page)]->texture;
}

float GlyphAtlas::kerning(char32_t first, char32_t second) const {
    if (_kind != Kind::BITMAP) return 0;
    return static_cast<float>(_bitmap.kerning(first, second));
}

const AtlasGlyph* GlyphAtlas::glyph(char32_t letter, int outline) {
    if (outline < 0) outline = 0;
    if (_kind != Kind::RASTER && outline > 0) return nullptr;
    outline = std::min(outline, kMaxOutline);
    const uint64_t key = uint64_t{letter} | uint64_t(outline) << 32;
    auto it = _glyphs.find(key);
    if (it != _glyphs.end()) return &it->second;
    if (_missing.count(key)) return nullptr;
    AtlasGlyph glyph;
    if (_kind != Kind::RASTER) {
        auto c = _bitmap.chars.find(letter);
        if (c == _bitmap.chars.end()) {
            _missing[key] = true;
            return nullptr;
        }
        glyph.page = c->second.width > 0 && c->second.height > 0 ? c->second.page : -1;
        glyph.x = c->second.x;
        glyph.y = c->second.y;
        glyph.width = c->second.width;
        glyph.height = c->second.height;
        glyph.offsetX = static_cast<float>(c->second.xOffset);
        glyph.offsetY = static_cast<float>(c->second.yOffset);
        glyph.advance = static_cast<float>(c->second.xAdvance);
        return &_glyphs.emplace(key, glyph).first->second;
    }
    GlyphInk ink;
    if (!measureGlyph(_fontName, _pixelSize, letter, outline, &ink)) {
        _missing[key] = true;
        return nullptr;
    }
    glyph.advance = ink.advance;
    glyph.offsetX = static_cast<float>(ink.left);
    glyph.offsetY = _baseline + static_cast<float>(ink.top);
    if (ink.width > 0 && ink.height > 0 && place(ink.width, ink.height, &glyph.page, &glyph.x, &glyph.y)) {
        glyph.width = ink.width;
        glyph.height = ink.height;
        Page& page = *_pages[static_cast<size_t>(glyph.page)];
        constexpr int kStride = kPageWidth * 4;
        unsigned char* box = page.pixels.data() + static_cast<size_t>(glyph.y) * kStride + static_cast<size_t>(glyph.x) * 4;
        drawGlyph(_fontName, _pixelSize, letter, outline, ink, box, kStride);
        ++_drawnGlyphs;
        if (page.dirtyFrom == page.dirtyTo) {
            page.dirtyFrom = glyph.y;
            page.dirtyTo = glyph.y + glyph.height;
        } else {
            page.dirtyFrom = std::min(page.dirtyFrom, glyph.y);
            page.dirtyTo = std::max(page.dirtyTo, glyph.y + glyph.height);
        }
    } else {
        glyph.page = -1;   // a blank, or too large for a page: advance only
    }
    return &_glyphs.emplace(key, glyph).first->second;
}

bool GlyphAtlas::place(int width, int height, int* page, int* x, int* y) {
    if (width > kPageWidth || height > kPageWidth) return false;
    auto fits = [&](const Page& p) {
        const int shelfY = p.shelfX + width > kPageWidth ? p.shelfY + p.shelfHeight : p.shelfY;
        return shelfY + height <= kPageWidth;
    };
    if (_pages.empty() || !fits(*_pages.back())) {
        auto fresh = std::make_unique<Page>();
        growPage(*fresh, kFirstPageHeight);
        _pages.push_back(std::move(fresh));
    }
    Page& p = *_pages.back();
    if (p.shelfX + width > kPageWidth) {
        p.shelfY += p.shelfHeight;
        p.shelfX = 0;
        p.shelfHeight = 0;
    }
    if (p.shelfY + height > p.height) {
        int grown = p.height;
        while (grown < p.shelfY + height) grown *= 2;
        growPage(p, std::min(grown, kPageWidth));
    }
    *page = static_cast<int>(_pages.size()) - 1;
    *x = p.shelfX;
    *y = p.shelfY;
    p.shelfX += width;
    p.shelfHeight = std::max(p.shelfHeight, height);
    return true;
}

void GlyphAtlas::growPage(Page& page, int height) {
    // Commands of the frame being built may still name the old texture.
    if (page.texture) page.texture->autorelease();
    page.texture = Texture2D::create(kPageWidth, height, Texture2D::PixelFormat::RGBA8888, true);
    page.pixels.resize(static_cast<size_t>(kPageWidth) * static_cast<size_t>(height) * 4, 0);
    page.height = height;
    page.written = false;   // the new texture is written whole
    ++_layoutGeneration;
}

void GlyphAtlas::flush() {
    if (_kind != Kind::RASTER || !GL::fn().hasContext) return;
    const uint32_t generation = GL::contextGeneration();
    constexpr size_t kStride = kPageWidth * 4;
    for (auto& page : _pages) {
        int from = page->dirtyFrom, to = page->dirtyTo;
        if (!page->written || page->uploadedIn != generation) {
            from = 0;
            to = page->height;
        }
        if (to > from &&
            page->texture->updateRowsBgra(page->pixels.data() + static_cast<size_t>(from) * kStride, from, to - from)) {
            page->uploadedIn = generation;
            page->written = true;
        }
        page->dirtyFrom = page->dirtyTo = 0;
    }
}

}  // namespace engine
