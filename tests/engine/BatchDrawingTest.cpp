// What particle systems, batch nodes and motion streaks send to GL (through the
// recorder): particles' turned and coloured quads and where their position type
// keeps them, batch nodes drawing their children in one call as those would
// draw alone, and the streak's fading ribbon.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Director.h"
#include "engine/renderer/GLRecorder.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureAtlas.h"
#include "engine/scene/BlendNodes.h"
#include "engine/scene/Layer.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "support/DrawingFixture.h"

using namespace engine;

namespace {

using testsupport::Vertex;
using testsupport::vertexOf;

// A 4 x 2 opaque white texture, autoreleased.
Texture2D* texture() { return testsupport::whiteTexture(4, 2, false); }

void expectVertex(const Vertex& got, const Vertex& want, const char* which) {
    SCOPED_TRACE(which);
    EXPECT_NEAR(got.x, want.x, 1e-3);
    EXPECT_NEAR(got.y, want.y, 1e-3);
    EXPECT_FLOAT_EQ(got.u, want.u);
    EXPECT_FLOAT_EQ(got.v, want.v);
    EXPECT_EQ(got.r, want.r);
    EXPECT_EQ(got.g, want.g);
    EXPECT_EQ(got.b, want.b);
    EXPECT_EQ(got.a, want.a);
}

struct BatchDrawingTest : testsupport::DrawingFixture {
    BatchDrawingTest() : DrawingFixture(200, 100) {}
    // Draws the running scene again.
    void redraw() {
        gl.clear();
        Director::getInstance()->mainLoop(0);
    }
    // Vertices per draw call.
    std::vector<size_t> drawSizes() const {
        std::vector<size_t> sizes;
        for (const auto* draw : gl.draws()) sizes.push_back(draw->array(0)->vertexCount());
        return sizes;
    }
};

// One particle of size 4 at (20, 30), not moving, spinning `spin` degrees.
ParticleSystem* oneParticle(float spin, const Color4F& color) {
    ParticleSystem* system = ParticleSystem::createWithTotalParticles(1);
    system->setEmissionRate(1000.f);
    system->setLife(10.f);
    system->setStartSize(4.f);
    system->setEndSize(ParticleSystem::kStartSizeEqualToEndSize);
    system->setStartSpin(spin);
    system->setEndSpin(spin);
    system->setStartColor(color);
    system->setEndColor(color);
    system->setPosition(Vec2(20, 30));
    system->update(0.01f);
    return system;
}

// Corners in order bottom-left, bottom-right, top-left, top-right of the image,
// its bottom-left at texture v 1: spin turns them clockwise about the centre.
TEST_F(BatchDrawingTest, ParticleQuadsAreTurnedAndColoured) {
    const float d = 2.f * std::sqrt(2.f);
    struct Case {
        const char* what;
        float spin;
        Color4F color;
        BlendFunc blend;
        Vertex corner[4];
    };
    const Case cases[] = {
        {"upright, half-transparent red, premultiplied",
         0.f, {1.f, 0.f, 0.f, 0.5f}, BlendFunc::ALPHA_PREMULTIPLIED,
         {{18, 28, 0, 1, 128, 0, 0, 128}, {22, 28, 1, 1, 128, 0, 0, 128}, {18, 32, 0, 0, 128, 0, 0, 128},
          {22, 32, 1, 0, 128, 0, 0, 128}}},
        {"a quarter clockwise: the image's bottom-left at the top-left",
         90.f, {0.f, 1.f, 0.f, 1.f}, BlendFunc::ALPHA_PREMULTIPLIED,
         {{18, 32, 0, 1, 0, 255, 0, 255}, {18, 28, 1, 1, 0, 255, 0, 255}, {22, 32, 0, 0, 0, 255, 0, 255},
          {22, 28, 1, 0, 0, 255, 0, 255}}},
        {"an eighth: corners on the axes", 45.f, {0.f, 0.f, 1.f, 1.f}, BlendFunc::ALPHA_PREMULTIPLIED,
         {{20 - d, 30, 0, 1, 0, 0, 255, 255}, {20, 30 - d, 1, 1, 0, 0, 255, 255}, {20, 30 + d, 0, 0, 0, 0, 255, 255},
          {20 + d, 30, 1, 0, 0, 0, 255, 255}}},
        {"additive: the colour is not premultiplied", -90.f, {1.f, 1.f, 0.f, 0.25f}, BlendFunc::ADDITIVE,
         {{22, 28, 0, 1, 255, 255, 0, 64}, {22, 32, 1, 1, 255, 255, 0, 64}, {18, 28, 0, 0, 255, 255, 0, 64},
          {18, 32, 1, 0, 255, 255, 0, 64}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gl.clear();
        ParticleSystem* system = oneParticle(c.spin, c.color);
        system->setBlendFunc(c.blend);
        drawFrame({system});
        const auto draws = gl.draws();
        ASSERT_EQ(draws.size(), 1u);
        ASSERT_EQ(draws[0]->array(0)->vertexCount(), 4u);
        const char* names[4] = {"bottom-left", "bottom-right", "top-left", "top-right"};
        for (int i = 0; i < 4; ++i) expectVertex(vertexOf(*draws[0], i), c.corner[i], names[i]);
    }
}

// A particle emitted at (20, 30) by a system in a holder; then the system moves
// 40 right and the holder 100 up.
TEST_F(BatchDrawingTest, PositionTypeSaysWhatAParticleFollows) {
    struct Case {
        const char* what;
        ParticleSystem::PositionType type;
        Vec2 centre;
    };
    const Case cases[] = {
        {"free: where it was emitted in the world", ParticleSystem::PositionType::FREE, {20, 30}},
        {"relative: where it was emitted in the holder", ParticleSystem::PositionType::RELATIVE, {20, 130}},
        {"grouped: with the system", ParticleSystem::PositionType::GROUPED, {60, 130}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gl.clear();
        Node* holder = Node::create();
        ParticleSystem* system = ParticleSystem::createWithTotalParticles(1);
        system->setPositionType(c.type);
        system->setEmissionRate(1000.f);
        system->setLife(10.f);
        system->setStartSize(2.f);
        system->setEndSize(ParticleSystem::kStartSizeEqualToEndSize);
        system->setPosition(Vec2(20, 30));
        holder->addChild(system);
        drawFrame({holder});
        system->update(0.01f);
        system->setPosition(Vec2(60, 30));
        holder->setPosition(Vec2(0, 100));
        redraw();
        const auto draws = gl.draws();
        ASSERT_EQ(draws.size(), 1u);
        const Vertex bottomLeft = vertexOf(*draws[0], 0);
        EXPECT_NEAR(bottomLeft.x, c.centre.x - 1, 1e-3);
        EXPECT_NEAR(bottomLeft.y, c.centre.y - 1, 1e-3);
    }
}

// A thousand sprites of the batch node's texture draw in one call; what breaks a
// run splits it, in drawing order.
TEST_F(BatchDrawingTest, SpriteBatchNodeDrawsItsChildrenInOneCall) {
    Texture2D* own = texture();
    Texture2D* other = texture();
    own->retain();
    other->retain();
    struct Case {
        const char* what;
        std::function<void(SpriteBatchNode*)> extra;
        std::vector<size_t> vertices;
    };
    const Case cases[] = {
        {"a thousand sprites", [](SpriteBatchNode*) {}, {4000}},
        {"one hidden", [](SpriteBatchNode* b) { b->getChildren()[10]->setVisible(false); }, {3996}},
        {"one of another texture in the middle: its own run",
         [&](SpriteBatchNode* b) { b->getChildren()[500]->addChild(Sprite::createWithTexture(other)); },
         {2004, 4, 1996}},
        {"a layer among them, visited in its place",
         [&](SpriteBatchNode* b) { b->getChildren()[999]->addChild(LayerColor::create(Color4B{1, 2, 3, 255}, 5, 5)); },
         {4000, 4}},
        {"a sprite's child sprite joins the run", [&](SpriteBatchNode* b) {
             b->getChildren()[0]->addChild(Sprite::createWithTexture(own));
         }, {4004}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gl.clear();
        SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(own, 10);
        for (int i = 0; i < 1000; ++i) {
            Sprite* sprite = Sprite::createWithTexture(own);
            sprite->setPosition(Vec2(static_cast<float>(i % 50) * 4, static_cast<float>(i / 50) * 5));
            batch->addChild(sprite);
        }
        c.extra(batch);
        drawFrame({batch});
        EXPECT_EQ(drawSizes(), c.vertices);
        EXPECT_GE(batch->getTextureAtlas()->getCapacity(), 999) << "grown from 10 to the sprites drawn";
    }
    own->release();
    other->release();
}

// In a batch node a sprite's quad is the one it draws alone: place, turn, flips,
// texture rectangle and colour; children of negative z come before their parent.
TEST_F(BatchDrawingTest, BatchedSpritesDrawAsTheyWouldAlone) {
    Texture2D* own = texture();
    own->retain();
    auto build = [&](Node* holder) {
        Sprite* a = Sprite::createWithTexture(own, Rect(1, 0, 2, 2));
        a->setPosition(Vec2(30, 40));
        a->setRotation(30.f);
        a->setScale(2.f);
        a->setFlippedX(true);
        a->setColor(Color3B{255, 0, 0});
        a->setOpacity(128);
        Sprite* under = Sprite::createWithTexture(own);
        under->setPosition(Vec2(3, 3));
        a->addChild(under, -1);
        Sprite* over = Sprite::createWithTexture(own);
        over->setFlippedY(true);
        a->addChild(over, 1);
        holder->addChild(a);
    };
    Node* plain = Node::create();
    build(plain);
    drawFrame({plain});
    std::vector<Vertex> alone;
    for (const auto* draw : gl.draws()) {
        for (size_t i = 0; i < draw->array(0)->vertexCount(); ++i) alone.push_back(vertexOf(*draw, i));
    }
    ASSERT_EQ(alone.size(), 12u);

    gl.clear();
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(own);
    build(batch);
    drawFrame({batch});
    const auto draws = gl.draws();
    ASSERT_EQ(draws.size(), 1u);
    ASSERT_EQ(draws[0]->array(0)->vertexCount(), 12u);
    for (size_t i = 0; i < 12; ++i) {
        SCOPED_TRACE("vertex " + std::to_string(i));
        expectVertex(vertexOf(*draws[0], i), alone[i], "batched");
    }
    // Blended as its sprites are, for the texture's colours are not premultiplied,
    // until a blend function is set.
    EXPECT_EQ(batch->getBlendFunc(), BlendFunc::ALPHA_NON_PREMULTIPLIED);
    batch->setBlendFunc(BlendFunc::ADDITIVE);
    EXPECT_EQ(batch->getBlendFunc(), BlendFunc::ADDITIVE);
    EXPECT_EQ(SpriteBatchNode::create()->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);
    own->release();
}

// Systems of their own textures and blend functions draw in one call in a
// particle batch node, with its texture and blend function.
TEST_F(BatchDrawingTest, ParticleBatchNodeDrawsItsSystemsInOneCall) {
    auto systems = [] {
        std::vector<Node*> nodes;
        for (int i = 0; i < 3; ++i) {
            ParticleSystem* system = oneParticle(0.f, Color4F{1.f, 1.f, 1.f, 1.f});
            system->setTexture(texture());
            system->setBlendFunc(i == 1 ? BlendFunc::ADDITIVE : BlendFunc::ALPHA_PREMULTIPLIED);
            nodes.push_back(system);
        }
        return nodes;
    };
    struct Case {
        const char* what;
        bool batched;
        bool layerBetween;
        std::vector<size_t> vertices;
    };
    const Case cases[] = {
        {"alone: a call per texture", false, false, {4, 4, 4}},
        {"batched: one call", true, false, {12}},
        {"batched, a layer between: visited in its place", true, true, {4, 4, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gl.clear();
        std::vector<Node*> nodes = systems();
        if (c.layerBetween) nodes.insert(nodes.begin() + 1, LayerColor::create(Color4B{9, 9, 9, 255}, 4, 4));
        if (!c.batched) {
            drawFrame(nodes);
        } else {
            ParticleBatchNode* batch = ParticleBatchNode::createWithTexture(texture());
            for (Node* node : nodes) batch->addChild(node);
            drawFrame({batch});
        }
        EXPECT_EQ(drawSizes(), c.vertices);
    }
}

// A streak of fade 10 s, min segment 1, stroke 4, red; the ribbon's quads run
// from the oldest point to the current place, right side first (v 1).
TEST_F(BatchDrawingTest, MotionStreakDrawsItsFadingRibbon) {
    struct Case {
        const char* what;
        std::function<void(MotionStreak*)> move;   // after it is placed at (10, 10)
        std::vector<Vertex> firstQuad;             // empty: nothing drawn
        size_t quads;
    };
    auto step = [](MotionStreak* s, float x, float y, float delta) {
        s->setPosition(Vec2(x, y));
        s->update(delta);
    };
    const Case cases[] = {
        {"one stretch east, the older end half a second into its fade",
         [&](MotionStreak* s) { step(s, 10, 10, 0.1f); step(s, 30, 10, 0.5f); },
         {{10, 8, 0, 1, 242, 0, 0, 242}, {30, 8, 1, 1, 255, 0, 0, 255}, {10, 12, 0, 0, 242, 0, 0, 242},
          {30, 12, 1, 0, 255, 0, 0, 255}},
         1},
        {"north, then a move shorter than the segment: the ribbon still reaches it",
         [&](MotionStreak* s) { step(s, 10, 10, 0.f); step(s, 10, 20, 0.f); s->setPosition(Vec2(10, 20.5f)); },
         {{12, 10, 0, 1, 255, 0, 0, 255}, {12, 20, 0.5f, 1, 255, 0, 0, 255}, {8, 10, 0, 0, 255, 0, 0, 255},
          {8, 20, 0.5f, 0, 255, 0, 0, 255}},
         2},
        {"tinted blue", [&](MotionStreak* s) { step(s, 10, 10, 0.f); step(s, 30, 10, 0.f); s->tintWithColor(Color3B{0, 0, 255}); },
         {{10, 8, 0, 1, 0, 0, 255, 255}, {30, 8, 1, 1, 0, 0, 255, 255}, {10, 12, 0, 0, 0, 0, 255, 255},
          {30, 12, 1, 0, 0, 0, 255, 255}},
         1},
        // A bend at (30, 10): edges across the mean of both stretches, or in fast
        // mode across the one arriving.
        {"a bend", [&](MotionStreak* s) { step(s, 10, 10, 0.f); step(s, 30, 10, 0.f); step(s, 30, 30, 0.f); },
         {{10, 8, 0, 1, 255, 0, 0, 255}, {30 + std::sqrt(2.f), 10 - std::sqrt(2.f), 0.5f, 1, 255, 0, 0, 255},
          {10, 12, 0, 0, 255, 0, 0, 255}, {30 - std::sqrt(2.f), 10 + std::sqrt(2.f), 0.5f, 0, 255, 0, 0, 255}},
         2},
        {"a bend in fast mode", [&](MotionStreak* s) {
             s->setFastMode(true);
             step(s, 10, 10, 0.f); step(s, 30, 10, 0.f); step(s, 30, 30, 0.f);
         },
         {{10, 8, 0, 1, 255, 0, 0, 255}, {30, 8, 0.5f, 1, 255, 0, 0, 255}, {10, 12, 0, 0, 255, 0, 0, 255},
          {30, 12, 0.5f, 0, 255, 0, 0, 255}},
         2},
        // Nothing to draw.
        {"faded out", [&](MotionStreak* s) { step(s, 10, 10, 0.f); step(s, 30, 10, 0.f); s->update(10.f); }, {}, 0},
        {"reset", [&](MotionStreak* s) { step(s, 10, 10, 0.f); step(s, 30, 10, 0.f); s->reset(); }, {}, 0},
        {"never moved from where it was made", [&](MotionStreak* s) { s->setPosition(Vec2()); s->update(1.f); }, {}, 0},
        // Bounded.
        {"a long run keeps at most its last points", [&](MotionStreak* s) {
             for (int i = 0; i < 3 * MotionStreak::kMaxPoints; ++i) step(s, static_cast<float>(i), 0.f, 0.f);
         }, {}, MotionStreak::kMaxPoints - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gl.clear();
        MotionStreak* streak = MotionStreak::create(10.f, 1.f, 4.f, Color3B{255, 0, 0}, static_cast<Texture2D*>(nullptr));
        ASSERT_NE(streak, nullptr);
        c.move(streak);
        streak->setRotation(45.f);   // does not turn the ribbon
        drawFrame({streak});
        const auto draws = gl.draws();
        if (c.quads == 0) {
            EXPECT_TRUE(draws.empty());
            continue;
        }
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0]->array(0)->vertexCount(), 4 * c.quads);
        const char* names[4] = {"bottom-left", "bottom-right", "top-left", "top-right"};
        for (size_t i = 0; i < c.firstQuad.size(); ++i) expectVertex(vertexOf(*draws[0], i), c.firstQuad[i], names[i]);
    }
    EXPECT_EQ(MotionStreak::create(1.f, 1.f, 1.f, Color3B{}, "missing.png"), nullptr);
}

}  // namespace
