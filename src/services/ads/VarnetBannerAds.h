// The banner of the ads manager (VarnetAds): its start after the services
// started, its callbacks and events, showing, hiding and the auto-refresh.
#pragma once

#include "core/Routine.h"
#include "services/ads/AdMediationSdk.h"

namespace cakeants {

class VarnetAds;

class VarnetBannerAds {
 public:
  explicit VarnetBannerAds(VarnetAds& ads) : ads(ads) {}

  // Starts the banner routine (once).
  void Initialize();
  bool IsEnabled();
  void SendDisabled();
  // Before the banner exists: shown once it is created.
  void Show();
  void Hide();
  void StopAutoRefresh();
  void StartAutoRefresh();

 private:
  AdCallbacks Callbacks();
  void Create();
  Routine StartRoutine();

  VarnetAds& ads;
};

}  // namespace cakeants
