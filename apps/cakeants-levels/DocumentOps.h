// The document operations of `cakeants-levels edit`: the level's id, its grid
// size, painted cells and rectangles, water, and palette entries, each run
// through the composer's own calls (the ID field, the size fields, the brush,
// the Water tab, the Colors tab) on a document opened from the file.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace cakeants {

class ComposerManager;

#define CAKEANTS_DOCUMENT_OPS_USAGE                                                                  \
  "      and the document: id:NEW, size:ROWS:COLS (1 ... 200; the picture is kept from the top\n"    \
  "      left), paint:ROW:COL:KEY, rect:ROW1:COL1:ROW2:COL2:KEY (rows and columns from 0, corners\n" \
  "      included; KEY a palette key, WATER, or nothing after the last colon to erase),\n"           \
  "      water:border|hline|vline|river|clear (the Water tab's presets; river takes --seed),\n"      \
  "      color-add[:KEY[:FILL]] (as \"+ Add Color\"; a FILL gets Auto's shades),\n"                  \
  "      color-set:KEY:FILL[:DARK:LIGHT] (only FILL: Auto's shades), color-rename:OLD:NEW (its\n"    \
  "      cells and boxes follow; refused when NEW is taken); colours are #RRGGBB\n"

// Runs on the opened document; the problem (naming what is wrong) when the
// operation cannot be done on this level, none when it was done.
using DocumentOp = std::function<std::optional<std::string>(ComposerManager&)>;

// Whether the word names a document operation (by the word before its first colon).
bool IsDocumentOp(const std::string& word);
// The operation, or none with the problem in *problem when the word is malformed.
std::optional<DocumentOp> ParseDocumentOp(const std::string& word, std::string* problem);

}  // namespace cakeants
