// Purging the sprite-frame and texture caches: only entries nothing else holds go.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/scene/BlendNodes.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/image/Image.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "support/ImageEncoder.h"
#include "support/TestSupport.h"

namespace {

using engine::SpriteFrame;
using engine::SpriteFrameCache;
using engine::Texture2D;
using engine::TextureCache;

struct CachePurgeTest : ::testing::Test {
    TextureCache* textures = TextureCache::getInstance();
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    ~CachePurgeTest() override {
        engine::AutoreleasePool::getInstance()->clear();
        SpriteFrameCache::destroyInstance();
        TextureCache::destroyInstance();
    }
    Texture2D* texture(const std::string& key) {
        const std::vector<unsigned char> png = testsupport::encodeBlankPng(4, 2);
        engine::Image image;
        EXPECT_TRUE(image.initWithImageData(png.data(), png.size()));
        return textures->addImage(&image, key);
    }
};

TEST_F(CachePurgeTest, FramesThenTexturesHeldElsewhereStay) {
    texture("free");
    Texture2D* underFrame = texture("under-frame");
    Texture2D* underSprite = texture("under-sprite");
    Texture2D* retained = texture("retained");
    retained->retain();

    frames->addSpriteFrame(SpriteFrame::createWithTexture(underFrame, {0, 0, 2, 2}), "loose.png");
    SpriteFrame* held = SpriteFrame::createWithTexture(underFrame, {2, 0, 2, 2});
    frames->addSpriteFrame(held, "held.png");
    held->retain();
    engine::Sprite* sprite = engine::Sprite::createWithTexture(underSprite);
    sprite->retain();
    engine::AutoreleasePool::getInstance()->clear();

    EXPECT_EQ(frames->removeUnusedSpriteFrames(), 1u);
    EXPECT_EQ(frames->getSpriteFrameByName("loose.png"), nullptr);
    EXPECT_EQ(frames->getSpriteFrameByName("held.png"), held);

    EXPECT_EQ(textures->removeUnusedTextures(), 1u);
    EXPECT_EQ(textures->getTextureForKey("free"), nullptr);
    for (const char* key : {"under-frame", "under-sprite", "retained"}) {
        SCOPED_TRACE(key);
        EXPECT_NE(textures->getTextureForKey(key), nullptr);
    }

    // Once the holders let go, the next purges take the rest, frames first.
    held->release();
    sprite->release();
    retained->release();
    EXPECT_EQ(textures->removeUnusedTextures(), 2u);   // the frame still holds its texture
    EXPECT_EQ(frames->removeUnusedSpriteFrames(), 1u);
    EXPECT_EQ(textures->removeUnusedTextures(), 1u);
    EXPECT_EQ(frames->size(), 0u);
}

// An unbound load still brings its texture to the cache; only its callback
// (and that of no other file) is dropped uncalled.
TEST_F(CachePurgeTest, UnboundLoadsCacheTheirTextureAndCallNothing) {
    testsupport::TempDir dir;
    const std::vector<unsigned char> png = testsupport::encodeBlankPng(4, 2);
    const std::string a = dir.write("a.png", std::string(png.begin(), png.end()));
    const std::string b = dir.write("b.png", std::string(png.begin(), png.end()));
    std::vector<std::string> calls;
    textures->addImageAsync(a, [&](Texture2D*) { calls.push_back("a"); });
    textures->addImageAsync(a, [&](Texture2D*) { calls.push_back("a again"); });
    textures->addImageAsync(b, [&](Texture2D*) { calls.push_back("b"); });
    textures->unbindImageAsync(a);
    ASSERT_TRUE(testsupport::pumpMainThreadUntil([&] { return !calls.empty(); }, std::chrono::seconds(10)));
    ASSERT_TRUE(testsupport::pumpMainThreadUntil([&] { return textures->getTextureForKey(a) != nullptr; },
                                                 std::chrono::seconds(10)));
    EXPECT_EQ(calls, std::vector<std::string>{"b"});
    EXPECT_EQ(textures->getDescription(), "<TextureCache | Number of textures = 2>");
    EXPECT_NE(textures->getCachedTextureInfo().find("4 x 2"), std::string::npos);

    textures->removeAllTextures();
    textures->addImageAsync(a, [&](Texture2D*) { calls.push_back("late"); });
    textures->unbindAllImageAsync();
    ASSERT_TRUE(testsupport::pumpMainThreadUntil([&] { return textures->getTextureForKey(a) != nullptr; },
                                                 std::chrono::seconds(10)));
    EXPECT_EQ(calls, std::vector<std::string>{"b"});
}

// A batch node holds the texture its sprites share; a menu image item takes
// each of its images from a frame.
TEST_F(CachePurgeTest, BatchNodeTextureAndMenuImagesFromFrames) {
    Texture2D* shared = texture("shared.png");
    auto* batch = engine::SpriteBatchNode::createWithTexture(shared);
    EXPECT_EQ(batch->getTexture(), shared);
    EXPECT_EQ(shared->getReferenceCount(), 2u);
    batch->addChild(engine::Node::create());
    engine::Node* second = engine::Node::create();
    batch->addChild(second);
    batch->removeChildAtIndex(5, true);   // out of range: nothing
    batch->removeChildAtIndex(0, true);
    ASSERT_EQ(batch->getChildrenCount(), 1u);
    EXPECT_EQ(batch->getChildren()[0], second);
    batch->setTexture(nullptr);
    EXPECT_EQ(shared->getReferenceCount(), 1u);

    auto* item = engine::MenuItemImage::create();
    SpriteFrame* frame = SpriteFrame::createWithTexture(shared, engine::Rect(0, 0, 2, 2));
    item->setSelectedSpriteFrame(frame);
    item->setDisabledSpriteFrame(frame);
    ASSERT_NE(item->getSelectedImage(), nullptr);
    EXPECT_EQ(item->getSelectedImage()->getContentSize(), engine::Size(2, 2));
    item->setDisabledSpriteFrame(nullptr);
    EXPECT_EQ(item->getDisabledImage(), nullptr);
}

TEST_F(CachePurgeTest, ReplacingAFrameReleasesTheOldOne) {
    Texture2D* t = texture("t");
    SpriteFrame* first = SpriteFrame::createWithTexture(t, {0, 0, 1, 1});
    first->retain();
    frames->addSpriteFrame(first, "f.png");
    frames->addSpriteFrame(SpriteFrame::createWithTexture(t, {1, 0, 1, 1}), "f.png");
    engine::AutoreleasePool::getInstance()->clear();
    EXPECT_EQ(first->getReferenceCount(), 1u);
    EXPECT_EQ(frames->getSpriteFrameByName("f.png")->getRect().origin.x, 1.f);
    first->release();
}

}  // namespace
