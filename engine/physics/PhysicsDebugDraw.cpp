// PhysicsWorld: the shapes of its debug drawing mask.
#include <chipmunk/chipmunk.h>

#include <unordered_set>

#include "engine/physics/PhysicsJoint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/DrawNode.h"

namespace engine {

namespace {

const Color4F kShapeFill{1.f, 0.f, 0.f, 0.25f};
const Color4F kShapeLine{1.f, 0.f, 0.f, 1.f};
const Color4F kJointLine{0.f, 0.f, 1.f, 1.f};
const Color4F kContactPoint{0.f, 1.f, 0.f, 1.f};
constexpr float kLineWidth = 1.f;
constexpr unsigned kCircleSegments = 24;
constexpr float kContactRadius = 2.f;
constexpr unsigned kContactSegments = 8;
constexpr float kJointDotRadius = 2.f;

void drawShape(DrawNode* node, const PhysicsBody* body, PhysicsShape* shape) {
    std::vector<Vec2> points;
    auto polygon = [&](bool closed) {
        for (Vec2& p : points) p = body->local2World(p);
        if (points.size() < 2) return;
        if (closed && points.size() >= 3) {
            node->drawPolygon(points.data(), static_cast<int>(points.size()), kShapeFill, kLineWidth, kShapeLine);
            return;
        }
        for (size_t i = 0; i + 1 < points.size(); ++i) node->drawSegment(points[i], points[i + 1], kLineWidth, kShapeLine);
    };
    switch (shape->getType()) {
    case PhysicsShape::Type::CIRCLE: {
        const auto* circle = static_cast<PhysicsShapeCircle*>(shape);
        const Vec2 centre = body->local2World(circle->getOffset());
        node->drawSolidCircle(centre, circle->getRadius(), 0, kCircleSegments, kShapeFill);
        node->drawCircle(centre, circle->getRadius(), 0, kCircleSegments, true, kShapeLine);
        break;
    }
    case PhysicsShape::Type::BOX:
    case PhysicsShape::Type::POLYGON: {
        const auto* shapePolygon = static_cast<PhysicsShapePolygon*>(shape);
        points.resize(static_cast<size_t>(shapePolygon->getPointsCount()));
        shapePolygon->getPoints(points.data());
        polygon(true);
        break;
    }
    case PhysicsShape::Type::EDGESEGMENT: {
        const auto* segment = static_cast<PhysicsShapeEdgeSegment*>(shape);
        points = {segment->getPointA(), segment->getPointB()};
        polygon(false);
        break;
    }
    case PhysicsShape::Type::EDGEBOX:
    case PhysicsShape::Type::EDGEPOLYGON: {
        const auto* edges = static_cast<PhysicsShapeEdgePolygon*>(shape);
        points.resize(static_cast<size_t>(edges->getPointsCount()));
        edges->getPoints(points.data());
        if (!points.empty()) points.push_back(points.front());
        polygon(false);
        break;
    }
    case PhysicsShape::Type::EDGECHAIN: {
        const auto* chain = static_cast<PhysicsShapeEdgeChain*>(shape);
        points.resize(static_cast<size_t>(chain->getPointsCount()));
        chain->getPoints(points.data());
        polygon(false);
        break;
    }
    case PhysicsShape::Type::UNKNOWN: break;
    }
}

Vec2 worldPoint(const cpBody* body, cpVect local) {
    const cpVect p = cpBodyLocalToWorld(body, local);
    return Vec2(static_cast<float>(p.x), static_cast<float>(p.y));
}

// A joint where it acts: a line between the anchors of a pin, slide or spring
// constraint, a dot at each anchor of a pivot, the groove and the anchor
// sliding in it; joints that only turn their bodies (gears, ratchets, rotary
// limits, springs and motors) as a line between the bodies' centres.
void drawJoint(DrawNode* node, const PhysicsJoint* joint) {
    bool placed = false;
    for (const cpConstraint* c : joint->cpConstraints()) {
        const cpBody* a = cpConstraintGetBodyA(c);
        const cpBody* b = cpConstraintGetBodyB(c);
        if (cpConstraintIsPinJoint(c)) {
            node->drawSegment(worldPoint(a, cpPinJointGetAnchorA(c)), worldPoint(b, cpPinJointGetAnchorB(c)), kLineWidth,
                              kJointLine);
        } else if (cpConstraintIsSlideJoint(c)) {
            node->drawSegment(worldPoint(a, cpSlideJointGetAnchorA(c)), worldPoint(b, cpSlideJointGetAnchorB(c)),
                              kLineWidth, kJointLine);
        } else if (cpConstraintIsDampedSpring(c)) {
            node->drawSegment(worldPoint(a, cpDampedSpringGetAnchorA(c)), worldPoint(b, cpDampedSpringGetAnchorB(c)),
                              kLineWidth, kJointLine);
        } else if (cpConstraintIsPivotJoint(c)) {
            node->drawSolidCircle(worldPoint(a, cpPivotJointGetAnchorA(c)), kJointDotRadius, 0, kContactSegments, kJointLine);
            node->drawSolidCircle(worldPoint(b, cpPivotJointGetAnchorB(c)), kJointDotRadius, 0, kContactSegments, kJointLine);
        } else if (cpConstraintIsGrooveJoint(c)) {
            node->drawSegment(worldPoint(a, cpGrooveJointGetGrooveA(c)), worldPoint(a, cpGrooveJointGetGrooveB(c)),
                              kLineWidth, kJointLine);
            node->drawSolidCircle(worldPoint(b, cpGrooveJointGetAnchorB(c)), kJointDotRadius, 0, kContactSegments, kJointLine);
        } else {
            continue;
        }
        placed = true;
    }
    if (!placed && joint->getBodyA() && joint->getBodyB())
        node->drawSegment(joint->getBodyA()->getPosition(), joint->getBodyB()->getPosition(), kLineWidth, kJointLine);
}

}  // namespace

void PhysicsWorld::debugDraw(DrawNode* node) const {
    if (!node) return;
    node->clear();
    if (_debugDrawMask & DEBUGDRAW_SHAPE) {
        for (PhysicsBody* body : _bodies) {
            for (PhysicsShape* shape : body->getShapes()) drawShape(node, body, shape);
        }
    }
    if (_debugDrawMask & DEBUGDRAW_JOINT) {
        for (const PhysicsJoint* joint : _joints) drawJoint(node, joint);
    }
    if (_debugDrawMask & DEBUGDRAW_CONTACT) {
        // The touching pairs as the solver holds them, whether or not their
        // shapes' contact test masks report them to listeners. A pair shows up
        // under both of its bodies: drawn once.
        struct Visit {
            DrawNode* node;
            std::unordered_set<const cpArbiter*> drawn;
        } visit{node, {}};
        for (PhysicsBody* body : _bodies) {
            if (!body->cpBodyHandle()) continue;
            cpBodyEachArbiter(
                body->cpBodyHandle(),
                [](cpBody*, cpArbiter* arbiter, void* data) {
                    auto* v = static_cast<Visit*>(data);
                    if (!v->drawn.insert(arbiter).second) return;
                    const cpContactPointSet set = cpArbiterGetContactPointSet(arbiter);
                    for (int i = 0; i < set.count; ++i) {
                        const Vec2 point(static_cast<float>(set.points[i].pointA.x),
                                         static_cast<float>(set.points[i].pointA.y));
                        v->node->drawSolidCircle(point, kContactRadius, 0, kContactSegments, kContactPoint);
                    }
                },
                &visit);
        }
    }
}

}  // namespace engine
