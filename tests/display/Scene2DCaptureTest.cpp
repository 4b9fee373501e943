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
                            // tile maps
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
                            // text input and widgets
                            {"edit box frame", 327.5f, 300, {200, 200, 200}},
                            {"edit box centre beside its text", 410, 285, {60, 60, 60}},
                            {"check box", 434, 282, {128, 128, 128}},
                            {"check box cross", 452, 300, {0, 200, 0}},
                            {"disabled check box", 484, 282, {255, 0, 255}},
                            {"disabled check box cross", 502, 300, {255, 128, 0}},
                            {"slider progress", 550, 300, {255, 255, 0}},
                            {"slider bar", 615, 300, {0, 0, 255}},
                            {"slider ball", 583, 300, {255, 0, 0}},
                            {"nine-slice left edge", 9.5f, 60, {0, 0, 255}},
                            {"nine-slice bottom edge", 53, 16.5f, {0, 0, 255}},
                            // The centre's texels are white up to its joints.
                            {"nine-slice centre by the left edge", 12, 60, {255, 255, 255}},
                            {"nine-slice centre by the right edge", 94, 60, {255, 255, 255}},
                            {"nine-slice centre by the bottom edge", 53, 19, {255, 255, 255}},
                            {"nine-slice centre by the top edge", 53, 101, {255, 255, 255}},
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
                            // bitmap-font label
                            {"bitmap-font label: its red 'a'", 235, 320, {255, 0, 0}},
                            {"bitmap-font label: its green 'b'", 263, 320, {0, 255, 0}},
                            {"bitmap-font label: the kerned gap between them", 249, 320, {0, 0, 0}},
                            {"bitmap-font text widget: its green 'b'", 235, 275, {0, 255, 0}},
                            {"bitmap-font text widget: its red 'a'", 259, 275, {255, 0, 0}},
                        });
    // text input and widgets: the typed text and the caret after it, in the font's
    // colour, on the edit box's centre.
    EXPECT_GE(countNear(_image, 331, 292, 360, 308, {0, 255, 0}), 20);
    EXPECT_GE(countNear(_image, 361, 296, 363, 304, {0, 255, 0}), 4);
    // No blue of the frame across the nine-slice's joints into the centre.
    EXPECT_EQ(countNear(_image, 11.5f, 18.5f, 94.5f, 101.5f, {255, 255, 255}, false), 0);
}

}  // namespace
