#include "services/VarnetManager.h"

#include <gtest/gtest.h>

#include "ServicesFixture.h"
#include "services/Varnet.h"
#include "services/common/StringExtensions.h"

namespace cakeants::testing {
namespace {

using ManagerTest = ServicesTest;

TEST_F(ManagerTest, StartsWithoutABackendWithinAFewFramesAndCountsTheStartOnce) {
  build.configEndpoint.clear();
  VarnetManager& m = MakeManager();
  m.Init(GAME_ID, &gameConfig);
  EXPECT_FALSE(m.initialized);  // the consent answer comes on the next frame
  int frames = 0;
  while (!m.initialized && frames < 600) {
    Frame();
    ++frames;
  }
  EXPECT_TRUE(m.initialized);
  EXPECT_LT(frames, 30);
  EXPECT_TRUE(http.requests.empty());
  m.Init(GAME_ID, &gameConfig);
  EXPECT_EQ(prefs.GetInt("varnet_game_start_count"), 1);
  EXPECT_EQ(m.gameStartCount, 1);
  EXPECT_EQ(m.deviceId, "device-1");
  EXPECT_FALSE(m.deviceIDFA.empty());
  EXPECT_FALSE(m.sessionId.empty());

  // A new process counts again.
  MakeManager();
  ASSERT_TRUE(StartServices());
  EXPECT_EQ(manager->gameStartCount, 2);
}

TEST_F(ManagerTest, StartupSendsItsEventsInOrderWithTheirContexts) {
  build.configEndpoint.clear();
  ASSERT_TRUE(StartServices());
  std::vector<std::string> names;
  for (const SentEvent& e : events) names.push_back(e.name);
  ASSERT_EQ(names, (std::vector<std::string>{"app_start", "app_store", "app_signature", "fcm_token",
                                             "ads_timing_config"}));
  EXPECT_TRUE(events[0].payload["context"].get<std::string>().starts_with("02032026; Load time: "));
  EXPECT_EQ(events[1].payload["context"], "com.example.store");
  EXPECT_EQ(events[1].payload["batch_mode"], false);
  EXPECT_EQ(events[2].payload["context"], "AB:12:CD");
  EXPECT_EQ(events[4].payload["context"], "default");
  // The payload's members, in order.
  EXPECT_EQ(events[0].payload.size(), 25u);
  // rfind with position 0 can match only at the start, so the result 0 means that the text begins
  // this way. Order is checked on the raw text because a default nlohmann::json object keeps its
  // members sorted by key.
  EXPECT_EQ(events[0].text.rfind("{\"level\":0,\"stage\":0,\"context\":", 0), 0u) << events[0].text;
  EXPECT_NE(
      events[0].text.find("\"revenue\":0.0,\"install_store\":\"com.example.store\",\"batch_mode\":true}"),
      std::string::npos)
      << events[0].text;
}

TEST_F(ManagerTest, TheJsonBackupRestoresAWipedStoreAndIsIgnoredOtherwise) {
  build.configEndpoint.clear();
  ASSERT_TRUE(StartServices());
  manager->SendAttribution("src", "camp", "crea", "trk", "ext", "grp");
  manager->LevelStart(7, "");
  manager->NoAds();
  Frame();
  const std::string saved = ReadFile(dir / "persistent" / "VarnetSettings.json");
  EXPECT_EQ(saved.find("test-token"), std::string::npos);
  EXPECT_EQ(saved.rfind("{\"deviceId\":\"device-1\",\"source\":\"src\",\"campaign\":\"camp\"", 0), 0u)
      << saved;

  struct Case {
    bool wipe;
    std::string expectedSource;
    int expectedLevel;
  };
  // With the store wiped, the backup brings back source src, level 7, the no-ads state and
  // device-1. With a device id already stored, nothing is merged from the file: source and level
  // stay as set here, and noAds is false although the backup was written after NoAds.
  for (const Case& c : {Case{true, "src", 7}, Case{false, "kept", 3}}) {
    prefs.DeleteAll();
    if (!c.wipe) {
      prefs.SetString("varnet_deviceId", "other");
      prefs.SetString("varnet_source", "kept");
      prefs.SetInt("varnet_level", 3);
    }
    MakeManager();
    ASSERT_TRUE(StartServices());
    EXPECT_EQ(manager->source, c.expectedSource);
    EXPECT_EQ(prefs.GetInt("varnet_level"), c.expectedLevel);
    EXPECT_EQ(manager->noAds, c.wipe);
    EXPECT_EQ(manager->deviceId, c.wipe ? "device-1" : "other");
    // The start above may have written its own state to the backup, so the saved text is put back
    // for the next case.
    WriteFile(dir / "persistent" / "VarnetSettings.json", saved);
  }
}

TEST_F(ManagerTest, ABrokenBackupIsLoggedAndChangesNothing) {
  build.configEndpoint.clear();
  // Four ways to fail: a number too large for a double, which nlohmann::json reports as out of
  // range and not as a syntax error, an array in place of an object, a cut-off object and an empty
  // file.
  for (const std::string text : {"{\"deviceId\": [1e400]}", "[1,2]", "{\"deviceId\":", ""}) {
    prefs.DeleteAll();
    logged.clear();
    WriteFile(dir / "persistent" / "VarnetSettings.json", text);
    MakeManager();
    ASSERT_TRUE(StartServices()) << text;
    EXPECT_TRUE(Logged(LogLevel::Error, "Error loading settings from JSON: ")) << text;
    EXPECT_EQ(manager->deviceId, "device-1") << text;
  }
}

TEST_F(ManagerTest, TheOldInstallKeysAreMigrated) {
  build.configEndpoint.clear();
  prefs.SetInt("first_game_install_time", 1600000000);
  prefs.SetString("first_game_install_version", "0.0.9");
  // The start moves both values to the varnet_ keys and removes the old ones. The time stays
  // 1600000000 instead of becoming the present, which is 1700000000 in these tests.
  ASSERT_TRUE(StartServices());
  EXPECT_EQ(prefs.GetInt("varnet_init_install_time"), 1600000000);
  EXPECT_EQ(prefs.GetString("varnet_init_app_version"), "0.0.9");
  EXPECT_FALSE(prefs.HasKey("first_game_install_time"));
  EXPECT_FALSE(prefs.HasKey("first_game_install_version"));
  EXPECT_EQ(manager->firstGameInstallTime, 1600000000);
  // A fresh install takes now.
  prefs.DeleteAll();
  MakeManager();
  ASSERT_TRUE(StartServices());
  EXPECT_EQ(prefs.GetInt("varnet_init_install_time"), 1700000000);
  EXPECT_EQ(prefs.GetString("varnet_init_app_version"), APP_VERSION);
}

TEST_F(ManagerTest, ARemoteVersionIsCarriedAsAppVer) {
  prefs.SetString("varnet_init_app_version", "0.0.9");
  http.AnswerOk(FirstStage());
  http.AnswerOk(R"({"version":"1.2.3","internals":{},"game_settings":{},"ad_config":{},"ad_internals":{}})");
  ASSERT_TRUE(StartServices());
  EXPECT_EQ(manager->appVersion, "1.2.3");
  manager->LevelStart(2, "");
  ASSERT_FALSE(Events("level_start").empty());
  EXPECT_EQ(Events("level_start")[0]->payload["app_ver"], "1.2.3");
  EXPECT_EQ(Events("level_start")[0]->payload["init_app_ver"], "1.2.3");
  // The stored first version stays the first one.
  EXPECT_EQ(prefs.GetString("varnet_init_app_version"), "0.0.9");
  EXPECT_EQ(Events("remote_config").size(), 1u);
}

TEST_F(ManagerTest, ANewSessionStartsAfterTwoMinutesAway) {
  build.configEndpoint.clear();
  ASSERT_TRUE(StartServices());
  struct Case {
    double away;
    bool newSession;
  };
  // The limit is inclusive: 119 seconds away keep the session, exactly 120 start a new one. A new
  // session sends one more app_start, with an empty context, unlike the one at launch.
  for (const Case c : {Case{119.0, false}, Case{120.0, true}}) {
    const std::string before = manager->sessionId;
    const std::size_t starts = Events("app_start").size();
    manager->OnApplicationFocus(false);
    unixNow += c.away;
    manager->OnApplicationFocus(true);
    EXPECT_EQ(manager->sessionId != before, c.newSession) << c.away;
    EXPECT_EQ(Events("app_start").size(), starts + (c.newSession ? 1 : 0)) << c.away;
    if (c.newSession) {
      EXPECT_EQ(Events("app_start").back()->payload["context"], "");
    }
  }
}

TEST_F(ManagerTest, LogGameLoadTimeSendsOnceWithItsExactContext) {
  build.configEndpoint.clear();
  ASSERT_TRUE(StartServices());
  MakeManager();  // a third start of the counter's life: count 2 here
  prefs.SetInt("varnet_game_start_count", 2);
  ASSERT_TRUE(StartServices());
  // Load time is the present minus the application's start stamp, here 12 seconds. The start
  // raised the stored count of 2 to 3, which gives session_nr 3. The second call must add no
  // event.
  unixNow = static_cast<double>(native->GetApplicationStartTimestamp() + 12);
  manager->LogGameLoadTime();
  manager->LogGameLoadTime();
  ASSERT_EQ(Events("game_start").size(), 1u);
  EXPECT_EQ(Events("game_start")[0]->payload["context"], R"({"load_time": "12","session_nr": "3"})");
}

TEST_F(ManagerTest, LevelReportsWrapTheirContextAndAreDroppedBeforeStart) {
  build.configEndpoint.clear();
  VarnetManager& m = MakeManager();
  m.LevelStart(1, "early");
  EXPECT_TRUE(Events("level_start").empty());
  ASSERT_TRUE(StartServices());
  struct Case {
    std::string context;
    std::string sent;
  };
  // Plain text is wrapped as level_name, a text that is already a JSON object goes out unchanged,
  // and an empty one stays empty rather than becoming an object with an empty name.
  for (const Case& c :
       {Case{"mill", R"({"level_name":"mill"})"}, Case{"{\"a\":1}", "{\"a\":1}"}, Case{"", ""}}) {
    m.LevelStart(5, c.context);
    EXPECT_EQ(Events("level_start").back()->payload["context"], c.sent);
    EXPECT_EQ(Events("level_start").back()->payload["level"], 5);
  }
  EXPECT_EQ(prefs.GetInt("varnet_level"), 5);
}

TEST_F(ManagerTest, LongContextsAreCutWithANotice) {
  build.configEndpoint.clear();
  ASSERT_TRUE(StartServices());
  // 10000 characters is the last length sent whole. At 10001 one character is dropped and the
  // 41-character notice follows the cut, so the sent text is 10041 long.
  for (const std::size_t length : {std::size_t{10000}, std::size_t{10001}}) {
    manager->SendEvent("custom", std::string(length, 'x'));
    const std::string sent = Events("custom").back()->payload["context"];
    if (length == 10000) {
      EXPECT_EQ(sent, std::string(10000, 'x'));
    } else {
      EXPECT_EQ(sent, std::string(10000, 'x') + " [Max context length 10000 chars reached]");
    }
  }
}

TEST_F(ManagerTest, ContextTemplatesStayValidJsonWithOutsideTexts) {
  build.configEndpoint.clear();
  ASSERT_TRUE(StartServices());
  manager->SendCurrencyEvent("soft_income", 5, 120, "shop");
  EXPECT_EQ(Events("soft_income").back()->payload["context"], R"({"amount":5,"total":120,"place":"shop"})");
  manager->ProgressionCompleted("w1", "s2", 3, 40);
  EXPECT_EQ(Events("progression_completed").back()->payload["context"],
            R"({"world":"w1","stage":"s2","seq":3,"duration":40})");
  manager->SendEventPromoShow("Say \"hi\"\\", "menu");
  const SentEvent& promo = *Events("promo_show").back();
  EXPECT_EQ(promo.payload["placement"], "menu");
  // The context is a string that itself holds JSON, so it needs a second parse. Getting the quotes
  // and the backslash back shows that they were escaped when put into the template.
  const nlohmann::json context = nlohmann::json::parse(promo.payload["context"].get<std::string>());
  EXPECT_EQ(context["promo_target_app_name"], "Say \"hi\"\\");
}

TEST_F(ManagerTest, ConversionDataWaitsForTheStartAndFillsSourceAndCampaign) {
  build.configEndpoint.clear();
  VarnetManager& m = MakeManager();
  m.Init(GAME_ID, &gameConfig);
  EXPECT_TRUE(m.CheckSource());
  // Both reports arrive before the start and are held, then sent in order of arrival with the raw
  // text as context. The first supplies campaign c1, the second the media_source that becomes the
  // source.
  m.SendConversionData({{"af_status", "Organic"}, {"campaign", "c1"}}, "raw text");
  m.SendConversionData({{"media_source", "ads"}, {"af_status", "Non-organic"}}, "second");
  EXPECT_TRUE(Events("conversion_data").empty());
  ASSERT_TRUE(StartServices());
  ASSERT_EQ(Events("conversion_data").size(), 2u);
  EXPECT_EQ(Events("conversion_data")[0]->payload["context"], "raw text");
  EXPECT_EQ(m.source, "ads");   // media_source wins over af_status
  EXPECT_EQ(m.campaign, "c1");  // kept: the second had none
  EXPECT_EQ(prefs.GetString("varnet_source"), "ads");
  EXPECT_FALSE(m.CheckSource());
}

TEST_F(ManagerTest, AddColons) {
  // Colons go between pairs of characters, so an odd length leaves a single last character.
  const std::pair<std::string, std::string> cases[] = {
      {"AB12CD", "AB:12:CD"}, {"", ""}, {"A", "A"}, {"ABC", "AB:C"}};
  for (const auto& [in, out] : cases) EXPECT_EQ(StringExtensions::AddColons(in), out) << in;
}

TEST_F(ManagerTest, TheFacadeForwardsToTheInstalledManager) {
  build.configEndpoint.clear();
  MakeManager();
  VarnetManager* raw = manager.get();
  // SetBackend takes ownership and leaves manager empty, so the pointer taken before the move is
  // needed to step the frames and to compare identity.
  Varnet::SetBackend(std::move(manager));
  Varnet::Init(GAME_ID, &gameConfig);
  for (int i = 0; i < 30 && !Varnet::initialized(); ++i) {
    clock.Advance(1.0 / 60.0);
    raw->Update();
    routines.StepFrame();
  }
  EXPECT_TRUE(Varnet::initialized());
  EXPECT_EQ(Varnet::Manager(), raw);
  EXPECT_EQ(Varnet::remoteConfig(), &gameConfig);
  EXPECT_EQ(Varnet::info().deviceId(), "device-1");
  EXPECT_FALSE(Varnet::ShowInterstitial("LevelEnd", false));
  std::vector<bool> rewarded;
  // The callback must run even when no reward is given, exactly once and with false.
  Varnet::ShowRewarded("Shuffle", [&](bool r) { rewarded.push_back(r); });
  EXPECT_EQ(rewarded, std::vector<bool>{false});
  // The facade is static; emptying it here keeps this manager from living on into later tests,
  // after its fixture is gone.
  Varnet::SetBackend(nullptr);
}

}  // namespace
}  // namespace cakeants::testing

namespace cakeants::testing {
namespace {

TEST_F(ManagerTest, ServerTimeIsAskedOnDemandWhenOfflineTrackingIsOff) {
  build.serverTimeEndpoint = "http://127.0.0.1:9";
  http.AnswerError(0, "Couldn't connect to server");  // first stage: the stored copy (tracking off)
  ASSERT_TRUE(StartServices());
  const std::size_t before = http.requests.size();
  http.AnswerOk(R"({"ts_int":1700000123})");
  EXPECT_EQ(manager->ServerTimeNow(), 1700000123);
  ASSERT_EQ(http.requests.size(), before + 1);
  EXPECT_EQ(http.requests.back().url, "http://127.0.0.1:9/info");
}

}  // namespace
}  // namespace cakeants::testing
