/*
 * Turns one word such as "rect:0:0:2:3:a" into a function that later edits an opened level. The
 * work has two stages: ParseDocumentOp checks what the word alone can show (part counts, numbers,
 * colours), and the returned function checks what depends on the level (cells, palette keys) when
 * it runs. Values are captured by copy, so an operation outlives the word it came from. In the run
 * stage an empty optional means success and a text is the problem, while in the parse stage an
 * empty optional means failure and the text is in *problem.
 */
#include "DocumentOps.h"

#include <algorithm>
#include <vector>

#include "composer/ColorHex.h"
#include "composer/ComposerDocument.h"
#include "composer/ComposerManager.h"
#include "composer/PaletteEdits.h"
#include "composer/PalettePanel.h"
#include "core/Numbers.h"
#include "model/Palette.h"

namespace cakeants {
namespace {

const std::string WATER(WATER_KEY);

// The word's parts between colons; the last part keeps any colons it holds
// once `count` parts are taken (none: split at every colon).
std::vector<std::string> Parts(const std::string& word, std::size_t count = 0) {
  // With a count of 4, "paint:3:4:a:b" gives "paint", "3", "4" and "a:b", so a key may itself hold
  // a colon.
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t colon = word.find(':', start);
    if (colon == std::string::npos || (count && parts.size() + 1 == count)) {
      parts.push_back(word.substr(start));
      return parts;
    }
    parts.push_back(word.substr(start, colon - start));
    // After a trailing colon `start` equals the word's length, where substr still works and gives
    // "". That empty last part is how "paint:0:0:" asks to erase.
    start = colon + 1;
  }
}

// A linear search for the first entry with this key; -1 when there is none, so callers must test
// the sign before using the result as an index.
int PaletteIndex(ComposerManager& m, const std::string& key) {
  const std::vector<PaletteColor>& palette = m.GetPaletteColors();
  for (std::size_t i = 0; i < palette.size(); ++i)
    if (palette[i].Key == key) return static_cast<int>(i);
  return -1;
}

// A typed colour as the level file holds it ("#RRGGBB"); none when it does not parse.
std::optional<std::string> HexColor(const std::string& text) {
  // The leading # is demanded before parsing, so whatever other spellings the parser may take are
  // refused here.
  if (text.empty() || text[0] != '#') return std::nullopt;
  const std::optional<Color> color = ParseHtmlColor(text);
  if (!color) return std::nullopt;
  return ToHexString(*color);
}

// A cell key to paint: a palette key, water, or "" (erase).
std::optional<std::string> PaintKeyProblem(ComposerManager& m, const std::string& key) {
  if (key.empty() || key == WATER || PaletteIndex(m, key) >= 0) return std::nullopt;
  return "the palette has no key \"" + key + "\"";
}

// Measured against the grid as it is when the operation runs, not when the word was parsed.
// Indices start at 0, so a grid of 10 rows takes rows 0 to 9.
std::optional<std::string> CellProblem(ComposerManager& m, int row, int col) {
  if (row >= 0 && col >= 0 && row < m.GetGridRows() && col < m.GetGridCols()) return std::nullopt;
  return "the cell " + std::to_string(row) + ":" + std::to_string(col) + " is outside the " +
         std::to_string(m.GetGridRows()) + " x " + std::to_string(m.GetGridCols()) + " grid";
}

// Paints one rectangle as one brush stroke.
std::optional<std::string> PaintRect(ComposerManager& m, int r1, int c1, int r2, int c2,
                                     const std::string& key) {
  // The key and both corners are checked before the first cell is set, so a refused operation
  // leaves the picture as it was. Two corners inside the grid put the whole rectangle inside.
  if (auto p = PaintKeyProblem(m, key)) return p;
  if (auto p = CellProblem(m, r1, c1)) return p;
  if (auto p = CellProblem(m, r2, c2)) return p;
  // The corners may come in either order: 5:1 and 2:4 paint rows 2 to 5 and columns 1 to 4.
  for (int r = std::min(r1, r2); r <= std::max(r1, r2); ++r)
    for (int c = std::min(c1, c2); c <= std::max(c1, c2); ++c) m.SetGridCell(r, c, key);
  m.EndStroke();
  return std::nullopt;
}

// Keep in step with the branches of ParseDocumentOp: a name missing here is not recognised by
// IsDocumentOp, and one without a branch ends in "unknown operation".
const std::vector<std::string> NAMES = {"id",    "size",      "paint",     "rect",
                                        "water", "color-add", "color-set", "color-rename"};

}  // namespace

bool IsDocumentOp(const std::string& word) {
  // Without a colon find gives npos and substr returns the whole word, which lets a bare
  // "color-add" match.
  const std::string name = word.substr(0, word.find(':'));
  return std::find(NAMES.begin(), NAMES.end(), name) != NAMES.end();
}

std::optional<DocumentOp> ParseDocumentOp(const std::string& word, std::string* problem) {
  const std::string name = word.substr(0, word.find(':'));
  // Lets a branch report and leave in one return statement. It writes through `problem`
  // unconditionally, so the caller must pass a valid pointer.
  auto bad = [&](const std::string& why) -> std::optional<DocumentOp> {
    *problem = "operation " + word + ": " + why;
    return std::nullopt;
  };
  // Whole numbers of parts[first ...]; false (with the problem) when one is not.
  auto numbers = [&](const std::vector<std::string>& parts, std::size_t first, std::size_t n,
                     std::vector<int>& out) {
    // Reads parts[first] to parts[first + n - 1] without a bounds check; callers compare the
    // number of parts first.
    for (std::size_t i = first; i < first + n; ++i) {
      const std::optional<int> v = ParseInteger<int>(parts[i]);
      if (!v) {
        *problem = "operation " + word + ": \"" + parts[i] + "\" is not a whole number";
        return false;
      }
      out.push_back(*v);
    }
    return true;
  };

  if (name == "id") {
    // "id:" is three characters long, so this catches both "id" and "id:". Everything after them
    // is the id, further colons included.
    if (word.size() <= 3) return bad("the id is empty");
    const std::string id = word.substr(3);
    // The ID field's own check, which also refuses names of a save's temporary file.
    return DocumentOp([id](ComposerManager& m) -> std::optional<std::string> {
      // The field must be filled before the commit, which reads it. When the commit refuses, the
      // composer's own notification becomes the problem text.
      m.idField = id;
      if (m.CommitIdField()) return std::nullopt;
      return m.NotificationText();
    });
  }
  if (name == "size") {
    const std::vector<std::string> parts = Parts(word);
    std::vector<int> v;
    if (parts.size() != 3) return bad("it takes ROWS:COLS");
    if (!numbers(parts, 1, 2, v)) return std::nullopt;
    // Both limits are allowed values. The message spells the range out, so a change to the
    // constants needs a change there too.
    if (v[0] < MIN_GRID_SIZE || v[0] > MAX_COMPOSER_GRID_SIZE || v[1] < MIN_GRID_SIZE ||
        v[1] > MAX_COMPOSER_GRID_SIZE)
      return bad("the grid size must be 1 to 200");
    return DocumentOp([v](ComposerManager& m) -> std::optional<std::string> {
      m.ApplyGridSize(v[0], v[1]);
      return std::nullopt;
    });
  }
  if (name == "paint" || name == "rect") {
    const std::size_t coordinates = name == "paint" ? 2 : 4;
    // Two more parts than coordinates: the operation's name in front and the key at the end.
    const std::vector<std::string> parts = Parts(word, coordinates + 2);
    if (parts.size() != coordinates + 2)
      return bad(name == "paint" ? "it takes ROW:COL:KEY" : "it takes ROW1:COL1:ROW2:COL2:KEY");
    std::vector<int> v;
    if (!numbers(parts, 1, coordinates, v)) return std::nullopt;
    // A painted cell is a rectangle whose corners coincide: {3, 4} becomes {3, 4, 3, 4}. The
    // braces copy both values before the vector grows, so a reallocation cannot disturb them.
    if (coordinates == 2) v.insert(v.end(), {v[0], v[1]});
    const std::string key = parts.back();
    return DocumentOp([v, key](ComposerManager& m) { return PaintRect(m, v[0], v[1], v[2], v[3], key); });
  }
  if (name == "water") {
    // "water:" is six characters long; with nothing after it the preset is empty, matches no label
    // and is refused below.
    const std::string preset = word.size() > 6 ? word.substr(6) : std::string();
    using Preset = void (ComposerManager::*)();
    const std::pair<const char*, Preset> presets[] = {{"border", &ComposerManager::WaterPresetBorder},
                                                      {"hline", &ComposerManager::WaterPresetHLine},
                                                      {"vline", &ComposerManager::WaterPresetVLine},
                                                      {"river", &ComposerManager::WaterPresetRiver},
                                                      {"clear", &ComposerManager::WaterClearAll}};
    // The function captures the member pointer itself, so it does not depend on this local table
    // once parsing has returned.
    for (const auto& [label, run] : presets)
      if (preset == label)
        return DocumentOp([run](ComposerManager& m) -> std::optional<std::string> {
          (m.*run)();
          return std::nullopt;
        });
    return bad("the preset must be border, hline, vline, river or clear");
  }
  if (name == "color-add") {
    const std::vector<std::string> parts = Parts(word, 3);
    if (parts.size() > 3) return bad("it takes [KEY[:FILL]]");
    const std::string key = parts.size() > 1 ? parts[1] : std::string();
    std::optional<std::string> fill;
    if (parts.size() > 2 && !(fill = HexColor(parts[2])))
      return bad("\"" + parts[2] + "\" is not a #RRGGBB colour");
    // A bare "color-add" leaves the key to the panel, but "color-add:" has a second part that is
    // empty and is refused.
    if (parts.size() > 1 && key.empty()) return bad("the key is empty");
    return DocumentOp([key, fill](ComposerManager& m) -> std::optional<std::string> {
      PalettePanel& panel = m.GetPalettePanel();
      // The size before adding is the index the new colour gets at the end: with 5 colours it is
      // 5. The calls below rely on AddColor appending.
      const int index = static_cast<int>(m.GetPaletteColors().size());
      // Checked before AddColor, so a refused key does not leave an extra colour behind.
      if (!key.empty())
        if (std::optional<std::string> why = PaletteKeyProblem(m.GetPaletteColors(), index, key)) return why;
      panel.AddColor();
      if (!key.empty()) panel.SetKey(index, key);
      if (fill) {
        // The fill goes in first because Auto is to derive the shades from it.
        panel.SetFillHex(index, *fill);
        panel.Auto(index);
      }
      return std::nullopt;
    });
  }
  if (name == "color-set") {
    const std::vector<std::string> parts = Parts(word);
    // The name and key plus one colour make 3 parts, plus three colours 5. Four parts, a DARK
    // without a LIGHT, are refused.
    if (parts.size() != 3 && parts.size() != 5) return bad("it takes KEY:FILL or KEY:FILL:DARK:LIGHT");
    std::vector<std::string> hexes;
    // Colours start at part 2, so hexes holds the fill, or the fill, dark and light in that order.
    for (std::size_t i = 2; i < parts.size(); ++i) {
      const std::optional<std::string> hex = HexColor(parts[i]);
      if (!hex) return bad("\"" + parts[i] + "\" is not a #RRGGBB colour");
      hexes.push_back(*hex);
    }
    const std::string key = parts[1];
    return DocumentOp([key, hexes](ComposerManager& m) -> std::optional<std::string> {
      // Looked up when the operation runs, since the palette belongs to the document and an
      // earlier operation may have changed it.
      const int index = PaletteIndex(m, key);
      if (index < 0) return "the palette has no key \"" + key + "\"";
      PalettePanel& panel = m.GetPalettePanel();
      panel.SetFillHex(index, hexes[0]);
      if (hexes.size() == 1) {
        panel.Auto(index);
      } else {
        // Typed shades are set as given, without Auto, which would work out its own.
        panel.SetDarkHex(index, hexes[1]);
        panel.SetLightHex(index, hexes[2]);
      }
      return std::nullopt;
    });
  }
  if (name == "color-rename") {
    const std::vector<std::string> parts = Parts(word);
    if (parts.size() != 3) return bad("it takes OLD:NEW");
    const std::string from = parts[1], to = parts[2];
    return DocumentOp([from, to](ComposerManager& m) -> std::optional<std::string> {
      const int index = PaletteIndex(m, from);
      if (index < 0) return "the palette has no key \"" + from + "\"";
      // Tested after the lookup, so renaming an unknown key to itself is still reported, while a
      // known one succeeds with nothing changed.
      if (from == to) return std::nullopt;
      // The Colors tab's rename: its cells and boxes go along; a taken key is refused.
      if (std::optional<std::string> why = PaletteKeyProblem(m.GetPaletteColors(), index, to)) return why;
      m.GetPalettePanel().SetKey(index, to);
      return std::nullopt;
    });
  }
  return bad("unknown operation");
}

}  // namespace cakeants
