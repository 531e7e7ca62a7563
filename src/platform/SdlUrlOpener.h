// The system browser through SDL_OpenURL, for http and https addresses only.
// Used by the services' consent popup in the game executable.
#pragma once

#include "core/UrlOpener.h"

namespace cakeants {

class SdlUrlOpener : public UrlOpener {
 public:
  bool OpenUrl(std::string_view url) override;
};

}  // namespace cakeants
