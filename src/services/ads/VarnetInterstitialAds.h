// The interstitial format of the ads manager (VarnetAds): loading with the
// growing retry wait, the SDK's callbacks and their events, readiness (with
// the ad-quality block) and showing.
#pragma once

#include <functional>
#include <string_view>

#include "core/Routine.h"
#include "services/ads/AdMediationSdk.h"

namespace cakeants {

class VarnetAds;

class VarnetInterstitialAds {
 public:
  explicit VarnetInterstitialAds(VarnetAds& ads) : ads(ads) {}

  // Installs the callbacks and starts loading (once).
  void Init();
  bool Ready();
  bool Available(std::string_view placement);
  // True when an interstitial is being shown; otherwise onClosed runs at once.
  bool Show(std::string_view placement, std::function<void()> onClosed, bool showAlways);
  // Loads again after the growing wait.
  void StartRetry();

 private:
  void Fetch();
  Routine RetryLoop();
  AdCallbacks Callbacks();

  VarnetAds& ads;
};

}  // namespace cakeants
