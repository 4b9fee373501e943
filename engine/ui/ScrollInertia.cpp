#include "engine/ui/ScrollInertia.h"

#include <cmath>

namespace engine::ui {

namespace {
float speedOf(const Vec2& v) { return std::sqrt(v.x * v.x + v.y * v.y); }
}  // namespace

void ScrollInertia::startDrag() {
    _pending = Vec2();
    _velocity = Vec2();
    _sampled = false;
    _coasting = false;
}

void ScrollInertia::sample(float dt) {
    if (!(dt > 0)) return;
    Vec2 now(_pending.x / dt, _pending.y / dt);
    _pending = Vec2();
    // The newest frame weighs most; one frame alone is too jittery to go by.
    _velocity = _sampled ? Vec2(now.x * 0.6f + _velocity.x * 0.4f, now.y * 0.6f + _velocity.y * 0.4f) : now;
    _sampled = true;
    const float speed = speedOf(_velocity);
    if (speed > kMaxSpeed) _velocity = Vec2(_velocity.x * kMaxSpeed / speed, _velocity.y * kMaxSpeed / speed);
}

bool ScrollInertia::release() {
    _pending = Vec2();
    _coasting = speedOf(_velocity) >= kStopSpeed;
    if (!_coasting) _velocity = Vec2();
    return _coasting;
}

Vec2 ScrollInertia::step(float dt, bool pastBounds) {
    if (!_coasting || !(dt > 0)) return Vec2();
    // The distance of an exponentially slowing motion over dt, exactly, so that
    // the frame rate does not change how far a coast goes.
    const float decay = pastBounds ? kOverDecay : kDecay;
    const float kept = std::exp(-decay * dt);
    const float travelled = (1 - kept) / decay;
    const Vec2 move(_velocity.x * travelled, _velocity.y * travelled);
    _velocity = Vec2(_velocity.x * kept, _velocity.y * kept);
    if (speedOf(_velocity) < kStopSpeed) stop();
    return move;
}

void ScrollInertia::stop() {
    _coasting = false;
    _velocity = Vec2();
}

}  // namespace engine::ui
