// Screen capture over the SDL_Renderer the frame is drawn with, and PNG
// writing with SDL_image. Requests made during a frame are served by the App
// once the frame is completely drawn, before it is presented.
#pragma once

#include <string>
#include <vector>

#include "core/ScreenCapture.h"

namespace cakeants {

class SdlDrawBackend;

class SdlScreenCapture : public ScreenCapture {
 public:
  explicit SdlScreenCapture(SdlDrawBackend& draw) : draw(draw) {}

  bool CaptureFrame(Image& out) override;
  bool SavePng(const Image& image, const std::string& path) override;
  void RequestCapture(const std::string& path, Done done = {}) override;

  // Serves the requests of this frame; called by the App after drawing.
  void ServeRequests();

 private:
  struct Request {
    std::string path;
    Done done;
  };
  SdlDrawBackend& draw;
  std::vector<Request> requests;
  Image scratch;
};

}  // namespace cakeants
