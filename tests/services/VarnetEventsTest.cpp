// The event operations around the funnel: ping cadence with its frame-rate
// samples, offline time, exception reports, ad revenue, level-end side effects
// and the fraud filter's once-only markers.
#include <gtest/gtest.h>

#include "ServicesFixture.h"
#include "services/desktop/DesktopAttributionSdk.h"

namespace cakeants {

// Reaches the manager's offline step, which the tracker's worker feeds.
class ManagerTestAccess {
 public:
  static void OfflineStep(VarnetManager& m, double now, bool offline) { m.OfflineStep(now, offline); }
};

namespace testing {
namespace {

class EventsTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    build.configEndpoint.clear();
  }
  void Seconds(double s) {
    for (int i = 0; i < static_cast<int>(s * 60.0 + 0.5); ++i) Frame();
  }
};

TEST_F(EventsTest, PingsEveryTwentySecondsAndAtLevelChangesWithPerSecondSamples) {
  ASSERT_TRUE(StartServices());
  events.clear();
  Seconds(40.5);
  ASSERT_EQ(Events("ping").size(), 2u);
  // The fps text goes to the native call, the context is empty.
  EXPECT_EQ(Events("ping")[0]->payload["context"], "");
  EXPECT_EQ(Events("ping")[0]->payload["level"], 0);
  manager->LevelStart(4, "");
  Seconds(3.0);
  ASSERT_EQ(Events("ping").size(), 3u);               // the level change ends a stretch at once
  EXPECT_EQ(Events("ping")[2]->payload["level"], 0);  // the stretch before the level
  manager->LevelComplete(4, "");
  Seconds(1.5);
  ASSERT_EQ(Events("ping").size(), 4u);
  EXPECT_EQ(Events("ping")[3]->payload["level"], 4);
  EXPECT_EQ(prefs.GetInt("varnet_play_time"), 44);  // whole seconds since the start-up ended
}

TEST_F(EventsTest, PingSamplesAreTheFramesOfEachSecond) {
  std::vector<std::string> fpsTexts;
  ASSERT_TRUE(StartServices());
  native->SetEventSink([&](std::string_view name, std::string_view, std::string_view fps) {
    if (name == "ping") fpsTexts.emplace_back(fps);
  });
  Seconds(20.5);
  ASSERT_EQ(fpsTexts.size(), 1u);
  // 19 samples (the 20th second sends before its sample is added) of about 60
  // frames: a tick lands on the first frame at or after the second, and the
  // division is truncated, so 59 or 60.
  const nlohmann::json samples = nlohmann::json::parse(fpsTexts[0]);
  ASSERT_EQ(samples.size(), 19u) << fpsTexts[0];
  for (const nlohmann::json& sample : samples) {
    EXPECT_GE(sample.get<int>(), 59) << fpsTexts[0];
    EXPECT_LE(sample.get<int>(), 60) << fpsTexts[0];
  }
}

TEST_F(EventsTest, OfflineTimeIsAddedAfterTenSecondsAndSentWhenBackOnline) {
  ASSERT_TRUE(StartServices());
  ManagerTestAccess::OfflineStep(*manager, 100.0, true);  // a stretch opens
  ManagerTestAccess::OfflineStep(*manager, 105.0, true);  // too short to count yet
  EXPECT_FLOAT_EQ(prefs.GetFloat("varnet_offlineTime"), 0.0f);
  ManagerTestAccess::OfflineStep(*manager, 112.5, true);
  EXPECT_FLOAT_EQ(prefs.GetFloat("varnet_offlineTime"), 12.5f);
  ManagerTestAccess::OfflineStep(*manager, 113.0, false);
  ASSERT_EQ(Events("offline_time").size(), 1u);
  EXPECT_EQ(Events("offline_time")[0]->payload["context"], "12");  // 12.5 to the even neighbour
  EXPECT_FLOAT_EQ(prefs.GetFloat("varnet_offlineTime"), 0.0f);
  ManagerTestAccess::OfflineStep(*manager, 114.0, false);
  EXPECT_EQ(Events("offline_time").size(), 1u);
}

TEST_F(EventsTest, TheSameExceptionWithinFiveSecondsIsSentOnce) {
  ASSERT_TRUE(StartServices());
  manager->LogException("NullReference", "at A");
  manager->LogException("NullReference", "at A");
  EXPECT_EQ(Events("unity_exception").size(), 1u);
  manager->LogException("IndexOutOfRange", "at B");  // a different one goes at once
  EXPECT_EQ(Events("unity_exception").size(), 2u);
  Seconds(6.0);
  manager->LogException("NullReference", "at A");
  EXPECT_EQ(Events("unity_exception").size(), 3u);
  const nlohmann::json record =
      nlohmann::json::parse(Events("unity_exception")[0]->payload["context"].get<std::string>());
  EXPECT_EQ(record["exception"], "NullReference");
  EXPECT_EQ(record["stackTrace"], "at A");
  EXPECT_EQ(record["build"], "1");
  // The length budget cuts the stack trace first.
  manager->LogException(std::string(100, 'e'), std::string(9500, 's'));
  const nlohmann::json cut =
      nlohmann::json::parse(Events("unity_exception").back()->payload["context"].get<std::string>());
  EXPECT_EQ(cut["exception"].get<std::string>().size(), 100u);
  EXPECT_EQ(cut["stackTrace"].get<std::string>().size(), 8900u);
}

TEST_F(EventsTest, AdRevenueOfMinusOneIsSentAsZero) {
  ASSERT_TRUE(StartServices());
  for (const double revenue : {-1.0, 0.25}) {
    manager->SendAdEvent("ad_revenue", "LevelEnd", "net", "np1", revenue, "", true);
    const nlohmann::json& p = Events("ad_revenue").back()->payload;
    EXPECT_DOUBLE_EQ(p["revenue"].get<double>(), revenue < 0 ? 0.0 : revenue);
    EXPECT_EQ(p["ad_network"], "net");
    EXPECT_EQ(p["network_placement_id"], "np1");
    EXPECT_EQ(p["placement"], "LevelEnd");
  }
}

TEST_F(EventsTest, LevelEndTokensAndTheAnalyticsLevelEnd) {
  DesktopAttributionSdk sdk{DesktopAttributionSettings{}};
  attributionSdk = &sdk;
  ASSERT_TRUE(StartServices());
  manager->Remote().ParseLevelEndTokens(
      std::vector<std::string>{"3:", "3:late", "4:tok", "4:second", "5:five"});
  manager->Remote().gameSettings.firebase_level_end = 4;
  manager->LevelComplete(3, "");
  EXPECT_TRUE(sdk.TrackedEvents().empty()) << "the first match is empty: nothing, not the later \"late\"";
  manager->LevelComplete(4, "");
  manager->LevelComplete(6, "");  // no token for this level
  using Tracked = DesktopAttributionSdk::TrackedEvent;
  EXPECT_EQ(sdk.TrackedEvents(), (std::vector<Tracked>{{"tok", {{"level", "4"}}}}));
  manager->LevelComplete(5, "");
  ASSERT_EQ(sdk.TrackedEvents().size(), 2u);
  EXPECT_EQ(sdk.TrackedEvents()[1], (Tracked{"five", {{"level", "5"}}}));
  EXPECT_EQ(native->firebaseLevelEnds, std::vector<long long>{4});
}

TEST_F(EventsTest, ALevelEndTokenWithoutAnAttributionSdkIsOnlyLogged) {
  ASSERT_TRUE(StartServices());
  manager->Remote().ParseLevelEndTokens(std::vector<std::string>{"2:tok"});
  manager->LevelComplete(2, "");
  EXPECT_TRUE(Logged(LogLevel::Info, "level-end token for level 2 not tracked"));
  EXPECT_EQ(Events("level_complete").size(), 1u);
}

TEST_F(EventsTest, AFlaggedInstallationSendsAppStartOnceEver) {
  build.configEndpoint = "http://127.0.0.1:9";
  prefs.SetInt("varnet_fraud", 1);
  WriteFile(LocalCopyPath(), "{}");  // without a stored copy the flag would be cleared
  ASSERT_TRUE(StartServices());
  ASSERT_EQ(Events("app_start").size(), 1u);
  manager->SendEvent("app_start", "");
  manager->LevelStart(2, "");
  EXPECT_EQ(Events("app_start").size(), 1u);
  EXPECT_TRUE(Events("level_start").empty());
  // Another start of the same installation: still nothing.
  MakeManager();
  ASSERT_TRUE(StartServices());
  EXPECT_EQ(Events("app_start").size(), 1u);
}

}  // namespace
}  // namespace testing
}  // namespace cakeants
