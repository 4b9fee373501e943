// Labels keep the configuration they were made with, and need their font file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/files/FileUtils.h"
#include "engine/label/Label.h"
#include "support/BitmapFont.h"
#include "support/TestSupport.h"

using engine::Label;
using engine::TextHAlignment;
using engine::TextVAlignment;

namespace {

struct LabelConfigTest : ::testing::Test {
    LabelConfigTest() {
        dir.write("fonts/round.ttf", "ttf");
        testsupport::writeBitmapFont(dir, "fonts/digits.fnt");
        engine::FileUtils::getInstance()->addSearchPath(dir.path());
    }
    ~LabelConfigTest() override {
        engine::AutoreleasePool::getInstance()->clear();
        engine::FileUtils::destroyInstance();
    }
    testsupport::TempDir dir;
};

TEST_F(LabelConfigTest, TrueTypeLabelsKeepFileSizeBoxAndAlignments) {
    Label* label = Label::createWithTTF("hi", "fonts/round.ttf", 20, engine::Size(30, 40), TextHAlignment::RIGHT,
                                        TextVAlignment::CENTER);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getTTFConfig().fontFilePath, "fonts/round.ttf");
    EXPECT_EQ(label->getTTFConfig().fontSize, 20);
    EXPECT_EQ(label->getDimensions(), engine::Size(30, 40));
    EXPECT_EQ(label->getHorizontalAlignment(), TextHAlignment::RIGHT);
    EXPECT_EQ(label->getVerticalAlignment(), TextVAlignment::CENTER);
    EXPECT_EQ(label->getMaxLineWidth(), 0);
    EXPECT_EQ(label->getBMFontFilePath(), "");

    engine::TTFConfig config;
    config.fontFilePath = "fonts/round.ttf";
    config.fontSize = 10;
    config.outlineSize = 2;
    std::string glyphs = "abc";
    config.glyphs = engine::GlyphCollection::CUSTOM;
    config.customGlyphs = glyphs.c_str();
    // Ten points a line at five per character: two characters a line.
    label = Label::createWithTTF(config, "ab cd ef", TextHAlignment::CENTER, 10);
    ASSERT_NE(label, nullptr);
    glyphs = "xyz";   // the label keeps its own copy
    EXPECT_STREQ(label->getTTFConfig().customGlyphs, "abc");
    EXPECT_EQ(label->getTTFConfig().outlineSize, 2);
    EXPECT_EQ(label->getString(), "ab cd ef");
    EXPECT_EQ(label->getHorizontalAlignment(), TextHAlignment::CENTER);
    EXPECT_EQ(label->getMaxLineWidth(), 10);
    EXPECT_EQ(label->getLines().size(), 3u);
    label->setMaxLineWidth(0);
    EXPECT_EQ(label->getLines().size(), 1u);
    label->setMaxLineWidth(-4);
    EXPECT_EQ(label->getMaxLineWidth(), 0);

    label = Label::createWithBMFont("fonts/digits.fnt", "42", TextHAlignment::RIGHT, 0);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getBMFontFilePath(), "fonts/digits.fnt");
    EXPECT_EQ(label->getTTFConfig().fontFilePath, "");
    EXPECT_EQ(label->getString(), "42");
}

TEST_F(LabelConfigTest, AFontFileThatCannotBeFoundGivesNoLabel) {
    engine::TTFConfig missing;
    missing.fontFilePath = "fonts/none.ttf";
    engine::TTFConfig empty;
    testsupport::LogCapture log;
    EXPECT_EQ(Label::createWithTTF("a", "fonts/none.ttf", 12), nullptr);
    EXPECT_EQ(Label::createWithTTF("a", "", 12), nullptr);
    EXPECT_EQ(Label::createWithTTF(missing, "a"), nullptr);
    EXPECT_EQ(Label::createWithTTF(empty, "a"), nullptr);
    EXPECT_EQ(Label::createWithBMFont("fonts/none.fnt", "a"), nullptr);
    EXPECT_EQ(Label::createWithBMFont("fonts", "a"), nullptr);   // a folder is no font
    EXPECT_NE(log.text().find("fonts/none.ttf"), std::string::npos) << log.text();
}

}  // namespace

// A system font's metric: each character advances half the size, a line is the
// size high, so the box and the lines follow from the text alone.
TEST_F(LabelConfigTest, BoxSidesWrapAndLineHeightShapeTheLayout) {
    struct Case {
        const char* what;
        float width, height;   // the box, set side by side
        bool wrap;
        float lineHeight;      // 0: left at the font's
        float spacing, kerning;
        int lines;
        engine::Size content;
    };
    const Case cases[] = {
        // The box's width wraps at blanks unless wrapping is off.
        {"wrapped at the width", 50, 0, true, 0, 0, 0, 2, engine::Size(50, 40)},
        {"wrap off keeps one line wider than the box", 50, 0, false, 0, 0, 0, 1, engine::Size(50, 20)},
        {"no box, no wrap", 0, 0, true, 0, 0, 0, 1, engine::Size(90, 20)},
        // A fixed height wins over the lines; the line height sets the rest.
        {"fixed height", 50, 35, true, 0, 0, 0, 2, engine::Size(50, 35)},
        {"taller lines", 50, 0, true, 30, 0, 0, 2, engine::Size(50, 60)},
        {"a line height below 1 is the font's", 50, 0, true, -4, 0, 0, 2, engine::Size(50, 40)},
        // Spacing goes between lines only; kerning widens every letter.
        {"spaced lines", 50, 0, true, 0, 6, 0, 2, engine::Size(50, 46)},
        {"lines drawn closer", 50, 0, true, 0, -5, 0, 2, engine::Size(50, 35)},
        {"spacing on one line adds nothing", 0, 0, true, 0, 6, 0, 1, engine::Size(90, 20)},
        {"kerning widens the line", 0, 0, true, 0, 0, 2, 1, engine::Size(108, 20)},
        {"exactly fits the box", 90, 0, true, 0, 0, 0, 1, engine::Size(90, 20)},
        {"kerning moves the wrap", 90, 0, true, 0, 0, 1, 2, engine::Size(90, 40)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Label* label = Label::createWithSystemFont("aaaa bbbb", "sans-serif", 20);
        ASSERT_NE(label, nullptr);
        label->setWidth(c.width);
        label->setHeight(c.height);
        label->enableWrap(c.wrap);
        if (c.lineHeight != 0) label->setLineHeight(c.lineHeight);
        label->setLineSpacing(c.spacing);
        label->setAdditionalKerning(c.kerning);
        EXPECT_EQ(label->getLineSpacing(), c.spacing);
        EXPECT_EQ(label->getAdditionalKerning(), c.kerning);
        EXPECT_EQ(label->getWidth(), c.width);
        EXPECT_EQ(label->getHeight(), c.height);
        EXPECT_EQ(label->isWrapEnabled(), c.wrap);
        EXPECT_EQ(label->getLineHeight(), c.lineHeight > 0 ? c.lineHeight : 20.f);
        EXPECT_EQ(label->getStringNumLines(), c.lines);
        EXPECT_EQ(label->getContentSize(), c.content);
    }
    Label* label = Label::createWithSystemFont("x", "sans-serif", 20, engine::Size::ZERO, TextHAlignment::RIGHT);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getTextAlignment(), TextHAlignment::RIGHT);
}

// Breaking without blanks fills each line to the box and drops a blank that
// would start a line; at blanks a word moves whole to the next line.
TEST_F(LabelConfigTest, LinesBreakAtBlanksOrAfterAnyCharacter) {
    struct Case {
        const char* what;
        const char* text;
        float width;
        bool anywhere;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"at blanks", "aaaa bbbb", 70, false, {"aaaa", "bbbb"}},
        {"anywhere", "aaaa bbbb", 70, true, {"aaaa bb", "bb"}},
        {"a blank at the break is dropped", "aaaa bbbb", 40, true, {"aaaa", "bbbb"}},
        {"three-byte letters stay whole", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", 20, true,
         {"\xE6\x97\xA5\xE6\x9C\xAC", "\xE8\xAA\x9E"}},
        {"a box narrower than a letter keeps one a line", "abc", 5, true, {"a", "b", "c"}},
        {"paragraphs wrap on their own", "ab\ncd", 10, true, {"a", "b", "c", "d"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Label* label = Label::createWithSystemFont(c.text, "sans-serif", 20, engine::Size(c.width, 0));
        ASSERT_NE(label, nullptr);
        label->setLineBreakWithoutSpace(c.anywhere);
        EXPECT_EQ(label->isLineBreakWithoutSpace(), c.anywhere);
        EXPECT_EQ(label->getLines(), c.lines);
    }
}
