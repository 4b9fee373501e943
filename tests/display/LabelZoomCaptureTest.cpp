// A label's text is drawn at the window's pixels: at a window zoom of 1.5 the
// captured frame has no more fringe pixels (grey, partly covered by the glyphs)
// than at zoom 1 times the area's growth, and its ink grows with the area.
// Skipped without a display.
#include <gtest/gtest.h>

#include <string>

#include "CaptureSupport.h"

namespace {

using namespace capturetest;
using LabelZoomCapture = CaptureTest;

struct Count {
    long fringe = 0, ink = 0;
};

// Pixels of the frame that are partly covered (neither near black nor near
// white) and those fully inked.
Count countPixels(const engine::Image& image) {
    const int channels = image.getRenderFormat() == engine::Texture2D::PixelFormat::RGB888 ? 3 : 4;
    Count count;
    const size_t pixels = static_cast<size_t>(image.getWidth()) * static_cast<size_t>(image.getHeight());
    for (size_t i = 0; i < pixels; ++i) {
        const unsigned char* p = image.getData() + i * static_cast<size_t>(channels);
        const int level = (p[0] + p[1] + p[2]) / 3;
        if (level > 230) ++count.ink;
        else if (level > 25) ++count.fringe;
    }
    return count;
}

TEST_F(LabelZoomCapture, AZoomedLabelHasNoMoreFringeThanItsArea) {
    struct Run {
        const char* what;
        int permille;
        Count count;
        int width = 0;
    };
    Run runs[] = {{"zoom 1", 1000, {}}, {"zoom 1.5", 1500, {}}};
    for (Run& run : runs) {
        SCOPED_TRACE(run.what);
        testsupport::TempDir dir;
        dir.write("writable/pc_window.ini", "[Window]\nZoomPermille=" + std::to_string(run.permille) + "\n");
        engine::Image image;
        ASSERT_NO_FATAL_FAILURE(captureFixture(dir, "labelzoom", "labelzoom.png", &image));
        run.width = image.getWidth();
        run.count = countPixels(image);
        EXPECT_GT(run.count.ink, 100);
    }
    // The frame is captured at the window's pixels.
    EXPECT_NEAR(runs[1].width, runs[0].width * 1.5, 2);
    const double area = 1.5 * 1.5;
    EXPECT_LE(runs[1].count.fringe, runs[0].count.fringe * area)
        << runs[0].count.fringe << " fringe pixels at zoom 1, " << runs[1].count.fringe << " at 1.5";
    EXPECT_GE(runs[1].count.ink, runs[0].count.ink * area * 0.7);
}

}  // namespace
