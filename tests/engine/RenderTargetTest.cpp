// Drawing aimed elsewhere than the plain frame, through the recorder: render
// textures' frame buffers, polygon sprites' triangles and the alpha test of a
// clipping node's stencil.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/image/Image.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLRecorder.h"
#include "engine/renderer/PolygonInfo.h"
#include "engine/renderer/RenderTexture.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "support/DrawingFixture.h"
#include "support/TestSupport.h"

using namespace engine;

namespace {

// An opaque white texture of the size.
Texture2D* whiteTexture(int width, int height) { return testsupport::whiteTexture(width, height, true); }

struct RenderTargetTest : testsupport::DrawingFixture {
    RenderTargetTest() : DrawingFixture(200, 100) {}
    // Frame buffer binds (by the names given), viewports, clears and draws in order.
    std::vector<std::string> targetTrace(const std::map<double, std::string>& names) const {
        std::vector<std::string> trace;
        auto ints = [](const GLRecordedCall& call) {
            std::string text;
            for (double a : call.args) text += " " + std::to_string(static_cast<int>(a));
            return text;
        };
        for (const GLRecordedCall& call : gl.calls()) {
            if (call.name == "glBindFramebuffer") {
                auto it = names.find(call.args[1]);
                trace.push_back("bind " + (it == names.end() ? ints(call) : it->second));
            }
            if (call.name == "glViewport") trace.push_back("viewport" + ints(call));
            if (call.name == "glClearColor") trace.push_back("clear colour" + ints(call));
            if (call.name == "glClear") trace.push_back("clear");
            if (call.name == "glDrawElements") trace.push_back("draw");
        }
        return trace;
    }
    // The name of the first frame buffer bound since the last clear.
    double firstBound() const {
        const auto binds = gl.callsNamed("glBindFramebuffer");
        return binds.empty() ? -1 : binds[0]->args[1];
    }
};

// A render texture's drawing goes to its frame buffer (made once, its colour
// texture the one its sprite shows) at its size, and back to what was bound
// before at end; a render texture drawn while another draws goes back to that one.
TEST_F(RenderTargetTest, RenderTextureDrawsIntoItsOwnFrameBuffer) {
    struct Case {
        const char* what;
        bool withClear, nested;
        std::vector<std::string> trace;   // frame buffer names as the recorder gives them
    };
    const Case cases[] = {
        {"begin, visit, end", false, false,
         {"bind outer", "viewport 0 0 4 3", "draw", "bind window", "viewport 0 0 200 100"}},
        {"begin with clear clears first", true, false,
         {"bind outer", "viewport 0 0 4 3", "clear colour 0 0 1 1", "clear", "draw", "bind window",
          "viewport 0 0 200 100"}},
        {"nested: back to the outer one", false, true,
         {"bind outer", "viewport 0 0 4 3", "bind inner", "viewport 0 0 8 8", "draw", "bind outer",
          "viewport 0 0 4 3", "draw", "bind window", "viewport 0 0 200 100"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RenderTexture* outer = RenderTexture::create(4, 3);
        RenderTexture* inner = RenderTexture::create(8, 8);
        // Each frame buffer made (and named) before tracing.
        std::map<double, std::string> names = {{0, "window"}};
        gl.clear();
        outer->begin();
        outer->end();
        names[firstBound()] = "outer";
        gl.clear();
        inner->begin();
        inner->end();
        names[firstBound()] = "inner";
        ASSERT_EQ(names.size(), 3u);
        gl.clear();
        if (c.withClear) outer->beginWithClear(0.f, 0.f, 1.f, 1.f);
        else outer->begin();
        if (c.nested) {
            inner->begin();
            LayerColor::create(Color4B{1, 2, 3, 255}, 2, 2)->visit(Director::getInstance()->getRenderer(), Mat4(), 0);
            inner->end();
        }
        LayerColor::create(Color4B{1, 2, 3, 255}, 2, 2)->visit(Director::getInstance()->getRenderer(), Mat4(), 0);
        outer->end();
        EXPECT_EQ(targetTrace(names), c.trace);
        EXPECT_EQ(gl.count("glGenFramebuffers"), 0u) << "made once";
        EXPECT_FALSE(outer->isDrawing());
        gl.clear();
    }
}

// Auto draw: a visit draws the other children into the picture (cleared first
// when the flags hold the colour bit), then shows the sprite on the frame.
TEST_F(RenderTargetTest, AutoDrawRendersChildrenIntoThePicture) {
    struct Case {
        const char* what;
        bool autoDraw;
        unsigned int clearFlags;
        std::vector<std::string> trace;
    };
    const Case cases[] = {
        {"off: the child drawn on the frame beside the sprite", false, 0x4000, {"draw", "draw"}},
        {"on, no clear", true, 0, {"bind target", "viewport 0 0 4 3", "draw", "bind window", "viewport 0 0 200 100",
                                    "draw"}},
        {"on, colour cleared first", true, 0x4000,
         {"bind target", "viewport 0 0 4 3", "clear colour 1 0 0 1", "clear", "draw", "bind window",
          "viewport 0 0 200 100", "draw"}},
        {"depth bit alone clears nothing", true, 0x0100,
         {"bind target", "viewport 0 0 4 3", "draw", "bind window", "viewport 0 0 200 100", "draw"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RenderTexture* target = RenderTexture::create(4, 3);
        gl.clear();
        target->begin();
        target->end();
        std::map<double, std::string> names = {{0, "window"}, {firstBound(), "target"}};
        target->addChild(LayerColor::create(Color4B{1, 2, 3, 255}, 2, 2));
        target->setClearColor(Color4F{1, 0, 0, 1});
        target->setAutoDraw(c.autoDraw);
        target->setClearFlags(c.clearFlags);
        EXPECT_EQ(target->isAutoDraw(), c.autoDraw);
        EXPECT_EQ(target->getClearFlags(), c.clearFlags);
        gl.clear();
        drawFrame({target});
        std::vector<std::string> trace = targetTrace(names);
        // The frame's own clear, before anything of the node.
        while (!trace.empty() && trace.front().rfind("bind target", 0) != 0 && trace.front() != "draw")
            trace.erase(trace.begin());
        EXPECT_EQ(trace, c.trace);
    }
}

// Another sprite shows the picture: it replaces the old one as the child drawn.
TEST_F(RenderTargetTest, SetSpriteReplacesTheShowingChild) {
    RenderTexture* target = RenderTexture::create(4, 2);
    Sprite* old = target->getSprite();
    Sprite* shown = Sprite::createWithTexture(whiteTexture(2, 2));
    target->setSprite(shown);
    EXPECT_EQ(target->getSprite(), shown);
    EXPECT_EQ(shown->getParent(), target);
    EXPECT_EQ(old->getParent(), nullptr);
    EXPECT_EQ(target->getChildrenCount(), 1u);
    target->setSprite(shown);   // the same again: nothing changes
    EXPECT_EQ(target->getChildrenCount(), 1u);
    target->setSprite(nullptr);
    EXPECT_EQ(target->getChildrenCount(), 0u);
    // Cleared without a sprite: the picture still takes the colour.
    target->clear(0, 1, 0, 1);
    EXPECT_EQ(target->getPixels().size(), 4u * 2u * 4u);
}

// Drawn into, world points are its pixels: the projection maps its size onto
// the whole frame buffer, and the frame's own projection is back afterwards.
TEST_F(RenderTargetTest, RenderTextureProjectsItsSizeOntoItsPixels) {
    Director* director = Director::getInstance();
    Mat4 frame;
    Mat4::createOrthographicOffCenter(0, 200, 0, 100, -1024, 1024, &frame);
    director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, frame);
    RenderTexture* target = RenderTexture::create(4, 2);
    target->begin();
    Sprite* sprite = Sprite::createWithTexture(whiteTexture(2, 2));
    sprite->visit(Director::getInstance()->getRenderer(), Mat4(), 0);
    target->end();
    const auto matrices = gl.callsNamed("glUniformMatrix4fv");
    ASSERT_FALSE(matrices.empty());
    const std::vector<float>& m = matrices.back()->floats;
    ASSERT_EQ(m.size(), 16u);
    EXPECT_FLOAT_EQ(m[0], 2.f / 4.f);
    EXPECT_FLOAT_EQ(m[5], 2.f / 2.f);
    EXPECT_FLOAT_EQ(m[12], -1.f);
    EXPECT_FLOAT_EQ(m[13], -1.f);
    const Mat4& now = director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(now.m[i], frame.m[i]) << i;
}

// Its sprite shows the frame buffer's colour texture upright: GL's bottom row
// (texture row 0) at the sprite's bottom.
TEST_F(RenderTargetTest, RenderTextureSpriteShowsTheFrameBufferUpright) {
    RenderTexture* target = RenderTexture::create(4, 2);
    target->setPosition(Vec2(50, 50));
    target->begin();
    target->end();
    const auto attached = gl.callsNamed("glFramebufferTexture2D");
    ASSERT_EQ(attached.size(), 1u);
    EXPECT_EQ(target->getSprite()->getTexture()->getName(), static_cast<unsigned>(attached[0]->args[3]));
    gl.clear();
    drawFrame({target});
    const auto draws = gl.draws();
    ASSERT_EQ(draws.size(), 1u);
    const GLRecordedArray* position = draws[0]->array(0);
    const GLRecordedArray* uv = draws[0]->array(2);
    // Bottom-left corner, then top-left.
    EXPECT_FLOAT_EQ(position->floatAt(0, 1), 49.f);
    EXPECT_FLOAT_EQ(uv->floatAt(0, 1), 0.f);
    EXPECT_FLOAT_EQ(position->floatAt(2, 1), 51.f);
    EXPECT_FLOAT_EQ(uv->floatAt(2, 1), 1.f);
}

// Reading the picture reads the frame buffer back (bottom row first) and hands
// it out top row first; files and images carry it the same way up.
TEST_F(RenderTargetTest, RenderTexturePictureIsReadBackTopRowFirst) {
    testsupport::TempDir dir;
    FileUtils::getInstance()->setWritablePath(dir.path() + "/");
    RenderTexture* target = RenderTexture::create(1, 2);
    const std::vector<unsigned char> bottom = {10, 20, 30, 255}, top = {200, 100, 50, 255};
    gl.readBack = bottom;
    gl.readBack.insert(gl.readBack.end(), top.begin(), top.end());
    std::vector<unsigned char> expected = top;
    expected.insert(expected.end(), bottom.begin(), bottom.end());

    EXPECT_EQ(target->getPixels(), expected);
    const auto reads = gl.callsNamed("glReadPixels");
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0]->args, (std::vector<double>{0, 0, 1, 2, GL_RGBA, GL_UNSIGNED_BYTE}));

    Image* image = target->newImage();
    ASSERT_EQ(image->getWidth(), 1);
    ASSERT_EQ(image->getHeight(), 2);
    EXPECT_EQ(std::vector<unsigned char>(image->getData(), image->getData() + image->getDataLen()), expected);

    ASSERT_TRUE(target->saveToFile("shot.png"));
    Image png;
    ASSERT_TRUE(png.initWithImageFile(dir.file("shot.png")));
    EXPECT_EQ(std::vector<unsigned char>(png.getData(), png.getData() + 8), expected);
    FileUtils::destroyInstance();
}

// Polygon sprites draw their triangles, each as a quad whose fourth corner
// repeats its third, in the sprite's transform; flips mirror the triangles
// within the content box; a triangle naming a missing vertex is skipped; a new
// texture rectangle brings the plain quad back.
TEST_F(RenderTargetTest, PolygonSpriteDrawsItsTriangles) {
    struct Case {
        const char* what;
        std::vector<uint16_t> indices;
        bool flipX, newRect;
        std::vector<std::array<float, 4>> vertices;   // x, y, u, v of each drawn vertex
    };
    // A 4 x 2 sprite at (100, 50) (its box from 98, 49); vertices at three
    // corners and the middle of the top side.
    const std::vector<std::array<float, 4>> one = {
        {98, 49, 0, 1}, {102, 49, 1, 1}, {100, 51, 0.5f, 0}, {100, 51, 0.5f, 0}};
    const Case cases[] = {
        {"one triangle", {0, 1, 2}, false, false, one},
        {"two triangles batch in one draw", {0, 1, 2, 0, 2, 3}, false, false,
         {{98, 49, 0, 1}, {102, 49, 1, 1}, {100, 51, 0.5f, 0}, {100, 51, 0.5f, 0},
          {98, 49, 0, 1}, {100, 51, 0.5f, 0}, {98, 51, 0, 0}, {98, 51, 0, 0}}},
        {"a missing vertex skips its triangle", {0, 1, 9, 0, 1, 2}, false, false, one},
        {"a last group of two makes nothing", {0, 1, 2, 0, 1}, false, false, one},
        {"flipped across", {0, 1, 2}, true, false,
         {{102, 49, 0, 1}, {98, 49, 1, 1}, {100, 51, 0.5f, 0}, {100, 51, 0.5f, 0}}},
        {"a new rectangle: the whole quad", {0, 1, 2}, false, true,
         {{98, 49, 0, 1}, {102, 49, 1, 1}, {98, 51, 0, 0}, {102, 51, 1, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sprite* sprite = Sprite::createWithTexture(whiteTexture(4, 2));
        sprite->setPosition(Vec2(100, 50));
        PolygonInfo info;
        info.setTriangles({{Vec3(0, 0, 0), Vec2(0, 1)},
                           {Vec3(4, 0, 0), Vec2(1, 1)},
                           {Vec3(2, 2, 0), Vec2(0.5f, 0)},
                           {Vec3(0, 2, 0), Vec2(0, 0)}},
                          c.indices);
        sprite->setPolygonInfo(info);
        sprite->setFlippedX(c.flipX);
        if (c.newRect) sprite->setTextureRect(Rect(0, 0, 4, 2));
        gl.clear();
        drawFrame({sprite});
        const auto draws = gl.draws();
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0]->args[1], static_cast<double>(c.vertices.size() / 4 * 6));
        for (size_t i = 0; i < c.vertices.size(); ++i) {
            SCOPED_TRACE(i);
            const GLRecordedArray* p = draws[0]->array(0);
            const GLRecordedArray* t = draws[0]->array(2);
            EXPECT_FLOAT_EQ(p->floatAt(i, 0), c.vertices[i][0]);
            EXPECT_FLOAT_EQ(p->floatAt(i, 1), c.vertices[i][1]);
            EXPECT_FLOAT_EQ(t->floatAt(i, 0), c.vertices[i][2]);
            EXPECT_FLOAT_EQ(t->floatAt(i, 1), c.vertices[i][3]);
        }
    }
}

// Below a threshold of 1 the stencil draws with the alpha-test program, its
// threshold set just before; the children and the stencil's own program are
// as before. At 1 the stencil draws with its usual program.
TEST_F(RenderTargetTest, ClippingNodeAlphaThresholdTestsTheStencil) {
    struct Case {
        const char* what;
        float threshold;
        bool alphaTest;
    };
    const Case cases[] = {
        {"half", 0.5f, true},
        {"zero: any alpha at all", 0.f, true},
        {"one: every drawn pixel", 1.f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sprite* stencil = Sprite::createWithTexture(whiteTexture(2, 2));
        ClippingNode* clip = ClippingNode::create(stencil);
        clip->setAlphaThreshold(c.threshold);
        clip->addChild(Sprite::createWithTexture(whiteTexture(4, 2)));
        gl.clear();
        drawFrame({clip});
        // The program in use at each draw, and the threshold uniforms set.
        std::vector<double> programs, thresholds;
        double program = 0;
        for (const GLRecordedCall& call : gl.calls()) {
            if (call.name == "glUseProgram") program = call.args[0];
            if (call.name == "glDrawElements") programs.push_back(program);
            if (call.name == "glUniform1f") thresholds.push_back(call.args[1]);
        }
        ASSERT_EQ(programs.size(), 2u);
        EXPECT_EQ(programs[0] != programs[1], c.alphaTest) << "stencil then child";
        EXPECT_EQ(thresholds, c.alphaTest ? std::vector<double>{c.threshold} : std::vector<double>{});
        EXPECT_EQ(stencil->getGLProgramState(), nullptr) << "its own program back";
        if (c.alphaTest) {
            GLProgram* alpha =
                GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST);
            EXPECT_EQ(programs[0], static_cast<double>(alpha->getProgram()));
        }
    }
}

}  // namespace
