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
                            // render texture, polygon, clipping, armature
                            {"render texture: its bottom", 371, 160, {0, 200, 0}},
                            {"render texture: its top", 371, 200, {230, 230, 0}},
                            {"polygon: the L's upright", 457, 190, {255, 255, 255}},
                            {"polygon: the L's foot", 487, 160, {255, 255, 255}},
                            {"polygon: the faint rest is not drawn", 492, 195, {0, 0, 0}},
                            {"clipping: the stencil's opaque half", 563, 180, {0, 0, 230}},
                            {"clipping: its faint half", 603, 180, {0, 0, 0}},
                            {"armature: the red back over the blue front", 58, 195, {230, 0, 0}},
                            {"armature: the front beside it", 68, 195, {0, 0, 230}},
                            {"armature: the hand halfway", 53, 165, {0, 0, 230}},
                            {"armature: not where the hand starts", 23, 165, {0, 0, 0}},
                        });
}

}  // namespace
