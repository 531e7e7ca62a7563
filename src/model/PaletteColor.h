// One palette entry as the composer edits it and the pattern generators hand
// it over: a colour key and its three shades as "#RRGGBB" texts. Used by the
// composer's document and palette editor and by every generator.
#pragma once

#include <string>

namespace cakeants {

struct PaletteColor {
  std::string Key;
  std::string FillHex;
  std::string DarkHex;
  std::string LightHex;

  friend bool operator==(const PaletteColor&, const PaletteColor&) = default;
};

}  // namespace cakeants
