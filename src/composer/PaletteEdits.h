// Palette edits on the composer's document that keep it consistent: keys stay
// unique, and a renamed key takes its grid cells and boxes along. The Colors
// tab and `cakeants-levels edit` run these same functions; undo snapshots are
// the caller's business.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "composer/ComposerDocument.h"

namespace cakeants {

// Whether an entry other than `except` (an index; -1 for none) has the key.
bool HasPaletteKey(const std::vector<PaletteColor>& palette, std::string_view key, int except = -1);

// The colour "+ Add Color" appends to `palette`: with n = entries + 1, hue
// (n x 0.618) mod 1 and the key "color" + n, or "color" + the next number
// whose key no entry has yet.
PaletteColor NewPaletteColor(const std::vector<PaletteColor>& palette);

// Why `key` cannot become the key of entry `index`: empty, the water key, or
// the key of another entry. None when it can.
std::optional<std::string> PaletteKeyProblem(const std::vector<PaletteColor>& palette, int index,
                                             std::string_view key);

// Entry `index` takes the key, and so does every grid cell and box that held
// its old key. Refused (the document unchanged) with the reason when the key
// cannot be taken or there is no such entry; the same key changes nothing.
std::optional<std::string> RenamePaletteKey(ComposerDocument& doc, int index, const std::string& newKey);

}  // namespace cakeants
