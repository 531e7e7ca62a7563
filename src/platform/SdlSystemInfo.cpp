/*
 * Answers clipboard and device queries through SDL, uname and a Linux firmware file.
 */
#include "platform/SdlSystemInfo.h"

#include <SDL.h>
#include <sys/utsname.h>

#include <fstream>

namespace cakeants {

std::string SdlSystemInfo::GetClipboardText() {
  char* text = SDL_GetClipboardText();
  std::string result = text ? text : "";
  SDL_free(text);
  return result;
}

bool SdlSystemInfo::SetClipboardText(std::string_view text) {
  // A string_view need not end in a null character, which SDL's C interface requires.
  const std::string copy(text);
  return SDL_SetClipboardText(copy.c_str()) == 0;
}

std::string SdlSystemInfo::DeviceModel() const {
  // The machine's product name when the firmware tells it.
  std::ifstream in("/sys/devices/virtual/dmi/id/product_name");
  // A missing, unreadable or empty file leads to the fallback name.
  std::string model;
  if (in && std::getline(in, model) && !model.empty()) return model;
  return "Desktop";
}

std::string SdlSystemInfo::OperatingSystem() const {
  std::string os = SDL_GetPlatform();
  utsname u{};
  // If uname fails, the platform name stands alone.
  if (uname(&u) == 0) os += std::string(" ") + u.release;
  return os;
}

}  // namespace cakeants
