// The publisher services' native layer as the services call it (the Java
// classes "com.Varnet.VarnetJava", "com.Varnet.VarnetActivity" and the
// analytics wrapper on a phone). DesktopVarnetNative is this build's layer.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace cakeants {

class VarnetNativeLayer {
 public:
  virtual ~VarnetNativeLayer() = default;

  // Called once per frame by the manager; the layer answers its pending asks here.
  virtual void Update() = 0;

  // The consent step: the layer calls onStatus("Done") when the player has answered.
  virtual void ShowGoogleCMPPopup(std::function<void(std::string_view status)> onStatus) = 0;
  virtual void DetermineAdvertisingInfo() = 0;
  virtual bool CheckIdfa() const = 0;  // true while the advertising id is still being looked up
  virtual std::string IDFA() const = 0;
  virtual void EnablePushNotifications() = 0;
  virtual std::string GetFcmToken() const = 0;

  virtual void Init(std::string_view appToken, std::string_view gameId) = 0;  // starts a session
  virtual std::string GetSessionId() const = 0;
  virtual std::string GetInstallStore() const = 0;
  virtual std::string GetBuildVersionCode() const = 0;
  virtual std::string GetAppSignatureHash() const = 0;
  // Unix seconds at which the application process started.
  virtual long long GetApplicationStartTimestamp() const = 0;
  virtual int GetEventSeq() const = 0;
  virtual std::string GetNativeLanguage() const = 0;  // "hi", "en", ...; "" when unknown

  virtual void InitializeFB() = 0;
  virtual void ShowRatePopup() = 0;
  virtual void SetCrashUserId(std::string_view id) = 0;
  virtual void CrashCustomKey(std::string_view key, std::string_view value) = 0;
  // The analytics service's "level end" for the remote firebase_level_end level.
  virtual void FirebaseLevelEnd(long long level) = 0;
  // The analytics service's revenue of one paid ad ("firebaseAdRevenue").
  virtual void AnalyticsAdRevenue(std::string_view adFormat, double revenue, std::string_view networkName,
                                  std::string_view adUnitId, bool banner) = 0;
  // One analytics custom event with its parameters ("firebaseCustomLogEvent").
  virtual void AnalyticsCustomLogEvent(std::string_view eventName,
                                       const std::map<std::string, double>& parameters) = 0;
  // Hands one analytics event over; payload is its JSON text.
  virtual void SendEvent(std::string_view eventName, std::string_view payload, std::string_view fps) = 0;
};

}  // namespace cakeants
