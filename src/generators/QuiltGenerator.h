// Patchwork pictures: a square of equal blocks, each one of six classic quilt
// block patterns in three colours taken from its position, every other
// diagonal mirrored. Stateless; called by the generate panel and
// cakeants-levels.
#pragma once

#include <cstdint>

#include "generators/GeneratorResult.h"

namespace cakeants {

struct QuiltConfig {
  int GridSize = 24;
  int BlockSize = 6;
  int ColorCount = 5;
  int Variety = 3;
  float FillDensity = 1.0f;
  std::int64_t Seed = -1;
};

enum class QuiltPattern {
  HalfSquare = 0,
  LogCabin = 1,
  Pinwheel = 2,
  NinePatch = 3,
  FlyingGeese = 4,
  BowTie = 5
};

struct QuiltGenerator {
  // Block side of a configuration (at least 3) and the picture side: whole
  // blocks only, so the picture can be smaller than GridSize.
  static int BlockSide(const QuiltConfig& config);
  static int PictureSide(const QuiltConfig& config);

  static GeneratorResult Generate(const QuiltConfig& config);

  // Colour role 0, 1 or 2 of the cell (lr, lc) of a block of side bs; a
  // flipped block is mirrored left to right.
  static int EvalPattern(QuiltPattern pattern, int lr, int lc, int bs, bool flip);
};

}  // namespace cakeants
