/*
 * Captures one frame with the UI hidden and turns it into a PNG for each entry of SIZES.
 * CaptureScreenshots drives the work across several frames, then calls ComposeScreenshot, which
 * places the picture with FitCapture and resamples it over a plain background. The UI flag is
 * shared with the owner of the job, so the alive token is checked after each wait before that flag
 * is touched again.
 */
#include "game/Screenshots.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <iterator>

#include "core/Image.h"
#include "core/Log.h"
#include "core/Rounding.h"
#include "core/ScreenCapture.h"

namespace cakeants {
namespace {

constexpr std::uint8_t SCREENSHOT_FILL[4] = {217, 208, 196, 255};  // (0.851, 0.816, 0.769)

}  // namespace

std::string Screenshots::LocalTimeStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The format yields 15 characters for a four-digit year, which leaves room for the terminator.
  char buffer[32] = {};
  std::strftime(buffer, sizeof buffer, "%Y%m%d_%H%M%S", &local);
  return buffer;
}

// Compares aspect ratios to find the side that limits the scale. A 390 x 844 capture has ratio
// 0.462, below the 0.5625 of a 1242 x 2208 target, so the height is filled, the width becomes 1020
// and x is 111. An empty capture gives an all-zero fit, on which ComposeScreenshot leaves just the
// background.
Screenshots::Fit Screenshots::FitCapture(int srcW, int srcH, int targetW, int targetH) {
  Fit fit;
  if (srcW <= 0 || srcH <= 0) return fit;
  const double a = static_cast<double>(srcW) / srcH;
  if (a < static_cast<double>(targetW) / targetH) {
    fit.w = RoundToInt(a * targetH);
    fit.h = targetH;
  } else {
    fit.w = targetW;
    fit.h = RoundToInt(targetW / a);
  }
  fit.x = (targetW - fit.w) / 2;
  fit.y = (targetH - fit.h) / 2;
  return fit;
}

void Screenshots::ComposeScreenshot(const Image& capture, int targetW, int targetH, Image& out) {
  out.Resize(targetW, targetH);
  for (std::size_t i = 0; i < out.pixels.size(); i += 4)
    std::copy(std::begin(SCREENSHOT_FILL), std::end(SCREENSHOT_FILL),
              out.pixels.begin() + static_cast<std::ptrdiff_t>(i));
  const Fit fit = FitCapture(capture.width, capture.height, targetW, targetH);
  if (fit.w <= 0 || fit.h <= 0) return;
  // Bilinear sampling of the capture at each target pixel's centre.
  const float sx = static_cast<float>(capture.width) / static_cast<float>(fit.w);
  const float sy = static_cast<float>(capture.height) / static_cast<float>(fit.h);
  for (int y = 0; y < fit.h; ++y) {
    // The half-pixel shifts line up pixel centres. At a scale of 2, row 0 samples at 0.5, midway
    // between source rows 0 and 1; at 0.5 it would sample at -0.25, which the clamp raises to 0.
    const float fy =
        std::clamp((static_cast<float>(y) + 0.5f) * sy - 0.5f, 0.0f, static_cast<float>(capture.height - 1));
    const int y0 = static_cast<int>(fy);
    // On the last row both neighbours are the same row, so nothing is read past the image.
    const int y1 = std::min(y0 + 1, capture.height - 1);
    const float ty = fy - static_cast<float>(y0);
    for (int x = 0; x < fit.w; ++x) {
      const float fx =
          std::clamp((static_cast<float>(x) + 0.5f) * sx - 0.5f, 0.0f, static_cast<float>(capture.width - 1));
      const int x0 = static_cast<int>(fx);
      const int x1 = std::min(x0 + 1, capture.width - 1);
      const float tx = fx - static_cast<float>(x0);
      std::uint8_t* dst = out.Pixel(fit.x + x, fit.y + y);
      const std::uint8_t* p00 = capture.Pixel(x0, y0);
      const std::uint8_t* p10 = capture.Pixel(x1, y0);
      const std::uint8_t* p01 = capture.Pixel(x0, y1);
      const std::uint8_t* p11 = capture.Pixel(x1, y1);
      for (int c = 0; c < 4; ++c) {
        // Both weights lie between 0 and 1, so the blend stays within 0 to 255 and the cast to a
        // byte cannot overflow.
        const float top = p00[c] + (p10[c] - p00[c]) * tx;
        const float bottom = p01[c] + (p11[c] - p01[c]) * tx;
        dst[c] = static_cast<std::uint8_t>(std::lround(top + (bottom - top) * ty));
      }
    }
  }
}

std::string Screenshots::ScreenshotFileName(std::string_view levelId, int w, int h, std::string_view stamp) {
  std::string name(levelId);
  // A level id becomes part of a file name: keep it inside the folder.
  for (char& ch : name)
    if (ch == '/' || ch == '\\') ch = '_';
  // These names have no separator to replace, so they are handled apart.
  if (name == "." || name == "..") name = "level";
  return name + "_" + std::to_string(w) + "x" + std::to_string(h) + "_" + std::string(stamp) + ".png";
}

Routine Screenshots::CaptureScreenshots(Job job) {
  const bool wasHidden = *job.uiHidden;
  *job.uiHidden = true;
  co_await EndOfFrame{};
  if (job.alive.expired()) co_return;
  // The frame under way may already have drawn its UI, so a further frame is awaited before the
  // capture.
  co_await NextFrame{};
  if (job.alive.expired()) co_return;
  co_await EndOfFrame{};
  if (job.alive.expired()) co_return;
  Image capture;
  // The result is kept in a variable so that the UI flag is restored on failure too.
  const bool captured = job.capture && job.capture->CaptureFrame(capture);
  *job.uiHidden = wasHidden;
  if (!captured || capture.Empty()) {
    Log::Error("Screenshot failed: the frame could not be captured");
    co_return;
  }
  // The id and stamp are read once, before the loop, so the files of one capture share them and
  // differ by size alone.
  const std::string levelId = job.levelId ? job.levelId() : std::string();
  const std::string stamp = job.localTimeStamp ? job.localTimeStamp() : LocalTimeStamp();
  Image composed;
  for (const Size& size : SIZES) {
    ComposeScreenshot(capture, size.w, size.h, composed);
    std::string path = job.persistentDir;
    if (!path.empty() && path.back() != '/') path += '/';
    path += ScreenshotFileName(levelId, size.w, size.h, stamp);
    // A failed write is logged and the loop goes on to the next size.
    const bool saved =
        job.savePng ? job.savePng(composed, path) : (job.capture && job.capture->SavePng(composed, path));
    if (saved)
      Log::Info("Screenshot saved: " + path);
    else
      Log::Error("Screenshot could not be written: " + path);
  }
}

}  // namespace cakeants
