// Any bytes as a bitmap font description (".fnt" text): the reader takes a font
// or refuses the text, never a crash, a leak or memory out of proportion; every
// char it keeps lies on a page it has. A font that reads is then drawn as a
// label would draw it (its page files written as small images in a scratch
// folder, the GL calls recorded): a text of its first chars and kerned pairs
// gives a finite content box and at most one quad per letter.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/app/GLView.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/label/BMFontFile.h"
#include "engine/label/GlyphAtlas.h"
#include "engine/label/Label.h"
#include "engine/renderer/GLRecorder.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Scene.h"
#include "fuzz/FuzzSupport.h"

using fuzzsupport::check;

namespace {

// A 16 x 16 opaque white PNG.
const char kPage[] =
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x10\x00\x00\x00\x10\x08\x06\x00"
    "\x00\x00\x1f\xf3\xff\x61\x00\x00\x00\x16\x49\x44\x41\x54\x78\xda\x63\xf8\x4f\x21\x60\x18\x35\x60\xd4\x80\x51"
    "\x03\x86\x8b\x01\x00\x5d\x78\xfc\x2e\xad\x21\xa9\x5e\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82";

struct View : engine::GLView {
    View() { setFrameSize(320, 240); }
};

struct Stage {
    Stage() : folder(fuzzsupport::makeScratchFolder("bmfont")) {
        auto* view = new View;
        engine::Director::getInstance()->setOpenGLView(view);
        view->release();
    }
    ~Stage() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::string folder;
    engine::GLRecorder gl;
};

// The UTF-8 form of a scalar value.
void append(std::string* out, char32_t c) {
    if (c < 0x80) {
        *out += static_cast<char>(c);
    } else if (c < 0x800) {
        *out += static_cast<char>(0xC0 | (c >> 6));
        *out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out += static_cast<char>(0xE0 | (c >> 12));
        *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *out += static_cast<char>(0xF0 | (c >> 18));
        *out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Stage stage;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string letters;
    std::vector<std::string> pages;
    {
        // Let go of before the label reads the font again.
        engine::BMFontFile font;
        if (!engine::parseBMFont(text, &font)) return 0;
        check(font.lineHeight >= 1, "a line height");
        check(!font.pages.empty() && font.pages.size() <= engine::BMFontFile::kMaxPages, "pages in bounds");
        check(font.chars.size() <= engine::BMFontFile::kMaxChars, "chars in bounds");
        check(font.kernings.size() <= engine::BMFontFile::kMaxKernings, "kernings in bounds");
        size_t count = 0;
        for (const auto& [id, c] : font.chars) {
            check(c.page >= 0 && static_cast<size_t>(c.page) < font.pages.size(), "a char on a page of the font");
            check(c.width >= 0 && c.height >= 0, "a char's sides not negative");
            if (count++ < 64) append(&letters, id);
        }
        count = 0;
        for (const auto& [pair, amount] : font.kernings) {
            if (count++ >= 16) break;
            append(&letters, pair.first);
            append(&letters, pair.second);
        }
        pages = std::move(font.pages);
    }

    // The font and its pages on disk, drawn through a label.
    namespace fs = std::filesystem;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(stage.folder, error)) fs::remove_all(entry.path(), error);
    for (const std::string& page : pages) {
        const fs::path path = fs::path(stage.folder) / page;
        fs::create_directories(path.parent_path(), error);
        std::ofstream(path, std::ios::binary).write(kPage, sizeof kPage - 1);
    }
    const std::string fnt = stage.folder + "/font.fnt";
    std::ofstream(fnt, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
    engine::Label* label = engine::Label::createWithBMFont(fnt, letters);
    if (label) {
        label->setMaxLineWidth(static_cast<float>(data[0] % 4 * 50));
        const engine::Size box = label->getContentSize();
        check(std::isfinite(box.width) && std::isfinite(box.height) && box.width >= 0 && box.height >= 0,
              "a finite box");
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(label);
        stage.gl.clear();
        engine::Director::getInstance()->runWithScene(scene);
        engine::Director::getInstance()->mainLoop(0);
        size_t quads = 0;
        for (const engine::GLRecordedCall* draw : stage.gl.draws()) quads += draw->indices.size() / 6;
        check(quads <= static_cast<size_t>(label->getStringLength()) * 2, "at most a quad per letter and shadow");
        engine::Director::getInstance()->replaceScene(engine::Scene::create());
        engine::Director::getInstance()->mainLoop(0);
    }
    // Every input starts over: its files are new under the same names.
    engine::GlyphAtlas::purgeAll();
    engine::TextureCache::getInstance()->removeAllTextures();
    engine::AutoreleasePool::getInstance()->clear();
    return 0;
}
