// The rewarded format of the ads manager (VarnetAds): loading with the growing
// retry wait, the SDK's callbacks and their events, availability (with the
// ad-quality block) and showing with its answer given exactly once.
#pragma once

#include <functional>
#include <string_view>

#include "core/Routine.h"
#include "services/ads/AdMediationSdk.h"

namespace cakeants {

class VarnetAds;

class VarnetRewardedAds {
 public:
  explicit VarnetRewardedAds(VarnetAds& ads) : ads(ads) {}

  // Installs the callbacks and starts loading.
  void Start();
  bool Available(std::string_view placement);
  // onResult runs exactly once: true only when the reward was earned; false at
  // once (before this returns) when no ad can be shown.
  void Show(std::string_view placement, std::function<void(bool)> onResult);
  // Loads again after the growing wait.
  void StartRetry();

 private:
  void Fetch();
  Routine RetryLoop();
  AdCallbacks Callbacks();

  VarnetAds& ads;
};

}  // namespace cakeants
