// The desktop build's ad-quality SDK: it starts on the next Update, remembers
// the watched units, reports the states and incidents a test or the settings
// give it, and delivers its callbacks from Update on the main thread.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "services/ads/AdQualitySdk.h"

namespace cakeants {

class TestAdQuality : public AdQualitySdk {
 public:
  void Update();

  // Scripting: unit states; incidents to report.
  void SetState(const std::string& adUnit, AdQualityAdState state) { states[adUnit] = state; }
  void ReportBlocked(std::optional<AdQualityIncident> incident);

  const std::string& ApiKey() const { return apiKey; }
  // "interstitial unit", "rewarded unit", "banner unit BottomCenter", in call order.
  const std::vector<std::string>& Watched() const { return watched; }

  // AdQualitySdk
  void Initialize(std::string_view key, AdQualityCallbacks callbacks) override;
  void WatchInterstitial(const std::string& adUnit) override;
  void WatchRewarded(const std::string& adUnit) override;
  void WatchBanner(const std::string& adUnit, std::string_view position) override;
  AdQualityAdState InterstitialState(const std::string& adUnit) const override;
  AdQualityAdState RewardedState(const std::string& adUnit) const override;

 private:
  AdQualityAdState StateOf(const std::string& adUnit) const;

  AdQualityCallbacks callbacks;
  std::string apiKey;
  std::map<std::string, AdQualityAdState> states;
  std::vector<std::string> watched;
  std::deque<std::function<void()>> pending;
};

}  // namespace cakeants
