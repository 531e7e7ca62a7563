// What the remote configuration (VarnetRemoteConfig) reads from and hands to
// the services that own it: who asks and where, the SDKs it asks through, the
// texts and the game's block it fills, the fraud switch and the events. Read at
// each call, so a change made before the services start is seen.
#pragma once

#include <string>

#include "services/config/VarnetLocalization.h"

namespace cakeants {

class HttpClient;
class IRemoteGameConfig;
class PreferenceStore;
class Random;
class VarnetNativeLayer;

class RemoteConfigHost {
 public:
  virtual ~RemoteConfigHost() = default;
  // Who asks (the request's fields).
  virtual std::string GameId() = 0;
  virtual std::string AppToken() = 0;
  virtual std::string ApplicationVersion() = 0;
  virtual std::string SdkVersion() = 0;
  virtual std::string BundleId() = 0;
  virtual std::string ConfigEndpoint() = 0;
  virtual std::string DeviceId() = 0;
  virtual std::string DeviceIdfa() = 0;
  virtual std::string FirstInstallAppVersion() = 0;
  virtual int FirstInstallTime() = 0;
  virtual std::string InstallStore() = 0;
  virtual std::string Campaign() = 0;
  // Where the copies lie: the stored one in the persistent folder (written
  // only by its owner), the shipped one in the data folder's Resources/.
  virtual std::string PersistentDir() = 0;
  virtual bool OwnsPersistentDir() = 0;
  virtual std::string DataDir() = 0;
  // What it asks through and fills; null where the services have none.
  virtual PreferenceStore* Prefs() = 0;
  virtual HttpClient* Http() = 0;
  virtual Random* RequestIds() = 0;
  virtual VarnetNativeLayer* Native() = 0;
  virtual VarnetLanguages SystemLanguage() = 0;
  virtual VarnetLocalization& Localization() = 0;
  virtual IRemoteGameConfig* GameConfig() = 0;
  virtual bool BlockFraudEvents() = 0;
  virtual void SetBlockFraudEvents(bool block) = 0;
  virtual void SendEventAfterInit(std::string eventName, std::string context) = 0;
};

}  // namespace cakeants
