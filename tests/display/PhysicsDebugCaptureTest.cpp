// The 2D physics world's debug shapes on a real X display
// (tests/display/physicsdebug/src/main.lua): a box that fell onto a ground edge
// is outlined where it rests, over a faint fill, not where it started, with
// dots where it touches the ground. Skipped without a display.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <utility>

#include "CaptureSupport.h"

namespace {

using namespace capturetest;
using PhysicsDebugCapture = CaptureTest;

// The pixel nearest to colour within 2 design points of (x, y), across a line
// one pixel wide that may fall on either side of its exact place.
Rgb nearestAround(const engine::Image& image, float x, float y, const Rgb& colour) {
    Rgb best = at(image, x, y);
    int bestDistance = 1 << 30;
    for (float dy = -2; dy <= 2; dy += 0.5f)
        for (float dx = -2; dx <= 2; dx += 0.5f) {
            const Rgb got = at(image, x + dx, y + dy);
            int distance = 0;
            for (int i = 0; i < 3; ++i) distance = std::max(distance, std::abs(got[i] - colour[i]));
            if (distance < bestDistance) {
                bestDistance = distance;
                best = got;
            }
        }
    return best;
}

TEST_F(PhysicsDebugCapture, AFallenBoxIsOutlinedWhereItRests) {
    ASSERT_NO_FATAL_FAILURE(capture("physicsdebug", "physicsdebug.png"));
    // Where the box came to rest (its centre and its turn, clockwise in
    // degrees), as the script read it once the world stopped: on the ground,
    // nearly flat, where it was dropped give or take a slide.
    float x = 0, y = 0, degrees = 0;
    std::istringstream place(testsupport::readFile(_dir.file("writable/box.txt")));
    ASSERT_TRUE(place >> x >> y >> degrees) << "box.txt";
    EXPECT_NEAR(x, 320, 10);
    EXPECT_NEAR(y, 140, 1.5);
    EXPECT_NEAR(degrees, 0, 3);
    // A point of the box, (dx, dy) from its centre, on the screen.
    const float turn = -degrees * static_cast<float>(M_PI) / 180;
    auto box = [&](float dx, float dy) {
        return std::pair<float, float>(x + dx * std::cos(turn) - dy * std::sin(turn),
                                       y + dx * std::sin(turn) + dy * std::cos(turn));
    };

    const Rgb red{255, 0, 0}, green{0, 255, 0}, black{0, 0, 0}, fill{64, 0, 0};
    const struct {
        const char* what;
        std::pair<float, float> at;
        Rgb colour;
        bool across;   // a line a pixel wide: the best pixel within 2 points
    } probes[] = {
        // The box's outline, 80 x 80, at its place.
        {"the box's left side", box(-40, 0), red, true},
        {"its right side", box(40, 0), red, true},
        {"its top side", box(0, 40), red, true},
        // Inside: the fill, a quarter of full red.
        {"inside the box", box(0, 0), fill, false},
        {"inside the box, near its top left corner", box(-30, 30), fill, false},
        // Contact points at its lower corners, drawn over the shapes.
        {"the contact at its lower left corner", box(-40, -40), green, true},
        {"the contact at its lower right corner", box(40, -40), green, true},
        // The ground edge, from x 100 to 540 at y 100, away from the box.
        {"the ground, left of the box", {150, 100}, red, true},
        {"the ground, right of the box", {500, 100}, red, true},
        // Nothing where the box started, nor around the shapes.
        {"where the box started", {320, 260}, black, false},
        {"above the box", box(0, 60), black, false},
        {"beside the box", box(80, 0), black, false},
        {"under the ground", {320, 80}, black, false},
        {"past the ground's end", {580, 100}, black, false},
    };
    for (const auto& p : probes) {
        const Rgb got = p.across ? nearestAround(_image, p.at.first, p.at.second, p.colour)
                                 : at(_image, p.at.first, p.at.second);
        EXPECT_TRUE(isNear(got, p.colour)) << p.what << " at " << p.at.first << ", " << p.at.second << ": " << show(got)
                          << " instead of " << show(p.colour);
    }
}

}  // namespace
