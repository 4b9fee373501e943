// What a scene sends to GL for the debug shapes of its 3D physics world and of
// its navigation mesh: one batch of lines over the frame, where the bodies and
// polygons are, with the matrix of the debug camera the scene holds (its default
// camera while it holds none), and nothing while the debug flag is off.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/navmesh/NavMesh.h"
#include "engine/navmesh/NavMeshAgent.h"
#include "engine/navmesh/NavMeshGeometry.h"
#include "engine/physics3d/Physics3DObject.h"
#include "engine/physics3d/Physics3DShape.h"
#include "engine/physics3d/Physics3DWorld.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLRecorder.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// The line batches of a frame: their vertices and the matrix each drew with.
struct LineBatch {
    std::vector<Vec3> vertices;
    std::vector<float> matrix;   // the last 4 x 4 uniform matrix set before the draw
};

std::vector<LineBatch> lineBatches(const GLRecorder& gl) {
    std::vector<LineBatch> batches;
    std::vector<float> matrix;
    for (const GLRecordedCall& call : gl.calls()) {
        if (call.name == "glUniformMatrix4fv") matrix = call.floats;
        if (call.name != "glDrawArrays" || call.args.empty() || call.args[0] != GL_LINES) continue;
        LineBatch batch;
        batch.matrix = matrix;
        const GLRecordedArray* positions = call.array(0);
        const size_t count = static_cast<size_t>(call.args[2]);
        if (positions) {
            for (size_t v = 0; v < count && v < positions->vertexCount(); ++v)
                batch.vertices.emplace_back(positions->floatAt(v, 0), positions->floatAt(v, 1),
                                            positions->floatAt(v, 2));
        }
        batches.push_back(batch);
    }
    return batches;
}

void expectMatrix(const std::vector<float>& got, const Mat4& expected) {
    ASSERT_EQ(got.size(), 16u);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(got[i], expected.m[i], 1e-4f) << "element " << i;
}

// A flat square floor at height 0, corners (x0, z0) and (x1, z1), faces up.
void addFloor(NavMeshGeometry* g, float x0, float z0, float x1, float z1) {
    const int base = static_cast<int>(g->vertices.size() / 3);
    g->vertices.insert(g->vertices.end(), {x0, 0, z0, x1, 0, z0, x1, 0, z1, x0, 0, z1});
    g->triangles.insert(g->triangles.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
}

struct SceneDebugLinesTest : ::testing::Test {
    ~SceneDebugLinesTest() override {
        if (scene) {
            if (scene->isRunning()) scene->onExit();
            scene->release();
        }
        GLProgramCache::destroyInstance();
        AutoreleasePool::getInstance()->clear();
        Director::destroyInstance();
        AutoreleasePool::getInstance()->clear();
    }

    // A camera on +z looking at the origin (not in the scene's tree: a debug
    // camera needs no place there).
    static Camera* sideCamera() {
        Camera* camera = Camera::createPerspective(60, 1, 0.5f, 100);
        camera->setPosition3D(Vec3(3, 4, 20));
        camera->lookAt(Vec3(0, 0, 0));
        return camera;
    }

    GLRecorder gl;
    Renderer renderer;
    Scene* scene = nullptr;
};

// A static 2 x 2 x 2 box at (5, 0, 0): its twelve edges, from corner to corner.
TEST_F(SceneDebugLinesTest, PhysicsBoxOutlineThroughTheDebugCamera) {
    scene = Scene::createWithPhysics();
    scene->retain();
    Physics3DRigidBodyDes des;
    des.mass = 0;
    des.shape = Physics3DShape::createBox(Vec3(2, 2, 2));
    Mat4::createTranslation(Vec3(5, 0, 0), &des.originalTransform);
    scene->getPhysics3DWorld()->addPhysics3DObject(Physics3DRigidBody::create(&des));
    scene->onEnter();
    Camera* debugCamera = sideCamera();

    const struct {
        const char* what;
        bool enabled;
        bool withDebugCamera;
    } cases[] = {
        {"debug drawing off: no lines", false, true},
        {"no debug camera: the default camera's matrix", true, false},
        {"the debug camera's matrix", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        scene->getPhysics3DWorld()->setDebugDrawEnable(c.enabled);
        scene->setPhysics3DDebugCamera(c.withDebugCamera ? debugCamera : nullptr);
        gl.clear();
        scene->render(&renderer);
        const std::vector<LineBatch> batches = lineBatches(gl);
        if (!c.enabled) {
            EXPECT_TRUE(batches.empty());
            continue;
        }
        ASSERT_EQ(batches.size(), 1u);
        const LineBatch& lines = batches[0];
        ASSERT_EQ(lines.vertices.size(), 24u) << "twelve edges";
        for (const Vec3& v : lines.vertices) {
            EXPECT_NEAR(std::abs(v.x - 5), 1, 1e-3f) << v.x << ", " << v.y << ", " << v.z;
            EXPECT_NEAR(std::abs(v.y), 1, 1e-3f) << v.x << ", " << v.y << ", " << v.z;
            EXPECT_NEAR(std::abs(v.z), 1, 1e-3f) << v.x << ", " << v.y << ", " << v.z;
        }
        // Each edge joins two corners that differ along one axis only.
        for (size_t i = 0; i < lines.vertices.size(); i += 2) {
            const Vec3 d = lines.vertices[i + 1] - lines.vertices[i];
            const int axes = (std::abs(d.x) > 1e-3f) + (std::abs(d.y) > 1e-3f) + (std::abs(d.z) > 1e-3f);
            EXPECT_EQ(axes, 1) << "edge " << i / 2;
        }
        expectMatrix(lines.matrix, (c.withDebugCamera ? debugCamera : scene->getDefaultCamera())
                                       ->getViewProjectionMatrix());
    }
    scene->setPhysics3DDebugCamera(nullptr);
}

// A 2 x 2 x 2 box resting on a static slab 2 thick whose top is at y 1: both
// outlines, and each point where they touch as its normal, one unit long and
// upright, from the slab's top (no edge is one unit long).
TEST_F(SceneDebugLinesTest, PhysicsContactsShowAsTheirNormals) {
    scene = Scene::createWithPhysics();
    scene->retain();
    auto body = [](const Vec3& size, float mass, const Vec3& at) {
        Physics3DRigidBodyDes des;
        des.mass = mass;
        des.shape = Physics3DShape::createBox(size);
        Mat4::createTranslation(at, &des.originalTransform);
        return Physics3DRigidBody::create(&des);
    };
    Physics3DWorld* world = scene->getPhysics3DWorld();
    world->addPhysics3DObject(body(Vec3(20, 2, 20), 0, Vec3(0, 0, 0)));
    world->addPhysics3DObject(body(Vec3(2, 2, 2), 1, Vec3(0, 2.5f, 0)));
    scene->onEnter();
    for (int i = 0; i < 120; ++i) Director::getInstance()->getScheduler()->update(1.f / 60.f);
    world->setDebugDrawEnable(true);
    scene->render(&renderer);

    const std::vector<LineBatch> batches = lineBatches(gl);
    ASSERT_EQ(batches.size(), 1u);
    const std::vector<Vec3>& v = batches[0].vertices;
    size_t normals = 0;
    for (size_t i = 0; i + 1 < v.size(); i += 2) {
        const Vec3 d = v[i + 1] - v[i];
        if (std::abs(std::abs(d.y) - 1) > 1e-3f || std::abs(d.x) > 1e-3f || std::abs(d.z) > 1e-3f) continue;
        ++normals;
        EXPECT_NEAR(v[i].y, 1, 0.05f) << "from the slab's top";
        EXPECT_LE(std::abs(v[i].x), 1.001f) << "under the box";
        EXPECT_LE(std::abs(v[i].z), 1.001f) << "under the box";
    }
    EXPECT_EQ(normals, 4u) << "one per corner of the box's face on the slab";
    EXPECT_EQ(v.size() / 2, 24u + normals) << "twelve edges of each box besides";
}

// A 10 x 10 floor makes one square polygon (drawn as its four edges, inset by
// the agent radius the mesh is built for); an agent walking to a goal on it
// adds its path, one straight line from where it stands to the goal.
TEST_F(SceneDebugLinesTest, NavMeshPolygonAndAgentPathThroughTheDebugCamera) {
    NavMeshGeometry floor;
    addFloor(&floor, -5, -5, 5, 5);
    NavMesh* mesh = NavMesh::createWithGeometry(floor);
    ASSERT_NE(mesh, nullptr);
    scene = Scene::create();
    scene->retain();
    scene->setNavMesh(mesh);
    Camera* debugCamera = sideCamera();
    scene->setNavMeshDebugCamera(debugCamera);
    Node* walker = Node::create();
    walker->setPosition3D(Vec3(-3, 0, -3));
    scene->addChild(walker);
    NavMeshAgent* agent = NavMeshAgent::create(NavMeshAgentParam{});
    walker->addComponent(agent);
    scene->onEnter();

    auto frame = [&] {
        gl.clear();
        scene->render(&renderer);
        return lineBatches(gl);
    };
    EXPECT_TRUE(frame().empty()) << "debug drawing off";

    mesh->setDebugDrawEnable(true);
    std::vector<LineBatch> batches = frame();
    ASSERT_EQ(batches.size(), 1u);
    ASSERT_EQ(batches[0].vertices.size(), 8u) << "one square: four edges";
    for (const Vec3& v : batches[0].vertices) {
        EXPECT_LT(std::abs(v.y), 0.5f) << "on the floor";
        EXPECT_GT(std::abs(v.x), 3.5f) << "a corner near the floor's edge";
        EXPECT_LE(std::abs(v.x), 5.f);
        EXPECT_GT(std::abs(v.z), 3.5f);
        EXPECT_LE(std::abs(v.z), 5.f);
    }
    expectMatrix(batches[0].matrix, debugCamera->getViewProjectionMatrix());

    const Vec3 goal(3, 0, 2);
    agent->move(goal);
    for (int i = 0; i < 3; ++i) Director::getInstance()->getScheduler()->update(1.f / 60.f);
    batches = frame();
    ASSERT_EQ(batches.size(), 1u);
    ASSERT_EQ(batches[0].vertices.size(), 10u) << "the four edges and the path";
    const Vec3 from = batches[0].vertices[8], to = batches[0].vertices[9];
    const Vec3 standing = agent->getCurrentPosition();
    EXPECT_NEAR(from.x, standing.x, 0.05f);
    EXPECT_NEAR(from.z, standing.z, 0.05f);
    EXPECT_NEAR(to.x, goal.x, 0.05f);
    EXPECT_NEAR(to.z, goal.z, 0.05f);

    scene->setNavMeshDebugCamera(nullptr);
    batches = frame();
    ASSERT_EQ(batches.size(), 1u);
    expectMatrix(batches[0].matrix, scene->getDefaultCamera()->getViewProjectionMatrix());
}

}  // namespace
