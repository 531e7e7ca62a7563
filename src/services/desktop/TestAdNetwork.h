// The desktop build's ad-mediation SDK: a test ad network with a settable fill
// rate, load latency, revenue, network names and failures (from the services'
// settings file and the environment). It keeps the ad being shown (a
// full-screen interstitial with a close button after a few seconds, a rewarded
// ad that grants the reward only when watched to the end, a banner strip) for
// TestAdNetworkView to draw, and delivers every callback from Update on the
// main thread. Tests script it through its settings and its player calls.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Random.h"
#include "services/ads/AdMediationSdk.h"

namespace cakeants {

class Clock;

struct TestAdNetworkSettings {
  // The member of the services' settings file (VarnetBuildSettings.json) that holds these.
  static constexpr std::string_view FILE_MEMBER = "testAdNetwork";

  double fillRate = 1.0;            // share of loads that fill, 0..1
  double loadLatencySeconds = 0.5;  // real time from a load to its answer
  double revenue = 0.0125;          // USD per impression
  std::vector<std::string> networkNames{"TestNetwork"};
  int loadFailures = 0;             // the next this many loads fail (any format)
  int showFailures = 0;             // the next this many shows fail
  double closeButtonSeconds = 3.0;  // the close button appears after this long
  double rewardedSeconds = 6.0;     // a rewarded ad must run this long to grant its reward
  double bannerRefreshSeconds = 30.0;
  // The desktop application asks for the banner once the services run, as a
  // game with a banner does (off by default).
  bool showBanner = false;

  // Reads FILE_MEMBER of the settings file in dataDir when present, then the
  // CAKEANTS_TEST_ADS_* variables through getEnv (nullptr for unset). A bad
  // value is logged with its origin and the value before is kept.
  void Override(const std::string& dataDir, const std::function<const char*(const char*)>& getEnv);
};

enum class TestAdFormat { Interstitial, Rewarded, Banner };

// Who answers a full-screen ad: the player in the window, or the run itself
// (watch: to the end, then close; close: as soon as the close button shows).
enum class TestAdPlayer { Person, Watch, Close };

class TestAdNetwork : public AdMediationSdk {
 public:
  struct ShownAd {
    TestAdFormat format = TestAdFormat::Interstitial;
    std::string adUnit;
    std::string placement;
    AdInfo info;
    double shownAt = 0.0;  // real time
    bool rewardGranted = false;
  };
  struct BannerView {
    bool created = false;
    bool visible = false;
    bool loaded = false;
    bool autoRefresh = true;
    BannerPosition position = BannerPosition::BottomCenter;
    std::optional<Color> background;
    std::string adUnit;
    std::string creative;
  };

  TestAdNetwork(TestAdNetworkSettings settings, const Clock& clock, std::uint64_t seed);

  // The units the desktop build uses when the remote configuration names none.
  static AdUnitIds DefaultUnits() { return {"test-banner", "test-interstitial", "test-rewarded"}; }

  // Once per frame: the run's answer to a shown ad, then every callback that is due.
  void Update();

  TestAdNetworkSettings& Settings() { return settings; }
  void SetPlayer(TestAdPlayer who) { player = who; }

  // The full-screen ad on screen, if any.
  const std::optional<ShownAd>& Showing() const { return showing; }
  double ShownSeconds() const;
  bool CloseButtonVisible() const;
  // 0..1 of the rewarded ad's length watched.
  double RewardedProgress() const;
  // The player's calls on the shown ad: Close only works while the close
  // button shows; Click reports a click.
  bool Close();
  void Click();
  const BannerView& Banner() const { return banner; }
  void ClickBanner();

  int Loads(TestAdFormat format) const;
  bool KeyAccepted() const { return keyAccepted; }

  // AdMediationSdk
  void SetSdkKey(std::string_view key) override;
  void Initialize(std::function<void()> onInitialized) override;
  bool IsInitialized() const override { return initialized; }
  void SetVerboseLogging(bool on) override;
  void SetInvokeCallbacksOnMainThread(bool on) override;
  void SetInterstitialCallbacks(AdCallbacks callbacks) override { interstitial = std::move(callbacks); }
  void SetRewardedCallbacks(AdCallbacks callbacks) override { rewardedAds = std::move(callbacks); }
  void SetBannerCallbacks(AdCallbacks callbacks) override { bannerAds = std::move(callbacks); }
  void LoadInterstitial(const std::string& adUnit) override;
  bool IsInterstitialReady(const std::string& adUnit) const override;
  void ShowInterstitial(const std::string& adUnit, const std::string& placement) override;
  void LoadRewarded(const std::string& adUnit) override;
  bool IsRewardedReady(const std::string& adUnit) const override;
  void ShowRewarded(const std::string& adUnit, const std::string& placement) override;
  void CreateBanner(const std::string& adUnit, BannerPosition position) override;
  void SetBannerBackgroundColor(const std::string& adUnit, Color color) override;
  void ShowBanner(const std::string& adUnit) override;
  void HideBanner(const std::string& adUnit) override;
  void LoadBanner(const std::string& adUnit) override;
  void StartBannerAutoRefresh(const std::string& adUnit) override;
  void StopBannerAutoRefresh(const std::string& adUnit) override;
  std::vector<MediatedNetwork> AvailableMediatedNetworks() const override;
  void ShowMediationDebugger() override;

 private:
  struct Pending {
    double due = 0.0;
    std::function<void()> deliver;
  };
  double Now() const;
  void Later(double delaySeconds, std::function<void()> deliver);
  AdCallbacks& CallbacksOf(TestAdFormat format);
  void Load(TestAdFormat format, const std::string& adUnit);
  void Show(TestAdFormat format, const std::string& adUnit, const std::string& placement);
  AdErrorInfo Error(int code, std::string message, bool withWaterfall) const;

  TestAdNetworkSettings settings;
  const Clock& clock;
  Random random;
  TestAdPlayer player = TestAdPlayer::Person;
  bool initialized = false;
  bool keyAccepted = false;
  AdCallbacks interstitial, rewardedAds, bannerAds;
  // Loaded ads waiting to be shown, by ad unit.
  std::map<std::string, AdInfo> readyInterstitials, readyRewarded;
  std::map<TestAdFormat, int> loadCounts;
  std::optional<ShownAd> showing;
  BannerView banner;
  double bannerShownAt = 0.0;
  std::deque<Pending> pending;
  int creativeCounter = 0;
};

}  // namespace cakeants
