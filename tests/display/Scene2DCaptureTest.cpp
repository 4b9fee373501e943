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
                            // bitmap-font label
                            {"bitmap-font label: its red 'a'", 235, 320, {255, 0, 0}},
                            {"bitmap-font label: its green 'b'", 263, 320, {0, 255, 0}},
                            {"bitmap-font label: the kerned gap between them", 249, 320, {0, 0, 0}},
                            {"bitmap-font text widget: its green 'b'", 235, 275, {0, 255, 0}},
                            {"bitmap-font text widget: its red 'a'", 259, 275, {255, 0, 0}},
                        });
}

}  // namespace
