#pragma once
// A fixture for tests driven by touches through the view: a director whose view
// is 400 x kHeight pixels showing as many design points (no display), running
// an empty scene that has become the running one. Touches are given in design
// points, y up. The director is destroyed after each test.
#include <gtest/gtest.h>

#include "engine/app/GLView.h"

namespace engine {
class Scene;
}  // namespace engine

namespace testsupport {

class TouchSceneFixture : public ::testing::Test {
public:
    static constexpr float kHeight = 300;

    TouchSceneFixture();
    ~TouchSceneFixture() override;

    // Touch 1.
    void down(float x, float y) { view->handleTouchBegin(1, x, kHeight - y); }
    void move(float x, float y) { view->handleTouchMove(1, x, kHeight - y); }
    void up(float x, float y) { view->handleTouchEnd(1, x, kHeight - y); }

    engine::GLView* view;
    engine::Scene* scene = nullptr;
};

}  // namespace testsupport
