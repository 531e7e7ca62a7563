// What the ads manager (VarnetAds) runs on and reports to: the pointers it is
// made with, and the services that own it (their start, the no-ads switch and
// the event operations). The services' manager gives both.
#pragma once

#include <string>
#include <string_view>

#include "services/ads/AdMediationSdk.h"

namespace cakeants {

class AdQualitySdk;
class AdRevenueReports;
class Clock;
class PreferenceStore;
class RoutineRunner;

// Everything is owned by the application and outlives the ads.
struct VarnetAdsEnvironment {
  PreferenceStore* prefs = nullptr;
  const Clock* clock = nullptr;
  RoutineRunner* routines = nullptr;    // routines that survive scene loads
  AdMediationSdk* mediation = nullptr;  // none: no ad is ever shown
  AdQualitySdk* adQuality = nullptr;
  AdRevenueReports* adReports = nullptr;
  AdUnitIds fallbackAdUnits;  // for a format the remote configuration names no unit for
  std::string mediationKey;
};

class VarnetAdsHost {
 public:
  virtual ~VarnetAdsHost() = default;
  // The services have started (the banner and the formats wait for it).
  virtual bool Started() = 0;
  // The player bought the removal of ads.
  virtual bool NoAds() = 0;
  virtual void SendAdEvent(std::string_view eventName, std::string_view placement, std::string_view context,
                           bool batchMode) = 0;
  virtual void SendAdEvent(std::string_view eventName, std::string_view placement,
                           std::string_view networkName, std::string_view networkPlacementID, double revenue,
                           std::string_view context, bool batchMode) = 0;
  virtual void SendEvent(std::string_view eventName, std::string_view context) = 0;
  virtual void SendEventAfterInit(std::string eventName, std::string context) = 0;
  virtual void CrashCustomKey(std::string_view key, std::string_view value) = 0;
};

}  // namespace cakeants
