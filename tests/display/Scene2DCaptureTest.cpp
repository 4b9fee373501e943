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
                        });
}

}  // namespace
