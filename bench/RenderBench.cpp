// Drawing on a real GL context (a hidden window; Mesa's software driver under
// Xvfb). Time over time:
// - sprites_frame_vs_raw_gl: one frame of 2,000 sprites over 4 textures (visit,
//   sort by global Z, batching, draw calls, glFinish) against the same vertices
//   issued by hand: one glDrawElements per texture, then glFinish.
// - label_update_vs_cairo: a 40-character label re-rendered after a text change
//   (layout, its glyph quads placed from the font's pages, drawn) against Cairo
//   drawing the same text, in the same font and size, into a surface of the same
//   size by hand.
// - labels_frame_vs_sprites: one frame of 1,000 labels of 12 characters in one
//   font (visit, batching, draw calls, glFinish) against one frame of 1,000
//   sprites of one texture, each the size of such a label.
// - lit_models_frame_vs_raw_gl: one frame of 200 lit 3D models of 1,000
//   triangles each through a perspective camera (a sun, an ambient and a point
//   light; the scene's camera passes, per-model lighting and state, glFinish)
//   against the same triangles drawn by hand with the same program: the
//   lighting uniforms set once, then per model its matrices, arrays and one
//   glDrawElements, then glFinish.
// - tilemap_frame_vs_raw_gl: one frame of a 200 x 200 tile layer of one tileset
//   (visit, the layer's kept quads queued, draw calls, glFinish) against the
//   same quads issued by hand: 16-bit indexed draws of 16384 quads, then glFinish.
// - moving_sprites_frame_vs_raw_gl: one frame of 10,000 sprites of one texture,
//   every one moved since the last frame (the positions set, visit, batching, the
//   draw call, glFinish) against the same quads' vertices worked out by hand from
//   an array of positions and drawn in one glDrawElements, then glFinish.
// Without a display every pair is skipped.
#include <GLFW/glfw3.h>
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/3d/Light3D.h"
#include "engine/3d/LightShading.h"
#include "engine/3d/Sprite3D.h"
#include "engine/app/GLView.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/image/PngWriter.h"
#include "engine/label/GlyphAtlas.h"
#include "engine/label/Label.h"
#include "engine/renderer/GLFunctions.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/QuadCommand.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/tilemap/TMXLayer.h"
#include "engine/tilemap/TMXTiledMap.h"
#include "support/TestSupport.h"

namespace {

constexpr int kSprites = 2000;
constexpr int kTextures = 4;
constexpr int kSide = 800;

struct View : engine::GLView {
    View() { setFrameSize(kSide, kSide); }
};

// A hidden window whose context stays current for the whole run (made once: the
// display would not take a new context for every repetition); the engine's
// system GL table installed and a director with a view of its size.
class Context {
public:
    Context() {
        if (!glfwInit()) return;
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 1);
        _window = glfwCreateWindow(kSide, kSide, "bench", nullptr, nullptr);
        if (!_window) return;
        glfwMakeContextCurrent(_window);
        if (!engine::GL::useSystemFunctions()) return;
        auto* view = new View;
        engine::Director::getInstance()->setOpenGLView(view);
        view->release();
        engine::Director::getInstance()->setProjection2D();
        _ready = true;
    }
    bool ready() const { return _ready; }

private:
    GLFWwindow* _window = nullptr;
    bool _ready = false;
};

// Lives until the process ends.
const Context& context() {
    static const Context* made = new Context;
    return *made;
}

std::vector<engine::Texture2D*> makeTextures() {
    std::vector<engine::Texture2D*> textures;
    for (int t = 0; t < kTextures; ++t) {
        std::vector<unsigned char> pixels(32 * 32 * 4, static_cast<unsigned char>(60 * t + 30));
        textures.push_back(engine::Texture2D::createWithData(std::move(pixels), 32, 32,
                                                             engine::Texture2D::PixelFormat::RGBA8888, true));
    }
    return textures;
}

// The sprites, texture by texture (each texture's sprites at one global Z), spread over the view.
engine::Scene* makeScene(const std::vector<engine::Texture2D*>& textures) {
    engine::Scene* scene = engine::Scene::create();
    for (int i = 0; i < kSprites; ++i) {
        const int t = i % kTextures;
        engine::Sprite* sprite = engine::Sprite::createWithTexture(textures[static_cast<size_t>(t)]);
        sprite->setPosition(static_cast<float>((i * 37) % kSide), static_cast<float>((i * 91) % kSide));
        sprite->setGlobalZOrder(static_cast<float>(t));
        scene->addChild(sprite);
    }
    return scene;
}

// One frame of node through the engine: its draw statistics cleared, the frame
// cleared, visit, the queue rendered, glFinish.
void engineFrame(engine::Node* node, engine::Renderer* renderer) {
    renderer->clearDrawStats();
    engine::GL::fn().clear(GL_COLOR_BUFFER_BIT);
    node->visit(renderer, engine::Mat4::IDENTITY, 0);
    renderer->render();
    engine::GL::fn().finish();
}

// The 16-bit indices of count quads of four vertices each (two triangles a quad,
// as the engine's batches draw them).
std::vector<uint16_t> quadIndices(size_t count) {
    std::vector<uint16_t> indices;
    indices.reserve(count * 6);
    for (size_t q = 0; q < count; ++q) {
        const auto b = static_cast<uint16_t>(q * 4);
        for (uint16_t i : {b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 3), uint16_t(b + 2), uint16_t(b + 1)})
            indices.push_back(i);
    }
    return indices;
}

void BM_sprites_frame_vs_raw_gl_ours(benchmark::State& state) {
    if (!context().ready()) {
        state.SkipWithError("no display for a GL context");
        return;
    }
    std::vector<engine::Texture2D*> textures = makeTextures();
    engine::Scene* scene = makeScene(textures);
    scene->retain();
    engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
    for (auto _ : state) {
        engineFrame(scene, renderer);
    }
    state.counters["draw_calls"] = static_cast<double>(renderer->getDrawnBatches());   // of one frame
    scene->release();
    for (engine::Texture2D* t : textures) t->release();
    engine::AutoreleasePool::getInstance()->clear();
}
BENCHMARK(BM_sprites_frame_vs_raw_gl_ours)->Name("BM_sprites_frame_vs_raw_gl/ours");

void BM_sprites_frame_vs_raw_gl_baseline(benchmark::State& state) {
    if (!context().ready()) {
        state.SkipWithError("no display for a GL context");
        return;
    }
    std::vector<engine::Texture2D*> textures = makeTextures();
    engine::Scene* scene = makeScene(textures);
    scene->retain();
    // The vertices the engine would draw, gathered once per texture.
    std::vector<std::vector<engine::V2F_C4B_T2F>> byTexture(kTextures);
    for (engine::Node* child : scene->getChildren()) {
        auto* sprite = static_cast<engine::Sprite*>(child);
        engine::QuadCommand quad;
        quad.addQuad(child->getNodeToParentTransform(), engine::Vec2(0, 0),
                     engine::Vec2(sprite->getContentSize().width, sprite->getContentSize().height),
                     engine::Color4B{255, 255, 255, 255}, 0, 1, 1, 0);
        auto& list = byTexture[static_cast<size_t>(sprite->getGlobalZOrder())];
        list.insert(list.end(), quad.getVertices().begin(), quad.getVertices().end());
    }
    const std::vector<uint16_t> indices = quadIndices(static_cast<size_t>(kSprites / kTextures));
    engine::GLProgram* program =
        engine::GLProgramCache::getInstance()->getGLProgram(engine::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR);
    const engine::GLFunctions& gl = engine::GL::fn();
    for (auto _ : state) {
        gl.clear(GL_COLOR_BUFFER_BIT);
        program->use();
        program->setUniformsForBuiltins(engine::Mat4::IDENTITY);
        engine::GL::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        for (int a : {0, 1, 2}) gl.enableVertexAttribArray(static_cast<GLuint>(a));
        for (int t = 0; t < kTextures; ++t) {
            const auto& v = byTexture[static_cast<size_t>(t)];
            engine::GL::bindTexture2D(textures[static_cast<size_t>(t)]->getName());
            const auto* base = reinterpret_cast<const char*>(v.data());
            gl.vertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(engine::V2F_C4B_T2F), base);
            gl.vertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(engine::V2F_C4B_T2F), base + 8);
            gl.vertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(engine::V2F_C4B_T2F), base + 12);
            gl.drawElements(GL_TRIANGLES, static_cast<GLsizei>(v.size() / 4 * 6), GL_UNSIGNED_SHORT, indices.data());
        }
        gl.finish();
    }
    scene->release();
    for (engine::Texture2D* t : textures) t->release();
    engine::AutoreleasePool::getInstance()->clear();
}
BENCHMARK(BM_sprites_frame_vs_raw_gl_baseline)->Name("BM_sprites_frame_vs_raw_gl/baseline");

constexpr int kMovingSprites = 10000;

// Each frame every sprite steps one point right, then back the next frame.
float movingStep(int frame) { return (frame & 1) ? 1.f : -1.f; }

void BM_moving_sprites_frame_vs_raw_gl_ours(benchmark::State& state) {
    if (!context().ready()) {
        state.SkipWithError("no display for a GL context");
        return;
    }
    std::vector<engine::Texture2D*> textures = makeTextures();
    engine::Scene* scene = engine::Scene::create();
    scene->retain();
    for (int i = 0; i < kMovingSprites; ++i) {
        engine::Sprite* sprite = engine::Sprite::createWithTexture(textures[0]);
        sprite->setPosition(static_cast<float>((i * 37) % kSide), static_cast<float>((i * 91) % kSide));
        scene->addChild(sprite);
    }
    engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
    int frame = 0;
    for (auto _ : state) {
        const float step = movingStep(++frame);
        for (engine::Node* child : scene->getChildren()) child->setPositionX(child->getPositionX() + step);
        engineFrame(scene, renderer);
    }
    state.counters["draw_calls"] = static_cast<double>(renderer->getDrawnBatches());   // of one frame
    scene->release();
    for (engine::Texture2D* t : textures) t->release();
    engine::AutoreleasePool::getInstance()->clear();
}
BENCHMARK(BM_moving_sprites_frame_vs_raw_gl_ours)->Name("BM_moving_sprites_frame_vs_raw_gl/ours");

// By hand: the positions kept in an array, each frame stepped and written out as
// the quads' vertices (axis-aligned, no rotation or scale: what these sprites
// need and no more), drawn from client memory in one glDrawElements.
void BM_moving_sprites_frame_vs_raw_gl_baseline(benchmark::State& state) {
    if (!context().ready()) {
        state.SkipWithError("no display for a GL context");
        return;
    }
    std::vector<engine::Texture2D*> textures = makeTextures();
    const float half = textures[0]->getContentSize().width / 2;
    std::vector<float> xs(kMovingSprites), ys(kMovingSprites);
    for (int i = 0; i < kMovingSprites; ++i) {
        xs[static_cast<size_t>(i)] = static_cast<float>((i * 37) % kSide);
        ys[static_cast<size_t>(i)] = static_cast<float>((i * 91) % kSide);
    }
    std::vector<engine::V2F_C4B_T2F> vertices(static_cast<size_t>(kMovingSprites) * 4);
    // 10,000 quads are 40,000 vertices: 16-bit indices reach them all.
    const std::vector<uint16_t> indices = quadIndices(static_cast<size_t>(kMovingSprites));
    engine::GLProgram* program =
        engine::GLProgramCache::getInstance()->getGLProgram(engine::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR);
    const engine::GLFunctions& gl = engine::GL::fn();
    int frame = 0;
    for (auto _ : state) {
        const float step = movingStep(++frame);
        for (size_t i = 0; i < xs.size(); ++i) {
            xs[i] += step;
            const float x0 = xs[i] - half, x1 = xs[i] + half, y0 = ys[i] - half, y1 = ys[i] + half;
            engine::V2F_C4B_T2F* v = &vertices[i * 4];
            v[0] = {x0, y0, 255, 255, 255, 255, 0, 1};
            v[1] = {x1, y0, 255, 255, 255, 255, 1, 1};
            v[2] = {x0, y1, 255, 255, 255, 255, 0, 0};
            v[3] = {x1, y1, 255, 255, 255, 255, 1, 0};
        }
        gl.clear(GL_COLOR_BUFFER_BIT);
        program->use();
        program->setUniformsForBuiltins(engine::Mat4::IDENTITY);
        engine::GL::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        for (int a : {0, 1, 2}) gl.enableVertexAttribArray(static_cast<GLuint>(a));
        engine::GL::bindTexture2D(textures[0]->getName());
        const auto* base = reinterpret_cast<const char*>(vertices.data());
        gl.vertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(engine::V2F_C4B_T2F), base);
        gl.vertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(engine::V2F_C4B_T2F), base + 8);
        gl.vertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(engine::V2F_C4B_T2F), base + 12);
        gl.drawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_SHORT, indices.data());
        gl.finish();
    }
    for (engine::Texture2D* t : textures) t->release();
}
BENCHMARK(BM_moving_sprites_frame_vs_raw_gl_baseline)->Name("BM_moving_sprites_frame_vs_raw_gl/baseline");

constexpr int kModels = 200;
constexpr int kModelGrid = 10;   // 2 x 10 x 10 x 5 = 1,000 triangles: five stacked grids of 10 x 10 cells

// A model file of 1,000 triangles with normals, written once for the process in
// a scratch folder removed at exit.
const std::string& modelFile() {
    static const testsupport::TempDir folder;
    static const std::string path = [] {
        std::string text = "vn 0 0 1\n";
        int base = 1;
        for (int layer = 0; layer < 5; ++layer) {
            for (int y = 0; y <= kModelGrid; ++y) {
                for (int x = 0; x <= kModelGrid; ++x)
                    text += "v " + std::to_string(x * 0.1 - 0.5) + " " + std::to_string(y * 0.1 - 0.5) + " " +
                            std::to_string(layer * -0.05) + "\n";
            }
            for (int y = 0; y < kModelGrid; ++y) {
                for (int x = 0; x < kModelGrid; ++x) {
                    const int a = base + y * (kModelGrid + 1) + x, b = a + 1, c = a + kModelGrid + 1, d = c + 1;
                    text += "f " + std::to_string(a) + "//1 " + std::to_string(b) + "//1 " + std::to_string(d) + "//1\n";
                    text += "f " + std::to_string(a) + "//1 " + std::to_string(d) + "//1 " + std::to_string(c) + "//1\n";
                }
            }
            base += (kModelGrid + 1) * (kModelGrid + 1);
        }
        return folder.write("grid.obj", text);
    }();
    return path;
}

// 200 models on a 20 x 10 wall before a perspective camera, lit by a sun, an
// ambient light and a point light.
engine::Scene* makeLitScene(engine::Camera** eye) {
    engine::Scene* scene = engine::Scene::create();
    *eye = engine::Camera::createPerspective(60, 1, 0.1f, 100);
    (*eye)->setCameraFlag(engine::CameraFlag::USER1);
    (*eye)->setPosition3D(engine::Vec3(0, 0, 12));
    (*eye)->lookAt(engine::Vec3(0, 0, 0));
    scene->addChild(*eye);
    scene->addChild(engine::DirectionLight::create(engine::Vec3(1, -1, -1), engine::Color3B{255, 255, 255}));
    scene->addChild(engine::AmbientLight::create(engine::Color3B{40, 40, 40}));
    scene->addChild(engine::PointLight::create(engine::Vec3(0, 0, 3), engine::Color3B{255, 200, 100}, 20));
    for (int i = 0; i < kModels; ++i) {
        engine::Sprite3D* model = engine::Sprite3D::create(modelFile());
        model->setPosition3D(engine::Vec3(static_cast<float>(i % 20) - 9.5f, static_cast<float>(i / 20) - 4.5f, 0));
        model->setRotation3D(engine::Vec3(0, static_cast<float>(i % 7) * 5, 0));
        model->setCameraMask(static_cast<unsigned short>(engine::CameraFlag::USER1));
        scene->addChild(model);
    }
    scene->onEnter();   // lights and the camera join the scene
    return scene;
}

void BM_lit_models_frame_vs_raw_gl_ours(benchmark::State& state) {
    if (!context().ready()) {
        state.SkipWithError("no display for a GL context");
        return;
    }
    engine::Camera* eye = nullptr;
    engine::Scene* scene = makeLitScene(&eye);
    scene->retain();
    engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
    const engine::GLFunctions& gl = engine::GL::fn();
    for (auto _ : state) {
        renderer->clearDrawStats();
        gl.clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        scene->render(renderer);
        gl.finish();
    }
    state.counters["draw_calls"] = static_cast<double>(renderer->getDrawnBatches());   // of one frame
    state.counters["triangles"] = static_cast<double>(renderer->getDrawnVertices() / 3);
    scene->onExit();
    scene->release();
    engine::AutoreleasePool::getInstance()->clear();
}
BENCHMARK(BM_lit_models_frame_vs_raw_gl_ours)->Name("BM_lit_models_frame_vs_raw_gl/ours");

// Leaves out the scene's visit, camera passes and per-model state: one program
// use, the lights once, then per model two matrices, the arrays and the draw.
void BM_lit_models_frame_vs_raw_gl_baseline(benchmark::State& state) {
    if (!context().ready()) {
        state.SkipWithError("no display for a GL context");
        return;
    }
    engine::Camera* eye = nullptr;
    engine::Scene* scene = makeLitScene(&eye);
    scene->retain();
    std::vector<engine::Sprite3D*> models;
    std::vector<engine::Mat4> worlds;
    for (engine::Node* child : scene->getChildren()) {
        if (auto* model = dynamic_cast<engine::Sprite3D*>(child)) {
            models.push_back(model);
            worlds.push_back(model->getNodeToWorldTransform());
        }
    }
    engine::GLProgram* program = engine::litMeshProgram();
    engine::Texture2D* white = engine::Director::getInstance()->getRenderer()->getWhiteTexture();
    const engine::Mat4 viewProjection = eye->getViewProjectionMatrix();
    const engine::GLFunctions& gl = engine::GL::fn();
    const engine::Mesh* mesh = models.front()->getMesh();
    const std::vector<unsigned>& indices = mesh->getMeshIndexData()->getIndices();
    const GLint mvp = program->getUniformLocation("u_MVPMatrix");
    const GLint colour = program->getUniformLocation("u_color");
    const GLint modelLocation = program->getUniformLocation("u_model");
    const GLint normalMatrix = program->getUniformLocation("u_normalMatrix");
    const GLuint normal = program->getVertexAttrib("a_normal")->index;
    for (auto _ : state) {
        gl.clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        program->use();
        engine::GL::bindTexture2D(white->getName());
        engine::GL::blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        gl.enable(GL_DEPTH_TEST);
        gl.uniform4f(colour, 1, 1, 1, 1);
        engine::applyMaterialColors(program, mesh->getMaterialColors(), true);
        gl.enableVertexAttribArray(0);
        gl.disableVertexAttribArray(1);
        gl.disableVertexAttribArray(2);
        gl.enableVertexAttribArray(normal);
        engine::applyLighting(program, scene, 0xFFFF, worlds.front());
        for (size_t i = 0; i < models.size(); ++i) {
            const engine::Mesh* m = models[i]->getMesh();
            const engine::Mat4 product = viewProjection * worlds[i];
            gl.uniformMatrix4fv(mvp, 1, GL_FALSE, product.m);
            gl.uniformMatrix4fv(modelLocation, 1, GL_FALSE, worlds[i].m);
            // Turns only: the normal matrix is the model's own 3 x 3 part.
            const float* w = worlds[i].m;
            const float turn[9] = {w[0], w[1], w[2], w[4], w[5], w[6], w[8], w[9], w[10]};
            gl.uniformMatrix3fv(normalMatrix, 1, GL_FALSE, turn);
            gl.vertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, m->getPositions().data());
            gl.vertexAttribPointer(normal, 3, GL_FLOAT, GL_FALSE, 0, m->getNormals().data());
            gl.drawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, indices.data());
        }
        gl.disableVertexAttribArray(normal);
        gl.disable(GL_DEPTH_TEST);
        gl.finish();
    }
    scene->onExit();
    scene->release();
    engine::AutoreleasePool::getInstance()->clear();
}
BENCHMARK(BM_lit_models_frame_vs_raw_gl_baseline)->Name("BM_lit_models_frame_vs_raw_gl/baseline");

// Two 40-character texts, alternated so that every update changes the text.
const char* const kTexts[2] = {"Mộc Hà Lục: tin mới từ bản cập nhật 101!", "Mộc Hà Lục: tin mới từ bản cập nhật 102!"};
constexpr float kFontSize = 20;

void BM_label_update_vs_cairo_ours(benchmark::State& state) {
    if (!context().ready()) {
        state.SkipWithError("no display for a GL context");
        return;
    }
    engine::Label* label = engine::Label::createWithSystemFont(kTexts[0], "sans-serif", kFontSize);
    label->retain();
    engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
    int i = 0;
    for (auto _ : state) {
        label->setString(kTexts[++i & 1]);
        label->visit(renderer, engine::Mat4::IDENTITY, 0);
        renderer->render();
    }
    label->release();
    engine::AutoreleasePool::getInstance()->clear();
    engine::GlyphAtlas::purgeAll();   // the glyph pages this pair made go with it
}
BENCHMARK(BM_label_update_vs_cairo_ours)->Name("BM_label_update_vs_cairo/ours");

void BM_label_update_vs_cairo_baseline(benchmark::State& state) {
    if (!context().ready()) {   // the same conditions as ours
        state.SkipWithError("no display for a GL context");
        return;
    }
    // The size the label's texture gets: its text's width, one line high.
    cairo_surface_t* probe = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* measure = cairo_create(probe);
    cairo_select_font_face(measure, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(measure, kFontSize);
    cairo_text_extents_t extents;
    cairo_text_extents(measure, kTexts[0], &extents);
    cairo_destroy(measure);
    cairo_surface_destroy(probe);
    const int width = static_cast<int>(std::ceil(extents.x_advance)), height = static_cast<int>(kFontSize);
    int i = 0;
    for (auto _ : state) {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        cairo_t* cr = cairo_create(surface);
        cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, kFontSize);
        cairo_set_source_rgba(cr, 1, 1, 1, 1);
        cairo_move_to(cr, 0, kFontSize * 0.8);
        cairo_show_text(cr, kTexts[++i & 1]);
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
}
BENCHMARK(BM_label_update_vs_cairo_baseline)->Name("BM_label_update_vs_cairo/baseline");

constexpr int kFrameNodes = 1000;

// Frames of kFrameNodes nodes that make(i) gives, drawn and finished; the draw calls of one frame.
template <typename Make>
void drawFrames(benchmark::State& state, Make make) {
    if (!context().ready()) {
        state.SkipWithError("no display for a GL context");
        return;
    }
    engine::Scene* scene = engine::Scene::create();
    scene->retain();
    for (int i = 0; i < kFrameNodes; ++i) {
        engine::Node* node = make(i);
        node->setPosition(static_cast<float>((i * 37) % kSide), static_cast<float>((i * 91) % kSide));
        scene->addChild(node);
    }
    engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
    for (auto _ : state) {
        engineFrame(scene, renderer);
    }
    state.counters["draw_calls"] = static_cast<double>(renderer->getDrawnBatches());   // of one frame
    scene->release();
    engine::AutoreleasePool::getInstance()->clear();
}

void BM_labels_frame_vs_sprites_ours(benchmark::State& state) {
    drawFrames(state, [](int i) -> engine::Node* {
        return engine::Label::createWithSystemFont("Score: " + std::to_string(10000 + i) + "!", "sans-serif", 16);
    });
    engine::GlyphAtlas::purgeAll();   // the glyph pages this pair made go with it
}
BENCHMARK(BM_labels_frame_vs_sprites_ours)->Name("BM_labels_frame_vs_sprites/ours");

// The same count of textured quads, one per node, of one texture, each the size
// of one of the labels: what a label made of one picture would cost (no glyph of
// its own to place).
void BM_labels_frame_vs_sprites_baseline(benchmark::State& state) {
    const engine::Size size =
        engine::Label::createWithSystemFont("Score: 10000!", "sans-serif", 16)->getContentSize();
    const int width = std::max(1, static_cast<int>(size.width)), height = std::max(1, static_cast<int>(size.height));
    engine::Texture2D* texture = engine::Texture2D::createWithData(
        std::vector<unsigned char>(static_cast<size_t>(width) * height * 4, 200), width, height,
        engine::Texture2D::PixelFormat::RGBA8888, true);
    drawFrames(state, [texture](int) -> engine::Node* { return engine::Sprite::createWithTexture(texture); });
    if (texture) texture->release();
    engine::GlyphAtlas::purgeAll();   // the glyph pages of the label measured above
}
BENCHMARK(BM_labels_frame_vs_sprites_baseline)->Name("BM_labels_frame_vs_sprites/baseline");

constexpr int kMapSide = 200;
constexpr int kTilePixels = 4;   // the whole layer fills the 800 x 800 view
constexpr int kTilesetSide = 16;

// The gid of a tile: the 16 tiles of the set in turn.
uint32_t tileGid(int x, int y) { return 1 + static_cast<uint32_t>((x + 3 * y) % 16); }

// A 200 x 200 map of one layer (retained; null when it could not be made), its
// tileset a 16 x 16 image of 4 x 4 tiles written to a scratch folder put on the
// search paths. The pair's state goes with it: the search paths put back, the
// tileset's texture dropped from the cache, the folder removed.
class ScratchTileMap {
public:
    ScratchTileMap() : _searchPaths(engine::FileUtils::getInstance()->getSearchPaths()) {
        std::vector<unsigned char> pixels(kTilesetSide * kTilesetSide * 4);
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>(i * 7);
        engine::writePngBottomUp(_folder.file("set.png"), pixels.data(), kTilesetSide, kTilesetSide);
        engine::FileUtils::getInstance()->setSearchPaths({_folder.path() + "/"});
        std::string csv;
        for (int y = 0; y < kMapSide; ++y)
            for (int x = 0; x < kMapSide; ++x)
                csv += std::to_string(tileGid(x, y)) + (y + 1 < kMapSide || x + 1 < kMapSide ? "," : "");
        const std::string side = std::to_string(kMapSide), tile = std::to_string(kTilePixels);
        _map = engine::TMXTiledMap::createWithXML(
            "<map orientation=\"orthogonal\" width=\"" + side + "\" height=\"" + side + "\" tilewidth=\"" + tile +
            "\" tileheight=\"" + tile + "\"><tileset firstgid=\"1\" tilewidth=\"" + tile + "\" tileheight=\"" +
            tile + "\"><image source=\"set.png\" width=\"16\" height=\"16\"/></tileset><layer name=\"ground\" width=\"" +
            side + "\" height=\"" + side + "\"><data encoding=\"csv\">" + csv + "</data></layer></map>");
        if (_map) _map->retain();
    }
    ~ScratchTileMap() {
        if (_map) _map->release();
        engine::AutoreleasePool::getInstance()->clear();
        engine::TextureCache::getInstance()->removeTextureForKey(_folder.file("set.png"));
        engine::FileUtils::getInstance()->setSearchPaths(_searchPaths);
    }
    engine::TMXTiledMap* map() const { return _map; }

private:
    testsupport::TempDir _folder;
    std::vector<std::string> _searchPaths;
    engine::TMXTiledMap* _map = nullptr;
};

void BM_tilemap_frame_vs_raw_gl_ours(benchmark::State& state) {
    if (!context().ready()) {
        state.SkipWithError("no display for a GL context");
        return;
    }
    ScratchTileMap scratch;
    engine::TMXTiledMap* map = scratch.map();
    if (!map) {
        state.SkipWithError("the map was not made");
        return;
    }
    engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
    for (auto _ : state) {
        engineFrame(map, renderer);
    }
    state.counters["draw_calls"] = static_cast<double>(renderer->getDrawnBatches());   // of one frame
    state.counters["quads"] = static_cast<double>(renderer->getDrawnVertices() / 4);
}
BENCHMARK(BM_tilemap_frame_vs_raw_gl_ours)->Name("BM_tilemap_frame_vs_raw_gl/ours");

// The same tiles' quads worked out once by hand (an orthogonal grid, texture
// coordinates of each tile's cell of the image) and drawn every frame with the
// same program, texture and blending; no scene, no queue, no colour or tile
// changes to watch.
void BM_tilemap_frame_vs_raw_gl_baseline(benchmark::State& state) {
    if (!context().ready()) {
        state.SkipWithError("no display for a GL context");
        return;
    }
    ScratchTileMap scratch;
    engine::TMXTiledMap* map = scratch.map();
    if (!map) {
        state.SkipWithError("the map was not made");
        return;
    }
    // The texture the map's layer draws with (the cache's).
    engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage("set.png");
    std::vector<engine::V2F_C4B_T2F> vertices;
    const float step = 1.f / (kTilesetSide / kTilePixels);
    for (int y = 0; y < kMapSide; ++y) {
        for (int x = 0; x < kMapSide; ++x) {
            const uint32_t index = tileGid(x, y) - 1;
            const float u0 = static_cast<float>(index % 4) * step, v0 = static_cast<float>(index / 4) * step;
            const float left = static_cast<float>(x * kTilePixels);
            const float bottom = static_cast<float>((kMapSide - 1 - y) * kTilePixels);
            const float right = left + kTilePixels, top = bottom + kTilePixels;
            vertices.push_back({left, bottom, 255, 255, 255, 255, u0, v0 + step});
            vertices.push_back({right, bottom, 255, 255, 255, 255, u0 + step, v0 + step});
            vertices.push_back({left, top, 255, 255, 255, 255, u0, v0});
            vertices.push_back({right, top, 255, 255, 255, 255, u0 + step, v0});
        }
    }
    constexpr size_t kQuadsPerDraw = 16384;   // what 16-bit indices reach
    const std::vector<uint16_t> indices = quadIndices(static_cast<size_t>(kQuadsPerDraw));
    engine::GLProgram* program =
        engine::GLProgramCache::getInstance()->getGLProgram(engine::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR);
    const engine::GLFunctions& gl = engine::GL::fn();
    const size_t quads = vertices.size() / 4;
    for (auto _ : state) {
        gl.clear(GL_COLOR_BUFFER_BIT);
        program->use();
        program->setUniformsForBuiltins(engine::Mat4::IDENTITY);
        engine::GL::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        for (int a : {0, 1, 2}) gl.enableVertexAttribArray(static_cast<GLuint>(a));
        engine::GL::bindTexture2D(texture ? texture->getName() : 0);
        for (size_t first = 0; first < quads; first += kQuadsPerDraw) {
            const auto* base = reinterpret_cast<const char*>(vertices.data() + first * 4);
            gl.vertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(engine::V2F_C4B_T2F), base);
            gl.vertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(engine::V2F_C4B_T2F), base + 8);
            gl.vertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(engine::V2F_C4B_T2F), base + 12);
            const size_t count = std::min(kQuadsPerDraw, quads - first);
            gl.drawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_SHORT, indices.data());
        }
        gl.finish();
    }
}
BENCHMARK(BM_tilemap_frame_vs_raw_gl_baseline)->Name("BM_tilemap_frame_vs_raw_gl/baseline");

}  // namespace
