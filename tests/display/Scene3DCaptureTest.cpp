// The 3D drawing scene on a real X display (tests/display/scene3d/src/main.lua):
// the sky box's faces in the corners, a cube lit on the face turned to the sun,
// a terrain's ridge lit on the slope facing the sun, a point light fading
// along a strip, a spot light's cone on another, perspective making the far cube smaller,
// an untextured model in its material's colour and a camera mask hiding a node
// from the default camera, and the 2D physics world's debug shapes of a box
// that fell. Skipped without a display.
#include <gtest/gtest.h>

#include "CaptureSupport.h"

namespace {

using namespace capturetest;
using Scene3DCapture = CaptureTest;

int brightness(const Rgb& c) { return (c[0] + c[1] + c[2]) / 3; }

bool isOrange(const Rgb& c) { return c[0] > 200 && c[1] > 90 && c[1] < 170 && c[2] < 60; }

// The run of orange pixels through design point (x, y) along its row, in pixels.
int orangeRun(const engine::Image& image, float x, float y) {
    const float step = static_cast<float>(kDesignWidth) / image.getWidth();
    int run = 0;
    for (float at = x; at >= 0 && isOrange(capturetest::at(image, at, y)); at -= step) ++run;
    for (float at = x + step; at < kDesignWidth && isOrange(capturetest::at(image, at, y)); at += step) ++run;
    return run;
}

TEST_F(Scene3DCapture, CamerasLightsModelsAndSkyShowAtTheirPlaces) {
    ASSERT_NO_FATAL_FAILURE(capture("scene3d", "scene3d.png"));
    expectProbes(_image, {
                             // The sky camera draws first, its box's faces where the script turned it.
                             {"top-left corner: the +y face", 8, 352, {0, 0, 255}},
                             {"bottom-left corner: the -z face", 8, 8, {255, 0, 255}},
                             {"bottom-right corner: the +x face", 632, 8, {255, 0, 0}},
                             // The untextured model in its material's colour (ambient light only).
                             {"near orange cube", 60, 76, {255, 128, 0}},
                             // The default camera draws the 2D square of its mask over the 3D picture.
                             {"square the default camera sees", 450, 50, {128, 128, 128}},
                         });

    // A camera mask the default camera does not share hides the node from it.
    const Rgb hidden = at(_image, 550, 50);
    EXPECT_FALSE(isNear(hidden, {128, 128, 128})) << "the masked square shows: " << show(hidden);

    // One sun from the left: the face turned to it is brighter than the one
    // turned away (lit only by the dim ambient) by at least 100 levels.
    const Rgb lit = at(_image, 232, 258), away = at(_image, 275, 258);
    EXPECT_GE(brightness(lit) - brightness(away), 100) << "lit " << show(lit) << ", away " << show(away);
    EXPECT_GE(brightness(away), 25) << "the ambient light reaches the face turned away: " << show(away);

    // The terrain's ridge under the same sun: the slope rising towards it is
    // brighter than the slope falling away from it by at least 100 levels.
    const Rgb rising = at(_image, 318, 95), falling = at(_image, 385, 95);
    EXPECT_GE(brightness(rising) - brightness(falling), 100) << "rising " << show(rising) << ", falling " << show(falling);

    // The point light at the strip's left end: each step of 2 units to the
    // right is darker by at least 15 levels.
    const float stripY = 273.6f;
    const float xs[] = {335.6f, 398.f, 460.4f, 522.8f};
    for (int i = 1; i < 4; ++i) {
        const Rgb nearer = at(_image, xs[i - 1], stripY), farther = at(_image, xs[i], stripY);
        EXPECT_GE(brightness(nearer) - brightness(farther), 15)
            << "step " << i << ": " << show(nearer) << " then " << show(farther);
    }

    // The spot light's cone on its strip: lit in the middle, dark two units aside.
    const Rgb inside = at(_image, 164, 162);
    EXPECT_GE(brightness(inside), 150) << "inside the cone: " << show(inside);
    for (const float x : {102.f, 226.f}) {
        const Rgb aside = at(_image, x, 162);
        EXPECT_LE(brightness(aside), 10) << "outside the cone at " << x << ": " << show(aside);
    }

    // The 2D physics world's debug shapes: the box has fallen onto the edge;
    // its faint red fill is where it rests, the black panel where it started.
    const Rgb rests = at(_image, 580, 220), started = at(_image, 580, 270);
    EXPECT_TRUE(rests[0] >= 40 && rests[1] <= 20 && rests[2] <= 20) << "where the box rests: " << show(rests);
    EXPECT_TRUE(started[0] <= 10 && started[1] <= 10 && started[2] <= 10) << "where it started: " << show(started);

    // Perspective: the same cube 6 units from the eye is over three times as
    // wide on screen as at 24 units.
    const int nearWidth = orangeRun(_image, 60, 76), farWidth = orangeRun(_image, 242, 102);
    EXPECT_GT(farWidth, 0) << "the far cube is drawn";
    EXPECT_GT(nearWidth, 3 * farWidth) << "near " << nearWidth << " px, far " << farWidth << " px";
}

}  // namespace
