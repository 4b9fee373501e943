#include "engine/scene/MotionStreak.h"

#include <algorithm>
#include <cmath>

#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

namespace engine {

namespace {

// Half of `width` across the direction, turned a quarter counter-clockwise; none
// for a direction of no length.
Vec2 across(const Vec2& direction, float width) {
    const float length = std::hypot(direction.x, direction.y);
    if (!(length > 0.f)) return Vec2();
    const float k = width / 2.f / length;
    return Vec2(-direction.y * k, direction.x * k);
}

}  // namespace

MotionStreak* MotionStreak::create(float fade, float minSeg, float stroke, const Color3B& color,
                                   const std::string& file) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    return texture ? create(fade, minSeg, stroke, color, texture) : nullptr;
}

MotionStreak* MotionStreak::create(float fade, float minSeg, float stroke, const Color3B& color, Texture2D* texture) {
    auto* streak = new MotionStreak;
    return autoreleased(streak, streak->initWithFade(fade, minSeg, stroke, color, texture));
}

bool MotionStreak::initWithFade(float fade, float minSeg, float stroke, const Color3B& color, Texture2D* texture) {
    if (!init()) return false;
    _fade = fade;
    _minSeg = minSeg;
    _stroke = stroke;
    setColor(color);
    setTexture(texture);
    return true;
}

MotionStreak::~MotionStreak() {
    if (_texture) _texture->release();
}

void MotionStreak::setTexture(Texture2D* texture) { assignRetained(_texture, texture); }

void MotionStreak::reset() { _points.clear(); }

void MotionStreak::onEnter() {
    BlendNode<MotionStreak>::onEnter();
    scheduleUpdate();
}

void MotionStreak::onExit() {
    unscheduleUpdate();
    BlendNode<MotionStreak>::onExit();
}

Vec2 MotionStreak::fastEdge(const Vec2& from, const Vec2& to) const {
    return across(Vec2(to.x - from.x, to.y - from.y), _stroke);
}

void MotionStreak::update(float delta) {
    // Ages first: a point past its fade goes (all of them for a fade <= 0; NaN too).
    for (Point& p : _points) p.age += delta;
    while (!_points.empty() && !(_points.front().age < _fade)) _points.pop_front();

    const Vec2 place = getPosition();
    if (!_startingPositionInitialized) {
        if (place == _createdAt) return;
        _startingPositionInitialized = true;
    }
    if (!(_fade > 0.f)) return;
    if (!_points.empty()) {
        const Vec2& last = _points.back().place;
        if (std::hypot(place.x - last.x, place.y - last.y) < _minSeg) return;
    }
    Point point;
    point.place = place;
    if (!_points.empty()) point.edge = fastEdge(_points.back().place, place);
    _points.push_back(point);
    while (_points.size() > static_cast<size_t>(kMaxPoints)) _points.pop_front();
}

void MotionStreak::draw(Renderer* renderer, const Mat4& transform, uint32_t) {
    if (_points.empty()) return;
    // The ribbon is in the parent's space.
    Mat4 parent;
    Mat4::multiply(transform, getNodeToParentTransform().getInversed(), &parent);
    const float* m = parent.m;

    // The points, then the current place when the streak has moved off the last.
    const size_t count = _points.size() + (getPosition() == _points.back().place ? 0 : 1);
    if (count < 2) return;
    auto placeAt = [&](size_t i) { return i < _points.size() ? _points[i].place : getPosition(); };
    auto ageAt = [&](size_t i) { return i < _points.size() ? _points[i].age : 0.f; };
    auto edgeAt = [&](size_t i) {
        const Vec2 here = placeAt(i);
        if (_fastMode) {
            if (i < _points.size() && i > 0) return _points[i].edge;
            return i == 0 ? fastEdge(here, placeAt(1)) : fastEdge(placeAt(i - 1), here);
        }
        const Vec2 before = placeAt(i > 0 ? i - 1 : i), after = placeAt(i + 1 < count ? i + 1 : i);
        return across(Vec2(after.x - before.x, after.y - before.y), _stroke);
    };

    const Color3B color = getDisplayedColor();
    const float opacity = getDisplayedOpacity() / 255.f;
    const bool premultiply = getBlendFunc().src == 1;   // GL_ONE
    auto vertex = [&](size_t i, float side, V2F_C4B_T2F* out) {
        const Vec2 p = placeAt(i), e = edgeAt(i);
        const float x = p.x + e.x * side, y = p.y + e.y * side;
        const float fade = _fade > 0.f ? std::clamp(1.f - ageAt(i) / _fade, 0.f, 1.f) : 0.f;
        const float alpha = fade * opacity;
        const float tint = premultiply ? alpha : 1.f;
        auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 255.f))); };
        *out = V2F_C4B_T2F{m[0] * x + m[4] * y + m[12],
                           m[1] * x + m[5] * y + m[13],
                           byte(color.r * tint),
                           byte(color.g * tint),
                           byte(color.b * tint),
                           byte(alpha * 255.f),
                           static_cast<float>(i) / static_cast<float>(count - 1),
                           side < 0.f ? 1.f : 0.f};
    };

    _quad.init(getGlobalZOrder(), _texture, getGLProgramState() ? getGLProgramState() : defaultQuadProgramState(),
               getBlendFunc());
    for (size_t i = 0; i + 1 < count; ++i) {
        // Bottom-left, bottom-right, top-left, top-right: the right side (looking
        // along the ribbon) of this point and the next, then their left side.
        V2F_C4B_T2F corners[4];
        vertex(i, -1.f, &corners[0]);
        vertex(i + 1, -1.f, &corners[1]);
        vertex(i, 1.f, &corners[2]);
        vertex(i + 1, 1.f, &corners[3]);
        _quad.addQuad(corners);
    }
    if (_quad.getQuadCount() > 0) renderer->addCommand(&_quad);
}

}  // namespace engine
