/*
 * Runs the publisher services behind the facade: it holds device, install and attribution facts,
 * saves them to the preference store and a settings file, and turns game calls into events for the
 * native layer. Init loads the saved state and starts StartupRoutine, which waits for consent, the
 * advertising id and the remote configuration before it sets initialized. Events funnel into
 * SendEventFull, which drops them until that flag is set; calls that must not be lost wait for it
 * in a routine. Update drives the native layer and hands on the offline tracker's samples.
 */
#include "services/VarnetManager.h"
#include "services/VarnetFolderCleanup.h"
#include "services/VarnetManagerHosts.h"
#include "services/analytics/VarnetFpsPing.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/Clock.h"
#include "core/Log.h"
#include "core/PreferenceStore.h"
#include "core/Random.h"
#include "services/ads/VarnetAdRevenueReports.h"
#include "services/ads/VarnetAds.h"
#include "services/ads/VarnetNoAdsState.h"
#include "services/analytics/VarnetPlayerProgress.h"
#include "services/attribution/AttributionSdk.h"
#include "services/attribution/VarnetAttribution.h"
#include "services/attribution/VarnetAttributionFields.h"
#include "services/common/StringExtensions.h"
#include "services/common/VarnetDeviceId.h"
#include "services/common/VarnetInstallRecord.h"
#include "services/common/VarnetNativeLayer.h"
#include "services/config/IRemoteGameConfig.h"
#include "services/config/VarnetFraudRecord.h"

namespace cakeants {
namespace {

// Counts from an arbitrary starting point, so only the difference of two calls means anything; a
// change of the device's time does not disturb it.
std::int64_t WallMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

using StringExtensions::JsonText;
using StringExtensions::WrapLevelContext;

}  // namespace

// The remote configuration is built on remoteHost, so remoteHost has to be declared before remote
// in the class. The host receives this manager before the constructor body has run.
VarnetManager::VarnetManager(VarnetEnvironment environment)
    : env(std::move(environment)), remoteHost(MakeRemoteConfigHost(*this)), remote(*remoteHost) {
  // Without reports from the application the manager owns a default one; env.adReports then points
  // into ownAdReports and lives as long as the manager.
  if (!env.adReports) {
    ownAdReports = std::make_unique<VarnetAdRevenueReports>(env.attribution, env.native);
    env.adReports = ownAdReports.get();
  }
}

VarnetManager::~VarnetManager() {
  // Attribution and ads go first, while the hosts they were built on and the rest of the manager
  // still exist.
  attribution.reset();
  ads.reset();
  // The listener captures this, so it must be gone before the manager is.
  if (logListener) Log::RemoveListener(logListener);
  // Disabling the manager cancels offline tracking.
  offlineTracker.reset();
  if (env.routines) {
    // The routines use this manager's members after each wait; stopping them keeps the runner from
    // resuming one on a destroyed object.
    for (const RoutineHandle handle : routines) env.routines->Stop(handle);
  }
}

// Drops the dashes and leaves eight digits, which go out as sdk_version and at the head of the
// app_start context.
std::string VarnetManager::VarnetVersion() {
  std::string text = "02-03-2026";
  std::erase(text, '-');
  return text;
}

// Keeps the handles the destructor has to stop. Finished ones are swept out on each start so the
// list does not grow, and a routine that has already ended by now is not added.
void VarnetManager::Start(Routine routine) {
  const RoutineHandle handle = env.routines->Start(std::move(routine));
  std::erase_if(routines, [this](RoutineHandle h) { return !env.routines->IsRunning(h); });
  if (env.routines->IsRunning(handle)) routines.push_back(handle);
}

int VarnetManager::NowUnix() const {
  return static_cast<int>(env.clock ? env.clock->UnixTime() : SystemUnixTime());
}

// Joins four 32-bit numbers as eight hex digits each, 32 characters in all. The padding keeps the
// length fixed: 0x1a2b becomes 00001a2b. The buffer's ninth byte is for the terminator.
std::string VarnetManager::NewDeviceId() {
  std::string id;
  char part[9];
  for (int i = 0; i < 4; ++i) {
    std::snprintf(part, sizeof(part), "%08x", env.random ? static_cast<unsigned>(env.random->NextU32()) : 0u);
    id += part;
  }
  return id;
}

void VarnetManager::Init(std::string_view gameIdText, IRemoteGameConfig* remoteGameConfig) {
  // The flag is set before any work, so a repeated call returns here and neither counts another
  // start nor runs a second startup routine.
  if (initStarted) return;
  initStarted = true;
  gameId = std::string(gameIdText);
  remoteConfig = remoteGameConfig;
  startedAtMs = WallMilliseconds();
  // Without these three the startup routine is never started. initialized is still set, so that a
  // game waiting for the services can go on.
  if (!env.prefs || !env.native || !env.routines) {
    Log::Error(
        "[Varnet] Services started without preferences, native layer or routines; running without them");
    appVersion = env.applicationVersion;
    initialized = true;
    return;
  }
  PreferenceStore& prefs = *env.prefs;
  appToken = env.build.appToken;

  // Counts this start too, so the first run stores 1. It is saved at once and therefore survives a
  // crash later in startup; LogGameLoadTime sends it as session_nr.
  gameStartCount = prefs.GetInt(VARNET_GAME_START_COUNT, 0) + 1;
  prefs.SetInt(VARNET_GAME_START_COUNT, gameStartCount);
  prefs.Save();

  const VarnetInstallRecord install = VarnetInstallRecord::Load(prefs, NowUnix());
  firstGameInstallAppVersion = install.appVersion;
  firstGameInstallTime = install.time;

  varnetSavePath = (std::filesystem::path(env.persistentDir) / VarnetSavedSettings::FILE_NAME).string();
  ads.reset();
  if (!adsHost) adsHost = MakeAdsHost(*this);
  ads = MakeAds(*this, *adsHost);
  ads->Revenue().LoadRevenueData();
  // Must come before the reads below: when the preference store has no device id, this refills it
  // from the settings file, and the reads then find the earlier values.
  LoadSettings();

  deviceId = VarnetDeviceId::Read(prefs);
  const VarnetAttributionFields savedAttribution = VarnetAttributionFields::Read(prefs);
  source = savedAttribution.source;
  campaign = savedAttribution.campaign;
  creative = savedAttribution.creative;
  tracker = savedAttribution.tracker;
  externalDeviceId = savedAttribution.externalDeviceId;
  sourceAppId = savedAttribution.sourceAppId;
  noAds = VarnetNoAdsState::Read(prefs);
  appVersion = env.applicationVersion;
  buildVersionCode = env.native->GetBuildVersionCode();
  device = env.deviceModel;

  // Without a saved id, the application's own is preferred over a generated one. SaveSettings also
  // puts it into the settings file, and reading it back makes the member match the store.
  if (deviceId.empty()) {
    VarnetDeviceId::Write(prefs, env.uniqueDeviceId.empty() ? NewDeviceId() : env.uniqueDeviceId);
    SaveSettings();
    deviceId = VarnetDeviceId::Read(prefs);
  }
  deviceOS = env.deviceOS;
  env.native->EnablePushNotifications();
  installStore = env.native->GetInstallStore();
  Log::Info("[Varnet] Starting: " + env.build.Describe());
  // An exception that ended a routine is reported like a logged exception.
  logListener = Log::AddListener([this](LogLevel level, std::string_view line) {
    constexpr std::string_view ROUTINE_FAILED = "Routine ended with an error: ";
    // Only error lines with this beginning count, and the rest is taken as the exception text:
    // "Routine ended with an error: bad file" reports "bad file" with no stack trace.
    if (level == LogLevel::Error && line.starts_with(ROUTINE_FAILED))
      LogException(line.substr(ROUTINE_FAILED.size()), "");
  });
  // Started last, because the routine uses the device id, token and native layer prepared above.
  Start(StartupRoutine());
}

// Each co_await hands control back to the runner, so the game keeps running while this waits. The
// steps build on one another, and until the last wait is over initialized stays false and events
// are dropped.
Routine VarnetManager::StartupRoutine() {
  VarnetNativeLayer& native = *env.native;
  native.ShowGoogleCMPPopup([this](std::string_view status) { GooleCMPCallback(status); });
  // There is no timeout: startup stays here until the consent status reads "Done".
  co_await WaitUntil([this] { return consentPopupStatus == "Done"; });

  native.DetermineAdvertisingInfo();
  // The advertising id is read only once CheckIdfa has turned false.
  co_await WaitUntil([&native] { return !native.CheckIdfa(); });
  deviceIDFA = native.IDFA();
  if (deviceIDFA.empty()) deviceIDFA = "00000000-0000-0000-0000-000000000000";

  native.SetCrashUserId(deviceId);
  CrashCustomKey("app_init", "");

  // The configuration loads in a routine of its own, polled here every 0.1 s of real time, so
  // scaled or stopped game time does not hold up startup.
  Start(remote.RemoteConfigRoutine());
  while (!remote.initialized) co_await WaitRealSeconds(0.1);

  CrashCustomKey("remote_config_init", "");
  // A version named by the remote configuration replaces the application's own in the events that
  // follow.
  if (!remote.version.empty()) appVersion = remote.version;
  firstGameInstallAppVersion = appVersion;
  VarnetInstallRecord::KeepFirstAppVersion(*env.prefs, appVersion);
  country = remote.country;
  countryCode = remote.countryCode;
  liveVersion = remote.gameSettings.live_version;

  // The session id is read after Init; OnApplicationFocus repeats this pair when it opens a new
  // session.
  native.Init(appToken, gameId);
  sessionId = native.GetSessionId();

  NimbaraSchema = remote.gameSettings.nimbara_schema;
  NimbaraHost = remote.gameSettings.nimbara_host;
  NimbaraPort = remote.gameSettings.nimbara_port;
  NimbaraKey = remote.gameSettings.nimbara_key;

  // Attribution runs only when the remote settings name an id, and the second test keeps it from
  // being set up twice. The host is created first because the attribution object is built on it.
  if (!remote.gameSettings.adjust_id.empty() && !attribution) {
    attributionHost = MakeAttributionHost(*this);
    attribution = std::make_unique<VarnetAttribution>(*attributionHost, env.attribution);
    attribution->Init();
  }
  CrashCustomKey("adjust_init", "");
  if (!remote.gameSettings.facebook_id.empty()) native.InitializeFB();
  // Ads start only here, after the consent answer and the remote configuration have arrived.
  if (ads) ads->Init();

  // When another instance owns the folder, its temporary files may belong to a save still in
  // progress, so they are left alone.
  if (env.ownsPersistentDir) CleanUpPersistentFolder(env.persistentDir, env.applicationVersion);

  // Must be set before the sends below, since SendEventFull drops events while it is false. It
  // also releases the routines waiting to send deferred events and apply attribution.
  initialized = true;
  startupMilliseconds = WallMilliseconds() - startedAtMs;

  CrashCustomKey("app_start", deviceId);
  SendEvent("app_start", VarnetVersion() + "; Load time: " + std::to_string(startupMilliseconds) + "ms");
  CrashCustomKey("app_store", installStore);
  SendEvent("app_store", installStore, false);
  SendEvent("app_signature", StringExtensions::AddColons(native.GetAppSignatureHash()), false);
  SendEvent("fcm_token", native.GetFcmToken());
  // The ping routine reads the level flag and frame counter through pointers to members, which is
  // valid because the destructor stops the routines it has recorded before the members go.
  Start(VarnetFpsPing({.prefs = env.prefs,
                       .clock = env.clock,
                       .inLevel = &_level_started,
                       .frames = &framesCountFPS,
                       .send = [this](int level, int stage, std::string samples) {
                         SendFPSEvent("ping", level, stage, samples);
                       }}));
  const VarnetServerManager timeServer{env.http, env.build.serverTimeEndpoint, appToken,
                                       native.GetAppSignatureHash()};
  serverTime = std::make_unique<VarnetServerTime>(timeServer);
  // Tracking needs both the remote switch and an HTTP client. Without it serverTime still exists
  // and answers GetServerTime.
  if (remote.gameInternalSettings.offline_time_enabled && env.http) {
    offlineTracker = std::make_unique<VarnetOfflineManager>(timeServer, 1000, env.workerThreads);
    offlineTracker->StartTracking();
  }
  SendEventAfterInit("ads_timing_config", remote.statusOfAdsTimeConfig);
  // Deep links: the desktop build is never opened through a link.
}

void VarnetManager::Update() {
  ++framesCountFPS;
  if (env.native) env.native->Update();
  // The tracker is created only in the startup routine, so the preferences that OfflineStep needs
  // are known to be present. Its samples are taken here and handled on the thread that calls
  // Update.
  if (offlineTracker && initialized) {
    for (const VarnetOfflineManager::Sample& sample : offlineTracker->TakeSamples()) {
      // A server time of -1 means the ask got no answer, which counts as being offline. The same
      // sample then feeds the server-time cache, so one request serves both purposes.
      OfflineStep(sample.realSeconds, sample.serverTime == -1);
      if (serverTime) serverTime->Record(sample.serverTime, sample.realSeconds);
    }
  }
}

void VarnetManager::OnApplicationFocus(bool hasFocus) {
  if (!hasFocus) {
    timePause = NowUnix();
    return;
  }
  // A short absence keeps the session. Leaving at 1000 and returning at 1040 gives 40 seconds,
  // which is compared with the limit; a timePause below 1 means focus was never lost.
  if (timePause < 1 || NowUnix() - timePause < NEW_SESSION_AFTER_SECONDS || !env.native) return;
  env.native->Init(appToken, gameId);
  sessionId = env.native->GetSessionId();
  if (!blockFraudEvents) SendEvent("app_start", "");
}

// Only the pause itself matters here: a paused application may be ended without another call, so
// the preferences are written now. The return is handled in OnApplicationFocus.
void VarnetManager::OnApplicationPause(bool paused) {
  if (!paused) return;
  timePause = NowUnix();
  if (env.prefs) env.prefs->Save();
}

void VarnetManager::LoadSettings() {
  std::error_code ec;
  // symlink_status looks at the entry itself and not at a link's target, and with ec it reports
  // trouble without throwing. A missing file is normal on a first start and is not logged.
  if (varnetSavePath.empty() || !std::filesystem::exists(std::filesystem::symlink_status(varnetSavePath, ec)))
    return;
  std::string error;
  const std::optional<VarnetSavedSettings> loaded = VarnetSavedSettings::LoadFile(varnetSavePath, &error);
  // An unreadable file is not fatal: startup goes on with whatever the preference store holds.
  if (!loaded) {
    Log::Error("Error loading settings from JSON: " + error);
    return;
  }
  varnetSavedSettings = *loaded;
  // The store takes precedence. The file is copied into it only when it has no device id, as after
  // the preferences were lost; otherwise older file values would overwrite newer ones.
  if (!VarnetDeviceId::IsSaved(*env.prefs)) {
    loaded->ToStore(*env.prefs);
    env.prefs->Save();
  }
}

// The preference store is the source and the file its copy, so values must be written to the store
// before this is called. An instance that does not own the folder saves the store but leaves the
// file alone.
void VarnetManager::SaveSettings() {
  if (!env.prefs) return;
  env.prefs->Save();
  varnetSavedSettings = VarnetSavedSettings::FromStore(*env.prefs);
  if (varnetSavePath.empty() || !env.ownsPersistentDir) return;
  std::string error;
  if (!varnetSavedSettings.SaveFile(varnetSavePath, &error)) Log::Error("Setting save exception: " + error);
}

// Waits for startup so that the new values are not overwritten by Init's reads and events are no
// longer dropped. The function is taken by value because it has to live in the coroutine across
// the wait.
Routine VarnetManager::AttributionRoutine(std::function<void()> apply) {
  co_await WaitUntil([this] { return initialized; });
  try {
    apply();
  } catch (...) {
    // Attribution never reaches the game as an error.
  }
}

void VarnetManager::SendAttribution(std::string src, std::string camp, std::string crea,
                                    std::string trackerToken, std::string externalId, std::string adGroup) {
  if (!env.routines) return;
  // Copies the texts, since the lambda usually runs after this call has returned. The members
  // serve the events of this run, and the store and file serve the next start.
  Start(AttributionRoutine([=, this] {
    source = src;
    campaign = camp;
    creative = crea;
    tracker = trackerToken;
    externalDeviceId = externalId;
    sourceAppId = adGroup;
    VarnetAttributionFields{source, campaign, creative, tracker, externalDeviceId, sourceAppId}.Write(
        *env.prefs);
    SaveSettings();
  }));
}

void VarnetManager::SendConversionData(std::map<std::string, std::string> dictionary, std::string rawText) {
  if (!env.routines) return;
  Start(AttributionRoutine([this, dictionary = std::move(dictionary), rawText = std::move(rawText)] {
    // Sent before the fields change, so the payload of this event still carries the previous
    // source and campaign.
    SendEvent("conversion_data", rawText);
    // media_source wins over af_status, and with neither the source stays as it was. For af_status
    // "Organic" alone, the source becomes "Organic".
    if (const auto it = dictionary.find("media_source"); it != dictionary.end()) {
      source = it->second;
    } else if (const auto status = dictionary.find("af_status"); status != dictionary.end()) {
      source = status->second;
    }
    if (const auto it = dictionary.find("campaign"); it != dictionary.end()) campaign = it->second;
    VarnetAttributionFields::WriteSourceAndCampaign(*env.prefs, source, campaign);
    SaveSettings();
  }));
}

// True while no source has been saved. It asks the store and not the member, and also answers true
// without preferences.
bool VarnetManager::CheckSource() const {
  return !env.prefs || VarnetAttributionFields::Read(*env.prefs).source.empty();
}

std::string VarnetManager::GetLocalizedText(std::string_view key, const VarnetLocalization::Value& val1,
                                            const VarnetLocalization::Value& val2,
                                            const VarnetLocalization::Value& val3,
                                            const VarnetLocalization::Value& val4,
                                            const VarnetLocalization::Value& val5) {
  return localization.GetLocalizedText(key, val1, val2, val3, val4, val5);
}

// The common end of the event calls: checks whether the event may go out, limits the context, adds
// the device, install and attribution fields and hands the JSON to the native layer. Events
// refused here are dropped and not queued.
void VarnetManager::SendEventFull(std::string_view eventName, int level, int stage, std::string_view context,
                                  const EventExtras& extras) {
  if (!initialized || eventName.empty() || !env.native || remote.gameInternalSettings.events_disable_all)
    return;
  std::string text(context);
  if (blockFraudEvents) {
    // A flagged installation reports its start and its store once, ever.
    if (!VarnetFraudRecord::MarkSentOnce(*env.prefs, eventName)) return;
    if (eventName == "app_start") text += "; Fraud: All events blocked!";
  }
  // The limit counts bytes and applies before the note is added, so a cut context ends up longer
  // than the limit by the length of the note.
  if (text.size() > MAX_CONTEXT_LENGTH) {
    text.resize(MAX_CONTEXT_LENGTH);
    text += " [Max context length " + std::to_string(MAX_CONTEXT_LENGTH) + " chars reached]";
  }
  // ordered_json keeps the fields in the order they are added here.
  nlohmann::ordered_json payload;
  payload["level"] = level;
  payload["stage"] = stage;
  payload["context"] = text;
  payload["app_ver"] = appVersion;
  payload["device"] = device;
  payload["device_id"] = deviceId;
  payload["device_idfa"] = deviceIDFA;
  payload["device_os"] = deviceOS;
  payload["source"] = source;
  payload["campaign"] = campaign;
  payload["creative"] = creative;
  payload["tracker"] = tracker;
  payload["external_device_id"] = externalDeviceId;
  payload["source_app_id"] = sourceAppId;
  payload["placement"] = extras.placement;
  payload["ad_network"] = extras.adNetwork;
  payload["network_placement_id"] = extras.networkPlacementId;
  payload["init_app_ver"] = firstGameInstallAppVersion;
  payload["init_ts"] = firstGameInstallTime;
  payload["bundle_id"] = env.build.bundleId;
  payload["sdk_version"] = VarnetVersion();
  payload["play_time"] = VarnetPlayerProgress::PlaySeconds(*env.prefs);
  // Revenue of -1 or less is sent as 0, while 0.02 goes out unchanged.
  payload["revenue"] = extras.revenue > -1.0 ? extras.revenue : 0.0;
  payload["install_store"] = installStore;
  payload["batch_mode"] = extras.batchMode;
  // Cutting at a byte count may split a character; replace rather than fail.
  const std::string json = payload.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  // The event name and the frame-rate samples travel beside the JSON and are not fields in it.
  env.native->SendEvent(eventName, json, extras.fps);
}

// Fills in the level and stage saved in the preferences, so after LevelStart(7) an event sent by
// name still carries level 7. The overload below takes them from the caller.
void VarnetManager::SendEvent(std::string_view eventName, std::string_view context, bool batchMode) {
  if (!env.prefs) return;
  EventExtras extras;
  extras.batchMode = batchMode;
  SendEventFull(eventName, VarnetPlayerProgress::Level(*env.prefs), VarnetPlayerProgress::Stage(*env.prefs),
                context, extras);
}

void VarnetManager::SendEvent(std::string_view eventName, int level, int stage, std::string_view context) {
  SendEventFull(eventName, level, stage, context, EventExtras{});
}

// Takes its texts by value because the caller's may be gone when the wait ends. Level and stage
// are read after the wait, so they are those of the time of sending.
Routine VarnetManager::SendAfterInitRoutine(std::string eventName, std::string context) {
  co_await WaitUntil([this] { return initialized; });
  try {
    SendEvent(eventName, context);
  } catch (...) {
    // A deferred event never reaches the game as an error.
  }
}

void VarnetManager::SendEventAfterInit(std::string eventName, std::string context) {
  if (!env.routines) return;
  Start(SendAfterInitRoutine(std::move(eventName), std::move(context)));
}

void VarnetManager::LevelStart(int level, std::string_view context) {
  if (env.prefs) {
    // Saved before the event is sent, so that later events without a level of their own carry this
    // one, also after a restart.
    VarnetPlayerProgress::SetLevel(*env.prefs, level);
    SaveSettings();
  }
  CrashCustomKey("level_name", std::to_string(level));
  // The frame-rate ping reads this flag through its pointer; LevelComplete and LevelFail clear it.
  _level_started = true;
  SendEvent("level_start", level, 0, WrapLevelContext(context));
}

void VarnetManager::LevelComplete(int level, std::string_view context) {
  _level_started = false;
  for (const LevelEndToken& token : remote.GetParsedTokens()) {
    if (token.endLevel != level) continue;
    // The first match decides, an empty token included.
    if (!token.endToken.empty()) {
      if (env.attribution)
        env.attribution->TrackEvent(token.endToken, {{"level", std::to_string(level)}});
      else
        Log::Info("[Varnet Adjust] no attribution SDK: level-end token for level " + std::to_string(level) +
                  " not tracked");
    }
    break;
  }
  // A value of 0 turns this off, and level 0 therefore never matches. With 10 configured, the call
  // is made on completing level 10 and not on later levels.
  if (remote.gameSettings.firebase_level_end > 0 && level == remote.gameSettings.firebase_level_end &&
      env.native) {
    env.native->FirebaseLevelEnd(level);
  }
  SendEvent("level_complete", level, 0, WrapLevelContext(context));
}

void VarnetManager::LevelFail(int level, std::string_view context) {
  _level_started = false;
  SendEvent("level_fail", level, 0, WrapLevelContext(context));
}

void VarnetManager::StageStart(int level, int stage, std::string_view context) {
  if (env.prefs) {
    // Kept so that events sent by name carry the current stage.
    VarnetPlayerProgress::SetStage(*env.prefs, stage);
    SaveSettings();
  }
  SendEvent("stage_start", level, stage, context);
}

void VarnetManager::StageComplete(int level, int stage, std::string_view context) {
  SendEvent("stage_complete", level, stage, context);
}

void VarnetManager::StageFail(int level, int stage, std::string_view context) {
  SendEvent("stage_fail", level, stage, context);
}

void VarnetManager::CrashCustomKey(std::string_view key, std::string_view value) {
  if (env.native) env.native->CrashCustomKey(key, value);
}

bool VarnetManager::ShowInterstitial(std::string_view placement, bool showAlways) {
  // Checked before the ads are asked. The nullptr below stands for the closing callback, which
  // this form of the call does not have.
  if (noAds) return false;
  return ads && ads->Running() && ads->Interstitials().Show(placement, nullptr, showAlways);
}

// Does not look at noAds, so rewarded ads remain after ads are removed. When the ads are not
// running, the callback gets false before this returns, as the backend interface promises.
void VarnetManager::ShowRewarded(std::string_view placement, RewardedCallback onResult) {
  if (ads && ads->Running()) {
    ads->Rewarded().Show(placement, std::move(onResult));
    return;
  }
  if (onResult) onResult(false);
}

void VarnetManager::ShowRatePopup() {
  if (env.native) env.native->ShowRatePopup();
}

void VarnetManager::LogGameLoadTime() {
  if (isLoadTimeAlreadySent) return;
  isLoadTimeAlreadySent = true;
  CrashCustomKey("game_start", "");
  const long long start = env.native ? env.native->GetApplicationStartTimestamp() : NowUnix();
  // Both stamps are taken as seconds: a start at 1000 and now 1006 give a load time of 6, written
  // as quoted text. Without a native layer the difference would be about 0.
  const long long load = NowUnix() - start;
  SendEvent("game_start", "{\"load_time\": \"" + std::to_string(load) + "\",\"session_nr\": \"" +
                              std::to_string(gameStartCount) + "\"}");
}

// The flag is set before the banner is hidden, then kept in the store and file so it holds at the
// next start. The event waits for initialization, so a purchase restored early is still reported.
void VarnetManager::NoAds() {
  noAds = true;
  if (env.prefs) VarnetNoAdsState::Write(*env.prefs, true);
  SaveSettings();
  if (ads) ads->Banner().Hide();
  SendEventAfterInit("enable_noads", "");
}

void VarnetManager::DisableNoAds() {
  noAds = false;
  if (env.prefs) VarnetNoAdsState::Write(*env.prefs, false);
  SaveSettings();
  // Before the ads have started their start routine sees the cleared flag itself.
  if (ads && ads->state().started) {
    // Brings back only the formats the configuration allows; rewarded ads need nothing here
    // because NoAds does not stop them.
    if (remote.gameInternalSettings.interstitial_enabled) ads->Interstitials().Init();
    if (ads->Banner().IsEnabled()) ads->Banner().Initialize();
  }
  SendEventAfterInit("disable_noads", "");
}

void VarnetManager::SendEventPromoShow(std::string_view target, std::string_view placement) {
  if (!env.prefs) return;
  // The name goes through JsonText and gets no quotes here, so quotes or backslashes in it cannot
  // break the JSON.
  SendEventFull("promo_show", VarnetPlayerProgress::Level(*env.prefs),
                VarnetPlayerProgress::Stage(*env.prefs),
                "{\"promo_target_app_name\":" + JsonText(target) + "}", EventExtras{.placement = placement});
}

void VarnetManager::SendEventPromoClick(std::string_view target, std::string_view placement) {
  if (!env.prefs) return;
  SendEventFull("promo_click", VarnetPlayerProgress::Level(*env.prefs),
                VarnetPlayerProgress::Stage(*env.prefs),
                "{\"promo_target_app_name\":" + JsonText(target) + "}", EventExtras{.placement = placement});
}

// Builds the context by hand: amount 50, total 150 and place "shop" give
// {"amount":50,"total":150,"place":"shop"}.
void VarnetManager::SendCurrencyEvent(std::string_view eventName, int amount, int total,
                                      std::string_view place) {
  SendEvent(eventName, "{\"amount\":" + std::to_string(amount) + ",\"total\":" + std::to_string(total) +
                           ",\"place\":" + JsonText(place) + "}");
}

void VarnetManager::ProgressionStart(std::string_view world, std::string_view stage, int seq) {
  SendEvent("progression_start", "{\"world\":" + JsonText(world) + ",\"stage\":" + JsonText(stage) +
                                     ",\"seq\":" + std::to_string(seq) + "}");
}

// The sequence number and duration are written as numbers: seq 3 and duration 40 end the context
// with "seq":3,"duration":40.
void VarnetManager::ProgressionCompleted(std::string_view world, std::string_view stage, int seq,
                                         int duration) {
  SendEvent("progression_completed", "{\"world\":" + JsonText(world) + ",\"stage\":" + JsonText(stage) +
                                         ",\"seq\":" + std::to_string(seq) +
                                         ",\"duration\":" + std::to_string(duration) + "}");
}

void VarnetManager::ProgressionFailed(std::string_view world, std::string_view stage, int seq) {
  SendEvent("progression_failed", "{\"world\":" + JsonText(world) + ",\"stage\":" + JsonText(stage) +
                                      ",\"seq\":" + std::to_string(seq) + "}");
}

// For ad events without network data; those fields keep the defaults of EventExtras. The longer
// overload fills in the network, its placement id and the revenue.
void VarnetManager::SendAdEvent(std::string_view eventName, std::string_view placement,
                                std::string_view context, bool batchMode) {
  if (!env.prefs) return;
  SendEventFull(eventName, VarnetPlayerProgress::Level(*env.prefs), VarnetPlayerProgress::Stage(*env.prefs),
                context, EventExtras{.placement = placement, .batchMode = batchMode});
}

void VarnetManager::SendAdEvent(std::string_view eventName, std::string_view placement,
                                std::string_view networkName, std::string_view networkPlacementID,
                                double revenue, std::string_view context, bool batchMode) {
  if (!env.prefs) return;
  SendEventFull(eventName, VarnetPlayerProgress::Level(*env.prefs), VarnetPlayerProgress::Stage(*env.prefs),
                context,
                EventExtras{.placement = placement,
                            .adNetwork = networkName,
                            .networkPlacementId = networkPlacementID,
                            .revenue = revenue,
                            .batchMode = batchMode});
}

// The context stays empty; the samples go in the extras, which SendEventFull passes to the native
// layer separately.
void VarnetManager::SendFPSEvent(std::string_view eventName, int level, int stage, std::string_view fps) {
  SendEventFull(eventName, level, stage, "", EventExtras{.fps = fps});
}

// Feeds one sample to the offline-time state and sends an event only when it returns a number of
// seconds. Reported comes after the send, so an exception while sending leaves the period
// unmarked.
void VarnetManager::OfflineStep(double now, bool offline) {
  PreferenceStore& prefs = *env.prefs;
  const std::optional<long long> seconds = offlineTime.Step(prefs, now, offline, offlineWaitForSeconds);
  if (!seconds) return;
  SendEventFull("offline_time", 0, 0, std::to_string(*seconds), EventExtras{});
  offlineTime.Reported(prefs);
}

// Gives -1 until the startup routine has created serverTime.
int VarnetManager::ServerTimeNow() {
  return serverTime ? serverTime->Now() : -1;
}

// Collects the scene name, build and real time and leaves it to exceptionReports to call back with
// a finished context. Without a scene function the name is empty, and without a clock the time is
// 0.
void VarnetManager::LogException(std::string_view condition, std::string_view stackTrace) {
  exceptionReports.Send(env.activeSceneName ? env.activeSceneName() : std::string(), condition, stackTrace,
                        buildVersionCode, env.clock ? env.clock->RealTime() : 0.0,
                        [this](const std::string& context) { SendEvent("unity_exception", context); });
}

}  // namespace cakeants
