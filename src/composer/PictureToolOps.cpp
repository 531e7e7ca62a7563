/*
 * Turns a colon-separated text operation into a call of the matching picture tool.
 * ApplyPictureToolOp splits the text, chooses a branch by the first part and checks the arguments
 * before anything is changed, so a returned message means an untouched document. Keys go through
 * two steps for that reason: CheckKey only judges, and UseKey may append a colour once no check
 * can fail any more. IsPictureToolOp looks at the name alone, so it accepts a bare "frame" that
 * ApplyPictureToolOp then refuses.
 */
#include "composer/PictureToolOps.h"

#include <array>
#include <charconv>
#include <limits>
#include <vector>

#include "composer/PaletteEdits.h"
#include "composer/PictureTools.h"
#include "generators/PatternFillGenerator.h"

namespace cakeants {
namespace {

// IsPictureToolOp knows only the names in this table and the next. A further pattern filler needs
// its name here too, although ApplyPictureToolOp finds it through PatternFillGenerator::ByName.
constexpr std::array<std::string_view, 11> SIMPLE_NAMES{
    "center",    "merge-similar", "fetch-colors", "fill-tribal",  "fill-mosaic", "fill-pixel",
    "fill-maze", "fill-spiral",   "fill-wave",    "fill-fractal", "fill-celtic"};
constexpr std::array<std::string_view, 5> ARGUMENT_NAMES{"fill-bg", "outline", "frame", "fill-sym",
                                                         "fill-geo"};

constexpr std::array<std::pair<std::string_view, GeoPattern>, 7> GEO_PATTERNS{
    {{"random", GeoPattern::Random},
     {"stripes", GeoPattern::Stripes},
     {"blocks", GeoPattern::Blocks},
     {"nested", GeoPattern::Nested},
     {"checker", GeoPattern::Checker},
     {"diagonal", GeoPattern::Diagonal},
     {"quadrants", GeoPattern::Quadrants}}};

// Empty parts are kept: "frame::red" gives "frame", "" and "red", and an empty text gives one
// empty part, so parts[0] can always be read. The views point into the caller's text, which must
// outlive them.
std::vector<std::string_view> Split(std::string_view op) {
  std::vector<std::string_view> parts;
  for (std::size_t at = 0;;) {
    const std::size_t colon = op.find(':', at);
    parts.push_back(op.substr(at, colon == std::string_view::npos ? std::string_view::npos : colon - at));
    if (colon == std::string_view::npos) return parts;
    at = colon + 1;
  }
}

// The plus sign is dropped by hand because from_chars does not accept one. The whole text must be
// used up, so "12x" gives none. Too many digits is not an error: a huge positive number becomes
// the largest int and a huge negative one -1, which the frame width treats like any other value
// below 1.
std::optional<long long> WholeNumber(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  long long value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || end != text.data() + text.size()) return std::nullopt;
  if (ec == std::errc::result_out_of_range) return text.front() == '-' ? -1 : std::numeric_limits<int>::max();
  if (ec != std::errc()) return std::nullopt;
  return value;
}

bool HasKey(const ComposerDocument& doc, std::string_view key) {
  for (const PaletteColor& entry : doc.Palette)
    if (entry.Key == key) return true;
  return false;
}

// A palette key as given, or a new colour for "new" (appended only once the
// operation is known to be well formed).
std::optional<std::string> CheckKey(const ComposerDocument& doc, std::string_view key, std::string& problem) {
  // The word "new" is tested first and means a fresh colour even when an entry has that very key.
  if (key == "new" || HasKey(doc, key)) return std::string(key);
  problem = "\"" + std::string(key) + "\" is not a palette key (or new)";
  return std::nullopt;
}

// Changes the palette, so call it only after the last check. The key is read back from the entry
// because NewPaletteColor may have skipped numbers already taken.
std::string UseKey(ComposerDocument& doc, const std::string& key) {
  if (key != "new") return key;
  doc.Palette.push_back(NewPaletteColor(doc.Palette));
  return doc.Palette.back().Key;
}

}  // namespace

bool IsPictureToolOp(std::string_view op) {
  const std::string_view name = op.substr(0, op.find(':'));
  for (std::string_view known : SIMPLE_NAMES)
    if (name == known) return true;
  for (std::string_view known : ARGUMENT_NAMES)
    if (name == known) return true;
  return false;
}

std::optional<std::string> ApplyPictureToolOp(ComposerDocument& doc, std::string_view op, std::int64_t seed) {
  const std::vector<std::string_view> parts = Split(op);
  const std::string_view name = parts[0];
  const std::string text(op);
  // Gives a message when the number of parts is wrong and none when it is right, so callers return
  // whatever it yields. The name counts as a part: "outline:KEY" has two.
  const auto wants = [&](std::size_t count, const std::string& form) -> std::optional<std::string> {
    if (parts.size() == count) return std::nullopt;
    return text + ": expected " + form;
  };
  std::string problem;

  if (name == "center" || name == "merge-similar" || name == "fetch-colors" || name == "fill-tribal") {
    if (auto bad = wants(1, std::string(name))) return bad;
    if (name == "center")
      CenterObject(doc);
    else if (name == "merge-similar")
      MergeSimilarColors(doc);
    else if (name == "fetch-colors")
      RemoveUnusedColors(doc);
    else
      FillEmptyCellsTribal(doc, seed);
    // The tools' own results are dropped: a picture that is already centred, or has nothing to
    // merge, still counts as success.
    return std::nullopt;
  }
  if (name == "fill-bg" || name == "outline") {
    if (auto bad = wants(2, name == "outline" ? "outline:KEY" : "fill-bg:KEY")) return bad;
    const std::optional<std::string> key = CheckKey(doc, parts[1], problem);
    if (!key) return text + ": " + problem;
    const std::string use = UseKey(doc, *key);
    if (name == "fill-bg")
      FillBackground(doc, use);
    else
      AddOutlineToObject(doc, use);
    return std::nullopt;
  }
  if (name == "frame") {
    if (auto bad = wants(3, "frame:WIDTH:KEY")) return bad;
    // Any whole number passes, so "frame:0:red" draws a frame of 2 while "frame:abc:red" is
    // refused. The cap below keeps the cast within int; a width of 99999999999 becomes the largest
    // int and covers the whole grid.
    const std::optional<long long> width = WholeNumber(parts[1]);
    if (!width) return text + ": the frame width must be a whole number";
    const std::optional<std::string> key = CheckKey(doc, parts[2], problem);
    if (!key) return text + ": " + problem;
    // As the frame size field: 0 or below gives 2.
    AddFrame(doc,
             *width > 0 ? static_cast<int>(std::min<long long>(*width, std::numeric_limits<int>::max())) : 2,
             UseKey(doc, *key));
    return std::nullopt;
  }
  if (name == "fill-sym") {
    if (auto bad = wants(2, "fill-sym:ORDER")) return bad;
    const std::optional<long long> order = WholeNumber(parts[1]);
    if (!order || (*order != 4 && *order != 6 && *order != 8))
      return text + ": the symmetry order is 4, 6 or 8";
    FillEmptyCells(doc, static_cast<int>(*order));
    return std::nullopt;
  }
  if (name == "fill-geo") {
    if (parts.size() > 2) return text + ": expected fill-geo or fill-geo:PATTERN";
    // Stays in force when no pattern is given. "fill-geo:" does have a second part, an empty one,
    // which matches no pattern and is refused.
    GeoPattern pattern = GeoPattern::Random;
    if (parts.size() == 2) {
      bool found = false;
      for (const auto& [patternName, value] : GEO_PATTERNS)
        if (parts[1] == patternName) {
          pattern = value;
          found = true;
        }
      if (!found)
        return text + ": the pattern is random, stripes, blocks, nested, checker, diagonal or quadrants";
    }
    FillEmptyCellsGeo(doc, pattern, seed);
    return std::nullopt;
  }
  // Comes after the branches for the other "fill-" names, so those never reach ByName. The prefix
  // test also guarantees the five characters that substr(5) skips: "fill-maze" looks up "maze".
  if (name.substr(0, 5) == "fill-" && PatternFillGenerator::ByName(name.substr(5))) {
    if (auto bad = wants(1, std::string(name))) return bad;
    FillEmptyCellsPattern(doc, name.substr(5), seed);
    return std::nullopt;
  }
  return text + ": not a picture tool";
}

}  // namespace cakeants
