/*
 * Plays a level to its end by alternating between running the play to its next tap and asking a
 * policy for a column. The policies share one input, the columns that can be tapped now, and break
 * ties with a Random separate from the one inside the play. The careful policy tries each tap on a
 * copy of the play and scores where it settles, so the real play changes only in the main loop.
 */
#include "sim/SimulatedPlayer.h"

#include <limits>

namespace cakeants {

namespace {

// The list must not be empty, and the index relies on Range leaving out its upper bound.
int PickOne(const std::vector<int>& columns, Random& random) {
  return columns[static_cast<std::size_t>(random.Range(0, static_cast<int>(columns.size())))];
}

// What a player sees under the top box: 2 a box of a colour that can be
// reached, 1 a hidden (secret) box or none, 0 a box of a colour out of reach.
int LookUnder(const SettledPlay& play, int column) {
  const PreparedLevel::Box* below = play.SecondBox(column);
  if (below == nullptr || below->Secret) return 1;
  return play.ReachableCubes(below->Color) > 0 ? 2 : 0;
}

// Keeps the columns whose top box has a cube in reach and ranks them by what lies under; if no top
// colour is in reach, any tappable column will do.
int MatchColour(const SettledPlay& play, const std::vector<int>& columns, Random& random) {
  std::vector<int> best;
  int bestScore = -1;
  for (int c : columns) {
    const PreparedLevel::Box* top = play.TopBox(c);
    if (play.ReachableCubes(top->Color) == 0) continue;
    const int score = LookUnder(play, c);
    if (score > bestScore) {
      bestScore = score;
      // A better score drops the earlier ties; an equal one joins them below.
      best.clear();
    }
    if (score == bestScore) best.push_back(c);
  }
  return best.empty() ? PickOne(columns, random) : PickOne(best, random);
}

// How a settled position looks to a careful player: a decided level first,
// then free slots, then top boxes that would release at once.
double Judge(const SettledPlay& play) {
  // A win outranks any undecided score, and fewer frames make a better win; among losses, more
  // cubes taken is better.
  if (play.State() == GameState::Won) return 1e9 - play.Frame();
  if (play.State() == GameState::Lost) return -1e9 + (play.Level().TotalCubes - play.CubesLeft());
  // Weights are far apart so that free slots decide first: 3 free slots, 2 top boxes in reach and
  // 50 cubes taken give 3000 + 20 + 0.5 = 3020.5.
  double score = 1000.0 * play.FreeSlots();
  for (int c = 0; c < play.Columns(); ++c)
    if (const PreparedLevel::Box* top = play.TopBox(c); top != nullptr && play.ReachableCubes(top->Color) > 0)
      score += 10.0;
  return score + (play.Level().TotalCubes - play.CubesLeft()) * 0.01;
}

constexpr int CAREFUL_DEPTH = 2;

double LookAhead(const SettledPlay& play, int column, int depth, const std::vector<char>& known) {
  // The copy carries its own Random state, so trying a tap draws nothing from the real play.
  SettledPlay next = play;
  next.Tap(column);
  next.AdvanceToTap();
  double score = Judge(next);
  if (depth <= 1 || next.State() != GameState::Playing) return score;
  // A second tap only on a box the player could see before the first.
  double best = -std::numeric_limits<double>::infinity();
  for (int c : next.TappableColumns()) {
    if (known[static_cast<std::size_t>(c)] == 0) continue;
    // The inner call has depth 1 and returns before it reads this list.
    const std::vector<char> none(known.size(), 0);
    best = std::max(best, LookAhead(next, c, 1, none));
  }
  // With no known second tap, the position after the first tap is the score.
  return best == -std::numeric_limits<double>::infinity() ? score : best;
}

int Careful(const SettledPlay& play, const std::vector<int>& columns, Random& random) {
  std::vector<char> known(static_cast<std::size_t>(play.Columns()), 1);
  std::vector<int> best;
  double bestScore = -std::numeric_limits<double>::infinity();
  for (int c : columns) {
    const PreparedLevel::Box* below = play.SecondBox(c);
    std::vector<char> seen = known;
    // After the tap the box below becomes the top one, so the column counts as known only if that
    // box exists and is not secret.
    seen[static_cast<std::size_t>(c)] = below != nullptr && !below->Secret ? 1 : 0;
    const double score = LookAhead(play, c, CAREFUL_DEPTH, seen);
    if (score > bestScore) {
      bestScore = score;
      best.clear();
    }
    if (score == bestScore) best.push_back(c);
  }
  return PickOne(best, random);
}

}  // namespace

std::string_view PolicyName(PlayerPolicy policy) {
  switch (policy) {
    case PlayerPolicy::Random: return "random";
    case PlayerPolicy::ColourMatcher: return "colour-matcher";
    case PlayerPolicy::Careful: return "careful";
  }
  return "random";
}

std::optional<PlayerPolicy> PolicyFromName(std::string_view name) {
  for (PlayerPolicy policy : ALL_POLICIES)
    if (PolicyName(policy) == name) return policy;
  return std::nullopt;
}

int ChooseTap(const SettledPlay& play, PlayerPolicy policy, Random& random) {
  const std::vector<int> columns = play.TappableColumns();
  if (columns.empty()) return -1;
  switch (policy) {
    case PlayerPolicy::Random: return PickOne(columns, random);
    case PlayerPolicy::ColourMatcher: return MatchColour(play, columns, random);
    case PlayerPolicy::Careful: return Careful(play, columns, random);
  }
  return columns.front();
}

PlayRecord PlayOnce(const std::shared_ptr<const PreparedLevel>& level, PlayerPolicy policy,
                    std::uint64_t seed, const std::atomic<bool>* cancel) {
  SettledPlay play(level, seed);
  // A separate stream keeps the number of policy draws from shifting the ants' jitter.
  Random random(seed ^ 0xC0FFEE5EEDull);
  PlayRecord record;
  for (;;) {
    if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) break;
    play.AdvanceToTap();
    if (play.State() != GameState::Playing) break;
    const int column = ChooseTap(play, policy, random);
    // The tap is recorded only after it moved something.
    if (column < 0 || !play.Tap(column)) break;
    record.Taps.push_back(column);
  }
  record.Won = play.State() == GameState::Won;
  record.Frames = play.Frame();
  record.CubesLeft = play.CubesLeft();
  return record;
}

}  // namespace cakeants
