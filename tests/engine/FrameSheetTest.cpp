// Frame sheets: reading their property lists in each format, filing their
// frames in the sprite-frame cache, sprites showing frames, and frame
// animations switching frames and giving the sprite its own frame back.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/actions/ActionManager.h"
#include "engine/actions/Animate.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Animation.h"
#include "engine/scene/AnimationList.h"
#include "engine/scene/FrameSheet.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/studio/ArmatureDataManager.h"
#include "support/ImageEncoder.h"
#include "support/TestSupport.h"

namespace {

using engine::FrameSheet;
using engine::SpriteFrameCache;

std::string plist(const std::string& frames, const std::string& metadata) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>" + frames +
           "</dict>" + metadata + "</dict></plist>";
}

std::string meta(int format, const std::string& texture = "") {
    return "<key>metadata</key><dict><key>format</key><integer>" + std::to_string(format) + "</integer>" +
           (texture.empty() ? "" : "<key>textureFileName</key><string>" + texture + "</string>") + "</dict>";
}

std::string nested(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "<array>";
    for (int i = 0; i < depth; ++i) text += "</array>";
    return text;
}

// name rect rotated offset source-size, one frame per line.
std::string describe(const FrameSheet& sheet) {
    std::string text;
    for (const auto& f : sheet.frames) {
        char line[160];
        std::snprintf(line, sizeof line, "%s %g,%g,%g,%g %s %g,%g %gx%g\n", f.name.c_str(), f.rect.origin.x,
                      f.rect.origin.y, f.rect.size.width, f.rect.size.height, f.rotated ? "r" : "-", f.offset.x,
                      f.offset.y, f.sourceSize.width, f.sourceSize.height);
        text += line;
    }
    return text;
}

TEST(FrameSheetTest, FramesOfEachFormat) {
    const std::string format2Frame =
        "<key>b.png</key><dict><key>frame</key><string>{{2,4},{10,20}}</string><key>offset</key>"
        "<string>{1,-2}</string><key>rotated</key><true/><key>sourceSize</key><string>{12,24}</string></dict>";
    struct Case {
        const char* name;
        std::string text;
        bool ok;
        const char* frames;
        const char* texture;
    };
    const Case cases[] = {
        {"format 0 numbers",
         plist("<key>a.png</key><dict><key>x</key><integer>1</integer><key>y</key><real>2.5</real><key>width</key>"
               "<integer>8</integer><key>height</key><integer>6</integer><key>offsetX</key><real>-1</real>"
               "<key>originalWidth</key><integer>-10</integer><key>originalHeight</key><integer>9</integer></dict>",
               ""),
         true, "a.png 1,2.5,8,6 - -1,0 10x9\n", ""},
        {"format 2 with rotation, in name order",
         plist(format2Frame + "<key>a.png</key><dict><key>frame</key><string>{{0,0},{5,5}}</string></dict>",
               meta(2, "sheet.png")),
         true, "a.png 0,0,5,5 - 0,0 5x5\nb.png 2,4,10,20 r 1,-2 12x24\n", "sheet.png"},
        {"format 1 ignores rotation", plist(format2Frame, meta(1)), true, "b.png 2,4,10,20 - 1,-2 12x24\n", ""},
        {"format 3 keys",
         plist("<key>c</key><dict><key>textureRect</key><string>{{3,3},{4,4}}</string><key>spriteOffset</key>"
               "<string>{0,1}</string><key>spriteSourceSize</key><string>{6,6}</string><key>textureRotated</key>"
               "<false/></dict>",
               meta(3)),
         true, "c 3,3,4,4 - 0,1 6x6\n", ""},
        {"frames without a rectangle or with a negative size are skipped",
         plist("<key>x</key><dict><key>offset</key><string>{1,1}</string></dict><key>y</key><dict><key>frame</key>"
               "<string>{{0,0},{-4,4}}</string></dict><key>z</key><string>not a dict</string>",
               meta(2)),
         true, "", ""},
        {"unknown format", plist(format2Frame, meta(9)), false, "", ""},
        {"no frames", "<plist><dict><key>metadata</key><dict/></dict></plist>", false, "", ""},
        {"key without value", "<plist><dict><key>frames</key></dict></plist>", false, "", ""},
        {"not XML", "{\"frames\": {}}", false, "", ""},
        {"too deep", plist("<key>a</key>" + nested(40), ""), false, "", ""},
    };
    for (const Case& c : cases) {
        FrameSheet sheet;
        EXPECT_EQ(engine::parseFrameSheet(c.text, &sheet), c.ok) << c.name;
        EXPECT_EQ(describe(sheet), c.frames) << c.name;
        EXPECT_EQ(sheet.textureFileName, c.texture) << c.name;
    }
}

struct FrameCacheTest : ::testing::Test {
    testsupport::TempDir dir;
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    ~FrameCacheTest() override {
        engine::Director::getInstance()->getActionManager()->removeAllActions();
        engine::AutoreleasePool::getInstance()->clear();
        engine::AnimationCache::destroyInstance();
        SpriteFrameCache::destroyInstance();
        engine::TextureCache::destroyInstance();
    }
    std::string write(const std::string& name, const std::string& bytes) {
        const std::string path = dir.path() + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // A 64 x 32 sheet of four 16 x 16 frames f0..f3 (f3 on the second row).
    std::string sheet() {
        const std::vector<unsigned char> png = testsupport::encodeBlankPng(64, 32);
        write("art.png", std::string(png.begin(), png.end()));
        std::string frames;
        for (int i = 0; i < 4; ++i) {
            const int x = (i % 3) * 16, y = (i / 3) * 16;
            frames += "<key>f" + std::to_string(i) + "</key><dict><key>frame</key><string>{{" + std::to_string(x) +
                      "," + std::to_string(y) + "},{16,16}}</string><key>sourceSize</key><string>{20,18}</string></dict>";
        }
        return write("sheet.plist", plist(frames, meta(2, "art.png")));
    }
};

TEST_F(FrameCacheTest, SheetFramesAreFiledOnTheirTextureAndLeaveTogether) {
    const std::string file = sheet();
    cache->addSpriteFrames(file);
    ASSERT_EQ(cache->size(), 4u);
    engine::SpriteFrame* f3 = cache->getSpriteFrame("f3");
    ASSERT_NE(f3, nullptr);
    EXPECT_EQ(f3->getRect(), engine::Rect(0, 16, 16, 16));
    EXPECT_EQ(f3->getOriginalSize(), engine::Size(20, 18));
    EXPECT_EQ(f3->getTexture(), engine::TextureCache::getInstance()->addImage(dir.path() + "/art.png"));

    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName("f3");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), engine::Size(20, 18)) << "the size before trimming";
    EXPECT_EQ(sprite->getSpriteFrame(), f3);
    sprite->setSpriteFrame("missing");
    EXPECT_TRUE(sprite->isFrameDisplayed(f3)) << "an unknown name changes nothing";
    EXPECT_EQ(engine::Sprite::createWithSpriteFrameName("missing"), nullptr);

    cache->addSpriteFrame(engine::SpriteFrame::createWithTexture(f3->getTexture(), {0, 0, 1, 1}), "own");
    cache->removeSpriteFramesFromFile(file);
    EXPECT_EQ(cache->size(), 1u) << "only the sheet's frames go";
    EXPECT_FALSE(cache->isSheetLoaded(file));

    // Without a sheet or its texture nothing is filed.
    cache->addSpriteFrames(dir.path() + "/none.plist");
    write("bare.plist", plist("<key>g</key><dict><key>frame</key><string>{{0,0},{1,1}}</string></dict>", meta(2)));
    cache->addSpriteFrames(dir.path() + "/bare.plist");   // bare.png does not exist
    EXPECT_EQ(cache->size(), 1u);
}

TEST_F(FrameCacheTest, ArmatureManagerFilesASheetOnTheImageGiven) {
    auto* manager = studio::ArmatureDataManager::getInstance();
    EXPECT_TRUE(manager->isAutoLoadSpriteFile());
    const std::string file = sheet();
    const std::vector<unsigned char> png = testsupport::encodeBlankPng(64, 32);
    const std::string other = write("other.png", std::string(png.begin(), png.end()));
    manager->addSpriteFrameFromFile(file, other, "hero.json");
    ASSERT_EQ(cache->size(), 4u);
    EXPECT_EQ(cache->getSpriteFrame("f0")->getTexture(), engine::TextureCache::getInstance()->addImage(other));
    cache->removeSpriteFramesFromFile(file);
    manager->addSpriteFrameFromFile(dir.path() + "/none.plist", other);
    EXPECT_EQ(cache->size(), 0u);
}

// Frames from a sheet's text on a texture given, dropped by texture, and put on
// a texture decoded again when the sheet's texture is reloaded.
TEST_F(FrameCacheTest, FramesByTextFromATextureAndReloaded) {
    const std::string file = sheet();
    engine::TextureCache* textures = engine::TextureCache::getInstance();
    engine::Texture2D* given = engine::Texture2D::create(8, 8, engine::Texture2D::PixelFormat::RGBA8888);
    const std::string text = plist("<key>t</key><dict><key>frame</key><string>{{1,2},{3,4}}</string></dict>", meta(2));
    struct Case {
        const char* what;
        std::string text;
        engine::Texture2D* texture;
        size_t filed;
    };
    const Case cases[] = {
        {"a sheet on the texture given", text, given, 1},
        {"not a sheet", "<plist>", given, 0},
        {"no texture", text, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cache->removeSpriteFrames();
        cache->addSpriteFramesWithFileContent(c.text, c.texture);
        ASSERT_EQ(cache->size(), c.filed);
        if (c.filed) EXPECT_EQ(cache->getSpriteFrame("t")->getTexture(), given);
        if (c.filed) EXPECT_EQ(cache->getSpriteFrame("t")->getRect(), engine::Rect(1, 2, 3, 4));
    }

    // Dropping by texture leaves the other texture's frames.
    cache->addSpriteFramesWithFileContent(text, given);
    cache->addSpriteFrames(file);
    ASSERT_EQ(cache->size(), 5u);
    cache->removeSpriteFramesFromTexture(given);
    EXPECT_EQ(cache->size(), 4u);
    EXPECT_EQ(cache->getSpriteFrame("t"), nullptr);

    // Reloading: the frames come back on a new texture, a sprite keeps its old frame.
    engine::Texture2D* old = textures->addImage(dir.path() + "/art.png");
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName("f1");
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(cache->reloadTexture(file));
    engine::Texture2D* fresh = textures->addImage(dir.path() + "/art.png");
    EXPECT_NE(fresh, old);
    EXPECT_EQ(cache->size(), 4u);
    EXPECT_EQ(cache->getSpriteFrame("f1")->getTexture(), fresh);
    EXPECT_EQ(cache->getSpriteFrame("f1")->getRect(), engine::Rect(16, 0, 16, 16));
    EXPECT_EQ(sprite->getTexture(), old);
    EXPECT_TRUE(cache->isSheetLoaded(file));
    // A sheet never loaded, or a texture file gone, reloads nothing.
    EXPECT_FALSE(cache->reloadTexture(dir.path() + "/other.plist"));
    std::remove((dir.path() + "/art.png").c_str());
    EXPECT_FALSE(cache->reloadTexture(file));
    EXPECT_EQ(cache->getSpriteFrame("f1")->getTexture(), fresh);
    given->release();
}

// The texture cache decodes a file again into a new texture in the old one's place.
TEST_F(FrameCacheTest, TextureCacheReloadsAFileIntoANewTexture) {
    sheet();
    engine::TextureCache* textures = engine::TextureCache::getInstance();
    const std::string art = dir.path() + "/art.png";
    EXPECT_TRUE(textures->reloadTexture(art)) << "not cached yet: added";
    engine::Texture2D* first = textures->addImage(art);
    ASSERT_NE(first, nullptr);
    first->retain();
    EXPECT_TRUE(textures->reloadTexture(art));
    engine::Texture2D* second = textures->addImage(art);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->getPixelsWide(), 64);
    EXPECT_EQ(first->getReferenceCount(), 1u) << "the cache let the old one go";
    first->release();
    EXPECT_FALSE(textures->reloadTexture(dir.path() + "/missing.png"));
    std::remove(art.c_str());
    EXPECT_FALSE(textures->reloadTexture(art));
    EXPECT_EQ(textures->addImage(art), second) << "a failed reload keeps the cached texture";
}

// A sprite shows a frame of a cached animation by its index; an unknown name or
// an index out of range leaves the frame shown.
TEST_F(FrameCacheTest, SpriteShowsAFrameOfACachedAnimation) {
    cache->addSpriteFrames(sheet());
    engine::AnimationCache::getInstance()->addAnimation(
        engine::Animation::createWithSpriteFrames({cache->getSpriteFrame("f2"), cache->getSpriteFrame("f3")}, 0.1f, 1),
        "walk");
    struct Case {
        const char* what;
        const char* animation;
        int index;
        const char* shown;
    };
    const Case cases[] = {
        {"the first frame", "walk", 0, "f2"},
        {"the last frame", "walk", 1, "f3"},
        {"past the last", "walk", 2, "f0"},
        {"below the first", "walk", -1, "f0"},
        {"an unknown animation", "run", 0, "f0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName("f0");
        ASSERT_NE(sprite, nullptr);
        sprite->setDisplayFrameWithAnimationName(c.animation, c.index);
        EXPECT_TRUE(sprite->isFrameDisplayed(cache->getSpriteFrame(c.shown)));
    }
}

// Animation lists in both formats, and what a list that is not one reads as.
TEST(AnimationListTest, AnimationsOfEachFormat) {
    auto list = [](const std::string& animations, const std::string& properties) {
        return "<plist><dict><key>animations</key><dict>" + animations + "</dict>" + properties + "</dict></plist>";
    };
    auto props = [](const std::string& format) {
        return "<key>properties</key><dict>" + format +
               "<key>spritesheets</key><array><string>s.plist</string><integer>3</integer></array></dict>";
    };
    const std::string byName = "<key>walk</key><dict><key>frames</key><array><string>a</string><real>1</real>"
                               "<string>b</string></array><key>delay</key><real>0.25</real></dict>";
    const std::string byUnits =
        "<key>run</key><dict><key>frames</key><array><dict><key>spriteframe</key><string>a</string>"
        "<key>delayUnits</key><real>2</real></dict><dict><key>delayUnits</key><real>1</real></dict>"
        "<dict><key>spriteframe</key><string>c</string><key>delayUnits</key><real>-1</real></dict></array>"
        "<key>delayPerUnit</key><real>0.5</real><key>loops</key><integer>4</integer>"
        "<key>restoreOriginalFrame</key><true/></dict>";
    struct Case {
        const char* what;
        std::string text;
        bool ok;
        std::string described;   // name: frame/units ... delay loops restore | sheets
    };
    auto formatKey = [](const char* number) { return std::string("<key>format</key><integer>") + number + "</integer>"; };
    const Case cases[] = {
        {"names, no format", list(byName, props("")), true, "walk: a/1 b/1 0.25 1 0 | s.plist"},
        {"names, format 1", list(byName, props(formatKey("1"))), true, "walk: a/1 b/1 0.25 1 0 | s.plist"},
        {"units, format 2: a nameless frame left out, negative units 0", list(byUnits, props(formatKey("2"))), true,
         "run: a/2 c/0 0.5 4 1 | s.plist"},
        {"names read as format 2 give no frames", list(byName, props(formatKey("2"))), true,
         "walk: 0 1 0 | s.plist"},
        {"no properties", list(byName, ""), true, "walk: a/1 b/1 0.25 1 0 | "},
        {"an unknown format", list(byName, props(formatKey("3"))), false, ""},
        {"a huge format", list(byName, props("<key>format</key><real>1e300</real>")), false, ""},
        {"no animations", "<plist><dict><key>frames</key><dict/></dict></plist>", false, ""},
        {"not a property list", "animations", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::AnimationList parsed;
        ASSERT_EQ(engine::parseAnimationList(c.text, &parsed), c.ok);
        if (!c.ok) continue;
        std::string described;
        for (const engine::ListedAnimation& a : parsed.animations) {
            described += a.name + ":";
            for (const engine::ListedFrame& f : a.frames) {
                std::ostringstream units;
                units << f.delayUnits;
                described += " " + f.name + "/" + units.str();
            }
            std::ostringstream timing;
            timing << " " << a.delayPerUnit << " " << a.loops << " " << a.restoreOriginalFrame;
            described += timing.str();
        }
        described += " |";
        for (const std::string& sheet : parsed.sheets) described += " " + sheet;
        if (parsed.sheets.empty()) described += " ";
        EXPECT_EQ(described, c.described);
    }
}

// A list's sheets are filed first, then its animations built from their frames.
TEST_F(FrameCacheTest, AnimationListsFillTheCacheFromTheirSheets) {
    const std::string sheetFile = sheet();
    const std::string listFile = write(
        "anims.plist",
        "<plist><dict><key>animations</key><dict>"
        "<key>run</key><dict><key>frames</key><array><dict><key>spriteframe</key><string>f1</string>"
        "<key>delayUnits</key><real>2</real></dict><dict><key>spriteframe</key><string>gone</string></dict>"
        "<dict><key>spriteframe</key><string>f3</string></dict></array><key>delayPerUnit</key><real>0.5</real>"
        "<key>loops</key><integer>3</integer><key>restoreOriginalFrame</key><true/></dict>"
        "<key>none</key><dict><key>frames</key><array><dict><key>spriteframe</key><string>gone</string></dict>"
        "</array></dict></dict><key>properties</key><dict><key>format</key><integer>2</integer>"
        "<key>spritesheets</key><array><string>sheet.plist</string></array></dict></dict></plist>");
    engine::AnimationCache* animations = engine::AnimationCache::getInstance();
    animations->addAnimations(listFile);
    EXPECT_EQ(cache->size(), 4u) << "the sheet beside the list was filed";
    engine::Animation* run = animations->getAnimation("run");
    ASSERT_NE(run, nullptr);
    ASSERT_EQ(run->getFrames().size(), 2u) << "the missing frame left out";
    EXPECT_EQ(run->getFrames()[0]->getSpriteFrame(), cache->getSpriteFrame("f1"));
    EXPECT_EQ(run->getFrames()[1]->getSpriteFrame(), cache->getSpriteFrame("f3"));
    EXPECT_FLOAT_EQ(run->getTotalDelayUnits(), 3.f);
    EXPECT_FLOAT_EQ(run->getDelayPerUnit(), 0.5f);
    EXPECT_EQ(run->getLoops(), 3u);
    EXPECT_TRUE(run->getRestoreOriginalFrame());
    EXPECT_EQ(animations->getAnimation("none"), nullptr) << "no frames: not added";
    animations->addAnimations(dir.path() + "/missing.plist");
    animations->addAnimations(sheetFile);   // a frame sheet is not an animation list
    EXPECT_EQ(animations->getAnimation("f0"), nullptr);
}

TEST_F(FrameCacheTest, AnimateSwitchesFramesEachLoopAndRestoresTheOriginal) {
    cache->addSpriteFrames(sheet());
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName("f0");
    sprite->onEnter();
    auto* animation = engine::Animation::createWithSpriteFrames(
        {cache->getSpriteFrame("f1"), cache->getSpriteFrame("f2"), cache->getSpriteFrame("f3")}, 0.1f, 2);
    animation->setRestoreOriginalFrame(true);
    engine::AnimationCache::getInstance()->addAnimation(animation, "walk");
    ASSERT_EQ(engine::AnimationCache::getInstance()->getAnimation("walk"), animation);
    auto* animate = engine::Animate::create(animation);
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.6f);
    sprite->runAction(animate);

    auto* manager = engine::Director::getInstance()->getActionManager();
    const float steps[] = {0.f, 0.05f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f};
    const char* shown[] = {"f1", "f1", "f2", "f3", "f1", "f2", "f3", "f0"};
    for (size_t i = 0; i < std::size(steps); ++i) {
        manager->update(steps[i]);
        EXPECT_TRUE(sprite->isFrameDisplayed(cache->getSpriteFrame(shown[i]))) << "frame " << i << " " << shown[i];
    }
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
    sprite->onExit();
}

// An animate given another animation plays its frames for its duration; a
// frame taken from a texture's rectangle, and the game's values on a frame.
TEST_F(FrameCacheTest, AnimateTakesAnotherAnimation) {
    cache->addSpriteFrames(sheet());
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName("f0");
    sprite->onEnter();
    auto* first = engine::Animation::createWithSpriteFrames({cache->getSpriteFrame("f1")}, 0.1f, 1);
    auto* second = engine::Animation::createWithSpriteFrames(
        {cache->getSpriteFrame("f2"), cache->getSpriteFrame("f3")}, 0.25f, 1);
    auto* animate = engine::Animate::create(first);
    animate->setAnimation(second);
    animate->setAnimation(nullptr);   // refused
    EXPECT_EQ(animate->getAnimation(), second);
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.5f);
    sprite->runAction(animate);
    auto* manager = engine::Director::getInstance()->getActionManager();
    manager->update(0.f);
    EXPECT_TRUE(sprite->isFrameDisplayed(cache->getSpriteFrame("f2")));
    manager->update(0.3f);
    EXPECT_TRUE(sprite->isFrameDisplayed(cache->getSpriteFrame("f3")));
    sprite->onExit();

    engine::Texture2D* texture = cache->getSpriteFrame("f1")->getTexture();
    first->addSpriteFrameWithTexture(texture, engine::Rect(0, 0, 2, 1));
    first->addSpriteFrameWithTexture(nullptr, engine::Rect(0, 0, 2, 1));   // nothing
    ASSERT_EQ(first->getFrames().size(), 2u);
    EXPECT_EQ(first->getFrames()[1]->getSpriteFrame()->getRect().size, engine::Size(2, 1));
    EXPECT_EQ(first->getFrames()[1]->getSpriteFrame()->getTexture(), texture);

    engine::AnimationFrame* frame = first->getFrames()[0];
    EXPECT_TRUE(frame->getUserInfo().empty());
    engine::ValueMap info;
    info["hit"] = engine::Value(3);
    frame->setUserInfo(info);
    EXPECT_EQ(frame->getUserInfo().at("hit").asInt(), 3);
}

// A clone shares the texture and copies the settings; later changes to either
// frame leave the other as it was.
TEST(SpriteFrameTest, ACloneSharesTheTextureAndKeepsItsOwnSettings) {
    using engine::Rect;
    using engine::Size;
    using engine::Vec2;
    engine::Texture2D* texture = engine::Texture2D::create(8, 8, engine::Texture2D::PixelFormat::RGBA8888);
    engine::Texture2D* other = engine::Texture2D::create(8, 8, engine::Texture2D::PixelFormat::RGBA8888);
    {
        engine::SpriteFrame* frame =
            engine::SpriteFrame::createWithTexture(texture, Rect(1, 2, 3, 4), true, Vec2(0.5f, -1), Size(5, 6));
        engine::SpriteFrame* copy = frame->clone();
        EXPECT_EQ(copy->getTexture(), texture);
        EXPECT_EQ(texture->getReferenceCount(), 3u);
        frame->setRect(Rect(0, 0, 8, 8));
        frame->setRotated(false);
        frame->setOffset(Vec2());
        frame->setOriginalSize(Size(8, 8));
        frame->setTexture(other);
        frame->setTexture(nullptr);   // refused
        EXPECT_EQ(frame->getTexture(), other);
        EXPECT_EQ(texture->getReferenceCount(), 2u);
        EXPECT_EQ(frame->getRectInPixels().size.width, 8.f);
        EXPECT_EQ(copy->getRect().origin.x, 1.f);
        EXPECT_EQ(copy->getRect().size.height, 4.f);
        EXPECT_TRUE(copy->isRotated());
        EXPECT_EQ(copy->getOffset().y, -1.f);
        EXPECT_EQ(copy->getOriginalSizeInPixels().width, 5.f);
        engine::AutoreleasePool::getInstance()->clear();
    }
    EXPECT_EQ(texture->getReferenceCount(), 1u);
    EXPECT_EQ(other->getReferenceCount(), 1u);
    texture->release();
    other->release();
}

}  // namespace
