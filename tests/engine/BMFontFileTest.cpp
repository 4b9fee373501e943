// The bitmap font reader: what a ".fnt" text gives, and what it refuses or drops.
#include <gtest/gtest.h>

#include <string>

#include "engine/label/BMFontFile.h"
#include "support/BitmapFont.h"

using engine::BMFontFile;

namespace {

const std::string kHead =
    "info face=\"Round Sans\" size=24\n"
    "common lineHeight=30 base=24 scaleW=128 scaleH=64 pages=2\n"
    "page id=0 file=\"round_0.png\"\n"
    "page id=1 file=round_1.png\n";

TEST(BMFontFileTest, ReadsOrRefusesByTheRules) {
    struct Case {
        const char* what;
        std::string text;
        bool ok;
        const char* error;    // the reason of a refusal
        size_t chars;         // chars kept
        size_t dropped;       // char lines dropped
    };
    const Case cases[] = {
        // Good files.
        {"two pages, a char on each", kHead + "chars count=2\nchar id=65 x=0 y=0 width=10 height=12 page=0\n"
                                             "char id=66 x=118 y=52 width=10 height=12 page=1\n",
         true, "", 2, 0},
        {"windows line ends and tabs", "common lineHeight=8 pages=1\r\npage\tid=0 file=\"a b.png\"\r\nchar id=32 xadvance=3 x=0 y=0 width=0 height=0\r\n",
         true, "", 1, 0},
        {"a later line of an id replaces the first", kHead + "char id=65 x=0 y=0 width=1 height=1\nchar id=65 x=5 y=0 width=1 height=1\n",
         true, "", 1, 0},
        {"unknown tags and keys are ignored", kHead + "extra a=1\nchar id=65 x=0 y=0 width=1 height=1 chnl=15 letter=\"A\"\n",
         true, "", 1, 0},
        // Missing or broken pages refuse the file.
        {"a page line before the common line", "page id=0 file=\"a.png\"\n", false, "a page before the common line", 0, 0},
        {"empty text", "", false, "no common line", 0, 0},
        {"a declared page without its line", "common lineHeight=10 pages=2\npage id=0 file=a.png\n", false,
         "a page without its page line", 0, 0},
        {"a page id past the count", "common lineHeight=10 pages=1\npage id=1 file=a.png\n", false,
         "a page id out of range", 0, 0},
        {"a page given twice", "common lineHeight=10 pages=1\npage id=0 file=a.png\npage id=0 file=b.png\n", false,
         "a page given twice", 0, 0},
        {"a page without a file", "common lineHeight=10 pages=1\npage id=0 file=\"\"\n", false,
         "a page without a file", 0, 0},
        {"a page file climbing out", "common lineHeight=10 pages=1\npage id=0 file=\"../secret.png\"\n", false,
         "a page file outside the font's folder", 0, 0},
        {"an absolute page file", "common lineHeight=10 pages=1\npage id=0 file=/etc/a.png\n", false,
         "a page file outside the font's folder", 0, 0},
        {"no pages", "common lineHeight=10 pages=0\n", false, "no page", 0, 0},
        {"too many pages", "common lineHeight=10 pages=65\n", false, "too many pages", 0, 0},
        {"a line height of 0", "common lineHeight=0 pages=1\npage id=0 file=a.png\n", false,
         "a line height below 1", 0, 0},
        {"a line height past the int range", "common lineHeight=99999999999 pages=1\npage id=0 file=a.png\n", false,
         "a line height below 1", 0, 0},
        // Bad char lines are dropped, the font kept.
        {"bad char ids", kHead + "char id=-1 x=0 y=0 width=1 height=1\nchar id=55296 x=0 y=0 width=1 height=1\n"
                                 "char id=1114112 x=0 y=0 width=1 height=1\nchar id=x x=0 y=0 width=1 height=1\n"
                                 "char x=0 y=0 width=1 height=1\nchar id=1114111 x=0 y=0 width=1 height=1\n",
         true, "", 1, 5},
        {"a char on a page the font lacks", kHead + "char id=65 x=0 y=0 width=1 height=1 page=2\n"
                                                    "char id=66 x=0 y=0 width=1 height=1 page=-1\n",
         true, "", 0, 2},
        {"a char outside its page or of negative size",
         kHead + "char id=65 x=120 y=0 width=10 height=1\nchar id=66 x=0 y=60 width=1 height=5\n"
                 "char id=67 x=0 y=0 width=-1 height=1\nchar id=68 x=2147483647 y=0 width=2147483647 height=1\n",
         true, "", 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BMFontFile font;
        std::string error;
        ASSERT_EQ(engine::parseBMFont(c.text, &font, &error), c.ok) << error;
        if (!c.ok) {
            EXPECT_EQ(error, c.error);
            continue;
        }
        EXPECT_EQ(font.chars.size(), c.chars);
        EXPECT_EQ(font.droppedChars, c.dropped);
    }
}

TEST(BMFontFileTest, KeepsMetricsPagesCharsAndKernings) {
    BMFontFile font;
    ASSERT_TRUE(engine::parseBMFont(kHead + "char id=233 x=3 y=4 width=10 height=12 xoffset=-1 yoffset=5 xadvance=11 page=1\n"
                                            "kernings count=3\nkerning first=65 second=86 amount=-3\n"
                                            "kerning first=-5 second=86 amount=-3\nkerning first=86 second=65 amount=2\n",
                                    &font));
    EXPECT_EQ(font.face, "Round Sans");
    EXPECT_EQ(font.size, 24);
    EXPECT_EQ(font.lineHeight, 30);
    EXPECT_EQ(font.base, 24);
    ASSERT_EQ(font.pages.size(), 2u);
    EXPECT_EQ(font.pages[0], "round_0.png");
    EXPECT_EQ(font.pages[1], "round_1.png");
    ASSERT_EQ(font.chars.count(U'\u00e9'), 1u);
    const engine::BMFontChar& e = font.chars.at(U'\u00e9');
    EXPECT_EQ(e.x, 3);
    EXPECT_EQ(e.y, 4);
    EXPECT_EQ(e.width, 10);
    EXPECT_EQ(e.height, 12);
    EXPECT_EQ(e.xOffset, -1);
    EXPECT_EQ(e.yOffset, 5);
    EXPECT_EQ(e.xAdvance, 11);
    EXPECT_EQ(e.page, 1);
    // A kerning goes one way; one with a bad id is dropped.
    EXPECT_EQ(font.kerning(U'A', U'V'), -3);
    EXPECT_EQ(font.kerning(U'V', U'A'), 2);
    EXPECT_EQ(font.kerning(U'A', U'A'), 0);
    EXPECT_EQ(font.kernings.size(), 2u);
}

// The tests' own font reads as it says it does.
TEST(BMFontFileTest, TheTestFontReads) {
    BMFontFile font;
    ASSERT_TRUE(engine::parseBMFont(testsupport::bitmapFontText("page.png"), &font));
    EXPECT_EQ(font.chars.size(), 21u);
    EXPECT_EQ(font.kerning(U'a', U'b'), -2);
}

}  // namespace
