/*
 * Draws one PNG sheet that shows a level's picture beside the same picture filled by each of
 * several generators, so they can be compared. The level is loaded once and its palette turned
 * into hex strings; a table of labels and fill functions then drives the drawing. Each tile fills
 * its own copy of the level, so no filler sees another's result. The tiles go onto one canvas,
 * which is saved at the end.
 */
#include "FillSheet.h"

#include <cstdio>
#include <functional>
#include <iostream>
#include <optional>
#include <vector>

#include "PixelFont.h"
#include "core/PngFile.h"
#include "generators/GeometricGenerator.h"
#include "generators/MandalaGenerator.h"
#include "generators/PatternFillGenerator.h"
#include "generators/TribalGenerator.h"
#include "levels/LevelFileStore.h"
#include "levels/LevelJsonSerializer.h"
#include "levels/LevelPreview.h"

namespace cakeants {
namespace {

constexpr int EXIT_OK = 0;
constexpr int EXIT_BAD_INPUT = 2;
// The composer's "Sym" takes the generate panel's symmetry, 8 unless changed.
constexpr int SHEET_SYMMETRY = 8;

struct SheetFiller {
  const char* name;
  // May be empty, which means the picture is shown as it was loaded.
  std::function<void(Grid&, int rows, int cols, const std::vector<PaletteColor>&)> fill;
};

}  // namespace

// Returns an exit status: 2 when the level cannot be loaded or the sheet cannot be written. The
// one seed goes to every filler except "Sym", which takes none.
int WriteFillSheet(const std::string& levelFile, const std::string& out, std::int64_t seed) {
  std::string error;
  const std::optional<LevelDef> level = LevelFileStore::LoadFromPath(levelFile, &error);
  if (!level) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return EXIT_BAD_INPUT;
  }
  std::vector<PaletteColor> palette;
  for (const auto& [key, colors] : level->Palette)
    palette.push_back({key, LevelJsonSerializer::ToHex(colors.Fill), LevelJsonSerializer::ToHex(colors.Dark),
                       LevelJsonSerializer::ToHex(colors.Light)});

  std::vector<SheetFiller> fillers = {
      {"Picture", nullptr},
      {"Sym", [](Grid& g, int rows, int,
                 const auto& p) { MandalaGenerator::FillSpace(g, rows, SHEET_SYMMETRY, p); }},
      {"Geo",
       [seed](Grid& g, int rows, int cols, const auto& p) {
         GeometricGenerator::FillSpace(g, rows, cols, GeoPattern::Random, p, seed);
       }},
      {"Tribal", [seed](Grid& g, int rows, int cols,
                        const auto& p) { TribalGenerator::FillSpace(g, rows, cols, p, seed); }},
  };
  const std::pair<const char*, const char*> patterns[] = {
      {"Mosaic", "mosaic"}, {"Pixel", "pixel"},     {"Maze", "maze"},    {"Spiral", "spiral"},
      {"Wave", "wave"},     {"Fractal", "fractal"}, {"Celtic", "celtic"}};
  for (const auto& [label, name] : patterns) {
    // Looked up once here and copied into the closure, because this variable ends with the loop
    // pass.
    const PatternFillGenerator::Filler filler = PatternFillGenerator::ByName(name);
    fillers.push_back({label, [filler, seed](Grid& g, int rows, int cols, const auto& p) {
                         filler(g, rows, cols, p, seed);
                       }});
  }

  constexpr int TILE = 150;
  constexpr int PAD = 10;
  constexpr int SCALE = 2;
  constexpr int LABEL_H = PixelFont::GLYPH_H * SCALE;
  constexpr int PER_ROW = 6;
  const int count = static_cast<int>(fillers.size());
  // Rounds up so a part-filled line gets its space: 11 tiles at 6 a line give (11 + 5) / 6 = 2.
  const int lines = (count + PER_ROW - 1) / PER_ROW;
  const std::uint8_t background[4] = {30, 30, 34, 255};
  const std::uint8_t ink[4] = {235, 235, 235, 255};
  RgbaCanvas canvas(PAD + PER_ROW * (TILE + PAD), PAD + lines * (TILE + PAD + LABEL_H + PAD), background);
  for (int k = 0; k < count; ++k) {
    LevelDef filled = *level;
    // Calling an empty std::function throws, so the unfilled tile has to be skipped here.
    if (fillers[static_cast<std::size_t>(k)].fill)
      fillers[static_cast<std::size_t>(k)].fill(filled.Grid, filled.Rows(), filled.Cols(), palette);
    const int left = PAD + (k % PER_ROW) * (TILE + PAD);
    const int top = PAD + (k / PER_ROW) * (TILE + PAD + LABEL_H + PAD);
    // The image may be smaller than the tile and is centred: one 100 high starts 25 below the top.
    // Without an image the tile stays background, and its label is still drawn.
    if (const std::optional<PreviewImage> image = RenderPreview(filled, TILE, TILE))
      canvas.Paste(left + (TILE - image->width) / 2, top + (TILE - image->height) / 2, image->width,
                   image->height, image->rgba);
    const char* name = fillers[static_cast<std::size_t>(k)].name;
    PixelFont::Draw(canvas, left + (TILE - PixelFont::TextWidth(name, SCALE)) / 2, top + TILE + PAD, name,
                    SCALE, ink);
  }
  if (!PngFile::Save(out, canvas.width, canvas.height, canvas.rgba, &error)) {
    std::fprintf(stderr, "Could not write the sheet: %s\n", error.c_str());
    return EXIT_BAD_INPUT;
  }
  std::cout << out << ": " << canvas.width << " x " << canvas.height << "\n";
  return EXIT_OK;
}

}  // namespace cakeants
