#include "engine/scene/Scene.h"

#include <algorithm>
#include <limits>

#include "engine/3d/DebugLines.h"
#include "engine/3d/Light3D.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/navmesh/NavMesh.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics3d/Physics3DWorld.h"
#include "engine/renderer/GLFunctions.h"
#include "engine/scene/Camera.h"
#include "engine/scene/DrawNode.h"

namespace engine {

namespace {
const char* const kPhysicsStepKey = "__physics_step";
}

Scene::Scene() {
    _defaultCamera = Camera::create();
    _defaultCamera->retain();
}

Scene* Scene::create() {
    auto* scene = new Scene;
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

Scene* Scene::createWithSize(const Size& size) {
    Scene* scene = create();
    if (scene) scene->setContentSize(size);
    return scene;
}

Scene* Scene::createWithPhysics() {
    auto* scene = new Scene;
    if (!scene->initWithPhysics()) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

Scene::~Scene() {
    for (Camera* camera : _cameras) camera->_scene = nullptr;
    _cameras.clear();
    for (BaseLight* light : _lights) light->_scene = nullptr;
    _lights.clear();
    if (_defaultCamera) _defaultCamera->release();
    if (_physicsDebugNode) _physicsDebugNode->release();
    setNavMesh(nullptr);
    setNavMeshDebugCamera(nullptr);
    if (_physicsWorld) Director::getInstance()->getScheduler()->unschedule(kPhysicsStepKey, this);
    // Before the children go: their bodies leave the world with it.
    PhysicsWorld* world = _physicsWorld;
    _physicsWorld = nullptr;
    delete world;
    if (_physics3DWorld) _physics3DWorld->release();
    _physics3DWorld = nullptr;
    if (_physics3DDebugCamera) _physics3DDebugCamera->release();
    _physics3DDebugCamera = nullptr;
}

bool Scene::init() {
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

void Scene::addCamera(Camera* camera) {
    if (std::find(_cameras.begin(), _cameras.end(), camera) == _cameras.end()) _cameras.push_back(camera);
}

void Scene::removeCamera(Camera* camera) {
    _cameras.erase(std::remove(_cameras.begin(), _cameras.end(), camera), _cameras.end());
}

void Scene::addLight(BaseLight* light) {
    if (std::find(_lights.begin(), _lights.end(), light) == _lights.end()) _lights.push_back(light);
}

void Scene::removeLight(BaseLight* light) {
    _lights.erase(std::remove(_lights.begin(), _lights.end(), light), _lights.end());
}

std::vector<Camera*> Scene::getCameras() const {
    std::vector<Camera*> cameras;
    if (_defaultCamera) cameras.push_back(_defaultCamera);
    cameras.insert(cameras.end(), _cameras.begin(), _cameras.end());
    std::stable_sort(cameras.begin(), cameras.end(), Camera::drawsBefore);
    return cameras;
}

void Scene::render(Renderer* renderer) {
    Director* director = Director::getInstance();
    if (_defaultCamera) {
        // The director's 2D projection of this frame's win size.
        const Size size = director->getWinSize();
        if (size.width > 0 && size.height > 0) _defaultCamera->initOrthographic(size.width, size.height, -1024, 1024);
        else _defaultCamera->_projection = Mat4::IDENTITY;
    }
    // Held for the frame: a command may drop a camera or the scene's tree.
    std::vector<Camera*> cameras = getCameras();
    for (Camera* camera : cameras) camera->retain();
    const bool context = GL::fn().hasContext;
    for (Camera* camera : cameras) {
        if (!camera->isVisible()) continue;
        if (context && (camera != _defaultCamera || camera->hasOwnBrush())) {
            camera->_backgroundCommand.init(-std::numeric_limits<float>::max());
            camera->_backgroundCommand.func = [camera] { camera->clearBackground(); };
            renderer->addCommand(&camera->_backgroundCommand);
        }
        drawPass(renderer, camera, this);
    }
    drawDebugShapes(renderer);
    director->setProjection2D();
    for (Camera* camera : cameras) camera->release();
}

void Scene::drawDebugShapes(Renderer* renderer) {
    // 3D physics and navigation meshes: lines through their debug cameras.
    auto drawLines = [this](Camera* camera, auto collect) {
        if (!camera) camera = _defaultCamera;
        if (!camera || !GL::fn().hasContext) return;
        DebugLines lines;
        collect(lines);
        lines.draw(camera->getViewProjectionMatrix());
    };
    if (_physics3DWorld && _physics3DWorld->isDebugDrawEnabled())
        drawLines(_physics3DDebugCamera, [this](DebugLines& lines) { _physics3DWorld->debugLines(lines); });
    if (_navMesh && _navMesh->isDebugDrawEnabled())
        drawLines(_navMeshDebugCamera, [this](DebugLines& lines) { _navMesh->debugLines(lines); });
    if (!_physicsWorld || _physicsWorld->getDebugDrawMask() == PhysicsWorld::DEBUGDRAW_NONE || !_defaultCamera) return;
    if (!_physicsDebugNode) {
        _physicsDebugNode = DrawNode::create();
        _physicsDebugNode->retain();
    }
    _physicsWorld->debugDraw(_physicsDebugNode);
    drawPass(renderer, _defaultCamera, _physicsDebugNode);
}

void Scene::drawPass(Renderer* renderer, Camera* camera, Node* node) {
    Director::getInstance()->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, camera->getViewProjectionMatrix());
    Camera::_visitingCamera = camera;
    node->visit(renderer, Mat4::IDENTITY, 0);
    renderer->render();
    Camera::_visitingCamera = nullptr;
}

bool Scene::initWithPhysics() {
    if (!init()) return false;
    _physicsWorld = new PhysicsWorld(this);
    Physics3DWorldDes des;
    _physics3DWorld = Physics3DWorld::create(&des);
    _physics3DWorld->retain();
    // Paused until the scene runs, like everything a node schedules.
    Director::getInstance()->getScheduler()->schedule(
        [this](float delta) {
            if (_physicsWorld) _physicsWorld->update(delta);
            if (_physics3DWorld) _physics3DWorld->stepSimulate(delta);
        },
        this, 0.f, !isRunning(), kPhysicsStepKey);
    return true;
}

}  // namespace engine
