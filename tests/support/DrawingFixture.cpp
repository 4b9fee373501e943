#include "support/DrawingFixture.h"

#include "engine/base/Director.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Scene.h"

namespace testsupport {
Vertex vertexOf(const engine::GLRecordedCall& draw, size_t i) {
    const engine::GLRecordedArray* p = draw.array(0);
    const engine::GLRecordedArray* c = draw.array(1);
    const engine::GLRecordedArray* t = draw.array(2);
    return {p->floatAt(i, 0), p->floatAt(i, 1), t->floatAt(i, 0), t->floatAt(i, 1),
            c->ubyteAt(i, 0), c->ubyteAt(i, 1), c->ubyteAt(i, 2), c->ubyteAt(i, 3)};
}

std::ostream& operator<<(std::ostream& out, const Vertex& v) {
    return out << "(" << v.x << ", " << v.y << " uv " << v.u << ", " << v.v << " rgba " << v.r << " " << v.g << " "
               << v.b << " " << v.a << ")";
}

engine::Texture2D* whiteTexture(int width, int height, bool premultiplied) {
    auto* t = engine::Texture2D::createWithData(
        std::vector<unsigned char>(static_cast<size_t>(width * height * 4), 255), width, height,
        engine::Texture2D::PixelFormat::RGBA8888, premultiplied);
    t->autorelease();
    return t;
}

DrawingFixture::DrawingFixture(float width, float height) {
    auto* view = new SizedView(width, height);
    engine::Director::getInstance()->setOpenGLView(view);
    view->release();
}

DrawingFixture::~DrawingFixture() {
    engine::Director::destroyInstance();
    engine::GLProgramCache::destroyInstance();
}

void DrawingFixture::drawFrame(const std::vector<engine::Node*>& nodes) {
    engine::Scene* scene = engine::Scene::create();
    for (engine::Node* node : nodes) scene->addChild(node);
    engine::Director::getInstance()->runWithScene(scene);
    engine::Director::getInstance()->mainLoop(0);
}

}  // namespace testsupport
