// Opens a web address in the system browser. The platform's implementation
// opens only what IsBrowserUrl accepts; tests use a recording double.
#pragma once

#include <string_view>

namespace cakeants {

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  // False when the address was refused or the system could not open it.
  virtual bool OpenUrl(std::string_view url) = 0;
};

}  // namespace cakeants
