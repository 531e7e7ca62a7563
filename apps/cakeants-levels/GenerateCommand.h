// `cakeants-levels generate`: makes a level from one of the picture
// generators as the composer would save it, or a contact sheet of all six.
#pragma once

#include <string>
#include <vector>

namespace cakeants {

// The usage lines of the command, for the tool's help text.
#define CAKEANTS_GENERATE_USAGE                                                                           \
  "  cakeants-levels generate KIND --out FILE.json [--force] [--seed N] [--size N] [--colors N]\n"        \
  "                           [--density X] [KIND's own options]\n"                                       \
  "      KIND: mandala (--symmetry 4|6|8, --rings 2-10), kaleid (--mirrors 2|3|4),\n"                     \
  "      snow (--depth 1-4, --arm-width 1.0-3.0), star (--points 6|8|10|12),\n"                           \
  "      rose (--rings 2-6, --petals 3|4|6), quilt (--block 4|6|8, --variety 1-6);\n"                     \
  "      --size 9-50, --colors 2-10, --density 0.3-1.0; a value outside its range becomes the nearest\n"  \
  "      limit. The level holds the picture, its palette less unused colours and 3 auto-filled stacks;\n" \
  "      its id is KIND_sSEED (KIND_MMdd_HHmmss without a seed). An existing FILE.json is replaced\n"     \
  "      only with --force.\n"                                                                            \
  "  cakeants-levels generate --sheet OUT.png [--seed N]\n"                                               \
  "      one preview of each kind side by side with its name\n"                                           \
  "  cakeants-levels generate --fill-sheet OUT.png --level FILE.json [--seed N]\n"                        \
  "      the level's picture and each space filler applied to its empty cells, side by side\n"

// args: everything after "generate". Exit status 0 when the file was written,
// 2 on usage errors or when it cannot be written.
int RunGenerate(const std::vector<std::string>& args);

}  // namespace cakeants
