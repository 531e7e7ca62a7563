/*
 * Checks how a captured image is scaled to fit a target size without distortion, centred on a
 * background fill, and how the output file is named.
 */
#include "game/Screenshots.h"

#include <gtest/gtest.h>

#include "core/Image.h"

namespace cakeants {
namespace {

TEST(ScreenshotsTest, CaptureFitsIntoTargetsCentredWithHalvesToEven) {
  struct Case {
    int srcW, srcH, targetW, targetH;
    Screenshots::Fit fit;
  };
  // In the first row the height limits the scale: 2208 / 2400 is 0.92, 1080 * 0.92 is 993.6, so
  // the width is 994 and x is (1242 - 994) / 2 = 124. In the last row 1587 spare rows halve to
  // 793.5 and y is 793.
  const Case cases[] = {
      {1080, 2400, 1242, 2208, {994, 2208, 124, 0}},
      {1080, 2340, 2048, 2732, {1261, 2732, 393, 0}},
      {2000, 1000, 1242, 2208, {1242, 621, 0, 793}},
  };
  for (const Case& c : cases) {
    const Screenshots::Fit fit = Screenshots::FitCapture(c.srcW, c.srcH, c.targetW, c.targetH);
    EXPECT_EQ(fit.w, c.fit.w);
    EXPECT_EQ(fit.h, c.fit.h);
    EXPECT_EQ(fit.x, c.fit.x);
    EXPECT_EQ(fit.y, c.fit.y);
  }
  Image capture;
  capture.Resize(2, 4);
  for (std::size_t i = 0; i < capture.pixels.size(); ++i) capture.pixels[i] = 255;
  Image out;
  // The 2x4 capture doubles to 4x8 and starts at x = 2, so column 0 is background and column 4 is
  // capture.
  Screenshots::ComposeScreenshot(capture, 8, 8, out);
  EXPECT_EQ(out.Pixel(0, 0)[0], 217) << "outside the fit: the background fill";
  EXPECT_EQ(out.Pixel(4, 4)[0], 255);
  EXPECT_EQ(Screenshots::ScreenshotFileName("heart", 1242, 2208, "20261223_101500"),
            "heart_1242x2208_20261223_101500.png");
  // The slash becomes an underscore, so a level name cannot add a directory to the path.
  EXPECT_EQ(Screenshots::ScreenshotFileName("../x", 1, 2, "t"), ".._x_1x2_t.png");
}

}  // namespace
}  // namespace cakeants
