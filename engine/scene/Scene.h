#pragma once
// The root of a scene graph that the director runs. It draws nothing of its own:
// the frame is its nodes. A scene made with createWithPhysics owns a 2D and a 3D
// physics world, stepped by the director's scheduler every frame while the scene runs.
//
// Cameras: the scene has a default camera of its own (not a child: flag DEFAULT,
// the director's 2D projection over the win size of each frame, an unmoved eye),
// and the cameras of its tree join it while they run (engine/scene/Camera.h).
// render() draws the frame once per visible camera in camera order, so a scene
// without cameras of its own draws exactly what one visit under the director's
// 2D projection draws. The debug shapes come last, over everything: the 3D
// physics world's and the navigation mesh's (each while its debug drawing is
// on) through their debug cameras (the default camera while none is set), then
// the 2D physics world's (its debug drawing mask) through the default camera.
#include <vector>

#include "engine/scene/Node.h"

namespace engine {

class BaseLight;
class Camera;
class DrawNode;
class NavMesh;
class Physics3DWorld;
class PhysicsWorld;

class Scene : public Node {
public:
    // A new scene the size of the director's win size, autoreleased.
    static Scene* create();
    static Scene* createWithPhysics();
    // A new scene of the given content size, autoreleased.
    static Scene* createWithSize(const Size& size);
    ~Scene() override;

    // The camera of DEFAULT flag the scene owns (not a child).
    Camera* getDefaultCamera() const { return _defaultCamera; }
    // The cameras the frame is drawn through, in camera order (the default one
    // among them).
    std::vector<Camera*> getCameras() const;
    // One pass per visible camera: its background, then the nodes its flag sees,
    // queued and rendered with the camera's projection times view as the
    // director's projection (restored to the 2D one after).
    void render(Renderer* renderer);
    // The lights of the running tree (engine/3d/Light3D.h), in the order they
    // entered; not retained.
    const std::vector<BaseLight*>& getLights() const { return _lights; }

    // The scene's physics world; null for a scene made without one.
    PhysicsWorld* getPhysicsWorld() const { return _physicsWorld; }
    // The scene's 3D physics world, made with the 2D one by createWithPhysics; null
    // otherwise. Its debug drawing uses the camera given (retained; null: none).
    Physics3DWorld* getPhysics3DWorld() const { return _physics3DWorld; }
    void setPhysics3DDebugCamera(Camera* camera);
    // The navigation mesh of the scene (retained; null: none): its agents and
    // obstacles move with the scheduler while the scene runs. Its debug drawing uses
    // the camera given (retained; null: none).
    void setNavMesh(NavMesh* navMesh);
    NavMesh* getNavMesh() const { return _navMesh; }
    void setNavMeshDebugCamera(Camera* camera);

protected:
    Scene();
    bool init() override;
    bool initWithPhysics();

private:
    friend class Camera;
    friend class BaseLight;
    void addCamera(Camera* camera);
    void removeCamera(Camera* camera);
    void addLight(BaseLight* light);
    void removeLight(BaseLight* light);
    // The physics worlds' and the navigation mesh's debug shapes.
    void drawDebugShapes(Renderer* renderer);
    // One pass of node through camera: its view and projection loaded, the node
    // visited as that camera sees it, the queue rendered.
    void drawPass(Renderer* renderer, Camera* camera, Node* node);

    Camera* _defaultCamera = nullptr;   // owned
    std::vector<Camera*> _cameras;      // running cameras of the tree, not retained
    std::vector<BaseLight*> _lights;    // running lights of the tree, not retained
    DrawNode* _physicsDebugNode = nullptr;   // owned, made on first use
    PhysicsWorld* _physicsWorld = nullptr;  // owned
    Physics3DWorld* _physics3DWorld = nullptr;
    Camera* _physics3DDebugCamera = nullptr;
    NavMesh* _navMesh = nullptr;
    Camera* _navMeshDebugCamera = nullptr;
};

}  // namespace engine
