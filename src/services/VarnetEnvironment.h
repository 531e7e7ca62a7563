// What the services' manager (VarnetManager) runs on: the SDKs, folders,
// clock and device facts the application hands it when it creates it.
#pragma once

#include <functional>
#include <string>

#include "core/Routine.h"
#include "services/ads/AdMediationSdk.h"
#include "services/common/VarnetBuildSettings.h"
#include "services/config/VarnetLocalization.h"

namespace cakeants {

class AdQualitySdk;
class AdRevenueReports;
class AttributionSdk;
class Clock;
class HttpClient;
class PreferenceStore;
class Random;
class VarnetNativeLayer;

// What the manager runs on; everything is owned by the application and outlives it.
struct VarnetEnvironment {
  PreferenceStore* prefs = nullptr;
  VarnetNativeLayer* native = nullptr;
  AttributionSdk* attribution = nullptr;  // none: attribution is not forwarded
  HttpClient* http = nullptr;
  RoutineRunner* routines = nullptr;  // routines that survive scene loads
  const Clock* clock = nullptr;       // Unix time and the real-time waits
  Random* random = nullptr;           // request ids, a first device id
  std::string persistentDir;
  // False when another instance owns persistentDir: the settings copy and the
  // configuration copy are then neither written nor cleaned up.
  bool ownsPersistentDir = true;
  std::string dataDir;  // the shipped configuration copy lies in its Resources/
  std::string applicationVersion;
  std::string deviceModel;
  std::string deviceOS;
  std::string uniqueDeviceId;  // "" lets the manager make one
  VarnetLanguages systemLanguage = VarnetLanguages::English;
  VarnetBuildSettings build;
  // The ads' SDKs; without a mediation SDK no ad is ever shown.
  AdMediationSdk* mediation = nullptr;
  AdQualitySdk* adQuality = nullptr;
  AdRevenueReports* adReports = nullptr;  // none: the manager's own (attribution SDK and native analytics)
  // Units the ads use for a format the remote configuration names none for
  // (the desktop test network's own); empty: that format stays off.
  AdUnitIds fallbackAdUnits;
  // The active scene's name, for exception reports.
  std::function<std::string()> activeSceneName;
  // False on a platform without threads: background work is stepped from Update.
  bool workerThreads = true;
};

}  // namespace cakeants
