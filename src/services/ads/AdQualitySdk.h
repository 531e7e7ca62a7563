// The ad-quality monitoring SDK as the ads manager (VarnetAds) uses it: start
// for the mediation SDK with an API key, watch ad units, ask a unit's state,
// and the incidents it reports. TestAdQuality is the desktop build's one.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cakeants {

enum class AdQualityAdFormat { Banner, Interstitial, Rewarded, Native };
enum class AdQualityAdState { Unknown, Verified, Blocked };
enum class AdQualityAnalyzeResult { Clean, Suspicious, Blocked };

std::string_view AdQualityAdFormatName(AdQualityAdFormat format);

struct AdQualityIncident {
  std::string adUnitId;
  std::string adNetwork;
  std::string creativeId;
  AdQualityAdFormat adFormat = AdQualityAdFormat::Banner;
  bool shouldLoadNewAd = false;
  std::vector<std::string> blockReasons;
  std::vector<std::string> reportReasons;
  std::string userDefinedApplication;
  std::string userDefinedDomain;
  AdQualityAnalyzeResult analyzeResult = AdQualityAnalyzeResult::Clean;

  // One line of JSON: snake-case member names, enums as their names.
  std::string ToJsonText() const;
};

struct AdQualityCallbacks {
  // error: nullopt when the start went well.
  std::function<void(std::optional<std::string> error)> initializationComplete;
  // nullopt: an incident the SDK could not describe.
  std::function<void(std::optional<AdQualityIncident>)> adBlocked;
  std::function<void(std::optional<AdQualityIncident>)> adAnalyzed;
};

class AdQualitySdk {
 public:
  virtual ~AdQualitySdk() = default;

  virtual void Initialize(std::string_view apiKey, AdQualityCallbacks callbacks) = 0;
  virtual void WatchInterstitial(const std::string& adUnit) = 0;
  virtual void WatchRewarded(const std::string& adUnit) = 0;
  virtual void WatchBanner(const std::string& adUnit, std::string_view position) = 0;
  virtual AdQualityAdState InterstitialState(const std::string& adUnit) const = 0;
  virtual AdQualityAdState RewardedState(const std::string& adUnit) const = 0;
};

}  // namespace cakeants
