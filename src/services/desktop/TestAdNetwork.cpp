/*
 * Simulates an ad network: loads, shows and clicks become queued callbacks that Update hands out
 * when their time comes. Load decides at once whether a request fills, but the ad enters a ready
 * map, or marks the banner loaded, only when the delayed answer is delivered. Show moves a ready
 * ad into the single full-screen slot, and Close empties it. The settings drive all of this and
 * are read from a file first and the environment second. Update has to run regularly, since
 * without it no answer arrives, no reward is granted and no banner refreshes.
 */
#include "services/desktop/TestAdNetwork.h"

#include <cmath>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/Clock.h"
#include "core/Log.h"
#include "services/common/VarnetBuildSettings.h"
#include "services/common/VarnetJson.h"

namespace cakeants {
namespace {

// NO_FILL goes to loadFailed and the other three go to displayFailed, each inside an AdErrorInfo.
constexpr int NO_FILL = 204;
constexpr int AD_NOT_READY = -24;
constexpr int AD_ALREADY_SHOWING = -23;
constexpr int SHOW_FAILED = -4205;

const char* FormatName(TestAdFormat format) {
  switch (format) {
    case TestAdFormat::Interstitial: return "INTER";
    case TestAdFormat::Rewarded: return "REWARDED";
    case TestAdFormat::Banner: return "BANNER";
  }
  // Reached only by a value outside the enumerators, which then counts as an interstitial, as in
  // CallbacksOf.
  return "INTER";
}

// One value of the settings: its file member, its environment variable and how it is read.
struct NumberSetting {
  const char* member;
  const char* env;
  // A pointer to member lets one loop over the table read and write different fields of the
  // settings.
  double TestAdNetworkSettings::*field;
  // Both ends are allowed values.
  double lo, hi;
};
// The whole-number counterpart of NumberSetting. It has no bounds of its own because SetCount
// applies one range to every entry.
struct CountSetting {
  const char* member;
  const char* env;
  int TestAdNetworkSettings::*field;
};

// A new entry here is picked up by both the file and the environment. bannerRefreshSeconds has no
// variable, so only the file can set it, and its lower bound of 1 keeps Update from requesting a
// new banner on every call.
const NumberSetting NUMBERS[] = {
    {"fillRate", "CAKEANTS_TEST_ADS_FILL_RATE", &TestAdNetworkSettings::fillRate, 0.0, 1.0},
    {"loadLatencySeconds", "CAKEANTS_TEST_ADS_LATENCY", &TestAdNetworkSettings::loadLatencySeconds, 0.0,
     600.0},
    {"revenue", "CAKEANTS_TEST_ADS_REVENUE", &TestAdNetworkSettings::revenue, 0.0, 1000.0},
    {"closeButtonSeconds", "CAKEANTS_TEST_ADS_CLOSE_AFTER", &TestAdNetworkSettings::closeButtonSeconds, 0.0,
     600.0},
    {"rewardedSeconds", "CAKEANTS_TEST_ADS_REWARDED_SECONDS", &TestAdNetworkSettings::rewardedSeconds, 0.0,
     600.0},
    {"bannerRefreshSeconds", nullptr, &TestAdNetworkSettings::bannerRefreshSeconds, 1.0, 3600.0},
};
// Unlike in NUMBERS, each entry needs a variable name, because Override passes it to getEnv
// without a null check.
const CountSetting COUNTS[] = {
    {"loadFailures", "CAKEANTS_TEST_ADS_LOAD_FAILURES", &TestAdNetworkSettings::loadFailures},
    {"showFailures", "CAKEANTS_TEST_ADS_SHOW_FAILURES", &TestAdNetworkSettings::showFailures},
};
constexpr const char* NETWORKS_MEMBER = "networkNames";
constexpr const char* NETWORKS_ENV = "CAKEANTS_TEST_ADS_NETWORKS";

// Shared by the file and the environment, so both obey the same range. origin only names the
// source in the log.
void SetNumber(TestAdNetworkSettings& s, const NumberSetting& setting, double value,
               const std::string& origin) {
  // strtod accepts texts such as "nan" and "inf". NaN would pass both range comparisons, so it has
  // to be caught by isfinite.
  if (!std::isfinite(value) || value < setting.lo || value > setting.hi) {
    Log::Error(origin + ": " + std::to_string(value) + " is outside " + std::to_string(setting.lo) + " to " +
               std::to_string(setting.hi) + "; kept " + std::to_string(s.*setting.field));
    return;
  }
  s.*setting.field = value;
}

void SetCount(TestAdNetworkSettings& s, const CountSetting& setting, long long value,
              const std::string& origin) {
  // The upper limit also makes the cast to int below lossless. A variable too large for long long
  // arrives as the largest long long, because strtoll clamps, and is refused here.
  if (value < 0 || value > 1'000'000) {
    Log::Error(origin + ": " + std::to_string(value) + " must be a count from 0; kept " +
               std::to_string(s.*setting.field));
    return;
  }
  s.*setting.field = static_cast<int>(value);
}

// Keeps networkNames from becoming empty, which Load, Error and the banner calls rely on when they
// divide by its size or take its first entry. Empty names are dropped first, so a list of nothing
// but empty names is refused as well.
void SetNetworks(TestAdNetworkSettings& s, std::vector<std::string> names, const std::string& origin) {
  std::erase_if(names, [](const std::string& n) { return n.empty(); });
  if (names.empty()) {
    Log::Error(origin + ": needs at least one network name; kept the names before");
    return;
  }
  s.networkNames = std::move(names);
}

// Applies the file's block member by member: a bad member is logged and skipped while the others
// still take effect. Only a broken document or a block that is not an object leaves everything
// unchanged.
void ReadFile(TestAdNetworkSettings& s, const std::filesystem::path& path) {
  std::error_code ec;
  // An absent file is normal and returns without a log line. symlink_status looks at the link
  // itself, so a link whose target is missing still goes on to the read below.
  if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return;
  const std::string name = path.string();
  nlohmann::json doc;
  // A file that cannot be read is reported by the build settings.
  const std::optional<std::string> text = VarnetBuildSettings::ReadFileText(path, nullptr);
  if (!text) return;
  try {
    doc = VarnetJson::ParseOrThrow(*text);
  } catch (const std::exception& e) {
    Log::Error(name + ": not valid JSON (" + e.what() + "); test ad network settings unchanged");
    return;
  }
  if (!doc.is_object()) return;  // the build settings report that
  const auto block = doc.find(TestAdNetworkSettings::FILE_MEMBER);
  if (block == doc.end()) return;
  const std::string where = name + ": " + std::string(TestAdNetworkSettings::FILE_MEMBER);
  if (!block->is_object()) {
    Log::Error(where + " must be an object; test ad network settings unchanged");
    return;
  }
  for (const NumberSetting& setting : NUMBERS) {
    const auto it = block->find(setting.member);
    if (it == block->end()) continue;
    if (!it->is_number()) {
      Log::Error(where + "." + setting.member + " must be a number; kept the value before");
      continue;
    }
    SetNumber(s, setting, it->get<double>(), where + "." + setting.member);
  }
  for (const CountSetting& setting : COUNTS) {
    const auto it = block->find(setting.member);
    if (it == block->end()) continue;
    // A count written as 3.0 is a floating-point number to the JSON library and is refused, while
    // 3 is accepted.
    if (!it->is_number_integer()) {
      Log::Error(where + "." + setting.member + " must be a whole number; kept the value before");
      continue;
    }
    SetCount(s, setting, it->get<long long>(), where + "." + setting.member);
  }
  if (const auto it = block->find("showBanner"); it != block->end()) {
    if (it->is_boolean())
      s.showBanner = it->get<bool>();
    else
      Log::Error(where + ".showBanner must be true or false; kept the value before");
  }
  if (const auto it = block->find(NETWORKS_MEMBER); it != block->end()) {
    std::vector<std::string> names;
    bool ok = it->is_array();
    if (ok) {
      // One entry that is not a text rejects the whole list, so a half-read list is never applied.
      for (const auto& entry : *it) {
        if (!entry.is_string())
          ok = false;
        else
          names.push_back(entry.get<std::string>());
      }
    }
    if (ok)
      SetNetworks(s, std::move(names), where + "." + NETWORKS_MEMBER);
    else
      Log::Error(where + "." + NETWORKS_MEMBER + " must be a list of texts; kept the names before");
  }
}

}  // namespace

// The environment is applied last and so wins over the file. An empty dataDir skips the file, and
// an empty getEnv ends the work after it.
void TestAdNetworkSettings::Override(const std::string& dataDir,
                                     const std::function<const char*(const char*)>& getEnv) {
  if (!dataDir.empty()) ReadFile(*this, std::filesystem::path(dataDir) / VarnetBuildSettings::FILE_NAME);
  if (!getEnv) return;
  for (const NumberSetting& setting : NUMBERS) {
    const char* text = setting.env ? getEnv(setting.env) : nullptr;
    if (!text) continue;
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    // The whole text must be a number: "0.5s" stops at the "s" and is refused, and an empty text
    // is refused because nothing was read.
    if (end == text || *end != '\0') {
      Log::Error(std::string(setting.env) + ": \"" + text + "\" is not a number; kept " +
                 std::to_string(this->*setting.field));
      continue;
    }
    SetNumber(*this, setting, value, setting.env);
  }
  for (const CountSetting& setting : COUNTS) {
    const char* text = getEnv(setting.env);
    if (!text) continue;
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    if (end == text || *end != '\0') {
      Log::Error(std::string(setting.env) + ": \"" + text + "\" is not a whole number; kept " +
                 std::to_string(this->*setting.field));
      continue;
    }
    SetCount(*this, setting, value, setting.env);
  }
  if (const char* text = getEnv("CAKEANTS_TEST_ADS_SHOW_BANNER")) {
    const std::string value = text;
    if (value == "1" || value == "true")
      showBanner = true;
    else if (value == "0" || value == "false")
      showBanner = false;
    else
      Log::Error("CAKEANTS_TEST_ADS_SHOW_BANNER: \"" + value +
                 "\" is not 0, 1, true or false; kept the value before");
  }
  if (const char* text = getEnv(NETWORKS_ENV)) {
    std::vector<std::string> names;
    std::stringstream list(text);
    // Splits at commas without trimming, so "A, B" gives "A" and " B". For "A,,B" the empty middle
    // part is removed by SetNetworks.
    for (std::string part; std::getline(list, part, ',');) names.push_back(part);
    SetNetworks(*this, std::move(names), NETWORKS_ENV);
  }
}

// The clock is held by reference and must outlive the network. With the same seed, settings and
// order of loads, the draws for fills and winners repeat.
TestAdNetwork::TestAdNetwork(TestAdNetworkSettings s, const Clock& c, std::uint64_t seed)
    : settings(std::move(s)), clock(c), random(seed) {}

double TestAdNetwork::Now() const {
  return clock.RealTime();
}

// Even a delay of 0 only queues the callback, so a caller of Show or Close gets its own call back
// before it hears the result.
void TestAdNetwork::Later(double delaySeconds, std::function<void()> deliver) {
  pending.push_back({Now() + delaySeconds, std::move(deliver)});
}

// Returns a reference to the member, not a copy, so a queued answer uses the callbacks that are
// set when it is delivered, not those set when it was queued.
AdCallbacks& TestAdNetwork::CallbacksOf(TestAdFormat format) {
  switch (format) {
    case TestAdFormat::Interstitial: return interstitial;
    case TestAdFormat::Rewarded: return rewardedAds;
    case TestAdFormat::Banner: return bannerAds;
  }
  return interstitial;
}

// The order matters: the reward is settled first, then the automatic close, then the banner
// refresh, and last the queue. An ad that reaches its reward and its close in the same call is
// therefore rewarded before its hidden callback runs.
void TestAdNetwork::Update() {
  if (showing && showing->format == TestAdFormat::Rewarded && !showing->rewardGranted &&
      ShownSeconds() >= settings.rewardedSeconds) {
    // Set before the callback, so the reward is given once per shown ad. The copy below stays
    // valid even if the callback closes the ad and empties showing.
    showing->rewardGranted = true;
    const ShownAd ad = *showing;
    if (rewardedAds.rewardReceived) rewardedAds.rewardReceived(ad.adUnit, ad.info);
  }
  if (showing && player != TestAdPlayer::Person && CloseButtonVisible()) {
    // Watch waits for the reward on a rewarded ad, while Close leaves as soon as the button shows.
    // With the defaults that is after 6 and 3 seconds.
    const bool watchedEnough = showing->format != TestAdFormat::Rewarded || showing->rewardGranted;
    if (player == TestAdPlayer::Close || watchedEnough) Close();
  }
  if (banner.visible && banner.loaded && banner.autoRefresh &&
      Now() - bannerShownAt >= settings.bannerRefreshSeconds) {
    // The timer restarts at the request, not at the answer. Otherwise each Update would start
    // another load while the first one is still on its way.
    bannerShownAt = Now();
    Load(TestAdFormat::Banner, banner.adUnit);
  }

  // Due callbacks are moved out before any of them runs, because a callback may call Load or Show,
  // which append to pending and would invalidate the loop's iterator. What they queue waits for
  // the next Update. Delivery follows the order of queueing, not the due times.
  std::vector<std::function<void()>> due;
  const double now = Now();
  for (auto it = pending.begin(); it != pending.end();) {
    if (it->due <= now) {
      due.push_back(std::move(it->deliver));
      it = pending.erase(it);
    } else {
      ++it;
    }
  }
  for (const std::function<void()>& deliver : due) {
    // A callback that throws is logged and the rest of this batch still runs; they have already
    // left pending and would otherwise be lost.
    try {
      deliver();
    } catch (const std::exception& e) {
      Log::Error(std::string("[TestAdNetwork] a callback failed: ") + e.what());
    } catch (...) {
      Log::Error("[TestAdNetwork] a callback failed");
    }
  }
}

double TestAdNetwork::ShownSeconds() const {
  return showing ? Now() - showing->shownAt : 0.0;
}

bool TestAdNetwork::CloseButtonVisible() const {
  return showing && ShownSeconds() >= settings.closeButtonSeconds;
}

// With rewardedSeconds at 6, 3 seconds shown gives 0.5, and anything past 6 stays at 1. A length
// of 0 counts as fully watched, which also avoids dividing by zero.
double TestAdNetwork::RewardedProgress() const {
  if (!showing || showing->format != TestAdFormat::Rewarded) return 0.0;
  if (settings.rewardedSeconds <= 0.0) return 1.0;
  return std::min(1.0, ShownSeconds() / settings.rewardedSeconds);
}

// Returns false and changes nothing while no ad is up or the button is still hidden. The slot is
// free at once, though hidden is reported by a later delivery.
bool TestAdNetwork::Close() {
  if (!CloseButtonVisible()) return false;
  // Copied before the reset, because the queued callback still needs the unit and the info.
  const ShownAd ad = *showing;
  showing.reset();
  AdCallbacks& callbacks = CallbacksOf(ad.format);
  Later(0.0, [&callbacks, ad] {
    if (callbacks.hidden) callbacks.hidden(ad.adUnit, ad.info);
  });
  return true;
}

// Reports the click but leaves the ad on screen.
void TestAdNetwork::Click() {
  if (!showing) return;
  const ShownAd ad = *showing;
  AdCallbacks& callbacks = CallbacksOf(ad.format);
  Later(0.0, [&callbacks, ad] {
    if (callbacks.clicked) callbacks.clicked(ad.adUnit, ad.info);
  });
}

void TestAdNetwork::ClickBanner() {
  if (!banner.visible || !banner.loaded) return;
  AdInfo info;
  info.networkName = settings.networkNames.front();
  info.adUnitIdentifier = banner.adUnit;
  info.creativeIdentifier = banner.creative;
  info.adFormat = FormatName(TestAdFormat::Banner);
  Later(0.0, [this, info] {
    if (bannerAds.clicked) bannerAds.clicked(info.adUnitIdentifier, info);
  });
}

// Counts requests, not fills: failed loads and automatic banner refreshes are included. A format
// never loaded gives 0.
int TestAdNetwork::Loads(TestAdFormat format) const {
  const auto it = loadCounts.find(format);
  return it == loadCounts.end() ? 0 : it->second;
}

// The result only sets keyAccepted and may log a warning; loading and showing do not look at it.
// An empty key fails on its length.
void TestAdNetwork::SetSdkKey(std::string_view key) {
  // The key is a secret: it is checked here and never written anywhere.
  keyAccepted = key.size() == 86;
  for (const char c : key) {
    const bool allowed =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!allowed) keyAccepted = false;
  }
  if (!keyAccepted)
    Log::Warning(
        "[TestAdNetwork] The mediation key is not 86 letters, digits, '-' or '_'; the test ads run anyway");
}

// IsInitialized stays false until an Update delivers this. The flag is set before the callback, so
// code run from there already sees true.
void TestAdNetwork::Initialize(std::function<void()> onInitialized) {
  Later(0.0, [this, onInitialized = std::move(onInitialized)] {
    initialized = true;
    if (onInitialized) onInitialized();
  });
}

void TestAdNetwork::SetVerboseLogging(bool) {}

void TestAdNetwork::SetInvokeCallbacksOnMainThread(bool) {
  // Every callback already comes from Update on the main thread.
}

AdErrorInfo TestAdNetwork::Error(int code, std::string message, bool withWaterfall) const {
  AdErrorInfo error;
  error.code = code;
  error.message = std::move(message);
  if (withWaterfall) {
    error.waterfall.name = "Test waterfall";
    // The latency is split evenly in whole milliseconds, and the total is the sum of the shares.
    // 0.5 seconds over 3 networks gives 166 each and 498 in total.
    const long long each = static_cast<long long>(std::llround(settings.loadLatencySeconds * 1000.0)) /
                           static_cast<long long>(settings.networkNames.size());
    for (const std::string& name : settings.networkNames) {
      error.waterfall.networkResponses.push_back(
          {name, AdLoadState::FailedToLoad, each, true, "NO_FILL", "No fill"});
      error.waterfall.latencyMillis += each;
    }
  }
  return error;
}

// Outcome, winner and info are fixed at the request; only the answer waits for loadLatencySeconds.
// Changing the settings afterwards does not alter a load already under way.
void TestAdNetwork::Load(TestAdFormat format, const std::string& adUnit) {
  loadCounts[format] += 1;
  // A random number is drawn only for rates strictly between 0 and 1, so at 0 or 1 the outcome is
  // certain and the random sequence does not advance.
  bool fills = settings.fillRate >= 1.0 || (settings.fillRate > 0.0 && random.Value() < settings.fillRate);
  // Applied after the draw, so a forced failure uses up one count even when the load would have
  // failed anyway.
  if (settings.loadFailures > 0) {
    settings.loadFailures -= 1;
    fills = false;
  }
  AdCallbacks& callbacks = CallbacksOf(format);
  if (!fills) {
    const AdErrorInfo error = Error(NO_FILL, "No fill", true);
    Later(settings.loadLatencySeconds, [&callbacks, adUnit, error] {
      if (callbacks.loadFailed) callbacks.loadFailed(adUnit, error);
    });
    return;
  }
  const int count = static_cast<int>(settings.networkNames.size());
  // The winner is used as an index into networkNames, so it must stay below count. A single
  // network needs no draw.
  const int winner = count > 1 ? random.Range(0, count) : 0;
  AdInfo info;
  info.networkName = settings.networkNames[static_cast<std::size_t>(winner)];
  info.networkPlacement = std::string("test-") + FormatName(format) + "-" + std::to_string(winner + 1);
  info.revenue = settings.revenue;
  info.adUnitIdentifier = adUnit;
  info.creativeIdentifier = "creative-" + std::to_string(++creativeCounter);
  info.adFormat = FormatName(format);
  info.waterfall.name = "Test waterfall";
  // Networks are tried in list order up to the winner, and each gets an equal share. With 0.5
  // seconds and winner 1, the first fails after 250 ms and the second loads after 250 ms, 500 in
  // total.
  const long long each = static_cast<long long>(std::llround(settings.loadLatencySeconds * 1000.0)) /
                         static_cast<long long>(winner + 1);
  for (int i = 0; i < count; ++i) {
    AdNetworkResponse response;
    response.networkName = settings.networkNames[static_cast<std::size_t>(i)];
    // Networks after the winner match neither branch and keep the default response apart from
    // their name, since they were not asked.
    if (i < winner) {
      response.loadState = AdLoadState::FailedToLoad;
      response.latencyMillis = each;
      response.hasError = true;
      response.errorCodeName = "NO_FILL";
      response.errorMessage = "No fill";
    } else if (i == winner) {
      response.loadState = AdLoadState::AdLoaded;
      response.latencyMillis = each;
    }
    info.waterfall.networkResponses.push_back(std::move(response));
  }
  info.waterfall.latencyMillis = each * (winner + 1);
  // The ad is stored before loaded is called, so that callback can show it straight away. A second
  // load for the same unit replaces the ad that was waiting.
  Later(settings.loadLatencySeconds, [this, format, adUnit, info] {
    if (format == TestAdFormat::Interstitial) readyInterstitials[adUnit] = info;
    if (format == TestAdFormat::Rewarded) readyRewarded[adUnit] = info;
    if (format == TestAdFormat::Banner) {
      // CreateBanner may have switched to another unit since the request. Such a late answer is
      // dropped without a loaded callback.
      if (!banner.created || banner.adUnit != adUnit) return;
      banner.loaded = true;
      banner.creative = info.creativeIdentifier;
      // A fill while the banner is visible is an impression at once. For a hidden banner
      // ShowBanner reports it instead. Queued from inside a delivery, it arrives in the next
      // Update, after loaded.
      if (banner.visible && bannerAds.revenuePaid)
        Later(0.0, [this, info] {
          if (bannerAds.revenuePaid) bannerAds.revenuePaid(info.adUnitIdentifier, info);
        });
    }
    AdCallbacks& answer = CallbacksOf(format);
    if (answer.loaded) answer.loaded(adUnit, info);
  });
}

void TestAdNetwork::Show(TestAdFormat format, const std::string& adUnit, const std::string& placement) {
  AdCallbacks& callbacks = CallbacksOf(format);
  std::map<std::string, AdInfo>& ready =
      format == TestAdFormat::Rewarded ? readyRewarded : readyInterstitials;
  const auto it = ready.find(adUnit);
  std::optional<AdErrorInfo> failure;
  // The checks run in this order, so showFailures is used up only by a show that would otherwise
  // have succeeded.
  if (showing)
    failure = Error(AD_ALREADY_SHOWING, "Another full-screen ad is showing", false);
  else if (it == ready.end())
    failure = Error(AD_NOT_READY, "Ad not ready", false);
  else if (settings.showFailures > 0) {
    settings.showFailures -= 1;
    failure = Error(SHOW_FAILED, "The test network failed to show the ad", false);
    // A failed show spends the ad, so the unit must be loaded again before the next try.
    ready.erase(it);
  }
  if (failure) {
    AdInfo info;
    info.adUnitIdentifier = adUnit;
    info.placement = placement;
    info.adFormat = FormatName(format);
    Later(0.0, [&callbacks, adUnit, error = *failure, info] {
      if (callbacks.displayFailed) callbacks.displayFailed(adUnit, error, info);
    });
    return;
  }
  ShownAd ad;
  ad.format = format;
  ad.adUnit = adUnit;
  ad.placement = placement;
  // The info is copied out before the erase below invalidates the iterator.
  ad.info = it->second;
  ad.info.placement = placement;
  ad.shownAt = Now();
  ready.erase(it);
  showing = ad;
  Later(0.0, [&callbacks, ad] {
    if (callbacks.displayed) callbacks.displayed(ad.adUnit, ad.info);
    if (callbacks.revenuePaid) callbacks.revenuePaid(ad.adUnit, ad.info);
  });
}

void TestAdNetwork::LoadInterstitial(const std::string& adUnit) {
  Load(TestAdFormat::Interstitial, adUnit);
}

bool TestAdNetwork::IsInterstitialReady(const std::string& adUnit) const {
  return readyInterstitials.count(adUnit) != 0;
}

void TestAdNetwork::ShowInterstitial(const std::string& adUnit, const std::string& placement) {
  Show(TestAdFormat::Interstitial, adUnit, placement);
}

void TestAdNetwork::LoadRewarded(const std::string& adUnit) {
  Load(TestAdFormat::Rewarded, adUnit);
}

bool TestAdNetwork::IsRewardedReady(const std::string& adUnit) const {
  return readyRewarded.count(adUnit) != 0;
}

void TestAdNetwork::ShowRewarded(const std::string& adUnit, const std::string& placement) {
  Show(TestAdFormat::Rewarded, adUnit, placement);
}

// Resets visibility, background and auto refresh along with the unit. This has to come before
// Load, whose answer is matched against banner.adUnit.
void TestAdNetwork::CreateBanner(const std::string& adUnit, BannerPosition position) {
  banner = BannerView{};
  banner.created = true;
  banner.adUnit = adUnit;
  banner.position = position;
  Load(TestAdFormat::Banner, adUnit);
}

void TestAdNetwork::SetBannerBackgroundColor(const std::string& adUnit, Color color) {
  if (banner.adUnit == adUnit) banner.background = color;
}

void TestAdNetwork::ShowBanner(const std::string& adUnit) {
  // A repeated call while visible does nothing, so it neither reports revenue twice nor restarts
  // the refresh timer.
  if (!banner.created || banner.adUnit != adUnit || banner.visible) return;
  banner.visible = true;
  bannerShownAt = Now();
  // With nothing loaded yet there is no impression; Load's answer reports the revenue when it
  // arrives.
  if (!banner.loaded) return;
  AdInfo info;
  info.networkName = settings.networkNames.front();
  info.networkPlacement = "test-BANNER-1";
  info.revenue = settings.revenue;
  info.adUnitIdentifier = adUnit;
  info.creativeIdentifier = banner.creative;
  info.adFormat = FormatName(TestAdFormat::Banner);
  Later(0.0, [this, info] {
    if (bannerAds.revenuePaid) bannerAds.revenuePaid(info.adUnitIdentifier, info);
  });
}

// The loaded creative is kept, so showing the banner again needs no new load and reports another
// impression.
void TestAdNetwork::HideBanner(const std::string& adUnit) {
  if (banner.adUnit == adUnit) banner.visible = false;
}

void TestAdNetwork::LoadBanner(const std::string& adUnit) {
  if (banner.created && banner.adUnit == adUnit) Load(TestAdFormat::Banner, adUnit);
}

void TestAdNetwork::StartBannerAutoRefresh(const std::string& adUnit) {
  // The interval still counts from bannerShownAt, so after a long stop a visible, loaded banner
  // refreshes in the next Update.
  if (banner.adUnit == adUnit) banner.autoRefresh = true;
}

void TestAdNetwork::StopBannerAutoRefresh(const std::string& adUnit) {
  if (banner.adUnit == adUnit) banner.autoRefresh = false;
}

std::vector<MediatedNetwork> TestAdNetwork::AvailableMediatedNetworks() const {
  std::vector<MediatedNetwork> networks;
  for (const std::string& name : settings.networkNames) networks.push_back({name, "1.0.0.0", "1.0.0"});
  return networks;
}

void TestAdNetwork::ShowMediationDebugger() {
  Log::Info("[TestAdNetwork] Mediation debugger: " + std::to_string(settings.networkNames.size()) +
            " test networks, fill rate " + std::to_string(settings.fillRate));
}

}  // namespace cakeants
