/*
 * Reads the arguments of `generate` and then takes one of three routes: a sheet of space fillers,
 * a sheet with one preview per kind, or a single level file. Generator options are first collected
 * as name and value pairs and applied to a GeneratePanelState afterwards, because the KIND may
 * come later on the command line than its options. Each route rejects arguments that belong to
 * another one, asks RefuseOutput about the target, and only then does the work. Problems go to
 * stderr and end in status 2.
 */
#include "GenerateCommand.h"

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <utility>

#include "FillSheet.h"
#include "GeneratedLevel.h"
#include "OutputFile.h"
#include "PixelFont.h"
#include "SeedOption.h"
#include "core/PngFile.h"
#include "generators/GeneratePanelState.h"
#include "levels/LevelFileStore.h"
#include "levels/LevelPreview.h"

namespace cakeants {

namespace {

constexpr int EXIT_OK = 0;
constexpr int EXIT_BAD_INPUT = 2;

// Returns the exit status so that a caller can report and leave with `return Usage(...)`.
int Usage(const std::string& problem) {
  std::fprintf(stderr, "cakeants-levels generate: %s\nusage:\n%s", problem.c_str(), CAKEANTS_GENERATE_USAGE);
  return EXIT_BAD_INPUT;
}

// A target the tool will not write: said without the usage text.
int Refuse(const std::string& refusal) {
  std::fprintf(stderr, "cakeants-levels: %s\n", refusal.c_str());
  return EXIT_BAD_INPUT;
}

using Kind = GeneratorKind;

// One option of a kind: typed within limits, or one of the panel's buttons.
struct KindOption {
  // Not unique in the table: two kinds may share an option name, so a lookup has to compare the
  // kind as well.
  const char* name;
  Kind kind;
  // One of intField and floatField is set and the other is null; the null one must not be applied
  // to a state.
  int GeneratePanelState::*intField;
  float GeneratePanelState::*floatField;
  IntLimits intLimits;
  FloatLimits floatLimits;
  // When this is not empty the value must be one of these and intLimits is ignored; when it is
  // empty the limits apply.
  std::span<const int> choices;
};

// "--rings" stands here twice, for Mandala and for Rose, with a different field and different
// limits. A new option needs a row here and a mention in the usage text; parsing picks it up from
// the table.
const KindOption KIND_OPTIONS[] = {
    {"--symmetry", Kind::Mandala, &GeneratePanelState::symmetryOrder, nullptr, {}, {}, SYMMETRY_CHOICES},
    {"--rings", Kind::Mandala, &GeneratePanelState::ringCount, nullptr, RING_COUNT_LIMITS, {}, {}},
    {"--mirrors", Kind::Kaleid, &GeneratePanelState::mirrorCount, nullptr, {}, {}, MIRROR_CHOICES},
    {"--depth", Kind::Snow, &GeneratePanelState::branchDepth, nullptr, BRANCH_DEPTH_LIMITS, {}, {}},
    {"--arm-width", Kind::Snow, nullptr, &GeneratePanelState::armWidth, {}, ARM_WIDTH_LIMITS, {}},
    {"--points", Kind::Star, &GeneratePanelState::starPoints, nullptr, {}, {}, STAR_POINT_CHOICES},
    {"--rings", Kind::Rose, &GeneratePanelState::roseRings, nullptr, ROSE_RINGS_LIMITS, {}, {}},
    {"--petals", Kind::Rose, &GeneratePanelState::basePetals, nullptr, {}, {}, PETAL_CHOICES},
    {"--block", Kind::Quilt, &GeneratePanelState::blockSize, nullptr, {}, {}, BLOCK_CHOICES},
    {"--variety", Kind::Quilt, &GeneratePanelState::quiltVariety, nullptr, QUILT_VARIETY_LIMITS, {}, {}},
};

// Looks at the name alone, because the KIND may not have been read yet when an option turns up.
// Whether the option fits the kind is settled in ApplyOption.
bool IsKindOptionName(const std::string& name) {
  for (const KindOption& option : KIND_OPTIONS)
    if (name == option.name) return true;
  return false;
}

std::string ChoiceList(std::span<const int> choices) {
  std::string text;
  // The separator goes before all but the first value, so 4, 6 and 8 become "4, 6, 8".
  for (int value : choices) text += (text.empty() ? "" : ", ") + std::to_string(value);
  return text;
}

// Applies one option to the state; an error text when the value is not acceptable.
std::optional<std::string> ApplyOption(GeneratePanelState& state, std::optional<Kind> kind,
                                       const std::string& name, const std::string& value) {
  // The limits go along to EnterInt, and the message is for text it does not accept as a number.
  // By the usage text a number outside the range is no error but becomes the nearest limit, so
  // --size 60 means 50.
  const auto number = [&](IntLimits limits, int& field) -> std::optional<std::string> {
    if (!EnterInt(value, limits, field)) return name + " needs a whole number, not \"" + value + "\"";
    return std::nullopt;
  };
  const auto real = [&](FloatLimits limits, float& field) -> std::optional<std::string> {
    if (!EnterFloat(value, limits, field)) return name + " needs a number, not \"" + value + "\"";
    return std::nullopt;
  };
  if (name == "--seed") {
    std::string problem;
    const std::optional<std::uint32_t> seed = ParseSeedOption(value, &problem);
    if (!seed) return problem;
    state.seed = *seed;
    return std::nullopt;
  }
  // These options and the seed are common to the kinds and are handled before the kind is looked
  // at, which is what lets --sheet use them without one.
  if (name == "--size") return number(GRID_SIZE_LIMITS, state.gridSize);
  if (name == "--colors") return number(COLOR_COUNT_LIMITS, state.colorCount);
  if (name == "--density") return real(FILL_DENSITY_LIMITS, state.fillDensity);
  if (!kind) return name + " needs a KIND";
  for (const KindOption& option : KIND_OPTIONS) {
    // Both must match: "--rings" for a rose has to pass over the Mandala row, which comes first.
    if (name != option.name || option.kind != *kind) continue;
    // The float field is tested first because intField is null in such a row.
    if (option.floatField) return real(option.floatLimits, state.*option.floatField);
    if (option.choices.empty()) return number(option.intLimits, state.*option.intField);
    const std::optional<long long> parsed = ParseWholeNumber(value);
    // The value is compared with its int cast to refuse numbers too large for int. 4294967300
    // would be cut down to 4, which is a valid symmetry, but it differs from the value typed and
    // gets the error.
    if (!parsed || !IsChoice(option.choices, static_cast<int>(*parsed)) ||
        *parsed != static_cast<int>(*parsed))
      return name + " must be one of " + ChoiceList(option.choices) + ", not \"" + value + "\"";
    state.*option.intField = static_cast<int>(*parsed);
    return std::nullopt;
  }
  // Reached when no row has both this name and this kind, as with --petals for a star. The prefix
  // table is indexed by the enum's value, so the two must keep the same order.
  return name + " is not an option of " + std::string(GENERATOR_PREFIXES[static_cast<std::size_t>(*kind)]);
}

int WriteSheet(const GeneratePanelState& base, const std::string& out) {
  constexpr int TILE_W = PREVIEW_DEFAULT_MAX_W;
  constexpr int TILE_H = PREVIEW_DEFAULT_MAX_H;
  constexpr int PAD = 12;
  constexpr int SCALE = 2;
  constexpr int LABEL_H = PixelFont::GLYPH_H * SCALE;
  const std::uint8_t background[4] = {30, 30, 34, 255};
  const std::uint8_t ink[4] = {235, 235, 235, 255};

  // Tiles have padding on both sides, the last one included. From top to bottom come padding,
  // tile, padding, label and padding.
  RgbaCanvas canvas(PAD + GENERATOR_KIND_COUNT * (TILE_W + PAD), PAD + TILE_H + PAD + LABEL_H + PAD,
                    background);
  for (int k = 0; k < GENERATOR_KIND_COUNT; ++k) {
    // A fresh copy for each tile, so the pictures share seed, size, colours and density and differ
    // in the kind alone.
    GeneratePanelState state = base;
    state.generatorType = static_cast<Kind>(k);
    const LevelDef level = GeneratedLevel(RunGenerator(state), state.seed);
    const std::optional<PreviewImage> image = RenderPreview(level, TILE_W, TILE_H);
    // Tile k starts after the left padding and k tiles with their padding: tile 2 is at 12 + 2 *
    // (TILE_W + 12).
    const int left = PAD + k * (TILE_W + PAD);
    // A level without a preview leaves its tile as plain background; the name is still drawn below
    // it.
    if (image) {
      // Half of the unused space goes on either side: a picture 10 pixels narrower than the tile
      // is moved 5 to the right.
      canvas.Paste(left + (TILE_W - image->width) / 2, PAD + (TILE_H - image->height) / 2, image->width,
                   image->height, image->rgba);
    }
    const std::string_view name = GENERATOR_NAMES[static_cast<std::size_t>(k)];
    PixelFont::Draw(canvas, left + (TILE_W - PixelFont::TextWidth(name, SCALE)) / 2, PAD + TILE_H + PAD, name,
                    SCALE, ink);
  }
  std::string error;
  if (!PngFile::Save(out, canvas.width, canvas.height, canvas.rgba, &error)) {
    std::fprintf(stderr, "Could not write the sheet: %s\n", error.c_str());
    return EXIT_BAD_INPUT;
  }
  std::cout << out << ": " << canvas.width << " x " << canvas.height << "\n";
  return EXIT_OK;
}

}  // namespace

int RunGenerate(const std::vector<std::string>& args) {
  std::optional<Kind> kind;
  std::string out;
  std::string sheet;
  std::string fillSheet;
  std::string levelFile;
  std::vector<std::pair<std::string, std::string>> options;
  bool force = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Handled before the other options because it is the one that takes no value.
    if (arg == "--force") {
      force = true;
    } else if (arg.rfind("--", 0) == 0) {
      const bool known = arg == "--out" || arg == "--sheet" || arg == "--fill-sheet" || arg == "--level" ||
                         arg == "--seed" || arg == "--size" || arg == "--colors" || arg == "--density" ||
                         IsKindOptionName(arg);
      if (!known) return Usage("unknown option " + arg);
      if (i + 1 >= args.size()) return Usage(arg + " needs a value");
      // Moves past the value, so the loop does not mistake it for a KIND. The word is taken as it
      // stands, even when it begins with "--".
      const std::string& value = args[++i];
      if (arg == "--out")
        out = value;
      else if (arg == "--sheet")
        sheet = value;
      else if (arg == "--fill-sheet")
        fillSheet = value;
      else if (arg == "--level")
        levelFile = value;
      else
        options.emplace_back(arg, value);
    } else if (!kind) {
      kind = GeneratorKindFromPrefix(arg);
      if (!kind) return Usage("unknown KIND " + arg + " (mandala, kaleid, snow, star, rose or quilt)");
    } else {
      return Usage("generate takes one KIND");
    }
  }

  // Holds the defaults; an option that is not given leaves its field at the default.
  GeneratePanelState state;
  if (!fillSheet.empty()) {
    if (kind || !out.empty() || !sheet.empty()) return Usage("--fill-sheet takes no KIND, --out or --sheet");
    if (levelFile.empty()) return Usage("--fill-sheet needs --level FILE.json");
    if (!PngFile::HasPngName(fillSheet))
      return Usage("--fill-sheet writes a PNG file: its name must end in .png");
    for (const auto& [name, value] : options) {
      // The state serves just to parse the seed on this route, so any other generator option is
      // refused rather than silently ignored.
      if (name != "--seed") return Usage("--fill-sheet takes only --level and --seed");
      if (auto problem = ApplyOption(state, kind, name, value)) return Usage(*problem);
    }
    // Asked after the usage checks and before the level is read, so neither a mistyped command nor
    // a refused target costs any work.
    if (auto refusal = RefuseOutput(fillSheet, false, force)) return Refuse(*refusal);
    return WriteFillSheet(levelFile, fillSheet, state.seed);
  }
  // The fill-sheet route has returned by now, so a --level seen here has no use.
  if (!levelFile.empty()) return Usage("--level belongs to --fill-sheet");
  if (!sheet.empty()) {
    if (kind || !out.empty()) return Usage("--sheet draws every kind; it takes no KIND and no --out");
    if (!PngFile::HasPngName(sheet)) return Usage("--sheet writes a PNG file: its name must end in .png");
    for (const auto& [name, value] : options) {
      // Exactly the options ApplyOption accepts without a kind, so its "needs a KIND" message does
      // not come up on this route.
      if (name != "--seed" && name != "--size" && name != "--colors" && name != "--density")
        return Usage("--sheet takes only --seed, --size, --colors and --density");
      if (auto problem = ApplyOption(state, kind, name, value)) return Usage(*problem);
    }
    if (auto refusal = RefuseOutput(sheet, false, force)) return Refuse(*refusal);
    return WriteSheet(state, sheet);
  }
  if (!kind) return Usage("generate needs a KIND or --sheet");
  if (out.empty()) return Usage("generate needs --out FILE.json");
  state.generatorType = *kind;
  // Applied in the order typed, so when an option is repeated the last value stands.
  for (const auto& [name, value] : options)
    if (auto problem = ApplyOption(state, kind, name, value)) return Usage(*problem);

  // The target is settled before the generator runs. Here the second argument is true, unlike for
  // the two PNG sheets.
  if (auto refusal = RefuseOutput(out, true, force)) return Refuse(*refusal);

  const LevelDef level = GeneratedLevel(RunGenerator(state), state.seed);
  std::string error;
  if (!LevelFileStore::SaveToPath(level, out, &error)) {
    std::fprintf(stderr, "Could not write the level: %s\n", error.c_str());
    return EXIT_BAD_INPUT;
  }
  // Adds up the counts of the boxes in all stacks for the summary line; the wide type leaves room
  // for a large total.
  long long cubes = 0;
  for (const AntStack& stack : level.AntStacks)
    for (const AntBox& box : stack) cubes += box.Count;
  std::cout << out << ": " << level.Id << "  " << level.Rows() << " x " << level.Cols() << "  "
            << level.Palette.size() << " colours  " << cubes << " cubes\n";
  return EXIT_OK;
}

}  // namespace cakeants
