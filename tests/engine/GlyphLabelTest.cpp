// Labels drawn from shared glyph pages (through the recorder): batching across
// labels, glyphs drawn once per font, at the device's scale, and bitmap fonts and
// character maps drawn from their own images.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/app/GLView.h"
#include "engine/base/Director.h"
#include "engine/label/DeprecatedLabels.h"
#include "engine/label/GlyphAtlas.h"
#include "engine/label/Label.h"
#include "engine/label/TTFConfig.h"
#include "engine/renderer/GLFunctions.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLRecorder.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/MenuItemLabel.h"
#include "engine/scene/Scene.h"
#include "engine/ui/TextBMFont.h"
#include "support/BitmapFont.h"
#include "support/ImageEncoder.h"
#include "support/TestSupport.h"

using namespace engine;

namespace {

struct View : GLView {
    View() { setFrameSize(200, 100); }
};

struct GlyphLabelTest : ::testing::Test {
    GlyphLabelTest() {
        view = new View;
        Director::getInstance()->setOpenGLView(view);
        view->release();
    }
    ~GlyphLabelTest() override {
        Director::destroyInstance();
        GLProgramCache::destroyInstance();
    }
    void drawFrame(const std::vector<Node*>& nodes) {
        Scene* scene = Scene::create();
        for (Node* node : nodes) scene->addChild(node);
        Director::getInstance()->runWithScene(scene);
        Director::getInstance()->mainLoop(0);
    }
    View* view = nullptr;
    GLRecorder gl;
};

struct Quad {
    float x0, y0, x1, y1;   // bottom-left, top-right
    float u0, v0, u1, v1;   // at those corners
};
// The quads of a draw (four vertices each: bottom-left, bottom-right, top-left, top-right).
std::vector<Quad> quadsOf(const GLRecordedCall& draw) {
    std::vector<Quad> quads;
    const GLRecordedArray* p = draw.array(0);
    const GLRecordedArray* t = draw.array(2);
    for (size_t v = 0; v + 3 < p->vertexCount() && quads.size() < draw.indices.size() / 6; v += 4) {
        quads.push_back({p->floatAt(v, 0), p->floatAt(v, 1), p->floatAt(v + 3, 0), p->floatAt(v + 3, 1),
                         t->floatAt(v, 0), t->floatAt(v, 1), t->floatAt(v + 3, 0), t->floatAt(v + 3, 1)});
    }
    return quads;
}

GLuint textureOfDraw(const GLRecorder& gl, const GLRecordedCall* draw) {
    GLuint bound = 0;
    for (const GLRecordedCall& call : gl.calls()) {
        if (&call == draw) break;
        if (call.name == "glBindTexture") bound = static_cast<GLuint>(call.args[1]);
    }
    return bound;
}

// Many labels of one font share its pages: one draw for all their glyphs, their
// outlines and shadows included (the renderer batches the labels' quads).
TEST_F(GlyphLabelTest, TwoHundredLabelsOfOneFontDrawInAtMostTwoCalls) {
    struct Case {
        const char* what;
        std::function<void(Label*)> style;
        size_t quadsPerLetter;
    };
    const Case cases[] = {
        {"plain", [](Label*) {}, 1},
        {"outlined and shadowed",
         [](Label* label) {
             label->enableOutline(Color4B{0, 0, 0, 255}, 2);
             label->enableShadow();
         },
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gl.clear();
        std::vector<Node*> labels;
        for (int i = 0; i < 200; ++i) {
            Label* label = Label::createWithSystemFont("Mộc " + std::to_string(1000 + i), "sans-serif", 16);
            c.style(label);
            label->setPosition(Vec2(static_cast<float>(i % 10 * 20), static_cast<float>(i / 10 * 5)));
            labels.push_back(label);
        }
        drawFrame(labels);
        const auto draws = gl.draws();
        EXPECT_GE(draws.size(), 1u);
        EXPECT_LE(draws.size(), 2u);
        size_t vertices = 0;
        for (const GLRecordedCall* draw : draws) vertices += draw->indices.size() / 6 * 4;
        // Eight letters with ink a label ("Mộc" and four digits; the blank has none).
        EXPECT_EQ(vertices, 200u * 7u * 4u * c.quadsPerLetter);
    }
}

// A new text is laid out from glyphs the font already holds: only a letter never
// drawn before is drawn and written into its page; a colour is only the quads'.
TEST_F(GlyphLabelTest, AChangedTextDrawsOnlyLettersNeverDrawnBefore) {
    // A size no other test uses: the font's atlas starts empty.
    Label* label = Label::createWithSystemFont("abc", "sans-serif", 23.25f);
    drawFrame({label});
    GlyphAtlas* atlas = label->getGlyphAtlas();
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->getDrawnGlyphCount(), 3u);
    struct Step {
        const char* what;
        std::function<void()> change;
        size_t drawn, writes, quads;
    };
    const Step steps[] = {
        {"the same letters in another order", [&] { label->setString("cabbaca"); }, 3, 0, 7},
        {"a letter never drawn", [&] { label->setString("cabbacad"); }, 4, 1, 8},
        {"a colour", [&] { label->setTextColor(Color4B{255, 0, 0, 255}); }, 4, 0, 8},
        {"a box and alignment", [&] { label->setDimensions(200, 60); label->setAlignment(TextHAlignment::RIGHT, TextVAlignment::CENTER); }, 4, 0, 8},
        {"an outline: a glyph of its own per letter", [&] { label->enableOutline(Color4B{0, 0, 0, 255}, 1); }, 8, 1, 16},
        {"back to known letters", [&] { label->setString("bad"); }, 8, 0, 6},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        gl.clear();
        step.change();
        Director::getInstance()->mainLoop(0);
        EXPECT_EQ(atlas->getDrawnGlyphCount(), step.drawn);
        EXPECT_EQ(gl.count("glTexSubImage2D"), step.writes);
        ASSERT_EQ(gl.draws().size(), 1u);
        EXPECT_EQ(gl.draws()[0]->indices.size() / 6, step.quads);
    }
}

// The shadow is the fill's glyph moved by its offset and drawn first, then the
// outline's own glyph (as much larger as it is wide on every side), then the
// fill; each in its colour, premultiplied and faded with the node's opacity.
TEST_F(GlyphLabelTest, ShadowOutlineAndFillAreQuadsOfTheirColours) {
    Label* label = Label::createWithSystemFont("H", "sans-serif", 20);
    label->setTextColor(Color4B{0, 255, 0, 255});
    label->enableOutline(Color4B{0, 0, 255, 255}, 2);
    label->enableShadow(Color4B{255, 0, 0, 255}, Size(3, -4));
    label->setAnchorPoint(Vec2(0, 0));
    label->setPosition(Vec2(20, 20));
    struct Case {
        const char* what;
        uint8_t opacity;
        unsigned shadow[4], outline[4], fill[4];
    };
    const Case cases[] = {
        {"opaque", 255, {255, 0, 0, 255}, {0, 0, 255, 255}, {0, 255, 0, 255}},
        {"half faded", 128, {128, 0, 0, 128}, {0, 0, 128, 128}, {0, 128, 0, 128}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gl.clear();
        label->setOpacity(c.opacity);
        if (c.opacity == 255) {
            drawFrame({label});
        } else {
            Director::getInstance()->mainLoop(0);
        }
        ASSERT_EQ(gl.draws().size(), 1u);
        const GLRecordedCall& draw = *gl.draws()[0];
        const std::vector<Quad> quads = quadsOf(draw);
        ASSERT_EQ(quads.size(), 3u);
        const Quad &shadow = quads[0], &outline = quads[1], &fill = quads[2];
        EXPECT_FLOAT_EQ(shadow.x0, fill.x0 + 3);
        EXPECT_FLOAT_EQ(shadow.y0, fill.y0 - 4);
        EXPECT_FLOAT_EQ(shadow.x1 - shadow.x0, fill.x1 - fill.x0);
        EXPECT_FLOAT_EQ(outline.x0, fill.x0 - 2);
        EXPECT_FLOAT_EQ(outline.y0, fill.y0 - 2);
        EXPECT_FLOAT_EQ(outline.x1, fill.x1 + 2);
        EXPECT_FLOAT_EQ(outline.y1, fill.y1 + 2);
        const GLRecordedArray* colours = draw.array(1);
        const unsigned* expected[3] = {c.shadow, c.outline, c.fill};
        for (size_t q = 0; q < 3; ++q) {
            for (int k = 0; k < 4; ++k) EXPECT_EQ(colours->ubyteAt(q * 4, k), expected[q][k]) << "quad " << q;
        }
    }
}

// Glyphs are drawn at the device's pixels a point (the frame zoom times the view's
// scale): each quad shows its glyph's texels one for one on the screen's pixels,
// and the label keeps its size in points.
TEST_F(GlyphLabelTest, GlyphsAreDrawnAtTheDevicesScale) {
    struct Case {
        const char* what;
        float zoom;
        Size design;   // zero: no design resolution
        float scale;
    };
    const Case cases[] = {
        {"one pixel a point", 1.f, Size::ZERO, 1.f},
        {"a zoomed window", 1.5f, Size::ZERO, 1.5f},
        {"a design half the frame, zoomed", 1.5f, Size(100, 50), 3.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gl.clear();
        view->setFrameZoomFactor(c.zoom);
        if (c.design.width > 0) view->setDesignResolutionSize(c.design.width, c.design.height, ResolutionPolicy::SHOW_ALL);
        Label* label = Label::createWithSystemFont("Hg", "sans-serif", 20);
        label->setPosition(Vec2(30, 20));
        drawFrame({label});
        ASSERT_NE(label->getGlyphAtlas(), nullptr);
        EXPECT_FLOAT_EQ(label->getGlyphAtlas()->getScale(), c.scale);
        EXPECT_EQ(label->getContentSize(), Size(20, 20));
        ASSERT_EQ(gl.draws().size(), 1u);
        Texture2D* page = label->getTexture();
        ASSERT_NE(page, nullptr);
        const std::vector<Quad> quads = quadsOf(*gl.draws()[0]);
        ASSERT_EQ(quads.size(), 2u);
        for (const Quad& q : quads) {
            EXPECT_NEAR((q.x1 - q.x0) * c.scale, (q.u1 - q.u0) * static_cast<float>(page->getPixelsWide()), 1e-3);
            EXPECT_NEAR((q.y1 - q.y0) * c.scale, (q.v0 - q.v1) * static_cast<float>(page->getPixelsHigh()), 1e-3);
            // On whole device pixels.
            EXPECT_NEAR(q.x0 * c.scale, std::round(q.x0 * c.scale), 1e-3);
            EXPECT_NEAR(q.y0 * c.scale, std::round(q.y0 * c.scale), 1e-3);
        }
    }
}

// A font file is drawn in its own glyphs: in a fixed-width file 'i' advances as
// far as 'm', which it does not in the system's sans-serif.
TEST_F(GlyphLabelTest, AFontFileIsDrawnInItsOwnGlyphs) {
    const std::string font = testsupport::readFile("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf");
    if (font.empty()) GTEST_SKIP() << "no DejaVu Sans Mono";
    testsupport::TempDir dir;
    const std::string file = dir.write("fonts/fixed.ttf", font);
    TTFConfig config;
    config.fontFilePath = file;
    config.fontSize = 20;
    struct Case {
        const char* what;
        std::function<Label*()> make;
        bool fixedWidth;
    };
    const Case cases[] = {
        {"the system's sans-serif", [] { return Label::createWithSystemFont("mi", "sans-serif", 20); }, false},
        {"a font file", [&] { return Label::createWithTTF("mi", file, 20); }, true},
        {"a font file's configuration", [&] { return Label::createWithTTF(config, "mi"); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Label* label = c.make();
        ASSERT_NE(label, nullptr);
        drawFrame({label});
        GlyphAtlas* atlas = label->getGlyphAtlas();
        ASSERT_NE(atlas, nullptr);
        const AtlasGlyph* m = atlas->glyph(U'm');
        const AtlasGlyph* i = atlas->glyph(U'i');
        ASSERT_TRUE(m && i);
        EXPECT_GT(i->advance, 0);
        EXPECT_EQ(i->advance == m->advance, c.fixedWidth) << i->advance << " " << m->advance;
    }
}

// A bitmap font's label: its glyphs' boxes from its page, placed by their
// offsets, advances and kernings; a letter the font lacks takes no room.
TEST_F(GlyphLabelTest, BitmapFontLabelDrawsItsFontsGlyphs) {
    testsupport::TempDir dir;
    const std::string fnt = testsupport::writeBitmapFont(dir, "digits.fnt");
    Label* label = Label::createWithBMFont(fnt, "ab Z1");
    ASSERT_NE(label, nullptr);
    // 7 - 2 + 7 + 4 + 7: 'a' then 'b' kerned, the blank, '1'; 'Z' is not in the font.
    EXPECT_EQ(label->getContentSize(), Size(23, 12));
    label->setAnchorPoint(Vec2(0, 0));
    label->setPosition(Vec2(10, 20));
    drawFrame({label});
    ASSERT_EQ(gl.draws().size(), 1u);
    Texture2D* page = TextureCache::getInstance()->addImage(dir.path() + "/digits.png");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(label->getTexture(), page);
    EXPECT_EQ(textureOfDraw(gl, gl.draws()[0]), page->getName());
    const std::vector<Quad> quads = quadsOf(*gl.draws()[0]);
    ASSERT_EQ(quads.size(), 3u);
    struct Expected {
        const char* what;
        Quad quad;
    };
    const Expected expected[] = {
        {"a: offset (1, 2) from the pen at the line's top", {11, 22, 16, 30, 0, 8.f / 32, 5.f / 64, 0}},
        {"b: two pixels closer by the kerning", {16, 22, 21, 30, 6.f / 64, 8.f / 32, 11.f / 64, 0}},
        {"1: after the blank's advance", {27, 22, 32, 30, 6.f / 64, 18.f / 32, 11.f / 64, 10.f / 32}},
    };
    for (size_t i = 0; i < quads.size(); ++i) {
        SCOPED_TRACE(expected[i].what);
        const Quad& q = quads[i];
        const Quad& e = expected[i].quad;
        EXPECT_FLOAT_EQ(q.x0, e.x0);
        EXPECT_FLOAT_EQ(q.y0, e.y0);
        EXPECT_FLOAT_EQ(q.x1, e.x1);
        EXPECT_FLOAT_EQ(q.y1, e.y1);
        EXPECT_FLOAT_EQ(q.u0, e.u0);
        EXPECT_FLOAT_EQ(q.v0, e.v0);
        EXPECT_FLOAT_EQ(q.u1, e.u1);
        EXPECT_FLOAT_EQ(q.v1, e.v1);
    }
}

// A font file that cannot be used gives no label, with a log line.
TEST_F(GlyphLabelTest, ABitmapFontWithoutItsPageOrRefusedGivesNoLabel) {
    testsupport::TempDir dir;
    struct Case {
        const char* what;
        std::string fnt;
        bool page;
    };
    const Case cases[] = {
        {"the page image missing", testsupport::bitmapFontText("gone.png"), false},
        {"the page image not an image", testsupport::bitmapFontText("gone.png"), true},
        {"a refused file", "common lineHeight=0 pages=1\npage id=0 file=\"gone.png\"\n", false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string sub = "f" + std::to_string(n++);
        if (c.page) dir.write(sub + "/gone.png", "not a png");
        const std::string fnt = dir.write(sub + "/font.fnt", c.fnt);
        testsupport::LogCapture log;
        EXPECT_EQ(Label::createWithBMFont(fnt, "a"), nullptr);
        EXPECT_NE(log.text().find("GlyphAtlas: bitmap font"), std::string::npos) << log.text();
    }
}

// A white 40 x 20 picture of 4 x 2 character cells of 10 x 10, in dir.
std::string digitsMap(const testsupport::TempDir& dir) {
    testsupport::PngImage image;
    image.width = 40;
    image.height = 20;
    image.colorType = 6;
    image.rows.assign(40 * 20 * 4, 255);
    const std::vector<unsigned char> bytes = testsupport::encodePng(image);
    return dir.write("digits.png", std::string(bytes.begin(), bytes.end()));
}

// A character map's label: one cell a letter from the first code point, each
// as wide as a cell; a letter outside the map takes no room.
TEST_F(GlyphLabelTest, CharMapLabelDrawsItsCells) {
    testsupport::TempDir dir;
    const std::string map = digitsMap(dir);
    EXPECT_EQ(Label::createWithCharMap(map, 0, 10, '0'), nullptr);
    EXPECT_EQ(Label::createWithCharMap(dir.path() + "/none.png", 10, 10, '0'), nullptr);
    Label* label = Label::createWithCharMap(map, 10, 10, '0');
    ASSERT_NE(label, nullptr);
    label->setString("07x9");   // '0' .. '7' in 4 x 2 cells
    EXPECT_EQ(label->getContentSize(), Size(20, 10));
    label->setAnchorPoint(Vec2(0, 0));
    drawFrame({label});
    ASSERT_EQ(gl.draws().size(), 1u);
    const std::vector<Quad> quads = quadsOf(*gl.draws()[0]);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_FLOAT_EQ(quads[0].x0, 0);
    EXPECT_FLOAT_EQ(quads[0].u0, 0);
    EXPECT_FLOAT_EQ(quads[0].v1, 0);
    EXPECT_FLOAT_EQ(quads[1].x0, 10);
    EXPECT_FLOAT_EQ(quads[1].u0, 0.75f);
    EXPECT_FLOAT_EQ(quads[1].v1, 0.5f);
}

// A label of another font switches to a character map, or stays as it was
// when the map cannot be had.
TEST_F(GlyphLabelTest, SetCharMapSwitchesALabelToTheMap) {
    testsupport::TempDir dir;
    const std::string map = digitsMap(dir);
    const struct {
        const char* what;
        std::string file;
        int width, height;
        bool ok;
        Size size;   // of "07x"
    } cases[] = {
        {"a map of 10 x 10 cells", map, 10, 10, true, Size(20, 10)},
        {"wider, shorter cells", map, 20, 5, true, Size(40, 5)},
        {"a cell side of 0", map, 0, 10, false, Size(30, 20)},
        {"a missing image", dir.path() + "/none.png", 10, 10, false, Size(30, 20)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Label* label = Label::createWithSystemFont("07x", "sans-serif", 20);
        ASSERT_NE(label, nullptr);
        testsupport::LogCapture log;
        EXPECT_EQ(label->setCharMap(c.file, c.width, c.height, '0'), c.ok);
        EXPECT_EQ(label->getContentSize(), c.size);
        EXPECT_EQ(label->getSystemFontName(), c.ok ? c.file : "sans-serif");
    }
}

// Every node kind named by a bitmap font or a map draws from its image.
TEST_F(GlyphLabelTest, BitmapFontNodesDrawTheirFont) {
    testsupport::TempDir dir;
    const std::string fnt = testsupport::writeBitmapFont(dir, "font.fnt");
    Texture2D* page = TextureCache::getInstance()->addImage(dir.path() + "/font.png");
    ASSERT_NE(page, nullptr);
    struct Case {
        const char* what;
        std::function<Node*()> make;
    };
    const Case cases[] = {
        {"Label", [&]() -> Node* { return Label::createWithBMFont(fnt, "abc"); }},
        {"LabelBMFont", [&]() -> Node* { return LabelBMFont::create("abc", fnt); }},
        {"TextBMFont", [&]() -> Node* { return ui::TextBMFont::create("abc", fnt); }},
        {"MenuItemAtlasFont (the page as a map)",
         [&]() -> Node* { return MenuItemAtlasFont::create("abc", dir.path() + "/font.png", 6, 10, 'a'); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gl.clear();
        GL::invalidateStateCache();   // every case binds its texture anew
        Node* node = c.make();
        ASSERT_NE(node, nullptr);
        drawFrame({node});
        ASSERT_EQ(gl.draws().size(), 1u);
        EXPECT_EQ(textureOfDraw(gl, gl.draws()[0]), page->getName());
        EXPECT_EQ(gl.draws()[0]->indices.size() / 6, 3u);
    }
}

}  // namespace
