/*
 * Generate lays equal blocks edge to edge and asks EvalPattern, cell by cell, for a role that one
 * of the block's three keys then fills. Pattern, mirroring and first colour follow from the
 * block's diagonal bi + bj, the other two colours also from its row or column. After StartPicture,
 * chance decides only the order of the patterns.
 */
#include "generators/QuiltGenerator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

namespace cakeants {

int QuiltGenerator::BlockSide(const QuiltConfig& config) {
  return std::max(config.BlockSize, 3);
}

// Must agree with n in Generate. A GridSize of 25 with blocks of 6 gives 24, while a GridSize of 4
// still gives one whole block of 6.
int QuiltGenerator::PictureSide(const QuiltConfig& config) {
  const int bs = BlockSide(config);
  return bs * std::max(config.GridSize / bs, 1);
}

int QuiltGenerator::EvalPattern(QuiltPattern pattern, int lr, int lc, int bs, bool flip) {
  const int a = bs - 1;
  const double mid = a / 2.0;
  const int x = flip ? bs - 1 - lc : lc;
  const int dr = a - x;  // distance to the right edge
  switch (pattern) {
    case QuiltPattern::HalfSquare: return x < lr ? 0 : (x == lr ? 2 : 1);
    case QuiltPattern::LogCabin: {
      // Concentric bands of width 1 cycling through the three roles.
      const int e = std::min({lr, a - lr, x, dr});
      // The first matching side wins a corner cell. With bs = 6 the outer band is 0 on top, 1
      // right, 2 at the bottom and 0 left; each band inwards adds one.
      if (lr == e) return lr % 3;
      if (dr == e) return (bs - x) % 3;
      if (a - lr == e) return (a - lr + 2) % 3;
      return x % 3;
    }
    case QuiltPattern::Pinwheel: {
      const bool upper = lr < mid;
      const bool left = x < mid;
      if (upper && left) return lr + x >= a ? 1 : 0;
      if (upper) return lr < dr ? 1 : 2;
      if (left) return dr < lr ? 2 : 0;
      return lr + x <= a ? 2 : 0;
    }
    case QuiltPattern::NinePatch: {
      const int t = std::max(bs / 3, 1);
      const int row = lr / t;
      const int col = x / t;
      if (row == 1 && col == 1) return 2;  // the middle patch
      return (row % 2) ^ (col % 2);
    }
    case QuiltPattern::FlyingGeese: {
      const int c = std::max(bs / 2, 1);
      const int off = x - bs / 2;
      // With bs = 6, row 0 of each half leaves only x = 3 to the triangle and row 2 leaves x = 1
      // to 5, so it widens downwards.
      if (lr % c < std::abs(off)) return 2;
      return lr / c != 0 ? 1 : 0;
    }
    case QuiltPattern::BowTie: {
      if (std::abs(lr - mid) + std::abs(x - mid) <= mid) return 0;  // the central diamond
      return (lr < mid) != (x < mid) ? 2 : 1;
    }
  }
  return 0;
}

GeneratorResult QuiltGenerator::Generate(const QuiltConfig& config) {
  const int bs = BlockSide(config);
  const int blocks = std::max(config.GridSize / bs, 1);
  const int n = bs * blocks;
  GeneratorRandom rng = GeneratorRandom::FromSeed(config.Seed);
  PictureStart start = StartPicture(n, config.ColorCount, rng);
  const std::vector<std::string>& keys = start.Keys;
  const int colorCount = static_cast<int>(keys.size());
  Grid& picture = start.Result.Picture;

  const int variety = std::clamp(config.Variety, 1, 6);
  std::array<int, 6> order{0, 1, 2, 3, 4, 5};
  // All six are shuffled even when fewer are used, so the first variety entries are a random
  // choice.
  for (int i = 5; i >= 1; --i) {
    const int j = rng.NextInt(i + 1);
    std::swap(order[static_cast<std::size_t>(i)], order[static_cast<std::size_t>(j)]);
  }

  const double radius = n * 0.5 * config.FillDensity;
  const double m = (n - 1) / 2.0;
  for (int bi = 0; bi < blocks; ++bi) {
    for (int bj = 0; bj < blocks; ++bj) {
      const int e = bi + bj;
      const int f = e % colorCount;
      // With three or more keys f, g and h end up different: five keys at bi = 4, bj = 0 give f =
      // 4, g = 4 moved on to 0, and h = 1. h may need two moves, as it has two values to avoid.
      int g = (bi + 1 + f) % colorCount;
      if (g == f) g = (f + 1) % colorCount;
      int h = (bj + f + 2) % colorCount;
      if (h == f || h == g) h = (h + 1) % colorCount;
      if (h == f || h == g) h = (h + 1) % colorCount;
      const auto pattern = static_cast<QuiltPattern>(order[static_cast<std::size_t>(e % variety)]);
      const bool flip = e % 2 == 1;
      for (int lr = 0; lr < bs; ++lr) {
        for (int lc = 0; lc < bs; ++lc) {
          const int r = bi * bs + lr;
          const int c = bj * bs + lc;
          // Cuts the quilt to a disc. At density 1 the test is left out, or the disc would still
          // take off the corners.
          if (config.FillDensity < 1.0f && std::sqrt((r - m) * (r - m) + (c - m) * (c - m)) > radius)
            continue;
          const int role = EvalPattern(pattern, lr, lc, bs, flip);
          const int index = role == 0 ? f : (role == 1 ? g : h);
          picture[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] =
              keys[static_cast<std::size_t>(index)];
        }
      }
    }
  }
  return std::move(start.Result);
}

}  // namespace cakeants
