/*
 * Paints the bands into a scratch grid and merges it into the picture at the end. One seeded
 * random stream decides, band by band, the motif, height, colour step and flip; MotifRole turns a
 * cell's place in its band into a role, and FillSpace maps roles to palette keys. The order of the
 * draws is part of the result: adding, dropping or moving one shifts everything drawn after it for
 * the same seed.
 */
#include "generators/TribalGenerator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "generators/FillerCanvas.h"
#include "generators/GeneratorRandom.h"

namespace cakeants {
namespace {

using Motif = TribalGenerator::Motif;

constexpr std::array<Motif, 9> PATTERNED{Motif::Zigzag,   Motif::Triangles,       Motif::Diamonds,
                                         Motif::Dots,     Motif::XCross,          Motif::Chevrons,
                                         Motif::Sawtooth, Motif::SteppedDiamonds, Motif::Arrows};

enum Role { BG, FG, ACCENT };

// The colour role of cell (y, j) of a band of height h; flip is the band's
// extra draw for the motifs that take one.
Role MotifRole(Motif motif, int y, int j, int h, int flip) {
  const int half = h / 2;
  switch (motif) {
    case Motif::Solid: return FG;
    case Motif::Zigzag:
    case Motif::Chevrons: {
      const int p = std::max(4, 2 * h);
      // Scales the row to half a period: h = 5 gives p = 10 and c = y.
      const int c = static_cast<int>(static_cast<double>(y) / h * p / 2.0);
      if (motif == Motif::Zigzag) {
        // Folds the column into a wave: with p = 10, columns 0 to 9 give 0 1 2 3 4 5 4 3 2 1.
        int t = j % p;
        if (t >= p / 2) t = p - t;
        return c == t ? ACCENT : (c < t ? FG : BG);
      }
      const int t = std::abs(j % p - p / 2);
      return c == t ? ACCENT : (std::abs(t - c) < 2 ? FG : BG);
    }
    case Motif::Triangles: {
      const int c = flip == 1 ? h - 1 - y : y;
      // With h = 4 the period is 8 and t runs 3 2 1 0 1 2 3 4, so unflipped row 0 holds a single
      // accent cell per period and each lower row is wider.
      const int t = std::abs(j % std::max(4, 2 * h) - std::max(1, h - 1));
      return c < t ? BG : (c == t ? ACCENT : FG);
    }
    case Motif::Diamonds:
    case Motif::SteppedDiamonds: {
      const int w = std::max(5, h + 2);
      const int e = std::abs(y - half) + std::abs(j % w - w / 2);
      if (motif == Motif::Diamonds) return e == half ? ACCENT : (e < half ? FG : BG);
      // Odd distances stay background: h = 5 leaves an accent centre and foreground cells at
      // distance 2.
      if (e > half + 1 || e % 2 != 0) return BG;
      return e != 0 ? FG : ACCENT;
    }
    case Motif::Dots: {
      const int s = std::max(2, h);
      return y == half && j % s == s / 2 ? FG : BG;
    }
    case Motif::XCross: {
      // A band clipped to one row would divide by h - 1 = 0 below.
      if (h <= 1) return BG;
      const int c = std::max(3, h);
      const double t = static_cast<double>(y) / (h - 1);
      const double u = static_cast<double>(j % (c + 1)) / c;
      const bool near1 = std::abs(t - u) < 0.2;
      const bool near2 = std::abs(t - (1.0 - u)) < 0.2;
      return near1 && near2 ? ACCENT : (near1 || near2 ? FG : BG);
    }
    case Motif::Sawtooth: {
      const int b = (y + j) % h;
      return b == 0 ? ACCENT : (b < half ? FG : BG);
    }
    case Motif::Arrows: {
      const int c = half - std::abs(y - half);
      int t = j % std::max(5, h + 2);
      // Mirrors t within the period: h = 5 turns 0 to 6 into 6 to 0.
      if (flip == 1) t = std::max(4, h + 1) - t;
      return t == c ? ACCENT : (t < c ? FG : BG);
    }
  }
  return BG;
}

}  // namespace

void TribalGenerator::FillSpace(Grid& picture, int rows, int cols, const std::vector<PaletteColor>& palette,
                                std::int64_t seed) {
  if (palette.empty() || rows < 1 || cols < 1) return;
  const std::vector<std::string> keys = PaletteKeys(palette);
  const int n = static_cast<int>(keys.size());
  GeneratorRandom rng = GeneratorRandom::FromSeed(seed);
  Grid temp = BlankPicture(rows, cols);

  int a = rng.NextInt(n);
  Motif previous = Motif::Solid;
  for (int top = 0; top < rows;) {
    Motif motif = Motif::Solid;
    int height = 0;
    if (rng.NextInt(3) != 0) {
      height = 3 + rng.NextInt(4);
      do {
        motif = PATTERNED[static_cast<std::size_t>(rng.NextInt(static_cast<int>(PATTERNED.size())))];
      } while (motif == previous);
      // Solid stripes leave previous alone, so a motif does not follow itself even across a
      // stripe.
      previous = motif;
    } else {
      height = 1 + rng.NextInt(2);
    }
    const std::string& bg = keys[static_cast<std::size_t>(a % n)];
    const std::string& fg = keys[static_cast<std::size_t>((a + 1) % n)];
    const std::string& accent = keys[static_cast<std::size_t>((a + 2) % n)];
    const int step = rng.NextInt(2);
    // Clipped before drawing, so the last band shows its motif scaled to the rows left.
    height = std::min(height, rows - top);
    const int flip = motif == Motif::Triangles || motif == Motif::Arrows ? rng.NextInt(2) : 0;
    for (int y = 0; y < height; ++y)
      for (int j = 0; j < cols; ++j) {
        const Role role = MotifRole(motif, y, j, height, flip);
        temp[static_cast<std::size_t>(top + y)][static_cast<std::size_t>(j)] =
            role == FG ? fg : (role == ACCENT ? accent : bg);
      }
    top += height;
    // The next background is this band's foreground or accent: from a = 0, step 1 moves on to the
    // accent.
    a += step + 1;
  }
  CopyIntoEmptyCells(picture, temp, rows, cols);
}

}  // namespace cakeants
