/*
 * Runs the ads services against a simulated ad network and a clock the tests move by hand, and
 * checks which ads show, how rewards are answered and which events and revenue reports go out. A
 * fixture test first adjusts settings or stored preferences, then calls StartWith, which writes
 * the configuration, builds network and manager and steps time until the ads have started. After
 * that it asks for ads through the facade and moves time with Tick or RunFor. Preferences outlive
 * StartWith, so a second call plays a restart. The AdContexts tests at the end need no services
 * and compare the built texts directly.
 */
#include "services/ads/VarnetAds.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ServicesFixture.h"
#include "services/Varnet.h"
#include "services/ads/AdRevenueReports.h"
#include "services/ads/VarnetAdContexts.h"
#include "services/desktop/DesktopAttributionSdk.h"
#include "services/desktop/TestAdNetwork.h"
#include "services/desktop/TestAdQuality.h"

namespace cakeants::testing {
namespace {

// Keeps the revenue reports in the order they arrive, one list per kind of call. StartWith hands
// it to the manager unless ownReports is set. A second StartWith does not empty the lists, so a
// test that compares counts after a restart or in a loop has to clear them itself.
struct RecordingReports : AdRevenueReports {
  void TrackAdRevenue(const AttributionAdRevenue& report) override { attribution.push_back(report); }
  void AnalyticsAdRevenue(std::string_view format, double revenue, std::string_view, std::string_view,
                          bool banner) override {
    // The format is copied into a string because a string_view may not outlive the call. The two
    // unnamed text arguments are dropped; a test that needs them reads the native recorder
    // instead.
    analytics.push_back({std::string(format), revenue, banner});
  }
  void AnalyticsCustomLogEvent(std::string_view name,
                               const std::map<std::string, double>& parameters) override {
    custom.push_back({std::string(name), parameters});
  }
  struct Revenue {
    std::string format;
    double revenue = 0.0;
    bool banner = false;
  };
  std::vector<AttributionAdRevenue> attribution;
  std::vector<Revenue> analytics;
  std::vector<std::pair<std::string, std::map<std::string, double>>> custom;
};

class AdsTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    // With no endpoint the configuration comes from the local copy that StartWith writes, so these
    // tests queue no server answers.
    build.configEndpoint.clear();
    build.mediationKey = std::string(86, 'k');
    // These three times are the base for the numbers in the tests: a load takes 0.5 s (reported as
    // latency "500"), an ad can be closed after 1 s, and a reward is earned after 2 s. Tests that
    // need other values change them before StartWith.
    settings.loadLatencySeconds = 0.5;
    settings.closeButtonSeconds = 1.0;
    settings.rewardedSeconds = 2.0;
  }

  // Stores a configuration copy with these blocks and starts the services
  // with the test network (a new process each call: same preferences).
  void StartWith(const nlohmann::json& adConfig = nlohmann::json::object(),
                 const nlohmann::json& extra = nlohmann::json::object()) {
    // Holds the blocks the services read, with the three ad unit ids that the tests ask the
    // network about.
    nlohmann::json doc = {
        {"internals", nlohmann::json::object()},
        {"game_settings", nlohmann::json::object()},
        {"ad_config", adConfig},
        {"ad_internals",
         {{"interstitial_id", "int-unit"}, {"rewarded_id", "rew-unit"}, {"banner_id", "ban-unit"}}}};
    // A block in extra replaces the whole block of that name; nothing is merged. A test that
    // passes its own ad_internals must therefore repeat the three unit ids, or the ads have no
    // units to load.
    for (const auto& [key, value] : extra.items()) doc[key] = value;
    WriteFile(LocalCopyPath(), doc.dump());
    // The facade owns the manager, so the game's calls reach it.
    Varnet::SetBackend(nullptr);
    // The old manager has just gone with the facade's backend, so m would dangle. It also has to
    // go before the next line replaces the network, because its environment holds a plain pointer
    // to that network.
    m = nullptr;
    network = std::make_unique<TestAdNetwork>(settings, clock, 5);
    MakeManager();
    // The environment is filled in before Init, which starts the services that use it.
    manager->Environment().mediation = network.get();
    manager->Environment().adQuality = &quality;
    if (!ownReports) manager->Environment().adReports = &reports;
    // Taken before the move below, which leaves the fixture's manager pointer empty.
    m = manager.get();
    Varnet::SetBackend(std::move(manager));
    Varnet::Init(GAME_ID, &gameConfig);
    // At 0.05 s a step this allows 30 s of game time, so a start that does not finish fails the
    // checks below instead of looping forever.
    for (int i = 0; i < 600 && !AdsState().started; ++i) Tick();
    ASSERT_TRUE(m->initialized);
    ASSERT_TRUE(AdsState().started);
  }
  void TearDown() override {
    // The manager must be released here: network, quality and reports are members of this class
    // and are destroyed before those of the base fixture, while the manager still points at them.
    Varnet::SetBackend(nullptr);
    m = nullptr;
    ServicesTest::TearDown();
  }

  // The state of the ads the running manager owns.
  const VarnetAds::State& AdsState() const { return m->Ads()->state(); }

  // One simulated frame. The clock moves first so that the whole step works with the new time. The
  // simulated SDKs come before the manager, which can then react in the same step to what they
  // delivered, and the coroutines follow in their frame and end-of-frame order. It needs a
  // network, so StartWith has to come first.
  void Tick(double dt = 0.05) {
    clock.Advance(dt);
    quality.Update();
    network->Update();
    if (m) m->Update();
    routines.StepFrame();
    routines.StepEndOfFrame();
  }
  void RunFor(double seconds, double dt = 0.05) {
    // The end can be passed by up to one step, which is why the tests leave margins around a
    // limit. The 1e-9 below absorbs rounding: adding 0.05 twenty times need not give exactly 1.0,
    // and without the tolerance one more step could slip in. A negative duration runs no step.
    const double end = clock.Time() + seconds;
    while (clock.Time() < end - 1e-9) Tick(dt);
  }
  // Runs until the game clock reaches t (seconds since the ads started).
  void RunUntilSinceStart(double t) { RunFor(AdsState().gameStartTime + t - clock.Time()); }
  // The shown full-screen ad is closed as soon as its close button shows.
  void CloseShownAd() {
    // Checked first because without a shown ad the loop below would wait for a close button that
    // does not come.
    ASSERT_TRUE(network->Showing());
    while (!network->CloseButtonVisible()) Tick();
    ASSERT_TRUE(network->Close());
    // Lets the services handle the close before the test goes on. A time read after this call is
    // thus one step, 0.05 s, later than the close itself.
    Tick();
  }
  bool ShowInterstitial(const std::string& placement = "LevelEnd", bool showAlways = false) {
    return Varnet::ShowInterstitial(placement, showAlways);
  }
  // The event names in sending order, for tests that check a sequence rather than a count.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const SentEvent& e : events) names.push_back(e.name);
    return names;
  }

  VarnetManager* m = nullptr;  // owned by the facade
  // The network is built from these values in StartWith. To change a network that is already
  // running, the tests go through network->Settings().
  TestAdNetworkSettings settings;
  // Built anew by each StartWith, so load counts, the shown ad and the banner start from nothing,
  // as in a new process.
  std::unique_ptr<TestAdNetwork> network;
  TestAdQuality quality;
  RecordingReports reports;
  bool ownReports = false;  // true: the manager's own reports (attribution SDK and native analytics)
};

TEST_F(AdsTest, FirstStartWaitsAfterFirstStartThenTheGapAndTheRewardedCoolDown) {
  const nlohmann::json timings = {
      {"after_first_start", 60}, {"after_start", 30}, {"between_interstitial", 35}, {"after_rewarded", 45}};
  StartWith(timings);
  RunUntilSinceStart(59.5);
  // Shows that an ad is loaded, so the refusal on the next line can come only from the 60 s rule.
  ASSERT_TRUE(network->IsInterstitialReady("int-unit"));
  EXPECT_FALSE(ShowInterstitial());
  EXPECT_TRUE(Events("int_start").empty());
  RunUntilSinceStart(60.05);
  EXPECT_TRUE(ShowInterstitial());
  EXPECT_EQ(prefs.GetInt("firstInstallation"), 1);
  CloseShownAd();
  const double firstClosed = clock.Time();

  // A rewarded ad right after: the next interstitial waits for both rules.
  std::vector<bool> rewards;
  RunFor(0.6);
  VarnetAds::ShowRewarded("SimulationBoost", [&](bool r) { rewards.push_back(r); });
  // The 0.1 s takes the ad past its full 2 s, so closing it grants the reward.
  RunFor(settings.rewardedSeconds + 0.1);
  CloseShownAd();
  EXPECT_EQ(rewards, std::vector<bool>{true});
  const double rewardedClosed = clock.Time();

  // Counted from the first close, the rewarded ad closes at about 0.6 + 2.1 + 0.05 = 2.75 s. The
  // 35 s gap is over here at 35.1 s, but the 45 s cool-down runs until about 47.75 s, so this
  // moment tells the two rules apart.
  RunFor(firstClosed + 35.1 - clock.Time());
  EXPECT_FALSE(ShowInterstitial()) << "the gap is over but not the cool-down after the rewarded ad";
  RunFor(rewardedClosed + 44.8 - clock.Time());
  EXPECT_FALSE(ShowInterstitial());
  RunFor(rewardedClosed + 45.1 - clock.Time());
  EXPECT_TRUE(ShowInterstitial());
  CloseShownAd();

  // The next process starts with after_start, since an interstitial has been shown.
  StartWith(timings);
  // The preferences still hold firstInstallation from the first run, so the limit is now 30 s and
  // no longer 60 s.
  RunUntilSinceStart(29.5);
  EXPECT_FALSE(ShowInterstitial());
  RunUntilSinceStart(30.05);
  EXPECT_TRUE(ShowInterstitial());
}

TEST_F(AdsTest, TheGapArrayGivesTheGapAfterEachInterstitialThenBetweenInterstitial) {
  // The zeros take the other waiting rules out, so the gap alone decides.
  StartWith({{"after_first_start", 0},
             {"after_start", 0},
             {"after_rewarded", 0},
             {"between_interstitial", 35},
             {"between_interstitial_array", {20, 40}}});
  // Leaves time for the first load, which takes 0.5 s.
  RunFor(1.0);
  ASSERT_TRUE(ShowInterstitial());
  CloseShownAd();
  // The array is used up after two gaps and the third falls back to 35. Each gap is tried from
  // both sides: for 20, an interstitial is refused 19.5 s after the close and accepted at 20.1 s.
  for (const int gap : {20, 40, 35}) {
    const double closed = clock.Time();
    RunFor(closed + gap - 0.5 - clock.Time());
    EXPECT_FALSE(ShowInterstitial()) << "gap " << gap;
    RunFor(closed + gap + 0.1 - clock.Time());
    ASSERT_TRUE(ShowInterstitial()) << "gap " << gap;
    CloseShownAd();
  }
  // The one before the loop and the three inside it.
  EXPECT_EQ(AdsState().interstitalCounter, 4);
}

TEST_F(AdsTest, PlacementSwitchesAndShowAlways) {
  struct Case {
    const char* name;
    const char* placement;
    bool showAlways;
    int afterStart;
    bool disableInterstitial;
    bool noAds;
    double fillRate;
    bool shown;
  };
  // Rows differ from their neighbours in as little as possible, so a wrong result points to one
  // rule. The first two, for instance, differ only in after_start, 0 against 30, one second after
  // the start.
  const Case cases[] = {
      {"an unlisted placement after the start delay", "Shop", false, 0, false, false, 1.0, true},
      {"an unlisted placement within the start delay", "Shop", false, 30, false, false, 1.0, false},
      {"a placement switched off", "LevelEnd", false, 0, false, false, 1.0, false},
      {"a placement switched on", "Other", false, 0, false, false, 1.0, true},
      {"showAlways bypasses the switch and the delay", "LevelEnd", true, 30, false, false, 1.0, true},
      {"showAlways does not bypass no-ads", "LevelEnd", true, 30, false, true, 1.0, false},
      {"showAlways does not bypass disable_interstitial", "LevelEnd", true, 30, true, false, 1.0, false},
      {"showAlways does not bypass readiness", "LevelEnd", true, 30, false, false, 0.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    events.clear();
    // A case that shows an interstitial leaves this mark behind, which would turn the next case
    // into a later start. The second row also shows that an after_first_start of 0 does not cancel
    // after_start: the mark is gone, yet the 30 s still hold the ad back.
    prefs.DeleteKey("firstInstallation");
    // Cleared so that the no-ads row does not decide the rows after it.
    prefs.SetInt("varnet_noads", 0);
    // Has to be set before StartWith, which builds the network from these settings.
    settings.fillRate = c.fillRate;
    StartWith(
        {{"after_first_start", 0},
         {"after_start", c.afterStart},
         {"disable_interstitial", c.disableInterstitial}},
        {{"ads_placements",
          {{{"placement", "LevelEnd"}, {"status", "off"}}, {{"placement", "Other"}, {"status", "on"}}}}});
    RunFor(1.0);
    if (c.noAds) Varnet::NoAds();
    // The answer to the game, the network's own state and the event must agree. A result of true
    // without an ad on screen would leave the game waiting.
    EXPECT_EQ(ShowInterstitial(c.placement, c.showAlways), c.shown);
    EXPECT_EQ(network->Showing().has_value(), c.shown);
    EXPECT_EQ(Events("int_start").size(), c.shown ? 1u : 0u);
    // A missing ad is the one refusal in this table that sends int_nofill; switches, delays and
    // no-ads send none.
    const bool noFill = c.fillRate == 0.0;
    ASSERT_EQ(Events("int_nofill").size(), noFill ? 1u : 0u);
    if (noFill) {
      EXPECT_EQ(Events("int_nofill")[0]->payload["placement"], c.placement);
      EXPECT_EQ(Events("int_nofill")[0]->payload["batch_mode"], true);
    }
  }
}

TEST_F(AdsTest, InterstitialWithoutAPlacementAndItsCallbackWhenDeclined) {
  StartWith({{"after_first_start", 0}, {"after_start", 0}});
  RunFor(1.0);
  // Counts the close callback, which the game relies on to continue. It has to run once per
  // request, whether or not an ad was shown.
  int closedCalls = 0;
  Varnet::NoAds();
  EXPECT_FALSE(Varnet::ShowInterstitial(
      "LevelEnd", [&] { ++closedCalls; }, true));
  // Declined because of no-ads, even with showAlways, so the callback has already run inside the
  // call.
  EXPECT_EQ(closedCalls, 1);
  Varnet::DisableNoAds();
  EXPECT_TRUE(Varnet::ShowInterstitial(
      "", [&] { ++closedCalls; }, false));
  // The ad is on screen now, and the callback waits for its close.
  EXPECT_EQ(closedCalls, 1);
  // An empty placement is replaced by a fixed name in the events.
  EXPECT_EQ(Events("int_start").back()->payload["placement"], "int_placement_empty");
  CloseShownAd();
  EXPECT_EQ(closedCalls, 2);
}

TEST_F(AdsTest, RewardedAnswersOnceFalseAtOnceWithoutAnAdAndOnlyGrantsWhenWatchedToTheEnd) {
  settings.fillRate = 0.0;
  StartWith();
  RunFor(1.0);
  std::vector<bool> answers;
  VarnetAds::ShowRewarded("SimulationBoost", [&](bool r) { answers.push_back(r); });
  EXPECT_EQ(answers, std::vector<bool>{false}) << "answered before ShowRewarded returned";
  EXPECT_FALSE(network->Showing());
  // Long enough to catch a second, late answer to the same request.
  RunFor(2.0);
  EXPECT_EQ(answers.size(), 1u);

  struct Case {
    const char* name;
    double closeAfter;  // seconds after the ad started
    bool granted;
  };
  // The close button shows after 1 s and the ad lasts 2 s, so 1.05 and 1.9 are possible but early
  // closes, and 2.1 is past the end.
  const Case cases[] = {{"closed as soon as possible", 1.05, false},
                        {"closed just before the end", 1.9, false},
                        {"watched to the end", 2.1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Undoes the zero fill rate from the first half; the StartWith below builds a network that has
    // ads.
    settings.fillRate = 1.0;
    events.clear();
    StartWith();
    RunFor(1.0);
    answers.clear();
    VarnetAds::ShowRewarded("Shuffle", [&](bool r) { answers.push_back(r); });
    EXPECT_TRUE(answers.empty());
    ASSERT_TRUE(network->Showing());
    // Closed directly and not through CloseShownAd, since the moment of the close is what the row
    // tests.
    RunFor(c.closeAfter);
    ASSERT_TRUE(network->Close());
    RunFor(0.5);
    EXPECT_EQ(answers, std::vector<bool>{c.granted});
    // rew_shown goes with the granted reward, not with the ad appearing, while rew_closed is sent
    // in both outcomes.
    EXPECT_EQ(Events("rew_shown").size(), c.granted ? 1u : 0u);
    ASSERT_EQ(Events("rew_closed").size(), 1u);
    // With the 0.5 s above this is 1.5 s after the close, enough for the 0.5 s load of the next
    // ad.
    RunFor(1.0);
    EXPECT_TRUE(network->IsRewardedReady("rew-unit")) << "a new ad is loaded after the close";
  }
}

TEST_F(AdsTest, BannerPositionIsTopOnlyForExactlyTop) {
  // The comparison is exact and case counts: "Top" ends at the bottom like any other text.
  const std::pair<const char*, BannerPosition> cases[] = {{"top", BannerPosition::TopCenter},
                                                          {"Top", BannerPosition::BottomCenter},
                                                          {"bottom", BannerPosition::BottomCenter},
                                                          {"", BannerPosition::BottomCenter}};
  for (const auto& [position, expected] : cases) {
    SCOPED_TRACE(position);
    StartWith({{"banner_position", position}});
    VarnetAds::ShowBanner();  // before creation: shown once created
    // The checks stand at 4.5 s and 5.5 s, on either side of the 5 s wait.
    RunFor(4.5);
    EXPECT_FALSE(network->Banner().created) << "the banner waits 5 s";
    RunFor(1.0);
    ASSERT_TRUE(network->Banner().created);
    EXPECT_EQ(network->Banner().position, expected);
    EXPECT_TRUE(network->Banner().visible);
    ASSERT_TRUE(network->Banner().background.has_value());
    // The background is there without being configured, and its opacity is 0.75. The next test
    // switches it off.
    EXPECT_FLOAT_EQ(network->Banner().background->a, 0.75f);
  }
}

TEST_F(AdsTest, BannerEventsAndRevenueKeepOutOfTheAggregate) {
  StartWith({{"banner_background_on", false}});
  RunFor(6.0);
  ASSERT_TRUE(network->Banner().created);
  EXPECT_FALSE(network->Banner().background.has_value());
  // Created but hidden, because nobody has called ShowBanner yet; creation alone must not put it
  // on screen.
  EXPECT_FALSE(network->Banner().visible);
  VarnetAds::ShowBanner();
  RunFor(1.0);
  EXPECT_TRUE(network->Banner().visible);
  ASSERT_EQ(Events("banner_shown").size(), 1u);
  EXPECT_EQ(Events("banner_shown")[0]->payload["placement"], "banner");
  EXPECT_EQ(Events("banner_shown")[0]->payload["ad_network"], "TestNetwork");
  EXPECT_DOUBLE_EQ(Events("banner_shown")[0]->payload["revenue"].get<double>(), settings.revenue);
  ASSERT_EQ(Events("banner_paid").size(), 1u);
  // The banner text has a space after the opening brace, which the full-screen texts do not have.
  // The prefix is compared exactly, so the space matters.
  EXPECT_TRUE(Events("banner_paid")[0]->payload["context"].get<std::string>().starts_with(
      "{ \"placement\": \"banner\", \"network\": \"TestNetwork\""));
  ASSERT_EQ(reports.analytics.size(), 1u);
  EXPECT_TRUE(reports.analytics[0].banner);
  EXPECT_EQ(reports.attribution.size(), 1u);
  // The banner's revenue went to both reports above but did not count towards the ten ads of the
  // aggregate.
  EXPECT_EQ(prefs.GetInt("varnet_revenue10x_count"), 0);

  VarnetAds::HideBanner();
  EXPECT_FALSE(network->Banner().visible);
  EXPECT_EQ(Events("banner_hide").size(), 1u);
  Varnet::NoAds();
  VarnetAds::ShowBanner();
  EXPECT_FALSE(network->Banner().visible) << "no banner with no-ads";
}

TEST_F(AdsTest, RetryWaitsGrowByFiveSecondsAndStayAtTheCap) {
  settings.fillRate = 0.0;
  // With no latency a failure comes back almost at once, so the time between two loads is
  // practically the retry wait alone.
  settings.loadLatencySeconds = 0.0;
  StartWith({{"after_first_start", 0}, {"after_start", 0}, {"after_rewarded", 0}});
  std::vector<double> loadTimes;
  // Limited to five steps, so a first load that is held back fails the check below.
  for (int i = 0; i < 5 && network->Loads(TestAdFormat::Interstitial) == 0; ++i) Tick();
  int seen = network->Loads(TestAdFormat::Interstitial);
  ASSERT_EQ(seen, 1) << "the first load goes out at once";
  loadTimes.push_back(clock.RealTime());
  // Eleven load times give the ten waits compared below. The load counter is watched at every
  // step, so a time is late by one step at most.
  while (loadTimes.size() < 11) {
    Tick();
    if (network->Loads(TestAdFormat::Interstitial) != seen) {
      seen = network->Loads(TestAdFormat::Interstitial);
      loadTimes.push_back(clock.RealTime());
    }
  }
  // Attempt n waits 5 * n seconds, at most 35: the first 5, the seventh 35, and the eighth 35
  // instead of 40. The tolerance of 0.11 covers two steps of 0.05 s.
  const double expected[] = {5, 10, 15, 20, 25, 30, 35, 35, 35, 35};
  for (std::size_t i = 0; i < std::size(expected); ++i)
    EXPECT_NEAR(loadTimes[i + 1] - loadTimes[i], expected[i], 0.11) << "wait " << i + 1;

  // A success resets the attempts, but the wait stays at the cap.
  network->Settings().fillRate = 1.0;
  // Longer than the 35 s cap, so the pending retry is sure to go out and find an ad.
  RunFor(36.0);
  ASSERT_TRUE(network->IsInterstitialReady("int-unit"));
  EXPECT_EQ(AdsState().interstitialFetchCount, 0);
  // Makes the load that follows the close fail again. As a first attempt it would give 5 s if the
  // wait were computed anew, but the test expects it to stay at 35.
  network->Settings().fillRate = 0.0;
  ASSERT_TRUE(ShowInterstitial("LevelEnd", true));
  CloseShownAd();
  RunFor(1.0);
  EXPECT_EQ(AdsState().fetchInterstitialDelay, 35.0) << "not recomputed from the reset attempts";
}

TEST_F(AdsTest, TheTenthPaidFullScreenAdSendsTheAggregateAndResetsIt) {
  // Short ads, so that watching one and closing it fits into the 0.5 s the loop gives it.
  settings.rewardedSeconds = 0.2;
  settings.closeButtonSeconds = 0.1;
  // Eleven values for ten ads: the last goes to the load after the tenth ad and must not appear in
  // the sum, which is 0.5771. The small 0.0001 would show a sum that loses digits.
  const double revenues[] = {0.01, 0.02, 0.005, 0.1, 0.0001, 0.03, 0.07, 0.002, 0.04, 0.3, 0.5};
  settings.revenue = revenues[0];
  StartWith();
  // The simulated player watches the ads to the end and closes them, so the loop below does not
  // call Close.
  network->SetPlayer(TestAdPlayer::Watch);
  RunFor(6.0);
  VarnetAds::ShowBanner();  // banners pay too, but not into the aggregate
  double sum = 0.0;
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    while (!network->IsRewardedReady("rew-unit")) Tick();
    // An ad keeps the revenue it was loaded with. This must be set before the current ad closes,
    // because the close starts the next load; the ad shown now still pays revenues[i].
    network->Settings().revenue = revenues[i + 1];  // the next load
    bool rewarded = false;
    VarnetAds::ShowRewarded("Shuffle", [&](bool r) { rewarded = r; });
    RunFor(0.5);
    ASSERT_TRUE(rewarded);
    sum += revenues[i];
    // The first nine ads just raise the stored count; a report before the tenth would be too
    // early.
    if (i < 9) {
      EXPECT_TRUE(reports.custom.empty());
      EXPECT_EQ(prefs.GetInt("varnet_revenue10x_count"), i + 1);
    }
  }
  // Proves that a banner paid during the run. Without it, the equal sum below would not show that
  // banners are left out.
  EXPECT_GE(Events("banner_paid").size(), 1u);
  ASSERT_EQ(reports.custom.size(), 1u);
  EXPECT_EQ(reports.custom[0].first, "AdsShown10");
  ASSERT_EQ(reports.custom[0].second.count("RevenueAdsShown10"), 1u);
  EXPECT_DOUBLE_EQ(reports.custom[0].second.at("RevenueAdsShown10"), sum);
  EXPECT_EQ(prefs.GetInt("varnet_revenue10x_count"), 0);
  // The sum is stored as text, so the reset value is the text "0" and not an empty entry.
  EXPECT_EQ(prefs.GetString("varnet_revenue10x_sum"), "0");
}

TEST_F(AdsTest, APaidAdReachesTheAttributionSdkAndTheNativeAnalytics) {
  DesktopAttributionSdk sdk{DesktopAttributionSettings{}};
  attributionSdk = &sdk;
  // StartWith then leaves the environment's reports alone, and the manager uses its own.
  ownReports = true;
  prefs.SetString("varnet_revenue10x_sum", "0.25");  // nine paid ads before this run
  prefs.SetInt("varnet_revenue10x_count", 9);
  // One more ad makes ten, and 0.25 + 0.125 = 0.375. These fractions are exact in binary, so the
  // custom event can be compared with plain equality.
  settings.revenue = 0.125;
  StartWith();
  network->SetPlayer(TestAdPlayer::Watch);
  while (!network->IsRewardedReady("rew-unit")) Tick();
  bool rewarded = false;
  VarnetAds::ShowRewarded("RewardedBoost", [&](bool r) { rewarded = r; });
  // Covers the 2 s ad and its close.
  RunFor(3.0);
  ASSERT_TRUE(rewarded);

  ASSERT_EQ(sdk.TrackedAdRevenues().size(), 1u);
  const AttributionAdRevenue& r = sdk.TrackedAdRevenues()[0];
  EXPECT_EQ(r.source, "applovin_max_sdk");
  EXPECT_DOUBLE_EQ(r.revenue, 0.125);
  EXPECT_EQ(r.currency, "USD");
  EXPECT_EQ(r.networkName, "TestNetwork");
  EXPECT_EQ(r.placement, "RewardedBoost");
  EXPECT_EQ(r.impressions, std::optional<int>(1));  // the first watched rewarded ad

  ASSERT_EQ(native->analyticsAdRevenues.size(), 1u);
  const DesktopVarnetNative::AdRevenue& a = native->analyticsAdRevenues[0];
  EXPECT_EQ(a.adFormat, "REWARDED");
  EXPECT_DOUBLE_EQ(a.revenue, 0.125);
  EXPECT_EQ(a.networkName, "TestNetwork");
  EXPECT_EQ(a.adUnitId, "rew-unit");
  EXPECT_FALSE(a.banner);
  using Custom = std::pair<std::string, std::map<std::string, double>>;
  EXPECT_EQ(native->analyticsCustomEvents,
            (std::vector<Custom>{{"AdsShown10", {{"RevenueAdsShown10", 0.375}}}}));
  EXPECT_TRUE(reports.attribution.empty() && reports.analytics.empty()) << "the test's own reports unused";
}

TEST_F(AdsTest, TheAggregateSurvivesARestartAndABadStoredSumCountsAsZero) {
  prefs.SetString("varnet_revenue10x_sum", "0.25");
  prefs.SetInt("varnet_revenue10x_count", 4);
  StartWith();
  EXPECT_DOUBLE_EQ(AdsState()._sumAdsRewarded, 0.25);
  EXPECT_EQ(AdsState()._counterForAdsRevenue, 4);
  // Text that is not a number must not stop the start; the sum begins again at 0.
  prefs.SetString("varnet_revenue10x_sum", "a lot");
  StartWith();
  EXPECT_DOUBLE_EQ(AdsState()._sumAdsRewarded, 0.0);
}

TEST_F(AdsTest, OnlyRewardedOrInterstitialPlacementsCountWatchedAds) {
  StartWith();
  struct Case {
    const char* placement;
    int rewardedCounter;
    int interstitialCounter;
  };
  // The counters are running totals, since the preferences are not reset between rows. The word is
  // found anywhere in the placement and in any case, as in level_INTERSTITIAL. The last row
  // contains both words and raises only the rewarded counter, from 1 to 2.
  const Case cases[] = {{"", 0, 0},
                        {"LevelEnd", 0, 0},
                        {"Shuffle", 0, 0},
                        {"RewardedBoost", 1, 0},
                        {"level_INTERSTITIAL", 1, 1},
                        {"interstitial_or_rewarded", 2, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.placement);
    AdInfo ad;
    ad.placement = c.placement;
    ad.networkName = "TestNetwork";
    ad.revenue = 0.5;
    reports.attribution.clear();
    // Called directly, so the row needs no ad to be loaded, shown or watched.
    m->Ads()->Revenue().SendAdRevenueToAttribution(ad);
    EXPECT_EQ(prefs.GetInt("WATCHED_REWARDED_AD_COUNTER"), c.rewardedCounter);
    EXPECT_EQ(prefs.GetInt("WATCHED_INTERSTITIAL_AD_COUNTER"), c.interstitialCounter);
    ASSERT_EQ(reports.attribution.size(), 1u);
    const AttributionAdRevenue& r = reports.attribution[0];
    EXPECT_EQ(r.source, "applovin_max_sdk");
    EXPECT_EQ(r.currency, "USD");
    EXPECT_EQ(r.placement, c.placement);
    // False for the first three rows, whose counters are still 0, and true for the others. A
    // placement that does not count is still reported, but without a number of impressions.
    const bool counted = c.rewardedCounter + c.interstitialCounter > 0 &&
                         std::string(c.placement).find_first_of("rRiI") != std::string::npos &&
                         std::string(c.placement) != "LevelEnd" && std::string(c.placement) != "Shuffle";
    EXPECT_EQ(r.impressions.has_value(), counted);
    if (counted) {
      EXPECT_EQ(*r.impressions, AdsState().watchedAdsCounter);
    }
  }
}

TEST_F(AdsTest, AnInterstitialReportsEveryStepWithItsNetworkAndContexts) {
  StartWith({{"after_first_start", 0}, {"after_start", 0}});
  RunFor(1.0);
  ASSERT_TRUE(ShowInterstitial("LevelEnd"));
  Tick();
  CloseShownAd();
  RunFor(1.0);
  std::vector<std::string> ads;
  // Keeps the interstitial's own events and drops those of the start-up and of other ads.
  for (const std::string& name : Names())
    if (name.starts_with("int_") || name.starts_with("waterfall_info_int")) ads.push_back(name);
  // The order is part of the check. The last three names belong to the next ad, fetched after the
  // close and loaded within the second that RunFor adds.
  EXPECT_EQ(ads, (std::vector<std::string>{"int_fetch", "int_loaded", "waterfall_info_int_loaded",
                                           "int_start", "int_shown", "int_paid", "int_closed", "int_fetch",
                                           "int_loaded", "waterfall_info_int_loaded"}));
  const nlohmann::json& paid = Events("int_paid")[0]->payload;
  EXPECT_EQ(paid["placement"], "LevelEnd");
  EXPECT_EQ(paid["ad_network"], "TestNetwork");
  EXPECT_EQ(paid["network_placement_id"], "test-INTER-1");
  EXPECT_DOUBLE_EQ(paid["revenue"].get<double>(), settings.revenue);
  EXPECT_EQ(paid["batch_mode"], false);
  // Compared character by character, including the space before one comma. The revenue_cpm figure
  // is the revenue times 100000, so 1250 stands for 0.0125.
  EXPECT_EQ(
      paid["context"].get<std::string>(),
      "{\"placement\": \"LevelEnd\", \"network\": \"TestNetwork\", \"ad_unit_identifier\": \"int-unit\" , "
      "\"network_placement\":\"test-INTER-1\", \"creative_identifier\":\"creative-1\", "
      "\"ad_info_placement\": \"LevelEnd\", \"revenue_cpm\": \"1250\"}");
  EXPECT_EQ(Events("int_fetch")[0]->payload["batch_mode"], true);
  // The latency is in milliseconds: the 0.5 s from SetUp becomes "500".
  EXPECT_EQ(Events("waterfall_info_int_loaded")[0]->payload["context"],
            "[{\"network_name\":\"TestNetwork\",\"ad_load_state\":\"AdLoaded\", \"latency\":\"500\", "
            "\"error_code\":\"\", \"error_message\":\"\"}]");
  // The ad was closed shortly after its button appeared at 1 s, and the duration is rounded to
  // whole seconds.
  EXPECT_TRUE(Events("int_closed")[0]->payload["context"].get<std::string>().ends_with(
      "\"revenue_cpm\": \"1250\", \"duration\": \"1\"}"));
  ASSERT_EQ(Events("networks_info").size(), 1u);
  EXPECT_EQ(Events("networks_info")[0]->payload["context"],
            "{\"network_info\":{\"TestNetwork\":{\"AdapterVersion\":\"1.0.0.0\",\"SdkVersion\":\"1.0.0\"}}}");
  EXPECT_EQ(reports.analytics.size(), 1u);
  EXPECT_FALSE(reports.analytics[0].banner);
}

TEST_F(AdsTest, AdQualityStartsWithItsKeyWatchesTheUnitsAndBlocksAnInterstitial) {
  StartWith({{"after_first_start", 0}, {"after_start", 0}},
            {{"internals", {{"appharbr_enabled", true}}},
             {"game_settings", {{"appharbr_api_key", "quality-key"}}},
             {"ad_internals",
              {{"interstitial_id", "int-unit"},
               {"rewarded_id", "rew-unit"},
               {"banner_id", "ban-unit"},
               {"appharbr_interstitial_watch", true},
               {"appharbr_rewarded_watch", true}}}});
  EXPECT_EQ(quality.ApiKey(), "quality-key");
  // Lists the watched units in the order they were registered. The banner is absent, as no switch
  // in this configuration asks for it.
  EXPECT_EQ(quality.Watched(), (std::vector<std::string>{"rewarded rew-unit", "interstitial int-unit"}));
  ASSERT_EQ(Events("appharbr_id").size(), 1u);
  EXPECT_EQ(Events("appharbr_init").size(), 1u);
  RunFor(1.0);
  quality.SetState("int-unit", AdQualityAdState::Blocked);
  // An ad is loaded, but the quality check vetoes it, and the game sees the same refusal and event
  // as with no ad.
  EXPECT_FALSE(ShowInterstitial());
  EXPECT_EQ(Events("int_nofill").size(), 1u);
  quality.SetState("int-unit", AdQualityAdState::Verified);
  RunFor(1.0);
  EXPECT_TRUE(ShowInterstitial());

  AdQualityIncident incident;
  incident.adFormat = AdQualityAdFormat::Rewarded;
  incident.adUnitId = "rew-unit";
  incident.shouldLoadNewAd = true;
  quality.ReportBlocked(incident);
  // The event is expected only after a step, not inside ReportBlocked.
  Tick();
  ASSERT_EQ(Events("appharbr_rew_blocked").size(), 1u);
  EXPECT_EQ(Events("appharbr_rew_blocked")[0]->payload["context"], incident.ToJsonText());
}

TEST_F(AdsTest, AMissingAdQualityKeyDoesNotHoldUpTheAds) {
  // The check is switched on without an API key. StartWith itself asserts that the ads start,
  // which is the main point here.
  StartWith({}, {{"internals", {{"appharbr_enabled", true}}}});
  EXPECT_FALSE(AdsState().adQualityEnabled);
  EXPECT_EQ(Events("appharbr_missing_id").size(), 1u);
  EXPECT_TRUE(quality.ApiKey().empty());
}

TEST_F(AdsTest, TheMediationKeyIsPassedButNeverLogged) {
  build.mediationKey =
      "Tq4Lm8Yx2Wc6Pn0Hv3Jd7Gz1Rk5Bs9Uf-Ne2Qa6Mi0Xo4Zl8Ct1Vy5Wh3Kp7Dg9Jr_Sb2Fu6Ex0Ga4Io8Lw1Hy";
  StartWith();
  // Must hold first: if the key had not reached the network, the searches below would find nothing
  // and prove nothing.
  EXPECT_TRUE(network->KeyAccepted());
  // Both ways out are searched, the log lines here and the full text of the sent events below.
  for (const auto& [level, line] : logged)
    EXPECT_EQ(line.find(build.mediationKey), std::string::npos) << line;
  for (const SentEvent& e : events) EXPECT_EQ(e.text.find(build.mediationKey), std::string::npos) << e.name;
}

TEST(AdContexts, EveryContextIsWrittenExactly) {
  AdInfo ad;
  ad.networkName = "W";
  ad.networkPlacement = "P";
  ad.revenue = 0.0015;
  ad.adUnitIdentifier = "U";
  ad.creativeIdentifier = "C";
  ad.placement = "A";
  ad.waterfall.name = "N";
  ad.waterfall.latencyMillis = 42;
  // Three outcomes: failed with an error, loaded, and not attempted. The last two have empty error
  // fields, which must still be written.
  ad.waterfall.networkResponses = {{"One", AdLoadState::FailedToLoad, 12, true, "NO_FILL", "No fill"},
                                   {"Two", AdLoadState::AdLoaded, 30, false, "", ""},
                                   {"Three", AdLoadState::AdLoadNotAttempted, 0, false, "", ""}};
  AdErrorInfo error;
  error.code = 204;
  error.message = "No fill";
  error.waterfall.name = "N";
  error.waterfall.latencyMillis = 7;
  namespace C = VarnetAdContexts;
  // The texts are fixed to the character, and similar ones differ: the latency is a bare 7 in
  // Error but a quoted "7" in RewardedError. Revenue 0.0015 gives "150", and a duration of 2.5 s
  // gives "2". An empty waterfall gives "[]".
  const std::pair<std::string, std::string> cases[] = {
      {C::Loaded(ad),
       R"({"waterfall_info_name": "N", "waterfall_info_latency": "42", "network": "W", "ad_unit_identifier": "U" , "network_placement":"P", "creative_identifier":"C", "ad_info_placement": "A", "revenue_cpm": "150"})"},
      {C::Review(ad, "V"),
       R"({"waterfall_info_name": "N", "waterfall_info_latency": "42", "network": "W", "ad_unit_identifier": "U" , "network_placement":"P", "creative_identifier":"C", "ad_review_creative_id":"V", "ad_info_placement": "A", "revenue_cpm": "150"})"},
      {C::Paid("X", ad),
       R"({"placement": "X", "network": "W", "ad_unit_identifier": "U" , "network_placement":"P", "creative_identifier":"C", "ad_info_placement": "A", "revenue_cpm": "150"})"},
      {C::Closed("X", ad, 2.5),
       R"({"placement": "X", "network": "W", "ad_unit_identifier": "U" , "network_placement":"P", "creative_identifier":"C", "ad_info_placement": "A", "revenue_cpm": "150", "duration": "2"})"},
      {C::BannerPaid(ad),
       R"({ "placement": "banner", "network": "W", "ad_unit_identifier": "U" , "network_placement":"P", "creative_identifier":"C", "ad_info_placement": "A", "revenue_cpm": "150"})"},
      {C::BannerClicked(ad),
       R"({ "placement": "banner", "network": "W", "ad_unit_identifier": "U" , "network_placement":"P", "creative_identifier":"C", "placement": "A", "revenue_cpm": "150"})"},
      {C::Error(error),
       R"({"error_info":"Code: 204, Message: No fill","waterfall_info_name":"N","waterfall_info_latency":7})"},
      {C::RewardedError(error),
       R"({"error_info": "Code: 204, Message: No fill", "waterfall_info_name": "N", "waterfall_info_latency": "7" })"},
      {C::Waterfall(ad.waterfall),
       R"([{"network_name":"One","ad_load_state":"FailedToLoad", "latency":"12", "error_code":"NO_FILL", "error_message":"No fill"},)"
       R"({"network_name":"Two","ad_load_state":"AdLoaded", "latency":"30", "error_code":"", "error_message":""},)"
       R"({"network_name":"Three","ad_load_state":"AdLoadNotAttempted", "latency":"0", "error_code":"", "error_message":""}])"},
      {C::Waterfall({}), "[]"},
  };
  for (const auto& [built, expected] : cases) EXPECT_EQ(built, expected);
}

TEST(AdContexts, DurationsRoundHalvesToEvenAndRevenueKeepsItsShortestForm) {
  // Exact halves go to the even neighbour, so 1.5 and 2.5 both give 2, while 2.51 is past the half
  // and gives 3. Rounding halves up would give 1 for 0.5 and 3 for 2.5.
  const std::pair<double, long long> durations[] = {{0.5, 0},  {1.5, 2},  {2.5, 2},
                                                    {2.51, 3}, {3.49, 3}, {-0.5, 0}};
  for (const auto& [seconds, rounded] : durations)
    EXPECT_EQ(VarnetAdContexts::RoundedSeconds(seconds), rounded) << seconds;
  // 0.0125 * 100000 = 1250, written without decimals or trailing zeros.
  EXPECT_EQ(VarnetAdContexts::RevenueCpm(0.0125), "1250");
  EXPECT_EQ(VarnetAdContexts::RevenueCpm(0.0), "0");
}

}  // namespace
}  // namespace cakeants::testing
