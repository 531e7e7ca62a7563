// `cakeants-levels test --difficulty` and `cakeants-levels difficulty`: the
// simulated players' win shares of levels as text, JSON lines, a table in
// sequence order and a picture (a plot of the shares per level with the
// first level of each mechanic marked, and a contact sheet with the bands).
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "sim/DifficultyEstimate.h"

#define CAKEANTS_DIFFICULTY_USAGE                                                               \
  "  cakeants-levels test --difficulty [--plays N] [--seed S] ...\n"                            \
  "      adds each simulated player's win share (95 % interval) and mean taps, and the\n"       \
  "      colour-matcher's band (trivial >= 97 %, easy 80-97 %, medium 55-80 %, hard\n"          \
  "      30-55 %, very hard < 30 %); N plays per player (default 200), seeds S.. (default 1)\n" \
  "  cakeants-levels difficulty [--plot OUT.png] [--json] [--plays N] [--seed S] [-j N]\n"      \
  "                             (FILE.json ... | --sequence)\n"                                 \
  "      a table of the levels (in sequence order with --sequence): size, mechanics,\n"         \
  "      each player's win share and the band; --plot draws the shares per level with\n"        \
  "      the first level of each mechanic marked, and the pictures with their bands\n"

namespace cakeants {

struct DifficultyRequest {
  bool enabled = false;
  int plays = 200;
  std::uint64_t seed = 1;
  bool tuned = false;  // --plays or --seed was given
};

// Reads --difficulty, --plays N or --seed S at args[i] (moving i past a
// value). False when args[i] is none of them; a bad value sets `error`.
bool ParseDifficultyOption(const std::vector<std::string>& args, std::size_t& i, DifficultyRequest& request,
                           std::string& error);

// Indented lines for the text output of `test`, each ending in a newline.
std::string DifficultyText(const DifficultyResult& result);
nlohmann::ordered_json DifficultyJson(const DifficultyResult& result, const DifficultyRequest& request);

// Exit status 0, 2 for usage errors and levels or pictures that cannot be
// read or written.
int RunDifficulty(const std::vector<std::string>& args, int defaultThreads);

}  // namespace cakeants
