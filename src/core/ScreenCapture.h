// Capture of the drawn frame and PNG encoding, used by the debug screenshots
// and the --screenshot flag. The platform reads the renderer's pixels; tests
// use any implementation that fills an Image.
#pragma once

#include <functional>
#include <string>

#include "core/Image.h"

namespace cakeants {

class ScreenCapture {
 public:
  virtual ~ScreenCapture() = default;

  // Reads the frame drawn so far at its pixel size. Meaningful after drawing,
  // that is from AfterRender or a routine resumed at the end of the frame.
  virtual bool CaptureFrame(Image& out) = 0;
  // Encodes the image as PNG and writes it; false (and a logged error naming
  // the file) when that failed.
  virtual bool SavePng(const Image& image, const std::string& path) = 0;

  // Captures this frame once it has been drawn completely and writes it as
  // PNG; the callback (optional) gets the outcome and the path.
  using Done = std::function<void(bool ok, const std::string& path)>;
  virtual void RequestCapture(const std::string& path, Done done = {}) = 0;
};

}  // namespace cakeants
