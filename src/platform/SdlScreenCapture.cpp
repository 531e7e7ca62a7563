/*
 * Reads the drawn frame back from the renderer as RGBA pixels and writes images to disk as PNG.
 * Requests wait in a list; ServeRequests takes the whole list, captures a single frame into
 * `scratch` and saves that picture under each requested path. The PNG is encoded into a string
 * through a small SDL stream, then handed to WriteFileDurably.
 */
#include "platform/SdlScreenCapture.h"

#include <SDL.h>
#include <SDL_image.h>

#include "core/DurableFile.h"
#include "core/Log.h"
#include "platform/SdlDrawBackend.h"

namespace cakeants {
namespace {

// An SDL stream that appends whatever is written to it to a string.
SDL_RWops* MemoryWriter(std::string& bytes) {
  SDL_RWops* rw = SDL_AllocRW();
  // The stream borrows the string, so `bytes` must outlive it.
  rw->hidden.unknown.data1 = &bytes;
  rw->size = [](SDL_RWops* self) -> Sint64 {
    return static_cast<Sint64>(static_cast<std::string*>(self->hidden.unknown.data1)->size());
  };
  rw->seek = [](SDL_RWops*, Sint64, int) -> Sint64 { return -1; };
  rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  rw->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
    static_cast<std::string*>(self->hidden.unknown.data1)
        ->append(static_cast<const char*>(data), size * count);
    // SDL counts objects here, not bytes; a smaller number would read as a failed write.
    return count;
  };
  rw->close = [](SDL_RWops* self) -> int {
    SDL_FreeRW(self);
    return 0;
  };
  return rw;
}

}  // namespace

bool SdlScreenCapture::CaptureFrame(Image& out) {
  // Drawing still held back by the backend would be missing from the pixels read below.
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
  // The surface below borrows these pixels, so a buffer shorter than width * height * 4 would be
  // read past its end.
  if (image.Empty() || image.pixels.size() < static_cast<std::size_t>(image.width) * image.height * 4u) {
    Log::Error("Could not write " + path + ": the image is empty");
    return false;
  }
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.pixels.data()), image.width,
                                         image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    Log::Error("Could not write " + path + ": " + SDL_GetError());
    return false;
  }
  // Encoded into memory, then saved as every other file is.
  std::string bytes;
  // The final 1 makes SDL_image close the stream, which runs the close callback and frees it.
  bool ok = IMG_SavePNG_RW(surface, MemoryWriter(bytes), 1) == 0;
  if (!ok) Log::Error("Could not write " + path + ": " + IMG_GetError());
  SDL_FreeSurface(surface);
  std::string problem;
  if (ok && !WriteFileDurably(path, bytes, &problem)) {
    Log::Error("Could not write " + path + ": " + problem);
    ok = false;
  }
  return ok;
}

void SdlScreenCapture::RequestCapture(const std::string& path, Done done) {
  requests.push_back({path, std::move(done)});
}

void SdlScreenCapture::ServeRequests() {
  if (requests.empty()) return;
  std::vector<Request> serving;
  // Swapped out first, so a callback that requests another capture adds to the emptied list,
  // served by the next call, and does not disturb this loop.
  serving.swap(requests);
  const bool captured = CaptureFrame(scratch);
  for (Request& r : serving) {
    // When the capture failed nothing is written, but the callbacks still run, with false.
    const bool ok = captured && SavePng(scratch, r.path);
    if (r.done) r.done(ok, r.path);
  }
}

}  // namespace cakeants
