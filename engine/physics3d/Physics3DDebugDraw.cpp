// Physics3DWorld: its debug shapes as lines, through Bullet's debug drawer.
#include <btBulletDynamicsCommon.h>

#include "engine/3d/DebugLines.h"
#include "engine/physics3d/Physics3DWorld.h"

namespace engine {

namespace {

class LineCollector : public btIDebugDraw {
public:
    explicit LineCollector(DebugLines& out) : _out(out) {}
    void drawLine(const btVector3& from, const btVector3& to, const btVector3& colour) override {
        _out.add(Vec3(from.x(), from.y(), from.z()), Vec3(to.x(), to.y(), to.z()),
                 Color4F{colour.x(), colour.y(), colour.z(), 1.f});
    }
    // The contact's normal from its point, one unit long: Bullet's distance
    // is the bodies' overlap, about zero once they rest, which would draw
    // nothing to see.
    void drawContactPoint(const btVector3& point, const btVector3& normal, btScalar, int,
                          const btVector3& colour) override {
        drawLine(point, point + normal, colour);
    }
    void reportErrorWarning(const char*) override {}
    void draw3dText(const btVector3&, const char*) override {}
    void setDebugMode(int mode) override { _mode = mode; }
    int getDebugMode() const override { return _mode; }

private:
    DebugLines& _out;
    int _mode = DBG_DrawWireframe | DBG_DrawConstraints | DBG_DrawContactPoints;
};

}  // namespace

void Physics3DWorld::debugLines(DebugLines& out) const {
    if (!_btWorld) return;
    LineCollector collector(out);
    _btWorld->setDebugDrawer(&collector);
    _btWorld->debugDrawWorld();
    _btWorld->setDebugDrawer(nullptr);
}

}  // namespace engine
