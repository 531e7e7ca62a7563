#include "services/Varnet.h"

#include <exception>
#include <memory>
#include <string>
#include <utility>

#include "core/Log.h"
#include "services/VarnetManager.h"
#include "services/VarnetStandIn.h"
#include "services/ads/VarnetAds.h"
#include "services/consent/GdprPopup.h"

namespace cakeants {
namespace {

// The static sits inside the function, so it is built on first use and does not depend on the
// initialization order of other files. It holds nullptr until SetBackend or Backend() fills it.
std::unique_ptr<VarnetBackend>& InstalledBackend() {
  static std::unique_ptr<VarnetBackend> backend;
  return backend;
}

// Runs run(); an exception is logged under the call's name and the fallback
// answered, so nothing the services throw reaches the game.
template <typename Result, typename Run>
Result Logged(std::string_view callName, Result fallback, Run&& run) {
  try {
    return run();
  } catch (const std::exception& e) {
    Log::Error("[Varnet] " + std::string(callName) + " failed: " + e.what());
  } catch (...) {
    Log::Error("[Varnet] " + std::string(callName) + " failed");
  }
  // Reached only after one of the handlers above has logged; a normal result has already been
  // returned.
  return fallback;
}

// Runs one forwarded call on the backend.
template <typename Result, typename Call>
Result Guarded(std::string_view callName, Result fallback, Call&& call) {
  return Logged(callName, std::move(fallback), [&] { return call(Varnet::Backend()); });
}

// For calls without a result: the 0 serves as both fallback and result, which lets the
// value-returning overload do the catching.
template <typename Call>
void Guarded(std::string_view callName, Call&& call) {
  Guarded(callName, 0, [&](VarnetBackend& b) {
    call(b);
    return 0;
  });
}

}  // namespace

VarnetBackend& Varnet::Backend() {
  std::unique_ptr<VarnetBackend>& backend = InstalledBackend();
  if (!backend) backend = std::make_unique<VarnetStandIn>();
  return *backend;
}

// The assignment destroys the previous backend, so references from Backend() and pointers from
// Manager(), info() or crossPromoConfig() must not be kept across it.
void Varnet::SetBackend(std::unique_ptr<VarnetBackend> backend) {
  InstalledBackend() = std::move(backend);
}

void Varnet::Init(std::string_view gameId, IRemoteGameConfig* remoteGameConfig) {
  Guarded("Init", [&](VarnetBackend& b) { b.Init(gameId, remoteGameConfig); });
}

void Varnet::LevelStart(int level, std::string_view context) {
  Guarded("LevelStart", [&](VarnetBackend& b) { b.LevelStart(level, context); });
}

void Varnet::LevelComplete(int level, std::string_view context) {
  Guarded("LevelComplete", [&](VarnetBackend& b) { b.LevelComplete(level, context); });
}

void Varnet::LevelFail(int level, std::string_view context) {
  Guarded("LevelFail", [&](VarnetBackend& b) { b.LevelFail(level, context); });
}

// This overload reaches whichever backend is installed, while the one with onClosed needs the
// manager. An exception counts as no ad shown.
bool Varnet::ShowInterstitial(std::string_view placement, bool showAlways) {
  return Guarded("ShowInterstitial", false,
                 [&](VarnetBackend& b) { return b.ShowInterstitial(placement, showAlways); });
}

void Varnet::ShowRewarded(std::string_view placement, std::function<void(bool)> onResult) {
  VarnetAds::ShowRewarded(placement, std::move(onResult));
}

// The ads' static rewarded call lives here: with running ads it goes to them;
// without, the installed backend answers (the stand-in: false at once).
void VarnetAds::ShowRewarded(std::string_view placement, std::function<void(bool)> onResult) {
  // Current() is nullptr when there are no ads to ask; the request then falls through to the
  // installed backend.
  if (VarnetAds* ads = Current()) {
    ads->Rewarded().Show(placement, std::move(onResult));
    return;
  }
  // The flag is shared because std::function copies its target: the copy given to the backend and
  // the one kept here must see the same state. If the backend answers true and then throws, the
  // once(false) in the handler is dropped and the game gets only true.
  auto answered = std::make_shared<bool>(false);
  auto once = [answered, callback = std::move(onResult)](bool earned) {
    if (*answered) return;
    *answered = true;
    // The flag is already set here, so a second answer arriving from within the callback is
    // ignored, and so is the handler's false when the callback itself throws.
    if (callback) callback(earned);
  };
  try {
    Varnet::Backend().ShowRewarded(placement, once);
  } catch (const std::exception& e) {
    Log::Error(std::string("[Varnet] ShowRewarded failed: ") + e.what());
    // Gives the game its answer when the backend threw before calling back; otherwise this does
    // nothing.
    once(false);
  } catch (...) {
    Log::Error("[Varnet] ShowRewarded failed");
    once(false);
  }
}

void Varnet::ShowRatePopup() {
  Guarded("ShowRatePopup", [](VarnetBackend& b) { b.ShowRatePopup(); });
}

void Varnet::LogGameLoadTime() {
  Guarded("LogGameLoadTime", [](VarnetBackend& b) { b.LogGameLoadTime(); });
}

bool Varnet::initialized() {
  return Guarded("initialized", false, [](VarnetBackend& b) { return b.Initialized(); });
}

std::string Varnet::appVersion() {
  return Guarded("appVersion", std::string(), [](VarnetBackend& b) { return b.AppVersion(); });
}

// The cast gives the template a real pointer type to deduce; a bare nullptr would make the result
// std::nullptr_t.
IRemoteGameConfig* Varnet::remoteConfig() {
  return Guarded("remoteConfig", static_cast<IRemoteGameConfig*>(nullptr),
                 [](VarnetBackend& b) { return b.RemoteConfig(); });
}

VarnetManager* Varnet::Manager() {
  return dynamic_cast<VarnetManager*>(&Backend());
}

namespace {

// Runs call on the manager when it is installed.
template <typename Result, typename Call>
Result OnManager(std::string_view callName, Result fallback, Call&& call) {
  // A missing manager is an ordinary state before the services run, so the fallback is returned
  // without a log line.
  VarnetManager* manager = Varnet::Manager();
  if (!manager) return fallback;
  return Logged(callName, std::move(fallback), [&] { return call(*manager); });
}

template <typename Call>
void OnManager(std::string_view callName, Call&& call) {
  OnManager(callName, 0, [&](VarnetManager& m) {
    call(m);
    return 0;
  });
}

}  // namespace

// The remote switch is tested here and not in the manager's SendEvent, so it stops the events the
// game sends by name while the manager's own ones, such as level_start, still pass.
void Varnet::SendEvent(std::string_view eventName, std::string_view context) {
  OnManager("SendEvent", [&](VarnetManager& m) {
    if (!m.Remote().gameInternalSettings.events_disable_custom) m.SendEvent(eventName, context);
  });
}

void Varnet::SendEvent(std::string_view eventName, int level, int stage, std::string_view context) {
  OnManager("SendEvent", [&](VarnetManager& m) {
    if (!m.Remote().gameInternalSettings.events_disable_custom) m.SendEvent(eventName, level, stage, context);
  });
}

void Varnet::StageStart(int level, int stage, std::string_view context) {
  OnManager("StageStart", [&](VarnetManager& m) { m.StageStart(level, stage, context); });
}

void Varnet::StageComplete(int level, int stage, std::string_view context) {
  OnManager("StageComplete", [&](VarnetManager& m) { m.StageComplete(level, stage, context); });
}

void Varnet::StageFail(int level, int stage, std::string_view context) {
  OnManager("StageFail", [&](VarnetManager& m) { m.StageFail(level, stage, context); });
}

void Varnet::NoAds() {
  OnManager("NoAds", [](VarnetManager& m) { m.NoAds(); });
}

void Varnet::DisableNoAds() {
  OnManager("DisableNoAds", [](VarnetManager& m) { m.DisableNoAds(); });
}

bool Varnet::noAds() {
  return OnManager("noAds", false, [](VarnetManager& m) { return m.noAds; });
}

// The noAds flag rules out interstitials only; RewardedAvailable leaves it out, so rewarded ads
// stay on offer to a player who has removed ads.
bool Varnet::InterstitialAvailable(std::string_view placement) {
  return OnManager("InterstitialAvailable", false,
                   [&](VarnetManager& m) { return !m.noAds && VarnetAds::InterstitialAvailable(placement); });
}

bool Varnet::RewardedAvailable(std::string_view placement) {
  return OnManager("RewardedAvailable", false,
                   [&](VarnetManager&) { return VarnetAds::RewardedAvailable(placement); });
}

bool Varnet::ShowInterstitial(std::string_view placement, std::function<void()> onClosed, bool showAlways) {
  VarnetManager* manager = Manager();
  if (!manager || manager->noAds) {
    // Nothing will be shown, so the callback runs at once and a game that waits for the ad to
    // close can go on.
    if (onClosed) onClosed();
    return false;
  }
  return OnManager("ShowInterstitial", false, [&](VarnetManager&) {
    return VarnetAds::ShowInterstitial(placement, std::move(onClosed), showAlways);
  });
}

void Varnet::ShowBanner() {
  OnManager("ShowBanner", [](VarnetManager& m) {
    // The event is queued until the services are initialized, while the banner request goes to the
    // ads straight away.
    m.SendEventAfterInit("banner_start", "");
    VarnetAds::ShowBanner();
  });
}

void Varnet::HideBanner() {
  OnManager("HideBanner", [](VarnetManager&) { VarnetAds::HideBanner(); });
}

void Varnet::StopBannerAutoRefresh() {
  OnManager("StopBannerAutoRefresh", [](VarnetManager&) { VarnetAds::StopBannerAutoRefresh(); });
}

void Varnet::StartBannerAutoRefresh() {
  OnManager("StartBannerAutoRefresh", [](VarnetManager&) { VarnetAds::StartBannerAutoRefresh(); });
}

int Varnet::GetServerTime() {
  // A request would stall the frame for up to 3 s: the answer comes from the
  // background asks (the offline tracker's, or one started here when stale).
  return OnManager("GetServerTime", -1, [](VarnetManager& m) { return m.ServerTimeNow(); });
}

void Varnet::CrashCustomKey(std::string_view key, std::string_view value) {
  OnManager("CrashCustomKey", [&](VarnetManager& m) { m.CrashCustomKey(key, value); });
}

bool Varnet::debug() {
  return OnManager("debug", false, [](VarnetManager& m) { return m.Remote().debug; });
}

// Points into the manager's own remote configuration, so it is valid only while that manager stays
// installed; nullptr without one.
const VarnetCrossPromoConfig* Varnet::crossPromoConfig() {
  return OnManager("crossPromoConfig", static_cast<const VarnetCrossPromoConfig*>(nullptr),
                   [](VarnetManager& m) { return &m.Remote().crossPromoConfig; });
}

// This and the three getters after it return copies of values that the manager takes from the
// remote settings during its startup routine.
std::string Varnet::NimbaraSchema() {
  return OnManager("NimbaraSchema", std::string(), [](VarnetManager& m) { return m.NimbaraSchema; });
}

std::string Varnet::NimbaraHost() {
  return OnManager("NimbaraHost", std::string(), [](VarnetManager& m) { return m.NimbaraHost; });
}

std::string Varnet::NimbaraPort() {
  return OnManager("NimbaraPort", std::string(), [](VarnetManager& m) { return m.NimbaraPort; });
}

std::string Varnet::NimbaraKey() {
  return OnManager("NimbaraKey", std::string(), [](VarnetManager& m) { return m.NimbaraKey; });
}

// The result wraps a plain pointer to the manager and owns nothing; built on nullptr it answers
// with empty texts and 0.
VarnetInfo Varnet::info() {
  return VarnetInfo(Manager());
}

void Varnet::SendEventPromoShow(std::string_view target, std::string_view placement) {
  OnManager("SendEventPromoShow", [&](VarnetManager& m) { m.SendEventPromoShow(target, placement); });
}

void Varnet::SendEventPromoClick(std::string_view target, std::string_view placement) {
  OnManager("SendEventPromoClick", [&](VarnetManager& m) { m.SendEventPromoClick(target, placement); });
}

// The four currency calls differ only in the event name. Amounts pass through unsigned by
// direction: SoftOutcome(50, 150, "shop") sends soft_outcome with amount 50 and total 150, not
// -50.
void Varnet::SoftIncome(int amount, int total, std::string_view place) {
  OnManager("SoftIncome",
            [&](VarnetManager& m) { m.SendCurrencyEvent("soft_income", amount, total, place); });
}

void Varnet::SoftOutcome(int amount, int total, std::string_view place) {
  OnManager("SoftOutcome",
            [&](VarnetManager& m) { m.SendCurrencyEvent("soft_outcome", amount, total, place); });
}

void Varnet::HardIncome(int amount, int total, std::string_view place) {
  OnManager("HardIncome",
            [&](VarnetManager& m) { m.SendCurrencyEvent("hard_income", amount, total, place); });
}

void Varnet::HardOutcome(int amount, int total, std::string_view place) {
  OnManager("HardOutcome",
            [&](VarnetManager& m) { m.SendCurrencyEvent("hard_outcome", amount, total, place); });
}

void Varnet::ProgressionStart(std::string_view world, std::string_view stage, int seq) {
  OnManager("ProgressionStart", [&](VarnetManager& m) { m.ProgressionStart(world, stage, seq); });
}

void Varnet::ProgressionCompleted(std::string_view world, std::string_view stage, int seq, int duration) {
  OnManager("ProgressionCompleted",
            [&](VarnetManager& m) { m.ProgressionCompleted(world, stage, seq, duration); });
}

void Varnet::ProgressionFailed(std::string_view world, std::string_view stage, int seq) {
  OnManager("ProgressionFailed", [&](VarnetManager& m) { m.ProgressionFailed(world, stage, seq); });
}

void Varnet::RewardedButtonActive(std::string_view placement) {
  OnManager("RewardedButtonActive", [&](VarnetManager& m) {
    // The availability check has its own guard, so an exception there reads as false and gives
    // "rew_nofill". The placement is sent twice, as the placement field and as the context.
    m.SendAdEvent(RewardedAvailable(placement) ? "rew_pre" : "rew_nofill", placement, placement, true);
  });
}

// The popup needs nothing from the backend; Guarded is used here for its exception handling.
void Varnet::ShowGDPRPopup() {
  Guarded("ShowGDPRPopup", [](VarnetBackend&) { GdprPopup::ShowPopup(); });
}

void Varnet::LogException(std::string_view exception, std::string_view stackTrace) {
  OnManager("LogException", [&](VarnetManager& m) { m.LogException(exception, stackTrace); });
}

}  // namespace cakeants
