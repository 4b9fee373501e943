#include "support/TouchSceneFixture.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/scene/Scene.h"

namespace testsupport {
namespace {
struct BareView : engine::GLView {};
}  // namespace

TouchSceneFixture::TouchSceneFixture() : view(new BareView) {
    view->setFrameSize(400, kHeight);
    view->setDesignResolutionSize(400, kHeight, engine::ResolutionPolicy::EXACT_FIT);
    engine::Director::getInstance()->setOpenGLView(view);
    scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    engine::Director::getInstance()->mainLoop(0.f);  // the scene becomes the running one
}

TouchSceneFixture::~TouchSceneFixture() {
    view->release();
    engine::Director::destroyInstance();
    engine::AutoreleasePool::getInstance()->clear();
}

}  // namespace testsupport
