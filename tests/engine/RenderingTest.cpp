// The rendering layer through the GL recorder: the state cache, texture upload,
// programs and their built-in uniforms, the render queue, node visits and the
// director's frame, immediate drawing.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/app/GLView.h"
#include "engine/base/Director.h"
#include "engine/renderer/DrawPrimitives.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLRecorder.h"
#include "engine/renderer/QuadCommand.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Scene.h"
#include "support/TestSupport.h"

using namespace engine;

namespace {

std::vector<std::string> g_drawn;

struct View : GLView {
    View() { setFrameSize(200, 100); }
};

// A node whose draw queues a command that logs its name when run.
struct Marker : Node {
    static Marker* create(const std::string& name, int localZ = 0, float globalZ = 0) {
        auto* node = new Marker;
        node->name = name;
        node->setLocalZOrder(localZ);
        node->setGlobalZOrder(globalZ);
        node->autorelease();
        return node;
    }
    void draw(Renderer* renderer, const Mat4& transform, uint32_t) override {
        seen = transform;
        command.init(getGlobalZOrder());
        command.func = [this] { g_drawn.push_back(name); };
        renderer->addCommand(&command);
    }
    void update(float dt) override { updates.push_back(dt); }
    std::string name;
    CustomCommand command;
    Mat4 seen;
    std::vector<float> updates;
};

struct RenderingTest : ::testing::Test {
    RenderingTest() { g_drawn.clear(); }
    ~RenderingTest() override {
        Director::destroyInstance();
        GLProgramCache::destroyInstance();
    }
};

TEST_F(RenderingTest, StateCacheReachesGLOnlyOnChanges) {
    GLRecorder gl;
    GL::bindTexture2D(7);
    GL::bindTexture2D(7);
    GL::bindTexture2D(8);
    EXPECT_EQ(gl.count("glBindTexture"), 2u);

    GL::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    GL::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    GL::blendFunc(GL_ONE, GL_ZERO);   // no blending at all
    std::vector<std::string> names;
    for (const auto& call : gl.calls()) {
        if (call.name.find("Blend") != std::string::npos || call.name == "glEnable" || call.name == "glDisable")
            names.push_back(call.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"glEnable", "glBlendFunc", "glDisable"}));

    GL::bindVAO(0);
    GL::bindVAO(0);
    EXPECT_EQ(gl.count("glBindVertexArray"), 1u);
}

TEST_F(RenderingTest, TexturesUploadOncePerContext) {
    Texture2D* texture = Texture2D::createWithData(std::vector<unsigned char>(2 * 3 * 4, 9), 2, 3,
                                                   Texture2D::PixelFormat::RGBA8888);
    EXPECT_EQ(texture->getName(), 0u) << "no context: nothing to upload to";
    {
        GLRecorder gl;
        GLuint name = texture->getName();
        EXPECT_NE(name, 0u);
        EXPECT_EQ(texture->getName(), name);
        auto uploads = gl.callsNamed("glTexImage2D");
        ASSERT_EQ(uploads.size(), 1u);
        EXPECT_EQ(uploads[0]->args[3], 2);
        EXPECT_EQ(uploads[0]->args[4], 3);
        EXPECT_EQ(uploads[0]->args[6], GL_RGBA);
    }
    {
        GLRecorder gl;   // a new context knows nothing of the old texture
        texture->getName();
        EXPECT_EQ(gl.count("glTexImage2D"), 1u);
        texture->release();
        EXPECT_EQ(gl.count("glDeleteTextures"), 1u);
    }
}

TEST_F(RenderingTest, ProgramLinksOnceWithFixedAttributesAndSetsBuiltins) {
    GLRecorder gl;
    auto* view = new View;
    Director::getInstance()->setOpenGLView(view);
    view->release();
    Director::getInstance()->setProjection2D();
    GLProgram* program =
        GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR);
    ASSERT_NE(program, nullptr);
    GLProgramState* state = GLProgramState::getOrCreateWithGLProgram(program);
    EXPECT_EQ(GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR), state);

    Mat4 modelView;
    Mat4::createTranslation(50, 25, 0, &modelView);
    state->apply(modelView);
    state->apply(modelView);
    EXPECT_EQ(gl.count("glLinkProgram"), 1u);
    EXPECT_EQ(gl.count("glUseProgram"), 1u);
    EXPECT_EQ(gl.count("glUniform1i"), 1u) << "the texture unit, sent once";
    std::vector<std::pair<double, std::string>> attributes;
    for (const auto* call : gl.callsNamed("glBindAttribLocation")) attributes.emplace_back(call->args[1], call->text);
    EXPECT_EQ(attributes, (std::vector<std::pair<double, std::string>>{{0, "a_position"}, {1, "a_color"}, {2, "a_texCoord"}}));
    for (const auto* call : gl.callsNamed("glShaderSource")) EXPECT_EQ(call->text.rfind("#version 110", 0), 0u);

    // The matrix takes the translated point (0, 0) to the middle of the 200 x 100 view.
    auto matrices = gl.callsNamed("glUniformMatrix4fv");
    ASSERT_EQ(matrices.size(), 1u) << "the same matrix is sent once";
    Mat4 mvp(matrices[0]->floats.data());
    Vec3 p(0, 0, 0);
    mvp.transformPoint(&p);
    EXPECT_NEAR(p.x, -0.5f, 1e-6);
    EXPECT_NEAR(p.y, -0.5f, 1e-6);
}

// A script's own program: sources from files or text, extra attribute
// locations bound at link, and link building it again on demand.
TEST_F(RenderingTest, ScriptProgramsLinkWithTheirSourcesAndAttributes) {
    const char* const vertex = "attribute vec4 a_extra; void main() { gl_Position = a_extra; }\n";
    const char* const fragment = "void main() { gl_FragColor = vec4(1.0); }\n";
    testsupport::TempDir dir;
    dir.write("v.vsh", vertex);
    dir.write("f.fsh", fragment);
    dir.write("empty.fsh", "");
    struct Case {
        const char* what;
        std::string vertexFile, fragmentFile;
        bool made;
    };
    const Case cases[] = {
        {"both files", dir.file("v.vsh"), dir.file("f.fsh"), true},
        {"a missing file", dir.file("v.vsh"), dir.file("none.fsh"), false},
        {"an empty file", dir.file("v.vsh"), dir.file("empty.fsh"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GLProgram* program = GLProgram::createWithFilenames(c.vertexFile, c.fragmentFile);
        EXPECT_EQ(program != nullptr, c.made);
        if (program) EXPECT_EQ(program->getVertexSource(), vertex);
    }

    GLProgram* program = GLProgram::createWithByteArrays("", "");
    EXPECT_FALSE(program->initWithByteArrays(nullptr, fragment));
    EXPECT_EQ(program->getFragmentSource(), "") << "a null source changes nothing";
    EXPECT_TRUE(program->initWithByteArrays(vertex, fragment));
    program->bindAttribLocation("a_extra", 5);
    EXPECT_FALSE(program->link()) << "no context";

    GLRecorder gl;
    auto bound = [&gl] {
        std::vector<std::pair<double, std::string>> attributes;
        for (const auto* call : gl.callsNamed("glBindAttribLocation")) attributes.emplace_back(call->args[1], call->text);
        return attributes;
    };
    using Bindings = std::vector<std::pair<double, std::string>>;
    EXPECT_TRUE(program->link());
    EXPECT_EQ(gl.count("glLinkProgram"), 1u);
    EXPECT_EQ(bound(), (Bindings{{0, "a_position"}, {1, "a_color"}, {2, "a_texCoord"}, {5, "a_extra"}}));
    EXPECT_NE(program->getProgram(), 0u);
    EXPECT_EQ(gl.count("glLinkProgram"), 1u) << "used after link: not linked again";
    // Linking again takes the new location and lets the old program go.
    gl.clear();
    program->bindAttribLocation("a_extra", 6);
    EXPECT_TRUE(program->link());
    EXPECT_EQ(gl.count("glDeleteProgram"), 1u);
    EXPECT_EQ(gl.count("glLinkProgram"), 1u);
    EXPECT_EQ(bound(), (Bindings{{0, "a_position"}, {1, "a_color"}, {2, "a_texCoord"}, {6, "a_extra"}}));
    // New sources are compiled at the next use.
    gl.clear();
    EXPECT_TRUE(program->initWithByteArrays(vertex, "void main() { gl_FragColor = vec4(0.5); }\n"));
    EXPECT_EQ(gl.count("glDeleteProgram"), 1u);
    EXPECT_NE(program->getProgram(), 0u);
    const auto sources = gl.callsNamed("glShaderSource");
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_NE(sources[1]->text.find("vec4(0.5)"), std::string::npos);
}

// A program state's own uniforms reach GL at every apply: values by name (the
// last set wins), textures each on a unit of their own from 1.
TEST_F(RenderingTest, ProgramStateSendsItsUniformsAtApply) {
    GLRecorder gl;
    GLProgram* program = GLProgram::createWithByteArrays(
        "attribute vec4 a_position; void main() { gl_Position = a_position; }\n",
        "uniform int u_level; uniform vec4 u_tint; uniform sampler2D u_mask, u_second;\n"
        "void main() { gl_FragColor = u_tint; }\n");
    GLProgramState* state = GLProgramState::getOrCreateWithGLProgram(program);
    ASSERT_NE(state, nullptr);
    auto texture = [] {
        return Texture2D::createWithData(std::vector<unsigned char>(16, 255), 2, 2, Texture2D::PixelFormat::RGBA8888);
    };
    Texture2D* mask = texture();
    Texture2D* second = texture();
    state->setUniformInt("u_level", 3);
    state->setUniformVec4("u_tint", Vec4(1, 2, 3, 4));
    state->setUniformTexture("u_mask", mask);
    state->setUniformTexture("u_second", second);
    state->setUniformInt("u_level", 7);
    EXPECT_EQ(mask->getReferenceCount(), 2u) << "kept by the state";
    // What apply sent, by uniform name, in order.
    auto sent = [&] {
        std::map<double, std::string> names;
        for (const char* name : {"u_level", "u_tint", "u_mask", "u_second"})
            names[program->getUniformLocation(name)] = name;
        std::vector<std::string> out;
        for (const GLRecordedCall& call : gl.calls()) {
            auto number = [](double v) { return std::to_string(static_cast<long long>(v)); };
            if (call.name == "glActiveTexture") out.push_back("unit " + number(call.args[0] - GL_TEXTURE0));
            if (call.name == "glBindTexture" && call.args[1] == mask->getName()) out.push_back("bind mask");
            if (call.name == "glBindTexture" && call.args[1] == second->getName()) out.push_back("bind second");
            if ((call.name == "glUniform1i" || call.name == "glUniform4f") && names.count(call.args[0])) {
                std::string line = names[call.args[0]];
                for (size_t i = 1; i < call.args.size(); ++i) line += " " + number(call.args[i]);
                out.push_back(line);
            }
        }
        return out;
    };
    mask->getName();
    second->getName();
    gl.clear();
    state->apply(Mat4());
    EXPECT_EQ(sent(), (std::vector<std::string>{"u_level 7", "u_tint 1 2 3 4", "unit 1", "bind mask", "unit 0",
                                                "u_mask 1", "unit 2", "bind second", "unit 0", "u_second 2"}));
    // A null texture drops its uniform; the next texture moves down a unit.
    state->setUniformTexture("u_mask", nullptr);
    EXPECT_EQ(mask->getReferenceCount(), 1u);
    gl.clear();
    state->apply(Mat4());
    EXPECT_EQ(sent(), (std::vector<std::string>{"u_level 7", "u_tint 1 2 3 4", "unit 1", "bind second", "unit 0",
                                                "u_second 1"}));
    // A texture uniform set to a number lets the texture go.
    state->setUniformInt("u_second", 0);
    EXPECT_EQ(second->getReferenceCount(), 1u);
    mask->release();
    second->release();
}

// Frames of quad batches: program, uniforms, texture, blending and vertex arrays
// reach GL only where they differ from what GL already has.
TEST_F(RenderingTest, QuadBatchesSetOnlyTheStateThatChanges) {
    GLRecorder gl;
    auto* view = new View;
    Director::getInstance()->setOpenGLView(view);
    view->release();
    Renderer* renderer = Director::getInstance()->getRenderer();
    auto makeTexture = [] {
        return Texture2D::createWithData(std::vector<unsigned char>(4, 255), 1, 1, Texture2D::PixelFormat::RGBA8888);
    };
    Texture2D* a = makeTexture();
    Texture2D* b = makeTexture();
    const GLuint nameA = a->getName(), nameB = b->getName();
    QuadCommand first, second, third;
    CustomCommand between;
    const V2F_C4B_T2F corners[4] = {};
    struct Sent {
        size_t matrices, samplers, programs, textures, blends, arrays;
        bool operator==(const Sent&) const = default;
    };
    struct Case {
        const char* what;
        std::function<void()> before;   // between the frames
        bool customBetween;             // a custom command between the second and third batch
        Sent sent;
    };
    const Case cases[] = {
        // The texture goes A, B, A; the arrays are enabled once.
        {"a first frame", [] {}, false, {1, 1, 1, 3, 1, 3}},
        // GL still has A bound from the last batch.
        {"the same frame again", [] {}, false, {0, 0, 0, 2, 0, 3}},
        {"a custom command between batches", [] {}, true, {0, 0, 0, 2, 0, 6}},
        {"the state cache forgotten", [] { GL::invalidateStateCache(); }, false, {1, 1, 1, 3, 1, 3}},
        {"a uniform set by hand", [&] { first.getProgramState()->getGLProgram()->setUniformLocationWith1f(0, 1); },
         false, {1, 1, 0, 2, 0, 3}},
        {"another projection",
         [] {
             Mat4 projection;
             Mat4::createScale(0.5f, 0.5f, 1, &projection);
             Director::getInstance()->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, projection);
         },
         false, {1, 0, 0, 2, 0, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        gl.clear();
        int order = 0;
        for (auto [command, texture] : {std::pair{&first, a}, std::pair{&second, b}, std::pair{&third, a}}) {
            if (command == &third && c.customBetween) renderer->addCommand(&between);
            command->init(static_cast<float>(order++), texture, defaultQuadProgramState(), BlendFunc::ALPHA_PREMULTIPLIED);
            command->addQuad(corners);
            renderer->addCommand(command);
        }
        renderer->render();
        size_t blends = 0;
        for (const auto& call : gl.calls()) blends += call.name == "glBlendFunc";
        size_t bound = 0;
        for (const auto* call : gl.callsNamed("glBindTexture"))
            bound += call->args[1] == nameA || call->args[1] == nameB;
        const Sent sent{gl.count("glUniformMatrix4fv"), gl.count("glUniform1i"), gl.count("glUseProgram"), bound, blends,
                        gl.count("glEnableVertexAttribArray")};
        EXPECT_EQ(sent, c.sent) << "matrices " << sent.matrices << ", samplers " << sent.samplers << ", programs "
                                << sent.programs << ", textures " << sent.textures << ", blends " << sent.blends
                                << ", arrays " << sent.arrays;
        EXPECT_EQ(gl.draws().size(), 3u);
    }
    a->release();
    b->release();
}

TEST_F(RenderingTest, QueueRunsByGlobalZStableAmongEquals) {
    Renderer renderer;
    std::vector<std::string> ran;
    CustomCommand a, b, c, late;
    struct Case { CustomCommand* command; float z; const char* name; } cases[] = {
        {&a, 1, "a"}, {&b, -1, "b"}, {&c, 1, "c"}};
    for (auto& k : cases) {
        k.command->init(k.z);
        k.command->func = [&ran, name = k.name] { ran.push_back(name); };
        renderer.addCommand(k.command);
    }
    late.func = [&ran] { ran.push_back("late"); };
    a.func = [&] { ran.push_back("a"); renderer.addCommand(&late); };
    renderer.render();
    EXPECT_EQ(ran, (std::vector<std::string>{"b", "a", "c"}));
    renderer.render();
    EXPECT_EQ(ran.back(), "late");
    EXPECT_EQ(renderer.getQueuedCommandCount(), 0u);
}

TEST_F(RenderingTest, FrameVisitsSceneInZOrderWithTransformsAndRunsUpdates) {
    GLRecorder gl;
    Director* director = Director::getInstance();
    auto* view = new View;
    director->setOpenGLView(view);
    view->release();
    Scene* scene = Scene::create();
    Marker* parent = Marker::create("parent");
    parent->setPosition(10, 20);
    Marker* behind = Marker::create("behind", -1);
    Marker* front = Marker::create("front", 1);
    Marker* top = Marker::create("top", 0, 5);   // first in the tree, last on screen
    Marker* hidden = Marker::create("hidden");
    hidden->setVisible(false);
    scene->addChild(top);
    scene->addChild(parent);
    parent->addChild(front, 1);
    parent->addChild(behind, -1);
    parent->addChild(hidden);
    front->setPosition(1, 2);
    front->scheduleUpdate();
    director->runWithScene(scene);
    director->mainLoop(0.25f);   // switches the scene in, then draws it
    director->mainLoop(0.5f);
    EXPECT_EQ(g_drawn, (std::vector<std::string>{"behind", "parent", "front", "top", "behind", "parent", "front", "top"}));
    Vec3 origin;
    front->seen.transformPoint(&origin);
    EXPECT_EQ(origin.x, 11);
    EXPECT_EQ(origin.y, 22);
    EXPECT_EQ(front->updates, (std::vector<float>{0.25f, 0.5f}));
    EXPECT_EQ(gl.count("glClear"), 2u);
    EXPECT_EQ(gl.callsNamed("glViewport")[0]->args, (std::vector<double>{0, 0, 200, 100}));
    front->unscheduleUpdate();
    director->mainLoop(0.5f);
    EXPECT_EQ(front->updates.size(), 2u);
}

TEST_F(RenderingTest, DrawPrimitivesDrawInModelViewSpaceAndCount) {
    GLRecorder gl;
    Director* director = Director::getInstance();
    Mat4 moved;
    Mat4::createTranslation(3, 4, 0, &moved);
    director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, moved);
    DrawPrimitives::setDrawColor4B(255, 0, 0, 255);
    DrawPrimitives::drawLine(Vec2(1, 2), Vec2(5, 6));
    const Vec2 square[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    DrawPrimitives::drawPoly(square, 4, true);

    auto draws = gl.draws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0]->args, (std::vector<double>{GL_LINES, 0, 2}));
    EXPECT_EQ(draws[1]->args, (std::vector<double>{GL_LINE_LOOP, 0, 4}));
    const GLRecordedArray* points = draws[0]->array(0);
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(points->floatAt(1, 0), 5);
    EXPECT_EQ(points->floatAt(1, 1), 6);
    auto colours = gl.callsNamed("glUniform4f");
    ASSERT_FALSE(colours.empty());
    EXPECT_EQ(colours[0]->args, (std::vector<double>{colours[0]->args[0], 1, 0, 0, 1}));
    Mat4 mvp(gl.callsNamed("glUniformMatrix4fv")[0]->floats.data());
    EXPECT_EQ(mvp.at(0, 3), 3);   // no view: identity projection, the model-view as is
    EXPECT_EQ(director->getRenderer()->getDrawnBatches(), 2u);
    EXPECT_EQ(director->getRenderer()->getDrawnVertices(), 6u);
}

}  // namespace
