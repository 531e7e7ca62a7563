// Simulated players: a level played once from start to outcome on the
// settled-play model, each tap chosen by a policy the way a kind of player
// chooses: at random among the taps that move a box, by matching the top
// box's colour to what can be reached on the picture, or carefully, looking
// one or two taps ahead to keep the slot row from filling. Deterministic for
// a seed. Used by the difficulty estimate, its tests and the level tools.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "sim/SettledPlay.h"

namespace cakeants {

enum class PlayerPolicy { Random = 0, ColourMatcher = 1, Careful = 2 };

inline constexpr PlayerPolicy ALL_POLICIES[] = {PlayerPolicy::Random, PlayerPolicy::ColourMatcher,
                                                PlayerPolicy::Careful};

// "random", "colour-matcher", "careful".
std::string_view PolicyName(PlayerPolicy policy);
std::optional<PlayerPolicy> PolicyFromName(std::string_view name);

struct PlayRecord {
  bool Won = false;
  std::vector<int> Taps;  // columns in the order tapped, as cakeants --taps takes them
  int Frames = 0;
  int CubesLeft = 0;
};

// The column the policy taps next; the play must have a tap to make.
// `random` breaks ties and plays the random parts.
int ChooseTap(const SettledPlay& play, PlayerPolicy policy, Random& random);

// One play of the level from its start to its outcome. A set `cancel`
// (looked at before every tap) ends the play where it is: the record is then
// a play cut short, neither won nor lost.
PlayRecord PlayOnce(const std::shared_ptr<const PreparedLevel>& level, PlayerPolicy policy,
                    std::uint64_t seed, const std::atomic<bool>* cancel = nullptr);

}  // namespace cakeants
