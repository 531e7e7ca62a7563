// The ads manager's game-facing call. Forwards to the backend installed on the
// Varnet facade and holds the backend to its promise: the result callback runs
// at most once, and with false when the backend fails before answering.
#pragma once

#include <functional>
#include <string_view>

namespace cakeants {

class VarnetAds {
 public:
  VarnetAds() = delete;

  // onResult(true) only when the player earned the reward; onResult(false) when
  // no rewarded ad could be shown (then before this returns), or when the ad
  // failed or was closed early. Called on the main thread.
  static void ShowRewarded(std::string_view placement, std::function<void(bool)> onResult);
};

}  // namespace cakeants
