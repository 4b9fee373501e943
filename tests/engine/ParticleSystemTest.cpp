// The 2D particle system: emission up to its capacity, particles moving and
// dying, the end of a timed emission, and the preset systems' settings.
#include <gtest/gtest.h>

#include <functional>

#include "engine/base/AutoreleasePool.h"
#include "engine/renderer/QuadCommand.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/SpriteFrame.h"

using engine::ParticleSystem;
using engine::ParticleSystemQuad;
using engine::Vec2;

namespace {

struct ParticleSystemTest : ::testing::Test {
    ~ParticleSystemTest() override { engine::AutoreleasePool::getInstance()->clear(); }
};

TEST_F(ParticleSystemTest, EmitsUpToItsCapacityMovesAndRetiresParticles) {
    ParticleSystem* system = ParticleSystem::createWithTotalParticles(5);
    system->setEmissionRate(10.f);
    system->setLife(1.f);
    struct Step {
        float delta;
        int count;
    };
    // 10 a second: 3 after 0.35 s, held at 5, then the first three die after 1 s
    // (a full system emits nothing in that frame, and catches up in the next).
    const Step steps[] = {{0.35f, 3}, {0.3f, 5}, {0.3f, 5}, {0.2f, 2}, {0.15f, 5}};
    for (const Step& s : steps) {
        system->update(s.delta);
        EXPECT_EQ(system->getParticleCount(), s.count) << "after " << s.delta;
    }
    system->setTotalParticles(2);
    EXPECT_EQ(system->getParticleCount(), 2) << "a smaller capacity drops particles";

    // One particle thrown along +x under gravity: velocity and place per half second.
    ParticleSystem* thrown = ParticleSystem::createWithTotalParticles(1);
    thrown->setEmissionRate(1000.f);
    thrown->setLife(10.f);
    thrown->setSpeed(10.f);
    thrown->setGravity(Vec2(0.f, -10.f));
    thrown->update(0.5f);
    ASSERT_EQ(thrown->getParticleCount(), 1);
    EXPECT_FLOAT_EQ(thrown->getParticles()[0].position.x, 5.f);
    EXPECT_FLOAT_EQ(thrown->getParticles()[0].position.y, -2.5f);
    thrown->update(0.5f);
    EXPECT_FLOAT_EQ(thrown->getParticles()[0].position.y, -7.5f);
}

// A particle's start rotation: its start spin, or with rotationIsDir in gravity
// mode its direction of travel (spin turns clockwise, angles anticlockwise).
TEST_F(ParticleSystemTest, RotationIsDirTurnsParticlesToTheirDirection) {
    struct Case {
        const char* what;
        ParticleSystem::Mode mode;
        float angle;
        bool rotationIsDir;
        float rotation;
    };
    const Case cases[] = {
        {"off: the start spin", ParticleSystem::Mode::GRAVITY, 90, false, 30},
        {"up: a quarter anticlockwise", ParticleSystem::Mode::GRAVITY, 90, true, -90},
        {"down and left", ParticleSystem::Mode::GRAVITY, 225, true, 135},
        {"along +x", ParticleSystem::Mode::GRAVITY, 0, true, 0},
        {"radius mode keeps the spin", ParticleSystem::Mode::RADIUS, 90, true, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ParticleSystem* system = ParticleSystem::createWithTotalParticles(1);
        system->setEmitterMode(c.mode);
        system->setEmissionRate(1000.f);
        system->setLife(10.f);
        system->setSpeed(10.f);
        system->setStartSpin(30.f);
        system->setEndSpin(30.f);
        system->setAngle(c.angle);
        system->setRotationIsDir(c.rotationIsDir);
        EXPECT_EQ(system->getRotationIsDir(), c.rotationIsDir);
        system->update(0.01f);
        ASSERT_EQ(system->getParticleCount(), 1);
        EXPECT_NEAR(system->getParticles()[0].rotation, c.rotation, 1e-3);
    }
}

// The texture coordinates of a particle's lower-left and upper-right corners
// for the part of a 64 x 32 texture a quad system draws.
TEST_F(ParticleSystemTest, QuadSystemsDrawTheirTextureRect) {
    engine::Texture2D* texture = engine::Texture2D::create(64, 32, engine::Texture2D::PixelFormat::RGBA8888);
    ASSERT_NE(texture, nullptr);
    engine::SpriteFrame* frame = engine::SpriteFrame::createWithTexture(texture, engine::Rect(0, 0, 32, 32));
    ParticleSystemQuad* system = ParticleSystemQuad::createWithTotalParticles(1);
    system->setEmissionRate(1000.f);
    system->setLife(10.f);
    system->setStartSize(4.f);
    system->setEndSize(4.f);
    system->update(0.01f);
    struct Step {
        const char* what;
        std::function<void()> change;
        Vec2 lowerLeft, upperRight;
    };
    const Step steps[] = {
        {"no texture rect: the whole", [&] { system->setTexture(texture); }, {0, 1}, {1, 0}},
        {"a rect, y down from the top", [&] { system->setTextureWithRect(texture, engine::Rect(16, 8, 32, 16)); },
         {0.25f, 0.75f}, {0.75f, 0.25f}},
        {"setTexture draws the whole again", [&] { system->setTexture(texture); }, {0, 1}, {1, 0}},
        {"a sprite frame's rect", [&] { system->setDisplayFrame(frame); }, {0, 1}, {0.5f, 0}},
        {"a null frame changes nothing", [&] { system->setDisplayFrame(nullptr); }, {0, 1}, {0.5f, 0}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        EXPECT_EQ(system->getTexture(), texture);
        engine::QuadCommand quads;
        system->appendQuads(quads, engine::Mat4::IDENTITY, engine::BlendFunc::ALPHA_PREMULTIPLIED);
        ASSERT_EQ(quads.getQuadCount(), 1u);
        const auto& v = quads.getVertices();
        EXPECT_FLOAT_EQ(v[0].u, step.lowerLeft.x);
        EXPECT_FLOAT_EQ(v[0].v, step.lowerLeft.y);
        EXPECT_FLOAT_EQ(v[3].u, step.upperRight.x);
        EXPECT_FLOAT_EQ(v[3].v, step.upperRight.y);
    }
    system->setTextureWithRect(nullptr, engine::Rect(0, 0, 8, 8));
    EXPECT_EQ(system->getTexture(), nullptr);
    texture->release();
}

TEST_F(ParticleSystemTest, ATimedEmissionStopsAndCanLeaveItsParent) {
    engine::Node* parent = engine::Node::create();
    ParticleSystem* system = ParticleSystem::createWithTotalParticles(100);
    parent->addChild(system);
    system->retain();
    system->setEmissionRate(10.f);
    system->setLife(0.5f);
    system->setDuration(0.25f);
    system->setAutoRemoveOnFinish(true);
    system->update(0.27f);
    EXPECT_FALSE(system->isActive());
    EXPECT_EQ(system->getParticleCount(), 2);
    system->update(0.3f);
    EXPECT_EQ(system->getParticleCount(), 0);
    EXPECT_EQ(system->getParent(), nullptr) << "done: it leaves";
    system->resetSystem();
    EXPECT_TRUE(system->isActive());
    system->release();
}

TEST_F(ParticleSystemTest, PresetsCarryTheirLook) {
    struct Case {
        const char* name;
        std::function<ParticleSystem*()> make;
        int total;
        float duration;
        bool additive;
        Vec2 gravity;
        float angle;
    };
    const Case cases[] = {
        {"fire", [] { return engine::ParticleFire::create(); }, 250, -1.f, true, Vec2(), 90.f},
        {"fireworks", [] { return engine::ParticleFireworks::create(); }, 1500, -1.f, false, Vec2(0.f, -90.f), 90.f},
        {"explosion", [] { return engine::ParticleExplosion::create(); }, 700, 0.1f, false, Vec2(), 90.f},
        {"meteor", [] { return engine::ParticleMeteor::create(); }, 150, -1.f, true, Vec2(-200.f, 200.f), 90.f},
        {"snow falls", [] { return engine::ParticleSnow::create(); }, 700, -1.f, false, Vec2(0.f, -1.f), -90.f},
        {"rain, fewer drops", [] { return engine::ParticleRain::createWithTotalParticles(30); }, 30, -1.f, false,
         Vec2(10.f, -10.f), -90.f},
    };
    for (const Case& c : cases) {
        ParticleSystem* system = c.make();
        EXPECT_EQ(system->getTotalParticles(), c.total) << c.name;
        EXPECT_FLOAT_EQ(system->getDuration(), c.duration) << c.name;
        EXPECT_EQ(system->isBlendAdditive(), c.additive) << c.name;
        EXPECT_EQ(system->getGravity(), c.gravity) << c.name;
        EXPECT_FLOAT_EQ(system->getAngle(), c.angle) << c.name;
        EXPECT_GT(system->getEmissionRate(), 0.f) << c.name;
        system->update(1.f);
        EXPECT_GT(system->getParticleCount(), 0) << c.name << " emits";
    }
    ParticleSystem* explosion = engine::ParticleExplosion::create();
    explosion->update(0.2f);
    EXPECT_EQ(explosion->getParticleCount(), 700) << "the whole burst at once";
    EXPECT_FALSE(explosion->isActive());
}

}  // namespace
