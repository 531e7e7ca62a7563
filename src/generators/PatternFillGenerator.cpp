/*
 * Each filler paints a complete temporary grid of palette keys, and WriteEmpty then carries it
 * into the empty cells of the picture, so what is already drawn never influences the pattern. Runs
 * comes first in each filler, because Set divides by the palette size and the loops expect at
 * least one cell. Fill holds what one run shares: the keys, the temporary grid and the random
 * generator. The draws from that generator have a fixed order, so adding, removing or swapping one
 * changes the picture a seed gives.
 */
#include "generators/PatternFillGenerator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

#include "generators/FillerCanvas.h"
#include "generators/GeneratorRandom.h"
#include "generators/GeneratorResult.h"

namespace cakeants {
namespace {

// One filler run: the keys, the temporary picture and the generator.
struct Fill {
  // keys must stay declared before n: members are initialised in declaration order, and n is read
  // from keys.size().
  std::vector<std::string> keys;
  int n = 0;
  int rows = 0;
  int cols = 0;
  Grid temp;
  GeneratorRandom rng;

  Fill(int r, int c, const std::vector<PaletteColor>& palette, std::int64_t seed)
      : keys(PaletteKeys(palette)),
        n(static_cast<int>(keys.size())),
        rows(r),
        cols(c),
        temp(BlankPicture(r, c)),
        rng(GeneratorRandom::FromSeed(seed)) {}

  // index is taken mod the palette size; a negative one wraps round.
  void Set(int i, int j, long long index) {
    // The remainder keeps the sign of the dividend, hence the second step: with n = 5, -1 % 5 is
    // -1, then -1 + 5 = 4, the last key.
    const long long k = ((index % n) + n) % n;
    temp[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = keys[static_cast<std::size_t>(k)];
  }
};

bool Runs(int rows, int cols, const std::vector<PaletteColor>& palette) {
  return !palette.empty() && rows >= 1 && cols >= 1;
}

// Sprites of 7 x 7 values 0 ... 2, rows from the top.
constexpr std::array<std::array<const char*, 7>, 5> SPRITES{{
    {"0001000", "0012100", "0122210", "1222221", "0122210", "0012100", "0001000"},
    {"0110110", "1221221", "1222221", "1222221", "0122210", "0012100", "0001000"},
    {"0010100", "0121210", "1212121", "0122210", "1212121", "0121210", "0010100"},
    {"0111110", "1222221", "1212121", "1222221", "0121210", "0012100", "0011100"},
    {"0002000", "0022200", "0212120", "2112112", "0012100", "0012100", "0011100"},
}};

}  // namespace

void PatternFillGenerator::WriteEmpty(Grid& picture, const Grid& temp, int rows, int cols) {
  CopyIntoEmptyCells(picture, temp, rows, cols);
}

void PatternFillGenerator::FillMosaic(Grid& picture, int rows, int cols,
                                      const std::vector<PaletteColor>& palette, std::int64_t seed) {
  if (!Runs(rows, cols, palette)) return;
  Fill f(rows, cols, palette, seed);
  // Side of the tiles that hold one seed each: 20 x 30 cells give 20 / 4 = 5 and so 4 x 6 seeds.
  // The minimum of 3 also keeps the loops moving, since a side under 4 would give a step of 0.
  const int s = std::max(std::min(rows, cols) / 4, 3);
  struct Seed {
    int r, c, color;
  };
  std::vector<Seed> seeds;
  for (int top = 0; top < rows; top += s)
    for (int left = 0; left < cols; left += s) {
      const int dr = f.rng.NextInt(s);
      const int dc = f.rng.NextInt(s);
      // A tile cut off by the edge may draw a spot outside the picture; clamping brings it back,
      // still inside its own tile. Colours go round the palette in seed order.
      seeds.push_back({std::min(top + dr, rows - 1), std::min(left + dc, cols - 1),
                       static_cast<int>(seeds.size() % static_cast<std::size_t>(f.n))});
    }
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < cols; ++j) {
      // Nearest and second nearest seed; the first in seed order wins ties.
      long long best = std::numeric_limits<long long>::max();
      long long second = std::numeric_limits<long long>::max();
      int bestSeed = -1;
      int secondSeed = -1;
      for (std::size_t k = 0; k < seeds.size(); ++k) {
        const long long dr = i - seeds[k].r;
        const long long dc = j - seeds[k].c;
        const long long d = dr * dr + dc * dc;
        // The old nearest seed moves down to second place before it is replaced, otherwise the
        // border test below would compare with a seed that is too far away.
        if (d < best) {
          second = best;
          secondSeed = bestSeed;
          best = d;
          bestSeed = static_cast<int>(k);
        } else if (d < second) {
          second = d;
          secondSeed = static_cast<int>(k);
        }
      }
      const int bestColor = seeds[static_cast<std::size_t>(bestSeed)].color;
      // With a single seed there is no second one and no grout.
      const bool grout = secondSeed >= 0 &&
                         std::sqrt(static_cast<double>(second)) - std::sqrt(static_cast<double>(best)) < 1.2;
      // Squared distances 9 and 16 give 4 - 3 = 1 < 1.2, so the cell is border and takes the sum
      // of both colours, such as 3 + 4 = 7, key 2 of 5. Squared distances 4 and 16 give 2 and
      // leave it to the nearest seed.
      const int secondColor = grout ? seeds[static_cast<std::size_t>(secondSeed)].color : 0;
      f.Set(i, j, grout ? bestColor + secondColor : bestColor);
    }
  WriteEmpty(picture, f.temp, rows, cols);
}

// One sprite is picked for the whole picture and repeated every 8 cells; only its colours vary
// from tile to tile.
void PatternFillGenerator::FillPixelArt(Grid& picture, int rows, int cols,
                                        const std::vector<PaletteColor>& palette, std::int64_t seed) {
  if (!Runs(rows, cols, palette)) return;
  Fill f(rows, cols, palette, seed);
  const auto& sprite = SPRITES[static_cast<std::size_t>(f.rng.NextInt(static_cast<int>(SPRITES.size())))];
  // At least 1, or a single key would make the remainder below divide by zero. Five keys give 2
  // shifts: sprite values 0 to 2 become keys 0 to 2 in one tile and 2 to 4 in the next.
  const int shifts = std::max(f.n / 2, 1);
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < cols; ++j) {
      const int shift = (i / 8 + j / 8) % shifts;
      const int y = i % 8;
      const int x = j % 8;
      if (y < 7 && x < 7)
        f.Set(i, j, (sprite[static_cast<std::size_t>(y)][x] - '0') + 2 * shift);
      else
        f.Set(i, j, shift);  // the one-cell gap between sprites
    }
  WriteEmpty(picture, f.temp, rows, cols);
}

// Carves a tree over mr x mc maze cells, so any two are joined by exactly one path. Maze cell (r,
// c) lands on picture cell (2r, 2c); the rows and columns between hold walls and openings.
void PatternFillGenerator::FillMaze(Grid& picture, int rows, int cols,
                                    const std::vector<PaletteColor>& palette, std::int64_t seed) {
  if (!Runs(rows, cols, palette)) return;
  Fill f(rows, cols, palette, seed);
  // Nine rows give 4 maze rows, on picture rows 0, 2, 4 and 6; rows 7 and 8 stay wall.
  const int mr = std::max(rows / 2, 2);
  const int mc = std::max(cols / 2, 2);
  const auto at = [mc](int r, int c) {
    return static_cast<std::size_t>(r) * static_cast<std::size_t>(mc) + static_cast<std::size_t>(c);
  };
  // An opening is kept once, with the cell on its left or above it.
  std::vector<bool> rightOpen(static_cast<std::size_t>(mr * mc), false);
  std::vector<bool> bottomOpen(rightOpen.size(), false);
  std::vector<bool> visited(rightOpen.size(), false);

  // Depth-first carving with an explicit stack.
  const int startRow = f.rng.NextInt(mr);
  const int startCol = f.rng.NextInt(mc);
  std::vector<std::pair<int, int>> stack{{startRow, startCol}};
  visited[at(startRow, startCol)] = true;
  while (!stack.empty()) {
    const auto [r, c] = stack.back();
    std::array<std::pair<int, int>, 4> next{};
    int count = 0;
    const std::pair<int, int> around[4] = {
        {r, c + 1}, {r, c - 1}, {r + 1, c}, {r - 1, c}};  // right, left, down, up
    for (const auto& [nr, nc] : around)
      if (nr >= 0 && nc >= 0 && nr < mr && nc < mc && !visited[at(nr, nc)])
        next[static_cast<std::size_t>(count++)] = {nr, nc};
    // A dead end steps back one cell. The others stay on the stack and are tried again later, so
    // the loop ends only when every cell has been visited.
    if (count == 0) {
      stack.pop_back();
      continue;
    }
    const auto [nr, nc] = next[static_cast<std::size_t>(f.rng.NextInt(count))];
    if (nr == r)
      rightOpen[at(r, std::min(c, nc))] = true;
    else
      bottomOpen[at(std::min(r, nr), c)] = true;
    visited[at(nr, nc)] = true;
    stack.emplace_back(nr, nc);
  }

  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < cols; ++j) f.Set(i, j, 0);
  const auto mark = [&](int i, int j, int index) {
    if (i < rows && j < cols) f.Set(i, j, index);
  };
  for (int r = 0; r < mr; ++r)
    for (int c = 0; c < mc; ++c) {
      mark(2 * r, 2 * c, 1);
      if (rightOpen[at(r, c)]) mark(2 * r, 2 * c + 1, 1);
      if (bottomOpen[at(r, c)]) mark(2 * r + 1, 2 * c, 1);
    }
  for (int r = 0; r < mr; ++r)
    for (int c = 0; c < mc; ++c) {
      // Left and upper openings come from the neighbour's flags. Three or four open sides make a
      // junction; corridors and dead ends keep index 1.
      const int open = (rightOpen[at(r, c)] ? 1 : 0) + (bottomOpen[at(r, c)] ? 1 : 0) +
                       (c > 0 && rightOpen[at(r, c - 1)] ? 1 : 0) +
                       (r > 0 && bottomOpen[at(r - 1, c)] ? 1 : 0);
      if (open > 2) mark(2 * r, 2 * c, 2);
    }
  WriteEmpty(picture, f.temp, rows, cols);
}

void PatternFillGenerator::FillSpiral(Grid& picture, int rows, int cols,
                                      const std::vector<PaletteColor>& palette, std::int64_t seed) {
  if (!Runs(rows, cols, palette)) return;
  Fill f(rows, cols, palette, seed);
  const int arms = 2 + f.rng.NextInt(4);
  const double u1 = f.rng.NextDouble();
  const double u2 = f.rng.NextDouble();
  const int cr = (rows - 1) / 2;
  const int cc = (cols - 1) / 2;
  // Distance from the centre cell to corner (0, 0). With an even side the opposite corner is a
  // little farther out, so distance / reach can pass 1, which the fmod below absorbs.
  const double reach = std::sqrt(static_cast<double>(cr * cr + cc * cc));
  const double pi = std::numbers::pi;
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < cols; ++j) {
      // Measured from straight down towards the right, then turned by a random share of a full
      // turn. The sum may pass TWO_PI, as the difference is wrapped below.
      double angle = std::atan2(static_cast<double>(j - cc), static_cast<double>(i - cr)) + TWO_PI * u2;
      if (angle < 0.0) angle += TWO_PI;
      const double distance = std::sqrt(static_cast<double>((i - cr) * (i - cr) + (j - cc) * (j - cc)));
      // A single-cell picture has no reach: everything sits on the centre.
      const double phase = reach > 0.0 ? distance / reach * 6.0 * pi : 0.0;
      int nearest = 0;
      double closest = std::numeric_limits<double>::infinity();
      for (int m = 0; m < arms; ++m) {
        // Arms start evenly spaced, 90 degrees apart for four, and phase adds three full turns
        // between the centre and the corner.
        const double armAngle = std::fmod(phase + TWO_PI * m / arms, TWO_PI);
        // Wrapped into -pi ... pi so that angles on either side of zero count as near: 0.1 and
        // TWO_PI - 0.1 differ by 0.2, not by 6.08.
        double difference = angle - armAngle;
        while (difference > pi) difference -= TWO_PI;
        while (difference < -pi) difference += TWO_PI;
        const double closeness = std::abs(difference) / pi;
        if (closeness < closest) {
          closest = closeness;
          nearest = m;
        }
      }
      f.Set(i, j, closest < 0.4 + 0.3 * u1 ? nearest : arms / 2 + nearest + 1);
    }
  WriteEmpty(picture, f.temp, rows, cols);
}

void PatternFillGenerator::FillWave(Grid& picture, int rows, int cols,
                                    const std::vector<PaletteColor>& palette, std::int64_t seed) {
  if (!Runs(rows, cols, palette)) return;
  Fill f(rows, cols, palette, seed);
  struct Wave {
    double frequency, amplitude, phase;
  };
  std::vector<Wave> waves(static_cast<std::size_t>(2 + f.rng.NextInt(3)));
  for (Wave& wave : waves) {
    // At 0.05 to 0.2 radians per column a wave repeats after about 126 down to 31 columns; its
    // amplitude is 1 to 4 rows.
    wave.frequency = 0.05 + 0.15 * f.rng.NextDouble();
    wave.amplitude = 1.0 + 3.0 * f.rng.NextDouble();
    wave.phase = TWO_PI * f.rng.NextDouble();
  }
  // Band height in rows: 40 rows and 5 keys give 8, so the palette runs down the picture about
  // once. Low pictures use bands of 2 rows.
  const double band = std::max(static_cast<double>(rows) / f.n, 2.0);
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < cols; ++j) {
      double offset = 0.0;
      for (const Wave& wave : waves)
        offset += wave.amplitude * std::sin(wave.frequency * j + wave.phase + 0.02 * i);
      // floor and not a plain cast: -0.5 becomes -1, which Set wraps to the last key, where a cast
      // would give 0 and make band 0 twice as high.
      f.Set(i, j, static_cast<long long>(std::floor((offset + i) / band)));
    }
  WriteEmpty(picture, f.temp, rows, cols);
}

void PatternFillGenerator::FillFractal(Grid& picture, int rows, int cols,
                                       const std::vector<PaletteColor>& palette, std::int64_t seed) {
  if (!Runs(rows, cols, palette)) return;
  Fill f(rows, cols, palette, seed);
  const bool carpet = f.rng.NextInt(2) == 0;
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < cols; ++j) {
      int level = 0;
      int y = i;
      int x = j;
      if (carpet) {
        // s > 2 keeps s / 3 at 1 or more, so nothing divides by zero. With 27 x 27 cells s becomes
        // 9, 3, 1: cell (10, 12) is in the middle square at once, level 0, while (4, 4) passes the
        // first step, drops out at s = 3 and gets level 1.
        for (int s = std::max(rows, cols); s > 2;) {
          s /= 3;
          if (y / s == 1 && x / s == 1) break;  // a removed middle square
          ++level;
          y %= s;
          x %= s;
        }
      } else if (i != 0 || j != 0) {
        // Looks for the lowest bit set in both row and column. Cell (2, 3) shifts once to (1, 1)
        // and gets level 1; (1, 2) shares no bit and stops at (0, 1) with level 2. Cell (0, 0) is
        // kept out, as it would count one step and lose level 0.
        while (!(y % 2 == 1 && x % 2 == 1)) {
          ++level;
          if (y <= 1 && x <= 1) break;
          y >>= 1;
          x >>= 1;
        }
      }
      f.Set(i, j, level);
    }
  WriteEmpty(picture, f.temp, rows, cols);
}

void PatternFillGenerator::FillCelticKnot(Grid& picture, int rows, int cols,
                                          const std::vector<PaletteColor>& palette, std::int64_t seed) {
  if (!Runs(rows, cols, palette)) return;
  Fill f(rows, cols, palette, seed);
  const int t0 = f.rng.NextInt(4);
  const int c = t0 + 4 + t0 % 2;  // 4, 6, 6 or 8
  // Keeps 3 % m inside a short palette: with three keys it falls back to key 0, with two to key 1.
  const int m = std::min(f.n, 4);
  const int middle = c / 2;
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < cols; ++j) {
      const int tileRow = i / c;
      const int tileCol = j / c;
      const int y = i % c;
      const int x = j % c;
      const bool main = std::abs(y - x) <= 1;
      const bool anti = std::abs(x + y - c + 1) <= 1;
      // The order of the tests matters, since the two diagonal bands overlap around the middle.
      // Once the crossing is taken, with c = 4 the second test catches only y = 3, x = 2 and the
      // third only y = 2, x = 0. What no test catches stays background, index 0.
      int index = 0;
      if (main && anti)
        index = (tileRow + tileCol) % 2 == 1 ? 2 : 1;  // the crossing
      else if (x == middle && main)
        index = tileRow % 2 == 1 ? 3 % m : 1;
      else if (y == middle && anti)
        index = tileCol % 2 == 1 ? 3 % m : 2;
      else if (main)
        index = 1 + ModOr(tileRow + tileCol + 1, m - 1);
      else if (anti)
        index = 1 + ModOr(tileRow + tileCol, m - 1);
      else if (y == middle)
        index = 1 + ModOr(tileRow, m - 1);
      else if (x == middle)
        index = 1 + ModOr(tileCol, m - 1);
      f.Set(i, j, index);
    }
  WriteEmpty(picture, f.temp, rows, cols);
}

// Names match exactly, capitals included.
PatternFillGenerator::Filler PatternFillGenerator::ByName(std::string_view name) {
  if (name == "mosaic") return &FillMosaic;
  if (name == "pixel") return &FillPixelArt;
  if (name == "maze") return &FillMaze;
  if (name == "spiral") return &FillSpiral;
  if (name == "wave") return &FillWave;
  if (name == "fractal") return &FillFractal;
  if (name == "celtic") return &FillCelticKnot;
  return nullptr;
}

}  // namespace cakeants
