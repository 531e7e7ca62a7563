/*
 * Reads the drawn frame back from the renderer and writes it as PNG. RequestCapture only queues a
 * path; ServeRequests later captures once, writes that image to each queued path and reports each
 * result.
 */
#include "platform/SdlScreenCapture.h"

#include <SDL.h>
#include <SDL_image.h>

#include "core/Log.h"
#include "platform/SdlDrawBackend.h"

namespace cakeants {

bool SdlScreenCapture::CaptureFrame(Image& out) {
  // Triangles still batched in the backend would be absent from the pixels read below.
  draw.Flush();
  SDL_Renderer* renderer = draw.Renderer();
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) {
    Log::Error(std::string("Screen capture failed: ") + SDL_GetError());
    return false;
  }
  out.Resize(w, h);
  if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, out.pixels.data(), w * 4) != 0) {
    Log::Error(std::string("Screen capture failed: ") + SDL_GetError());
    out.Resize(0, 0);
    return false;
  }
  return true;
}

bool SdlScreenCapture::SavePng(const Image& image, const std::string& path) {
  if (image.Empty() || image.pixels.size() < static_cast<std::size_t>(image.width) * image.height * 4u) {
    Log::Error("Could not write " + path + ": the image is empty");
    return false;
  }
  // The surface borrows the image's pixels without copying them, so freeing it leaves the image
  // intact.
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.pixels.data()), image.width,
                                         image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    Log::Error("Could not write " + path + ": " + SDL_GetError());
    return false;
  }
  const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
  if (!ok) Log::Error("Could not write " + path + ": " + IMG_GetError());
  SDL_FreeSurface(surface);
  return ok;
}

void SdlScreenCapture::RequestCapture(const std::string& path, Done done) {
  requests.push_back({path, std::move(done)});
}

void SdlScreenCapture::ServeRequests() {
  if (requests.empty()) return;
  std::vector<Request> serving;
  // A callback that requests another capture adds to the emptied queue, not to the list being
  // walked. After a failed capture the callbacks still run, with false.
  serving.swap(requests);
  const bool captured = CaptureFrame(scratch);
  for (Request& r : serving) {
    const bool ok = captured && SavePng(scratch, r.path);
    if (r.done) r.done(ok, r.path);
  }
}

}  // namespace cakeants
