// The store screenshots of the play scene: their target sizes, how a captured
// frame is scaled and centred into each, and their file names. Pure image
// work; GameManager captures the frame and saves the results.
#pragma once

#include <string>
#include <string_view>

namespace cakeants {

struct Image;

struct Screenshots {
  struct Size {
    int w = 0;
    int h = 0;
  };
  static constexpr Size SIZES[2] = {{1242, 2208}, {2048, 2732}};

  // The fit of a capture of srcW x srcH into a target, halves to even: the
  // scaled size and the offset that centres it.
  struct Fit {
    int w = 0;
    int h = 0;
    int x = 0;
    int y = 0;
  };
  static Fit FitCapture(int srcW, int srcH, int targetW, int targetH);
  // The capture scaled into a target filled with the background colour.
  static void ComposeScreenshot(const Image& capture, int targetW, int targetH, Image& out);
  static std::string ScreenshotFileName(std::string_view levelId, int w, int h, std::string_view stamp);
  // Local time as "yyyyMMdd_HHmmss".
  static std::string LocalTimeStamp();
};

}  // namespace cakeants
