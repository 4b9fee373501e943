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
                            // -- tile maps
                            // Orthogonal (cell 0): 16-point tiles from (13, 270), rows from the top.
                            {"orthogonal map: a plain tile", 21, 326, {0, 200, 0}},
                            {"orthogonal map: the two-colour tile's left", 33, 310, {255, 0, 0}},
                            {"orthogonal map: the two-colour tile's right", 41, 310, {0, 0, 255}},
                            {"orthogonal map: the flipped tile's left", 65, 310, {0, 0, 255}},
                            {"orthogonal map: the flipped tile's right", 73, 310, {255, 0, 0}},
                            {"orthogonal map: the moved tile's cell left empty", 53, 278, {0, 0, 0}},
                            {"orthogonal map: the moved tile's sprite", 53, 258, {255, 255, 0}},
                            // Isometric (cell 1): 32 x 16 diamonds in a box from (111, 260).
                            {"isometric map: the top tile", 159, 300, {0, 200, 0}},
                            {"isometric map: the two-colour tile's left", 137, 292, {255, 0, 0}},
                            {"isometric map: the two-colour tile's right", 149, 292, {0, 0, 255}},
                            {"isometric map: the flipped tile's left", 169, 292, {0, 0, 255}},
                            {"isometric map: the flipped tile's right", 181, 292, {255, 0, 0}},
                            {"isometric map: the moved tile's cell left empty", 159, 266, {0, 0, 0}},
                            {"isometric map: the moved tile's sprite", 159, 338, {255, 255, 0}},
                            // A cell nothing was built in stays black.
                            {"empty cell", 53 + 106 * 5, 60, {0, 0, 0}},
                        });
}

}  // namespace
