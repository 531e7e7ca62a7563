// The native layer of the desktop build: a fresh session id per session, the
// install store, build code and signing hash from the build settings, consent
// answered "Done" on the next frame, the advertising id found a few frames
// after it was asked for, the process start time. Events go to the durable
// outbox it owns once the application has given it one (UseOutbox), else to a
// sink a test sets, else to the log. Analytics calls are logged and kept for
// tests.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "services/analytics/VarnetEventOutbox.h"
#include "services/common/VarnetBuildSettings.h"
#include "services/common/VarnetNativeLayer.h"

namespace cakeants {

class DesktopVarnetNative : public VarnetNativeLayer {
 public:
  static constexpr int ADVERTISING_ID_FRAMES = 3;

  // seed makes the session and advertising ids reproducible.
  DesktopVarnetNative(VarnetBuildSettings settings, std::uint64_t seed, std::string language = "en");

  void Update() override;
  void ShowGoogleCMPPopup(std::function<void(std::string_view)> onStatus) override;
  void DetermineAdvertisingInfo() override;
  bool CheckIdfa() const override { return idfaFramesLeft > 0; }
  std::string IDFA() const override { return idfa; }
  void EnablePushNotifications() override {}
  std::string GetFcmToken() const override { return {}; }
  void Init(std::string_view appToken, std::string_view gameId) override;
  std::string GetSessionId() const override { return sessionId; }
  std::string GetInstallStore() const override { return settings.installStore; }
  std::string GetBuildVersionCode() const override { return settings.buildVersionCode; }
  std::string GetAppSignatureHash() const override { return settings.appSignatureHash; }
  long long GetApplicationStartTimestamp() const override;
  int GetEventSeq() const override { return eventSeq; }
  std::string GetNativeLanguage() const override { return language; }
  void InitializeFB() override {}
  void ShowRatePopup() override;
  void SetCrashUserId(std::string_view) override {}
  void CrashCustomKey(std::string_view, std::string_view) override {}
  void FirebaseLevelEnd(long long level) override { firebaseLevelEnds.push_back(level); }
  std::vector<long long> firebaseLevelEnds;  // what the analytics service was told
  void AnalyticsAdRevenue(std::string_view adFormat, double revenue, std::string_view networkName,
                          std::string_view adUnitId, bool banner) override;
  void AnalyticsCustomLogEvent(std::string_view eventName,
                               const std::map<std::string, double>& parameters) override;
  struct AdRevenue {
    std::string adFormat;
    double revenue = 0.0;
    std::string networkName;
    std::string adUnitId;
    bool banner = false;
  };
  std::vector<AdRevenue> analyticsAdRevenues;
  std::vector<std::pair<std::string, std::map<std::string, double>>> analyticsCustomEvents;
  void SendEvent(std::string_view eventName, std::string_view payload, std::string_view fps) override;

  // Opens the events outbox of these settings; every event from now on is
  // appended to it. Its HTTP client must outlive this object.
  void UseOutbox(VarnetEventOutbox::Settings outboxSettings);
  // The outbox opened by UseOutbox; null before.
  VarnetEventOutbox* Outbox() { return outbox.get(); }

  // Where events go without an outbox (the log by default).
  void SetEventSink(
      std::function<void(std::string_view name, std::string_view payload, std::string_view fps)> sink) {
    eventSink = std::move(sink);
  }

 private:
  std::string NewId();

  VarnetBuildSettings settings;
  std::uint64_t state = 0;
  std::string language;
  std::string sessionId;
  std::string idfa;
  int idfaFramesLeft = 0;
  int eventSeq = 0;
  std::function<void(std::string_view)> pendingConsent;
  std::function<void(std::string_view, std::string_view, std::string_view)> eventSink;
  std::unique_ptr<VarnetEventOutbox> outbox;
};

}  // namespace cakeants
