/*
 * Creates palette entries with unused keys, and checks and carries out key renames. Grid cells and
 * ant boxes refer to a colour by its key text, so a rename has to reach them all.
 */
#include "composer/PaletteEdits.h"

#include <cmath>

#include "composer/ColorHex.h"
#include "model/Palette.h"

namespace cakeants {

// An `except` that matches no index, such as -1, checks every entry; a rename passes its own.
bool HasPaletteKey(const std::vector<PaletteColor>& palette, std::string_view key, int except) {
  for (std::size_t i = 0; i < palette.size(); ++i)
    if (static_cast<int>(i) != except && palette[i].Key == key) return true;
  return false;
}

PaletteColor NewPaletteColor(const std::vector<PaletteColor>& palette) {
  const int n = static_cast<int>(palette.size()) + 1;
  // Keeps the fraction as the hue: n = 1 gives 0.618, n = 2 gives 1.236 and so 0.236.
  const float h = std::fmod(static_cast<float>(n) * 0.618f, 1.0f);
  // After a removal "color" + n may still be taken (add 4 and 5, remove 4:
  // the next one would be a second color5).
  int number = n;
  while (HasPaletteKey(palette, "color" + std::to_string(number))) ++number;
  return {"color" + std::to_string(number), HsvHex(h, 0.7f, 0.85f), HsvHex(h, 0.8f, 0.65f),
          HsvHex(h, 0.5f, 1.0f)};
}

std::optional<std::string> PaletteKeyProblem(const std::vector<PaletteColor>& palette, int index,
                                             std::string_view key) {
  if (key.empty()) return std::string("A colour key cannot be empty");
  if (key == WATER_KEY) return std::string("\"WATER\" is the key of water cells");
  if (HasPaletteKey(palette, key, index))
    return "Key \"" + std::string(key) + "\" already names another colour";
  return std::nullopt;
}

std::optional<std::string> RenamePaletteKey(ComposerDocument& doc, int index, const std::string& newKey) {
  if (index < 0 || index >= static_cast<int>(doc.Palette.size()))
    return "No palette entry " + std::to_string(index);
  PaletteColor& entry = doc.Palette[static_cast<std::size_t>(index)];
  if (entry.Key == newKey) return std::nullopt;
  // Refusing a taken key keeps two colours' cells from merging beyond separation. The document is
  // still untouched at this point.
  if (std::optional<std::string> problem = PaletteKeyProblem(doc.Palette, index, newKey)) return problem;
  // A copy, since entry is a reference and the next line overwrites the key that the loops search
  // for.
  const std::string oldKey = entry.Key;
  entry.Key = newKey;
  for (auto& row : doc.Grid)
    for (std::string& cell : row)
      if (cell == oldKey) cell = newKey;
  for (AntStackEdit& stack : doc.Stacks)
    for (AntBoxEdit& box : stack)
      if (box.Color == oldKey) box.Color = newKey;
  return std::nullopt;
}

}  // namespace cakeants
