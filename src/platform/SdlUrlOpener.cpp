#include "platform/SdlUrlOpener.h"

#include <string>

#include <SDL.h>

#include "core/Log.h"
#include "core/Url.h"

namespace cakeants {

bool SdlUrlOpener::OpenUrl(std::string_view url) {
  const std::string address(url);
  // Anything else (file:, custom schemes, paths) could start a local program.
  if (!IsBrowserUrl(address)) {
    Log::Error("Not opened in the browser (only http and https addresses are): " + address);
    return false;
  }
  if (SDL_OpenURL(address.c_str()) != 0) {
    Log::Error("The browser could not open " + address + ": " + SDL_GetError());
    return false;
  }
  return true;
}

}  // namespace cakeants
