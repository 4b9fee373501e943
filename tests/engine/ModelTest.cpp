// Models read from Wavefront files and the 3D sprites built on them: vertices
// shared between faces, polygons split into triangles, materials' textures,
// refused files, the sprite's box in the world, and loading on a worker.
#include <gtest/gtest.h>

#include <map>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "support/TestSupport.h"
#include "engine/3d/ObjReader.h"
#include "engine/3d/Light3D.h"
#include "engine/3d/LightShading.h"
#include "engine/3d/Sprite3D.h"
#include "engine/3d/Sprite3DCache.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/3d/Terrain.h"
#include "engine/app/GLView.h"
#include "engine/material/Material.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLRecorder.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "support/ImageEncoder.h"

namespace {

using engine::ObjMesh;

// A unit quad (two triangles sharing an edge) with texture coordinates and normals.
const char* const kQuad =
    "mtllib quad.mtl\n"
    "o quad\n"
    "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
    "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
    "vn 0 0 1\n"
    "usemtl skin\n"
    "f 1/1/1 2/2/1 3/3/1\nf 1/1/1 3/3/1 4/4/1\n";

TEST(ModelTest, ReadsMeshesFromModelText) {
    const struct {
        const char* name;
        const char* text;
        size_t meshes;
        size_t vertices;     // of the first mesh
        size_t indices;
        bool normals, texCoords;
    } cases[] = {
        {"shared corners are one vertex", kQuad, 1, 4, 6, true, true},
        {"a polygon becomes a fan", "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv -1 1 0\nf 1 2 3 4 5\n", 1, 5, 9, false, false},
        {"a corner with another normal is another vertex",
         "v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\nvn 0 0 -1\nf 1//1 2//1 3//1\nf 1//2 3//2 2//2\n", 1, 6, 6, true, false},
        {"one mesh per object", "o a\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\no b\nf 3 2 1\no empty\n", 2, 3, 3, false, false},
        {"relative indices", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf -3 -2 -1\n", 1, 3, 3, false, false},
    };
    for (const auto& c : cases) {
        std::vector<ObjMesh> meshes;
        std::string error;
        ASSERT_TRUE(engine::readObjData(c.text, std::strlen(c.text), "", meshes, &error)) << c.name << ": " << error;
        ASSERT_EQ(meshes.size(), c.meshes) << c.name;
        const ObjMesh& mesh = meshes[0];
        EXPECT_EQ(mesh.positions.size(), c.vertices * 3) << c.name;
        EXPECT_EQ(mesh.indices.size(), c.indices) << c.name;
        EXPECT_EQ(mesh.normals.size(), c.normals ? c.vertices * 3 : 0) << c.name;
        EXPECT_EQ(mesh.texCoords.size(), c.texCoords ? c.vertices * 2 : 0) << c.name;
        for (unsigned index : mesh.indices) EXPECT_LT(index, c.vertices) << c.name;
    }

    std::vector<ObjMesh> meshes;
    ASSERT_TRUE(engine::readObjData(kQuad, std::strlen(kQuad), "", meshes));
    EXPECT_EQ(meshes[0].name, "quad");
    // t runs down from the image's top: the file's v = 0 is t = 1.
    EXPECT_EQ(meshes[0].texCoords[1], 1.f);
    EXPECT_EQ(meshes[0].texCoords[5], 0.f);
    EXPECT_EQ(meshes[0].diffuseTexture, "") << "no folder: materials are skipped";
}

TEST(ModelTest, RefusesBrokenModelsAndAppendsNothing) {
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"position index past the end", "v 0 0 0\nv 1 0 0\nf 1 2 3\n"},
        {"normal index past the end", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\nf 1//1 2//2 3//1\n"},
        {"texture index past the end", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1/4 2/1 3/1\n"},
        {"no faces", "v 0 0 0\nv 1 0 0\n"},
        {"a polygon of 256 corners", nullptr},
        {"empty", ""},
    };
    std::string polygon = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf";
    for (int i = 0; i < 256; ++i) polygon += " " + std::to_string(i % 3 + 1);
    polygon += "\n";
    for (const auto& c : cases) {
        std::vector<ObjMesh> meshes(1);
        std::string error;
        const std::string text = c.text ? c.text : polygon;
        EXPECT_FALSE(engine::readObjData(text.data(), text.size(), "", meshes, &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        EXPECT_EQ(meshes.size(), 1u) << c.name;
    }
}

class SpriteModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        model = dir.write("models/quad.obj", kQuad);
        dir.write("models/quad.mtl", "newmtl skin\nmap_Kd skin.png\n");
    }
    void TearDown() override {
        engine::Sprite3DCache::destroyInstance();
        engine::AutoreleasePool::getInstance()->clear();
    }

    testsupport::TempDir dir;
    std::string model;
};

TEST_F(SpriteModelTest, FileModelsKeepTheirMaterialTexture) {
    std::vector<ObjMesh> meshes;
    std::string error;
    ASSERT_TRUE(engine::readObjFile(model, meshes, &error)) << error;
    EXPECT_EQ(meshes[0].diffuseTexture, dir.file("models/skin.png"));
    EXPECT_FALSE(engine::readObjFile(dir.file("models/none.obj"), meshes, &error));
    EXPECT_EQ(meshes.size(), 1u);
}

// The material of a mesh's first face gives its colours; a mesh without a
// material is white and without specular.
TEST_F(SpriteModelTest, MeshesTakeTheirMaterialsColours) {
    dir.write("models/paint.mtl",
              "newmtl red\nKa 0.2 0 0\nKd 1 0 0\nKs 0.5 0.5 0.5\nNs 32\n"
              "newmtl bare\nNs 8\n");
    const struct {
        const char* what;
        const char* text;
        engine::ObjMaterialColors expected;
    } cases[] = {
        {"every colour and the shininess", "mtllib paint.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl red\nf 1 2 3\n",
         {{0.2f, 0, 0}, {1, 0, 0}, {0.5f, 0.5f, 0.5f}, 32}},
        {"colours a material leaves out are black", "mtllib paint.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl bare\nf 1 2 3\n",
         {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 8}},
        {"no material", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", {{1, 1, 1}, {1, 1, 1}, {0, 0, 0}, 0}},
        {"a material the library lacks", "mtllib paint.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl none\nf 1 2 3\n",
         {{1, 1, 1}, {1, 1, 1}, {0, 0, 0}, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<ObjMesh> meshes;
        std::string error;
        const std::string path = dir.write("models/painted.obj", c.text);
        engine::Sprite3DCache::destroyInstance();
        ASSERT_TRUE(engine::readObjFile(path, meshes, &error)) << error;
        const engine::ObjMaterialColors& got = meshes[0].colors;
        for (int i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(got.ambient[i], c.expected.ambient[i]) << "ambient " << i;
            EXPECT_FLOAT_EQ(got.diffuse[i], c.expected.diffuse[i]) << "diffuse " << i;
            EXPECT_FLOAT_EQ(got.specular[i], c.expected.specular[i]) << "specular " << i;
        }
        EXPECT_FLOAT_EQ(got.shininess, c.expected.shininess);
        engine::Sprite3D* sprite = engine::Sprite3D::create(path);
        ASSERT_NE(sprite, nullptr);
        EXPECT_FLOAT_EQ(sprite->getMesh()->getMaterialColors().diffuse[0], c.expected.diffuse[0]);
    }
}

// setScale on a model scales its depth too; setScale(x, y) leaves z alone.
TEST_F(SpriteModelTest, ScalingAModelScalesItsDepth) {
    engine::Sprite3D* sprite = engine::Sprite3D::create(model);
    ASSERT_NE(sprite, nullptr);
    sprite->setScale(3);
    EXPECT_EQ(sprite->getScaleZ(), 3.f);
    engine::Node* asNode = sprite;
    asNode->setScale(2);
    EXPECT_EQ(sprite->getScaleZ(), 2.f) << "through the node's interface too";
    sprite->setScale(4, 5);
    EXPECT_EQ(sprite->getScaleZ(), 2.f);
    engine::Vec3 corner(1, 1, 1);
    sprite->getNodeToParentTransform().transformPoint(&corner);
    EXPECT_EQ(corner, engine::Vec3(4, 5, 2));
}

TEST_F(SpriteModelTest, SpriteBoxFollowsTheNodeIntoTheWorld) {
    engine::Sprite3D* sprite = engine::Sprite3D::create(model);
    ASSERT_NE(sprite, nullptr);
    ASSERT_EQ(sprite->getMeshCount(), 1u);
    EXPECT_EQ(sprite->getMeshByName("quad"), sprite->getMesh());
    EXPECT_EQ(sprite->getMeshByIndex(1), nullptr);
    EXPECT_EQ(sprite->getMesh()->getIndexCount(), 6u);

    sprite->setPosition3D(engine::Vec3(10, 20, 30));
    sprite->setScale(2);
    const engine::AABB& box = sprite->getAABB();
    EXPECT_EQ(box._min, engine::Vec3(10, 20, 30));
    EXPECT_EQ(box._max, engine::Vec3(12, 22, 30));
    // A second sprite of the same file shares the cached model.
    EXPECT_NE(engine::Sprite3DCache::getInstance()->getSpriteData(model), nullptr);
    EXPECT_NE(engine::Sprite3D::create(model), nullptr);

    testsupport::LogCapture log;
    EXPECT_EQ(engine::Sprite3D::create(dir.file("models/none.obj")), nullptr);
    dir.write("models/broken.obj", "v 0 0 0\nf 1 2 3\n");
    EXPECT_EQ(engine::Sprite3D::create(dir.file("models/broken.obj")), nullptr);
    EXPECT_TRUE(log.contains("index out of range")) << log.text();
}

TEST_F(SpriteModelTest, AsyncCreationCallsBackOnceOnTheMainThread) {
    dir.write("models/broken.obj", "v 0 0 0\n");
    const struct {
        std::string path;
        bool made;
    } cases[] = {{model, true}, {model, true}, {dir.file("models/broken.obj"), false}, {dir.file("models/none.obj"), false}};
    testsupport::LogCapture log;
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    for (const auto& c : cases) {
        int calls = 0;
        engine::Sprite3D* made = nullptr;
        int param = 7;
        engine::Sprite3D::createAsync(
            c.path,
            [&](engine::Sprite3D* sprite, void* p) {
                ++calls;
                made = sprite;
                EXPECT_EQ(p, &param);
            },
            &param);
        EXPECT_EQ(calls, 0) << c.path;
        for (int frame = 0; frame < 500 && calls == 0; ++frame) {
            scheduler->update(0.01f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        scheduler->update(0.01f);
        EXPECT_EQ(calls, 1) << c.path;
        EXPECT_EQ(made != nullptr, c.made) << c.path;
        if (made) EXPECT_EQ(made->getMeshCount(), 1u);
    }
}

TEST_F(SpriteModelTest, BlendFollowsTheTextureUntilSet) {
    const struct {
        const char* what;
        bool premultiplied;
        bool set;
        engine::BlendFunc expected;
    } cases[] = {
        {"straight colours", false, false, engine::BlendFunc::ALPHA_NON_PREMULTIPLIED},
        {"premultiplied colours", true, false, engine::BlendFunc::ALPHA_PREMULTIPLIED},
        {"a set blend stays", true, true, engine::BlendFunc::ADDITIVE},
    };
    for (const auto& c : cases) {
        engine::Sprite3D* sprite = engine::Sprite3D::create(model);
        ASSERT_NE(sprite, nullptr);
        if (c.set) sprite->setBlendFunc(engine::BlendFunc::ADDITIVE);
        auto* texture = engine::Texture2D::createWithData(std::vector<unsigned char>(4, 255), 1, 1,
                                                          engine::Texture2D::PixelFormat::RGBA8888, c.premultiplied);
        sprite->setTexture(texture);
        texture->release();
        EXPECT_EQ(sprite->getBlendFunc(), c.expected) << c.what;
    }
}

struct SquareView : engine::GLView {
    SquareView() { setFrameSize(100, 100); }
};

// With a GL context the sprite's triangles go out in one draw per mesh: the
// model's positions and texture coordinates, its indices, its texture, the
// world transform in the matrix, depth testing on around it.
TEST_F(SpriteModelTest, DrawsItsTrianglesWithTheWorldTransform) {
    engine::GLRecorder gl;
    auto* view = new SquareView;
    engine::Director::getInstance()->setOpenGLView(view);
    view->release();
    engine::Sprite3D* sprite = engine::Sprite3D::create(model);
    ASSERT_NE(sprite, nullptr);
    auto* texture = engine::Texture2D::createWithData(std::vector<unsigned char>(4 * 4, 255), 2, 2,
                                                      engine::Texture2D::PixelFormat::RGBA8888, false);
    sprite->setTexture(texture);
    texture->release();
    sprite->setPosition3D(engine::Vec3(10, 20, -5));
    sprite->setScale(8);
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(sprite);
    engine::Director::getInstance()->runWithScene(scene);
    engine::Director::getInstance()->mainLoop(0);

    const auto draws = gl.draws();
    ASSERT_EQ(draws.size(), 1u);
    const engine::GLRecordedCall& draw = *draws[0];
    EXPECT_EQ(draw.args[0], GL_TRIANGLES);
    EXPECT_EQ(draw.indices, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
    const engine::GLRecordedArray* positions = draw.array(0);
    const engine::GLRecordedArray* texCoords = draw.array(2);
    ASSERT_NE(positions, nullptr);
    ASSERT_NE(texCoords, nullptr);
    EXPECT_EQ(positions->size, 3);
    EXPECT_EQ(positions->floatAt(2, 0), 1.f);
    EXPECT_EQ(positions->floatAt(2, 1), 1.f);
    EXPECT_EQ(texCoords->floatAt(2, 0), 1.f);
    EXPECT_EQ(texCoords->floatAt(2, 1), 0.f);
    EXPECT_EQ(draw.array(1), nullptr) << "no per-vertex colour";

    // The last matrix before the draw: projection times the sprite's world transform.
    const engine::GLRecordedCall* matrix = nullptr;
    bool depthOn = false, depthOffAfter = false;
    for (const engine::GLRecordedCall& call : gl.calls()) {
        if (&call == &draw) break;
        if (call.name == "glUniformMatrix4fv") matrix = &call;
        if (call.name == "glEnable" && call.args[0] == GL_DEPTH_TEST) depthOn = true;
    }
    for (auto it = gl.calls().rbegin(); it != gl.calls().rend() && &*it != &draw; ++it) {
        if (it->name == "glDisable" && it->args[0] == GL_DEPTH_TEST) depthOffAfter = true;
    }
    EXPECT_TRUE(depthOn);
    EXPECT_TRUE(depthOffAfter);
    const auto blends = gl.callsNamed("glBlendFunc");
    ASSERT_FALSE(blends.empty());
    EXPECT_EQ(blends.back()->args, (std::vector<double>{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}));
    ASSERT_NE(matrix, nullptr);
    engine::Director* director = engine::Director::getInstance();
    const engine::Mat4 expected =
        director->getMatrix(engine::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION) * sprite->getNodeToWorldTransform();
    ASSERT_EQ(matrix->floats.size(), 16u);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(matrix->floats[i], expected.m[i], 1e-4) << i;
    engine::Director::destroyInstance();
    engine::GLProgramCache::destroyInstance();
}

// A rising slope: its height map climbs from 0 to 100 along x over four pixels.
TEST_F(SpriteModelTest, TerrainMeetsRays) {
    testsupport::PngImage png;
    png.width = 5;
    png.height = 2;
    png.colorType = 0;   // grey: red = grey
    png.rows = {0, 25, 50, 75, 100, 0, 25, 50, 75, 100};
    const std::vector<unsigned char> bytes = testsupport::encodePng(png);
    engine::Terrain::TerrainData data;
    data._heightMapSrc = dir.write("slope.png", std::string(bytes.begin(), bytes.end()));
    data._mapHeight = 255;
    data._mapScale = 1;
    engine::Terrain* terrain = engine::Terrain::create(data);
    ASSERT_NE(terrain, nullptr);
    EXPECT_EQ(terrain->getTerrainSize().width, 5);
    EXPECT_NEAR(terrain->getHeight(0, 0), 50, 1e-4);   // x = 0 is the middle column
    EXPECT_NEAR(terrain->getHeight(1.5f, 0.25f), 87.5f, 1e-4);
    const struct {
        const char* what;
        engine::Vec3 origin, direction;
        bool hit;
        float x;
    } cases[] = {
        {"straight down", {0.5f, 500, 0}, {0, -1, 0}, true, 0.5f},
        {"level, into the slope", {-10, 50, 0}, {1, 0, 0}, true, 0},
        {"level, above it all", {-10, 150, 0}, {1, 0, 0}, false, 0},
        {"up, away", {0, 60, 0}, {0, 1, 0}, false, 0},
    };
    for (const auto& c : cases) {
        engine::Vec3 point;
        EXPECT_EQ(terrain->getIntersectionPoint(engine::Ray(c.origin, c.direction), point), c.hit) << c.what;
        if (!c.hit) continue;
        EXPECT_NEAR(point.x, c.x, 1e-3) << c.what;
        EXPECT_NEAR(point.y, terrain->getHeight(point.x, point.z), 1e-2) << c.what;
    }
    png.height = 1;
    png.rows.resize(5);
    const std::vector<unsigned char> thin = testsupport::encodePng(png);
    data._heightMapSrc = dir.write("thin.png", std::string(thin.begin(), thin.end()));
    testsupport::LogCapture log;
    EXPECT_EQ(engine::Terrain::create(data), nullptr);
    EXPECT_TRUE(log.contains("smaller than 2 x 2")) << log.text();
}

}  // namespace

// ---- Drawn in a scene: lights, levels of detail

// The locations a program was given for its uniform names, as a recorder saw
// them asked; and the last value a frame set for a name.
std::map<std::string, double> uniformLocations(const engine::GLRecorder& gl, GLuint program) {
    std::map<std::string, double> locations;
    for (const engine::GLRecordedCall* call : gl.callsNamed("glGetUniformLocation")) {
        if (call->args[0] == program) locations[call->text] = call->args[1];
    }
    return locations;
}

const engine::GLRecordedCall* lastUniformCall(const engine::GLRecorder& gl,
                                              const std::map<std::string, double>& locations,
                                              const std::string& name) {
    auto location = locations.find(name);
    if (location == locations.end()) return nullptr;
    const engine::GLRecordedCall* last = nullptr;
    for (const engine::GLRecordedCall& call : gl.calls()) {
        if (call.name.rfind("glUniform", 0) == 0 && !call.args.empty() && call.args[0] == location->second) last = &call;
    }
    return last;
}

// A model is lit by the enabled lights whose flag shares a bit with its light
// mask, at most four of each kind; ambient lights add up, each light's colour
// scaled by its intensity. A scene with no enabled light draws unlit.
TEST_F(SpriteModelTest, ModelsAreLitByTheLightsOfTheirMask) {
    engine::GLRecorder gl;
    engine::Scene* scene = engine::Scene::create();
    auto add = [&](engine::BaseLight* light, uint32_t flag) {
        light->setLightFlag(flag);
        scene->addChild(light);
        return light;
    };
    const engine::Color3B white{255, 255, 255};
    add(engine::DirectionLight::create(engine::Vec3(0, 0, -1), white), 1);
    add(engine::DirectionLight::create(engine::Vec3(1, 0, 0), white), 2);
    for (int i = 0; i < 5; ++i) add(engine::PointLight::create(engine::Vec3(0, 0, 1), white, 10), 1);
    add(engine::SpotLight::create(engine::Vec3(0, 0, -1), engine::Vec3(0, 0, 5), white, 0.2f, 0.4f, 10), 4);
    add(engine::SpotLight::create(engine::Vec3(0, 0, -1), engine::Vec3(0, 0, 5), white, 0.2f, 0.4f, 10), 4)
        ->setEnabled(false);
    add(engine::AmbientLight::create(engine::Color3B{51, 51, 51}), 1);
    add(engine::AmbientLight::create(engine::Color3B{102, 102, 102}), 3)->setIntensity(0.5f);
    engine::Sprite3D* sprite = engine::Sprite3D::create(model);
    ASSERT_NE(sprite, nullptr);
    scene->addChild(sprite);
    scene->onEnter();
    engine::Renderer renderer;
    scene->render(&renderer);   // the program is made and asked for its names
    const std::map<std::string, double> locations = uniformLocations(gl, engine::litMeshProgram()->getProgram());
    const struct {
        const char* what;
        unsigned mask;
        int directional, point, spot;
        float ambient;   // each channel
    } cases[] = {
        {"flag 1: five point lights, four count", 1, 1, 4, 0, 0.4f},
        {"flag 2", 2, 1, 0, 0, 0.2f},
        {"flag 4: the disabled spot light is left out", 4, 0, 0, 1, 0},
        {"no flag: lit by nothing", 0, 0, 0, 0, 0},
        {"every flag", 0xFFFF, 2, 4, 1, 0.4f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sprite->setLightMask(c.mask);
        gl.clear();
        scene->render(&renderer);
        auto value = [&](const char* name) {
            const engine::GLRecordedCall* call = lastUniformCall(gl, locations, name);
            return call ? call->args[1] : -1.0;
        };
        EXPECT_EQ(value("u_lit"), 1.0);
        EXPECT_EQ(value("u_directionalCount"), c.directional);
        EXPECT_EQ(value("u_pointCount"), c.point);
        EXPECT_EQ(value("u_spotCount"), c.spot);
        EXPECT_NEAR(value("u_ambientLight"), c.ambient, 1e-5);
    }

    // Without enabled lights the scene draws unlit.
    for (engine::Node* child : scene->getChildren()) {
        if (auto* light = dynamic_cast<engine::BaseLight*>(child)) light->setEnabled(false);
    }
    gl.clear();
    scene->render(&renderer);
    const engine::GLRecordedCall* lit = lastUniformCall(gl, locations, "u_lit");
    ASSERT_NE(lit, nullptr);
    EXPECT_EQ(lit->args[1], 0.0);
    scene->onExit();
    engine::GLProgramCache::destroyInstance();
}

// Each chunk is drawn at the level of detail of its distance from the eye of
// the camera pass: every grid point near, fewer far away, skirts on its edges.
TEST_F(SpriteModelTest, TerrainChunksThinOutWithDistance) {
    testsupport::PngImage png;
    png.width = 9;
    png.height = 9;
    png.colorType = 0;
    png.rows.assign(81, 0);
    engine::Terrain::TerrainData data;
    data._heightMapSrc = dir.write("flat.png", [&] {
        const std::vector<unsigned char> bytes = testsupport::encodePng(png);
        return std::string(bytes.begin(), bytes.end());
    }());
    data._mapScale = 1;
    data._chunkSize = engine::Size(8, 8);   // one chunk of 8 x 8 cells
    engine::Terrain* terrain = engine::Terrain::create(data);
    ASSERT_NE(terrain, nullptr);

    const struct {
        float distance;
        int step;
    } steps[] = {{0, 1}, {63.9f, 1}, {64, 2}, {127, 2}, {128, 4}, {195, 4}, {196, 8}, {1e6f, 8}};
    for (const auto& c : steps) EXPECT_EQ(terrain->getLODStep(c.distance), c.step) << c.distance;
    terrain->setLODDistance(10, 20, 30);
    EXPECT_EQ(terrain->getLODStep(15), 2);
    terrain->setScale(2);   // a 3D node: z too
    EXPECT_EQ(terrain->getScaleZ(), 2.f);
    terrain->setScale(1);

    engine::GLRecorder gl;
    engine::Scene* scene = engine::Scene::create();
    engine::Camera* eye = engine::Camera::createPerspective(60, 1, 0.1f, 1000);
    eye->setCameraFlag(engine::CameraFlag::USER1);
    scene->addChild(eye);
    terrain->setCameraMask(static_cast<unsigned short>(engine::CameraFlag::USER1));
    scene->addChild(terrain);
    scene->onEnter();
    engine::Renderer renderer;
    const struct {
        const char* what;
        float eyeZ;
        size_t triangles;   // cells' two each, and two per skirt segment on the four edges
    } cases[] = {
        {"near: every point", 5, 8 * 8 * 2 + 4 * 8 * 2},
        {"between the first and second distance: every 2nd", 15, 4 * 4 * 2 + 4 * 4 * 2},
        {"between the second and third: every 4th", 25, 2 * 2 * 2 + 4 * 2 * 2},
        {"beyond: every 8th", 35, 1 * 1 * 2 + 4 * 1 * 2},
        {"near again", 5, 8 * 8 * 2 + 4 * 8 * 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        eye->setPosition3D(engine::Vec3(0, 0, c.eyeZ));
        gl.clear();
        scene->render(&renderer);
        const auto draws = gl.draws();
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0]->indices.size(), c.triangles * 3);
    }
    scene->onExit();
    engine::GLProgramCache::destroyInstance();
}

// A mesh given a material is drawn once per pass of the current technique,
// each with its pass's program, texture and render state, and the sprite's
// colour in the program's u_color; a pass without a program draws nothing.
TEST_F(SpriteModelTest, MaterialsDrawOncePerPassWithThePassesState) {
    engine::GLRecorder gl;
    const char* const vertex = "attribute vec4 a_position; uniform mat4 u_MVPMatrix;\n"
                               "void main() { gl_Position = u_MVPMatrix * a_position; }\n";
    auto program = [&](const char* colour) {
        const std::string fragment = std::string("uniform vec4 u_color; void main() { gl_FragColor = ") + colour + "; }\n";
        return engine::GLProgram::createWithByteArrays(vertex, fragment.c_str());
    };
    engine::GLProgram* first = program("u_color");
    engine::GLProgram* second = program("vec4(1.0)");
    engine::Material* material = engine::Material::createWithGLStateProgram(
        engine::GLProgramState::getOrCreateWithGLProgram(first));
    ASSERT_NE(material, nullptr);
    engine::Technique* technique = material->getTechnique();
    engine::Pass* culled = technique->getPassByIndex(0);
    culled->getStateBlock()->setCullFace(true);
    auto* texture = engine::Texture2D::createWithData(std::vector<unsigned char>(16, 255), 2, 2,
                                                      engine::Texture2D::PixelFormat::RGBA8888, false);
    culled->setTexture(texture);
    texture->release();
    technique->addPass(engine::Pass::create(technique));   // no program: skipped
    engine::Pass* blended = engine::Pass::createWithGLProgramState(
        technique, engine::GLProgramState::getOrCreateWithGLProgram(second));
    blended->getStateBlock()->setBlend(true);
    blended->getStateBlock()->setBlendFunc(engine::BlendFunc::ADDITIVE);
    technique->addPass(blended);

    engine::Sprite3D* sprite = engine::Sprite3D::create(model);
    ASSERT_NE(sprite, nullptr);
    sprite->setMaterial(material);
    EXPECT_EQ(sprite->getMaterial(), material);
    EXPECT_EQ(sprite->getMaterial(5), nullptr) << "no such mesh";
    sprite->setColor(engine::Color3B{255, 0, 0});
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(sprite);
    engine::Renderer renderer;
    scene->render(&renderer);

    const auto draws = gl.draws();
    ASSERT_EQ(draws.size(), 2u) << "the two passes with a program";
    // What was in force at each draw: the program used, the 2D texture bound,
    // culling and the blend factors.
    struct State {
        double program = 0, texture = 0, blendSrc = 0;
        bool cull = false;
    };
    std::vector<State> atDraw;
    State now;
    for (const engine::GLRecordedCall& call : gl.calls()) {
        if (call.name == "glUseProgram") now.program = call.args[0];
        if (call.name == "glBindTexture" && call.args[0] == GL_TEXTURE_2D) now.texture = call.args[1];
        if (call.name == "glEnable" && call.args[0] == GL_CULL_FACE) now.cull = true;
        if (call.name == "glDisable" && call.args[0] == GL_CULL_FACE) now.cull = false;
        if (call.name == "glBlendFunc") now.blendSrc = call.args[0];
        if (&call == draws[0] || &call == draws[1]) atDraw.push_back(now);
    }
    ASSERT_EQ(atDraw.size(), 2u);
    EXPECT_EQ(atDraw[0].program, first->getProgram());
    EXPECT_EQ(atDraw[0].texture, texture->getName());
    EXPECT_TRUE(atDraw[0].cull);
    EXPECT_EQ(atDraw[1].program, second->getProgram());
    EXPECT_FALSE(atDraw[1].cull) << "the next pass binds its own state";
    EXPECT_EQ(atDraw[1].blendSrc, GL_SRC_ALPHA) << "additive: source alpha, one";
    // The first program got the sprite's colour.
    const std::map<std::string, double> locations = uniformLocations(gl, first->getProgram());
    const engine::GLRecordedCall* colour = lastUniformCall(gl, locations, "u_color");
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(colour->args, (std::vector<double>{colour->args[0], 1, 0, 0, 1}));
    engine::GLProgramCache::destroyInstance();
}

// The ground's colour: the detail maps on units 1 to 4, weighted by the alpha
// map on unit 0, each repeated its size across the ground; a map that does not
// load, and those past the amount, are left out.
TEST_F(SpriteModelTest, TerrainBlendsItsDetailMapsByTheAlphaMap) {
    testsupport::PngImage png;
    png.width = 2;
    png.height = 2;
    png.colorType = 0;
    png.rows = {0, 0, 0, 0};
    const std::vector<unsigned char> bytes = testsupport::encodePng(png);
    const std::string image(bytes.begin(), bytes.end());
    engine::Terrain::TerrainData data;
    data._heightMapSrc = dir.write("ground/height.png", image);
    data._alphaMapSrc = dir.write("ground/alpha.png", image);
    data._detailMaps[0] = {dir.write("ground/grass.png", image), 4};
    data._detailMaps[1] = {dir.write("ground/sand.png", image), 0};
    data._detailMaps[2] = {dir.file("ground/missing.png"), 2};
    data._detailMaps[3] = {dir.write("ground/rock.png", image), 8};
    data._detailMapAmount = 3;   // the rock map is past the amount
    engine::GLRecorder gl;
    engine::Terrain* terrain = engine::Terrain::create(data);
    ASSERT_NE(terrain, nullptr);
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(terrain);
    engine::Renderer renderer;
    scene->render(&renderer);
    ASSERT_EQ(gl.draws().size(), 1u);

    // The texture bound on each unit when the ground was drawn.
    std::map<double, double> bound;
    double unit = GL_TEXTURE0;
    for (const engine::GLRecordedCall& call : gl.calls()) {
        if (call.name == "glActiveTexture") unit = call.args[0];
        if (call.name == "glBindTexture" && call.args[0] == GL_TEXTURE_2D) bound[unit - GL_TEXTURE0] = call.args[1];
        if (&call == gl.draws()[0]) break;
    }
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    const double white = engine::Director::getInstance()->getRenderer()->getWhiteTexture()->getName();
    EXPECT_EQ(bound[0], cache->getTextureForKey(data._alphaMapSrc)->getName());
    EXPECT_EQ(bound[1], cache->getTextureForKey(data._detailMaps[0]._detailMapSrc)->getName());
    EXPECT_EQ(bound[2], cache->getTextureForKey(data._detailMaps[1]._detailMapSrc)->getName());
    EXPECT_EQ(bound[3], white) << "a map that does not load counts as white";
    EXPECT_EQ(bound[4], white) << "past the amount";

    // The ground's program is the frame's only one: its uniforms by name.
    std::map<std::string, const engine::GLRecordedCall*> last;
    std::map<double, std::string> names;
    for (const engine::GLRecordedCall* call : gl.callsNamed("glGetUniformLocation")) names[call->args[1]] = call->text;
    for (const engine::GLRecordedCall& call : gl.calls()) {
        if (call.name.rfind("glUniform", 0) == 0 && !call.args.empty()) last[names[call.args[0]]] = &call;
    }
    ASSERT_TRUE(last["u_detailCount"] && last["u_hasAlphaMap"] && last["u_detailRepeat"]);
    EXPECT_EQ(last["u_detailCount"]->args[1], 3) << "the amount";
    EXPECT_EQ(last["u_hasAlphaMap"]->args[1], 1);
    EXPECT_EQ(last["u_detailRepeat"]->floats, (std::vector<float>{4, 1, 2, 8})) << "a size of 0 repeats once";
    engine::TextureCache::getInstance()->removeAllTextures();
    engine::GLProgramCache::destroyInstance();
}
