// The store screenshots of the play scene: their target sizes, how a captured
// frame is scaled and centred into each, their file names, and the routine
// that captures a frame without the UI and writes one PNG per size (started
// by GameManager when the debug overlay's button asks for it).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/Routine.h"

namespace cakeants {

struct Image;
class ScreenCapture;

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

  // What the capture routine works with. When `alive` has expired (its owner
  // is gone: a new level or scene) the routine ends without touching anything.
  struct Job {
    std::weak_ptr<bool> alive;
    bool* uiHidden = nullptr;  // set for the captured frame, then restored
    ScreenCapture* capture = nullptr;
    std::string persistentDir;
    std::function<std::string()> levelId;
    // Empty: LocalTimeStamp, and the capture's own SavePng.
    std::function<std::string()> localTimeStamp;
    std::function<bool(const Image&, const std::string&)> savePng;
  };
  // Hides the UI, waits for a frame drawn without it, captures it and writes
  // every size into the persistent folder, logging each file or failure.
  static Routine CaptureScreenshots(Job job);
};

}  // namespace cakeants
