/*
 * Gives the attribution, ads and remote configuration services narrow views of the one
 * VarnetManager, so that they depend on small interfaces instead of the whole class. Three
 * adapters hold a reference to the manager and keep no state of their own: getters read its fields
 * or environment at the moment of the call, and events and setters go straight back into it. The
 * factories at the end hand the adapters out behind their interfaces, and MakeAds joins the ads to
 * their host, the remote configuration and the environment. The manager must outlive every
 * adapter, since nothing here extends its lifetime.
 */
#include "services/VarnetManagerHosts.h"

#include <string>
#include <string_view>
#include <utility>

#include "services/VarnetManager.h"
#include "services/ads/VarnetAds.h"
#include "services/ads/VarnetAdsHost.h"
#include "services/attribution/VarnetAttribution.h"
#include "services/config/RemoteConfigHost.h"
#include "services/config/VarnetRemoteConfig.h"

namespace cakeants {
namespace {

// The attribution forwarding's view of the manager.
class ManagerAttributionHost final : public AttributionHost {
 public:
  explicit ManagerAttributionHost(VarnetManager& owner) : m(owner) {}
  RoutineRunner* Routines() override { return m.Environment().routines; }
  // Reads initialized and not initStarted, so the answer stays false while start-up is still
  // running.
  bool Started() override { return m.initialized; }
  // Comes from the game settings held by the remote configuration, so the value can change when
  // those settings do.
  std::string AttributionAppToken() override { return m.Remote().gameSettings.adjust_id; }
  std::string AppVersion() override { return m.appVersion; }
  std::string DeviceId() override { return m.deviceId; }
  std::string Source() override { return m.source; }
  std::string ExternalDeviceId() override { return m.externalDeviceId; }
  // Writes into the manager's public field, which is also what ExternalDeviceId() reads, so both
  // sides see the new id at once.
  void SetExternalDeviceId(std::string id) override { m.externalDeviceId = std::move(id); }
  void SendEvent(std::string_view eventName, std::string_view context) override {
    m.SendEvent(eventName, context);
  }
  void SendEventAfterInit(std::string eventName, std::string context) override {
    // The strings are owned and moved on because the event may wait for start-up, by which time a
    // view of the caller's text could dangle.
    m.SendEventAfterInit(std::move(eventName), std::move(context));
  }
  void SendAttribution(std::string source, std::string campaign, std::string creative,
                       std::string trackerToken, std::string externalDeviceId, std::string adGroup) override {
    // All six arguments are strings, so the compiler would accept a swapped pair; keep the order
    // identical to the manager's declaration.
    m.SendAttribution(std::move(source), std::move(campaign), std::move(creative), std::move(trackerToken),
                      std::move(externalDeviceId), std::move(adGroup));
  }
  std::string ApplyCampaignTier(const std::string& campaign) override {
    VarnetRemoteConfig& remote = m.Remote();
    // Null stands for a configuration without tier settings. Otherwise this points into
    // remote.adsConfig itself, not at a copy, so it must not be kept beyond this call.
    const AdsAdditionalSettings* tiers =
        remote.adsConfig.additional_time_settings ? &*remote.adsConfig.additional_time_settings : nullptr;
    remote.UpdateCampaignTimeSettings(tiers, campaign);
    // Read after the update so that the caller gets the status as that call left it. The campaign
    // used is the argument; m.campaign is neither read nor changed here.
    return remote.statusOfAdsTimeConfig;
  }

 private:
  VarnetManager& m;
};

// What the ads see of this manager.
class ManagerAdsHost final : public VarnetAdsHost {
 public:
  explicit ManagerAdsHost(VarnetManager& owner) : m(owner) {}
  bool Started() override { return m.initialized; }
  bool NoAds() override { return m.noAds; }
  void SendAdEvent(std::string_view eventName, std::string_view placement, std::string_view context,
                   bool batchMode) override {
    m.SendAdEvent(eventName, placement, context, batchMode);
  }
  void SendAdEvent(std::string_view eventName, std::string_view placement, std::string_view networkName,
                   std::string_view networkPlacementID, double revenue, std::string_view context,
                   bool batchMode) override {
    // Seven arguments select the manager's overload with network details and revenue; the
    // four-argument form above carries neither.
    m.SendAdEvent(eventName, placement, networkName, networkPlacementID, revenue, context, batchMode);
  }
  void SendEvent(std::string_view eventName, std::string_view context) override {
    m.SendEvent(eventName, context, true);
  }
  void SendEventAfterInit(std::string eventName, std::string context) override {
    m.SendEventAfterInit(std::move(eventName), std::move(context));
  }
  void CrashCustomKey(std::string_view key, std::string_view value) override { m.CrashCustomKey(key, value); }

 private:
  VarnetManager& m;
};

// What the remote configuration sees of this manager.
class ManagerRemoteConfigHost final : public RemoteConfigHost {
 public:
  // Binds the reference and reads nothing, so the host can be created while the manager is still
  // being constructed.
  explicit ManagerRemoteConfigHost(VarnetManager& owner) : m(owner) {}
  std::string GameId() override { return m.gameId; }
  std::string AppToken() override { return m.appToken; }
  // Taken from the environment, whereas the attribution host reports the manager's own appVersion
  // field.
  std::string ApplicationVersion() override { return m.Environment().applicationVersion; }
  std::string SdkVersion() override { return VarnetManager::VarnetVersion(); }
  std::string BundleId() override { return m.Environment().build.bundleId; }
  std::string ConfigEndpoint() override { return m.Environment().build.configEndpoint; }
  std::string DeviceId() override { return m.deviceId; }
  std::string DeviceIdfa() override { return m.deviceIDFA; }
  std::string FirstInstallAppVersion() override { return m.firstGameInstallAppVersion; }
  int FirstInstallTime() override { return m.firstGameInstallTime; }
  std::string InstallStore() override { return m.installStore; }
  std::string Campaign() override { return m.campaign; }
  std::string PersistentDir() override { return m.Environment().persistentDir; }
  bool OwnsPersistentDir() override { return m.Environment().ownsPersistentDir; }
  std::string DataDir() override { return m.Environment().dataDir; }
  PreferenceStore* Prefs() override { return m.Environment().prefs; }
  HttpClient* Http() override { return m.Environment().http; }
  Random* RequestIds() override { return m.Environment().random; }
  VarnetNativeLayer* Native() override { return m.Environment().native; }
  VarnetLanguages SystemLanguage() override { return m.Environment().systemLanguage; }
  // The manager declares localization after remote, so it is constructed later and destroyed
  // earlier. The remote configuration must not call this from its constructor or destructor.
  VarnetLocalization& Localization() override { return m.Localization(); }
  // Null until the manager's remoteConfig has been set.
  IRemoteGameConfig* GameConfig() override { return m.remoteConfig; }
  bool BlockFraudEvents() override { return m.blockFraudEvents; }
  // The flag lives in the manager alone, so a change made there directly is also seen by
  // BlockFraudEvents().
  void SetBlockFraudEvents(bool block) override { m.blockFraudEvents = block; }
  void SendEventAfterInit(std::string eventName, std::string context) override {
    m.SendEventAfterInit(std::move(eventName), std::move(context));
  }

 private:
  VarnetManager& m;
};

}  // namespace

std::unique_ptr<AttributionHost> MakeAttributionHost(VarnetManager& manager) {
  return std::make_unique<ManagerAttributionHost>(manager);
}

std::unique_ptr<VarnetAdsHost> MakeAdsHost(VarnetManager& manager) {
  return std::make_unique<ManagerAdsHost>(manager);
}

std::unique_ptr<RemoteConfigHost> MakeRemoteConfigHost(VarnetManager& manager) {
  return std::make_unique<ManagerRemoteConfigHost>(manager);
}

std::unique_ptr<VarnetAds> MakeAds(VarnetManager& manager, VarnetAdsHost& host) {
  const VarnetEnvironment& env = manager.Environment();
  // Unlike the hosts, which look at the environment on each call, this reads its values once.
  // Whatever the ads need, such as adReports or mediation, must be in place before the call. The
  // host must outlive the result; the manager ensures this by declaring adsHost before ads, as
  // members are destroyed in reverse order.
  return std::make_unique<VarnetAds>(host, manager.Remote(),
                                     VarnetAdsEnvironment{.prefs = env.prefs,
                                                          .clock = env.clock,
                                                          .routines = env.routines,
                                                          .mediation = env.mediation,
                                                          .adQuality = env.adQuality,
                                                          .adReports = env.adReports,
                                                          .fallbackAdUnits = env.fallbackAdUnits,
                                                          .mediationKey = env.build.mediationKey});
}

}  // namespace cakeants
