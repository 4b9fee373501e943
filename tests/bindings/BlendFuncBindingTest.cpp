// setBlendFunc of the eight node classes that draw with their own blend
// function: two numbers or one table, and what each refuses.
#include <gtest/gtest.h>

#include <string>

#include "BindingTestSupport.h"
#include "support/ImageEncoder.h"
#include "support/TestSupport.h"

namespace bindingtest {
namespace {

class BlendFuncBindingTest : public BindingStackTest {};

TEST_F(BlendFuncBindingTest, NumbersAndTableFormsOnEveryClass) {
    const char* classes[] = {"AtlasNode", "DrawNode",   "LayerColor",      "MotionStreak",
                             "ParticleBatchNode", "ParticleSystem", "Sprite", "SpriteBatchNode"};
    for (const char* name : classes) {
        SCOPED_TRACE(name);
        const std::string cls = std::string("cc.") + name;
        ASSERT_EQ(run("n = " + cls + ":create() function bf() local b = n:getBlendFunc() return b.src .. ',' .. b.dst end"), "");
        struct Case {
            const char* call;
            const char* result;   // the blend function after it, or the error
        } cases[] = {
            {"n:setBlendFunc(770, 771)", "770,771"},
            {"n:setBlendFunc({src = 1, dst = 771})", "1,771"},
            {"n:setBlendFunc('x', 1)", "1,771"},   // not a number: unchanged, no error
            {"n:setBlendFunc(2, {})", "1,771"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.call);
            EXPECT_EQ(run(c.call), "");
            EXPECT_EQ(eval("bf()"), c.result);
        }
        EXPECT_EQ(eval("n:setBlendFunc()"),
                  "error: " + cls + ":setBlendFunc has wrong number of arguments: 0, was expecting 1 \n");
        EXPECT_EQ(eval("n:setBlendFunc(1, 2, 3)"),
                  "error: " + cls + ":setBlendFunc has wrong number of arguments: 3, was expecting 1 \n");
        EXPECT_EQ(eval("n:setBlendFunc(5)"),
                  std::string("error: invalid arguments in function 'lua_engine_") + name + "_setBlendFunc'");
        EXPECT_EQ(eval(cls + ".setBlendFunc(cc.Node:create(), 1, 2)"),
                  "error: invalid 'self' in function '" + cls + ":setBlendFunc'");
    }
}

TEST_F(BlendFuncBindingTest, BatchNodeDescendantsAreItsSprites) {
    ASSERT_EQ(run(R"(
        b = cc.SpriteBatchNode:create() s1 = cc.Sprite:create() s2 = cc.Sprite:create() holder = cc.Node:create()
        b:addChild(s1) b:addChild(holder) holder:addChild(s2)
        list = b:getDescendants()
    )"), "");
    EXPECT_EQ(eval("#list .. tostring(list[1] == s1) .. tostring(list[2] == s2)"), "2truetrue");
    EXPECT_EQ(eval("b:getDescendants(1)"),
              "error: cc.SpriteBatchNode:getDescendants has wrong number of arguments: 1, was expecting 0 \n");
}

// The batch nodes and the streak made bare, from an image file (nil when it does
// not read) or from a texture; and the particle system's position type.
TEST_F(BlendFuncBindingTest, BatchNodesAndStreaksFromTextures) {
    testsupport::TempDir dir;
    const auto png = testsupport::encodeBlankPng(8, 4);
    dir.write("dot.png", std::string(png.begin(), png.end()));
    lua_pushstring(L, (dir.path() + "/").c_str());
    lua_setglobal(L, "dir");
    ASSERT_EQ(run("t = cc.Director:getInstance():getTextureCache():addImage(dir .. 'dot.png')"), "");
    runCases({
        // Sprite batch nodes: capacity 29 unless given.
        {"sprite batch from a file", "b = cc.SpriteBatchNode:create(dir .. 'dot.png')",
         "b:getTexture():getPixelsWide() .. ' ' .. b:getTextureAtlas():getCapacity()", "8 29"},
        {"sprite batch with a capacity", "b = cc.SpriteBatchNode:create(dir .. 'dot.png', 100)",
         "b:getTextureAtlas():getCapacity()", "100"},
        {"sprite batch from a texture", "b = cc.SpriteBatchNode:createWithTexture(t, 5)",
         "tostring(b:getTexture() == t) .. ' ' .. b:getTextureAtlas():getCapacity()", "true 5"},
        {"sprite batch, bare", "b = cc.SpriteBatchNode:create()", "tostring(b:getTexture())", "nil"},
        {"sprite batch, missing file", "", "cc.SpriteBatchNode:create(dir .. 'none.png')", "nil"},
        // Particle batch nodes: capacity 500 unless given.
        {"particle batch from a file", "b = cc.ParticleBatchNode:create(dir .. 'dot.png')",
         "tolua.type(b) .. ' ' .. b:getTextureAtlas():getCapacity()", "cc.ParticleBatchNode 500"},
        {"particle batch from a texture", "b = cc.ParticleBatchNode:createWithTexture(t, 7)",
         "tostring(b:getTexture() == t) .. ' ' .. b:getTextureAtlas():getCapacity()", "true 7"},
        {"particle batch, missing file", "", "cc.ParticleBatchNode:create(dir .. 'none.png')", "nil"},
        // Streaks: fade, minimum segment, stroke, colour, then a texture or an image file.
        {"streak from a file", "m = cc.MotionStreak:create(2, 3, 16, {r = 255, g = 0, b = 0}, dir .. 'dot.png')",
         "m:getTexture():getPixelsWide() .. ' ' .. m:getStroke() .. ' ' .. m:getColor().r", "8 16 255"},
        {"streak from a texture", "m = cc.MotionStreak:create(2, 3, 16, {r = 0, g = 9, b = 0}, t)",
         "tostring(m:getTexture() == t) .. ' ' .. m:getColor().g", "true 9"},
        {"streak, tinted, fast, reset",
         "m:tintWithColor({r = 1, g = 2, b = 3}) m:setFastMode(true) m:setStroke(4) m:reset()",
         "m:getColor().b .. ' ' .. tostring(m:isFastMode()) .. ' ' .. m:getStroke()", "3 true 4"},
        {"streak, missing file", "", "cc.MotionStreak:create(2, 3, 16, {r = 0, g = 0, b = 0}, dir .. 'none.png')", "nil"},
        // Where particles go when their system moves.
        {"position type", "p = cc.ParticleSystemQuad:create() p:setPositionType(2)", "p:getPositionType()", "2"},
        {"free by default", "p = cc.ParticleSystemQuad:create()", "p:getPositionType()", "0"},
    });
}

}  // namespace
}  // namespace bindingtest
