// The ad-mediation SDK as the ads manager (VarnetAds) uses it: the key, start,
// interstitial, rewarded and banner units and their callbacks, the list of
// mediated networks. TestAdNetwork is the desktop build's implementation.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Color.h"

namespace cakeants {

enum class AdLoadState { AdLoadNotAttempted, AdLoaded, FailedToLoad };

// The name of a load state as the reports write it.
std::string_view AdLoadStateName(AdLoadState state);

struct AdNetworkResponse {
  std::string networkName;
  AdLoadState loadState = AdLoadState::AdLoadNotAttempted;
  long long latencyMillis = 0;
  bool hasError = false;
  std::string errorCodeName;  // "" without an error
  std::string errorMessage;
};

struct AdWaterfall {
  std::string name;
  long long latencyMillis = 0;
  std::vector<AdNetworkResponse> networkResponses;
};

struct AdInfo {
  std::string networkName;
  std::string networkPlacement;
  double revenue = 0.0;  // USD for this impression
  std::string adUnitIdentifier;
  std::string creativeIdentifier;
  std::string placement;
  std::string adFormat;  // "INTER", "REWARDED", "BANNER"
  AdWaterfall waterfall;
};

struct AdErrorInfo {
  int code = 0;
  std::string message;
  AdWaterfall waterfall;
  // The error's text form, as the reports write it.
  std::string ToText() const;
};

struct MediatedNetwork {
  std::string name;
  std::string adapterVersion;
  std::string sdkVersion;
};

// One format's callbacks; an empty function is not called.
struct AdCallbacks {
  std::function<void(const std::string& adUnit, const AdInfo&)> loaded;
  std::function<void(const std::string& adUnit, const AdErrorInfo&)> loadFailed;
  std::function<void(const std::string& adUnit, const AdErrorInfo&, const AdInfo&)> displayFailed;
  std::function<void(const std::string& adUnit, const AdInfo&)> displayed;
  std::function<void(const std::string& adUnit, const AdInfo&)> hidden;
  std::function<void(const std::string& adUnit, const AdInfo&)> revenuePaid;
  std::function<void(const std::string& adUnit, const AdInfo&)> clicked;
  std::function<void(const std::string& adUnit, const std::string& reviewCreativeId, const AdInfo&)>
      reviewCreativeIdGenerated;
  std::function<void(const std::string& adUnit, const AdInfo&)> rewardReceived;  // rewarded ads only
};

enum class BannerPosition { TopCenter, BottomCenter };

struct AdUnitIds {
  std::string banner, interstitial, rewarded;
};

class AdMediationSdk {
 public:
  virtual ~AdMediationSdk() = default;

  virtual void SetSdkKey(std::string_view key) = 0;
  // onInitialized runs once the SDK has started.
  virtual void Initialize(std::function<void()> onInitialized) = 0;
  virtual bool IsInitialized() const = 0;
  virtual void SetVerboseLogging(bool on) = 0;
  virtual void SetInvokeCallbacksOnMainThread(bool on) = 0;

  // Later calls replace the callbacks of the format.
  virtual void SetInterstitialCallbacks(AdCallbacks callbacks) = 0;
  virtual void SetRewardedCallbacks(AdCallbacks callbacks) = 0;
  virtual void SetBannerCallbacks(AdCallbacks callbacks) = 0;

  virtual void LoadInterstitial(const std::string& adUnit) = 0;
  virtual bool IsInterstitialReady(const std::string& adUnit) const = 0;
  virtual void ShowInterstitial(const std::string& adUnit, const std::string& placement) = 0;
  virtual void LoadRewarded(const std::string& adUnit) = 0;
  virtual bool IsRewardedReady(const std::string& adUnit) const = 0;
  virtual void ShowRewarded(const std::string& adUnit, const std::string& placement) = 0;

  virtual void CreateBanner(const std::string& adUnit, BannerPosition position) = 0;
  virtual void SetBannerBackgroundColor(const std::string& adUnit, Color color) = 0;
  virtual void ShowBanner(const std::string& adUnit) = 0;
  virtual void HideBanner(const std::string& adUnit) = 0;
  virtual void LoadBanner(const std::string& adUnit) = 0;
  virtual void StartBannerAutoRefresh(const std::string& adUnit) = 0;
  virtual void StopBannerAutoRefresh(const std::string& adUnit) = 0;

  virtual std::vector<MediatedNetwork> AvailableMediatedNetworks() const = 0;
  virtual void ShowMediationDebugger() = 0;
};

}  // namespace cakeants
