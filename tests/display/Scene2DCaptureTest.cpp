// The 2D drawing scene on a real X display: every kind of node a 2D game builds
// is found at its place in its colour in the captured frame (cells of
// tests/display/scene2d/src/main.lua). Skipped without a display.
#include <gtest/gtest.h>

#include "CaptureSupport.h"

namespace {

using namespace capturetest;
using Scene2DCapture = CaptureTest;

TEST_F(Scene2DCapture, EveryNodeIsDrawnAtItsPlace) {
    ASSERT_NO_FATAL_FAILURE(capture("scene2d", "scene2d.png"));
    expectProbes(_image, {
                            // A cell nothing was built in stays black.
                            {"empty cell", 53 + 106 * 5, 60, {0, 0, 0}},
                            // particles and streak
                            // Cell 7: a green square of 60 turned an eighth about (159, 180).
                            {"particle centre", 159, 180, {0, 255, 0}},
                            {"particle's corner, past the unturned square", 197, 180, {0, 255, 0}},
                            {"unturned square's corner, outside the turned one", 183, 204, {0, 0, 0}},
                            // Cell 8: a ribbon 20 wide from (225, 150) right to (305, 150), then up to (305, 220).
                            {"streak, its oldest part", 232, 150, {255, 0, 255}},
                            {"streak, across the bottom", 265, 150, {255, 0, 255}},
                            {"streak, up the side", 305, 200, {255, 0, 255}},
                            {"streak, inside its corner", 265, 190, {0, 0, 0}},
                            {"streak, beside its stroke", 265, 166, {0, 0, 0}},
                        });
}

}  // namespace
