// Decides whether a level can be completed in a discrete model of play (taps
// move top boxes into 5 slots, their ants eat the lowest accessible cubes of
// their colour until nothing more can be eaten) and returns the first
// completing tap sequence in ascending stack order. Used by the batch test,
// the debug auto-play and the composer. Stateless; safe to call from several
// threads at once.
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "model/LevelDef.h"

namespace cakeants {

struct LevelAutoTester {
  static constexpr int MAX_SLOTS = 5;
  static constexpr int MAX_NODES = 50000;

  struct Result {
    bool Solvable = false;
    std::string Info;  // "OK" or why not
    // One stack index per move (a group move gives its first member's stack);
    // absent unless Solvable.
    std::optional<std::vector<int>> SolutionPath;
    int Explored = 0;  // search nodes visited, the one that hit the cap included
    int TotalCubes = 0;

    friend bool operator==(const Result&, const Result&) = default;
  };

  static Result Test(const LevelDef& level);
  // A missing level answers "No grid".
  static Result Test(const LevelDef* level);
  // For a worker thread: nothing when `cancel` was set before the search ended.
  static std::optional<Result> Test(const LevelDef& level, const std::atomic<bool>& cancel);

  // The answers that need no search: "No grid", "Grid empty" and the first
  // colour short of ants. Nothing when the search has to decide.
  static std::optional<Result> EarlyAnswer(const LevelDef& level);
  // The search's verdict as a Result.
  static Result FromSearch(bool solved, bool capped, std::optional<std::vector<int>> path, int explored,
                           int totalCubes);
};

}  // namespace cakeants
