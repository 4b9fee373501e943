#pragma once
// A fading ribbon left behind a moving node. The streak records the place it
// moves through (its position, in its parent's space) while it runs: a new
// point each frame it has moved at least minSeg from the last one; each point
// fades out over `fade` seconds and is dropped then. It draws a ribbon `stroke`
// wide through its points, oldest first, ending at its current place: a quad
// per stretch between two points, in its colour (set by tintWithColor or
// setColor) and displayed opacity, each point's alpha falling from 1 when
// recorded to 0 when it fades (colour premultiplied when the blend function's
// source factor is one), with its texture laid along the ribbon (u from the
// oldest point, 0, to the place, 1; v across) or plain colour without one.
// The ribbon lies in the parent's space: the streak's own rotation, scale and
// anchor do not turn it.
//
// - Until its starting position is initialized the streak records nothing: it
//   becomes initialized the first frame its position differs from the one it
//   was created at (a streak set in place before it runs starts there), or when
//   a script says so; reset() drops the points and keeps that state.
// - Fast mode works out each point's edges once, across the stretch arriving at
//   it; otherwise every frame across the mean of the stretches on both sides
//   (smoother joints).
// - At most kMaxPoints points are kept (the oldest dropped first), whatever
//   fade and minSeg ask for; a fade that is not positive keeps none.
// Main thread only.
#include <deque>
#include <string>

#include "engine/renderer/QuadCommand.h"
#include "engine/scene/BlendNode.h"

namespace engine {

class Texture2D;

class MotionStreak : public BlendNode<MotionStreak> {
public:
    static constexpr int kMaxPoints = 4096;

    // An empty streak: fade 1 s, min segment 1, stroke 1, white, no texture.
    using BlendNode<MotionStreak>::create;
    // Autoreleased; with a file, nullptr when the image cannot be read; a null
    // texture draws plain colour.
    static MotionStreak* create(float fade, float minSeg, float stroke, const Color3B& color, const std::string& file);
    static MotionStreak* create(float fade, float minSeg, float stroke, const Color3B& color, Texture2D* texture);
    ~MotionStreak() override;

    void tintWithColor(const Color3B& color) { setColor(color); }
    // Drops every point: the ribbon starts again from the current place.
    void reset();
    // Retained; null draws plain colour.
    Texture2D* getTexture() const { return _texture; }
    void setTexture(Texture2D* texture);
    bool isFastMode() const { return _fastMode; }
    void setFastMode(bool fastMode) { _fastMode = fastMode; }
    bool isStartingPositionInitialized() const { return _startingPositionInitialized; }
    void setStartingPositionInitialized(bool initialized) { _startingPositionInitialized = initialized; }
    float getStroke() const { return _stroke; }
    void setStroke(float stroke) { _stroke = stroke; }

    void onEnter() override;
    void onExit() override;
    void update(float delta) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    MotionStreak() = default;
    friend class BlendNode<MotionStreak>;
    bool initWithFade(float fade, float minSeg, float stroke, const Color3B& color, Texture2D* texture);

private:
    struct Point {
        Vec2 place;
        float age = 0.f;
        Vec2 edge;   // fast mode: half the stroke across the stretch arriving here
    };
    Vec2 fastEdge(const Vec2& from, const Vec2& to) const;

    std::deque<Point> _points;
    Texture2D* _texture = nullptr;
    QuadCommand _quad;
    float _fade = 1.f;
    float _minSeg = 1.f;
    float _stroke = 1.f;
    bool _fastMode = false;
    bool _startingPositionInitialized = false;
    Vec2 _createdAt;
};

}  // namespace engine
