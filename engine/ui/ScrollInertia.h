#pragma once
// The motion a scroll view's container keeps after the finger leaves it.
//
// While a drag lasts, track() adds up the container's moves and sample() closes
// a frame of them: the drag's speed follows its last frames, so a finger held
// still before it lets go leaves next to no speed. release() starts a coast at
// that speed; each frame step(dt) answers how far the container goes on, the
// speed falling off evenly in proportion (kDecay per second, e-fold), harder
// past the view's bounds (kOverDecay), until it is under kStopSpeed. Speeds are
// in points per second and never above kMaxSpeed. A test steps frames with
// sample() and step() and nothing else: no clock is read.
#include "engine/base/Types.h"

namespace engine::ui {

class ScrollInertia {
public:
    static constexpr float kDecay = 3.f;        // a second of coasting keeps 5 % of the speed
    static constexpr float kOverDecay = 24.f;   // past the bounds a coast stops within a few frames
    static constexpr float kStopSpeed = 10.f;
    static constexpr float kMaxSpeed = 5000.f;

    // A new drag: the speed of the last one is forgotten.
    void startDrag();
    void track(const Vec2& move) { _pending = _pending + move; }
    // A frame of `dt` seconds of the drag passed.
    void sample(float dt);
    // The finger left: answers whether a coast starts (the speed is not negligible).
    bool release();
    bool coasting() const { return _coasting; }
    // This frame's move of a coast (zero when there is none); ends it when slow.
    Vec2 step(float dt, bool pastBounds);
    void stop();
    const Vec2& velocity() const { return _velocity; }

private:
    Vec2 _pending;
    Vec2 _velocity;
    bool _sampled = false;
    bool _coasting = false;
};

}  // namespace engine::ui
