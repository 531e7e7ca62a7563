// The level file format: the JSON text of a LevelDef, and the colour strings
// in it. Pure text work; LevelFileStore reads and writes the files. Used by
// the store, the composer, the level browser and the cakeants-levels tool.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/Color.h"
#include "model/LevelDef.h"

namespace cakeants {

struct LevelJsonSerializer {
  // Largest "gridRows" / "gridCols" a file may give (the cell key's range).
  static constexpr int MAX_GRID_SIZE = 997;

  // "#RRGGBB" (also #RGB, #RGBA, #RRGGBBAA; either case) to a colour; text that
  // does not parse gives all four components 0.
  static Color Hex(std::string_view text);
  // "#RRGGBB" in upper case; alpha is not written.
  static std::string ToHex(const Color& color);

  static std::string Serialize(const LevelDef& level);
  // None for text that is not a well-formed level file (the reason is logged).
  static std::optional<LevelDef> Deserialize(std::string_view text);
  // The checked reader every loader uses: none and the problem in *error when
  // the text is not a well-formed level file; never a partly built level.
  static std::optional<LevelDef> TryDeserialize(std::string_view text, std::string* error);
};

}  // namespace cakeants
