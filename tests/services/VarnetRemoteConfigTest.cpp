#include "services/config/VarnetRemoteConfig.h"

#include <gtest/gtest.h>

#include "ServicesFixture.h"

namespace cakeants::testing {
namespace {

using RemoteConfigTest = ServicesTest;

// The four blocks come without outer braces so that Document can put other members before them.
// Its comma is left out when there are none, since JSON does not allow a leading one.
constexpr const char* BLOCKS = R"("internals":{},"game_settings":{},"ad_config":{},"ad_internals":{})";

std::string Document(const std::string& members) {
  return "{" + members + (members.empty() ? "" : ",") + BLOCKS + "}";
}

TEST_F(RemoteConfigTest, FetchesBothStagesWithThePathQueryOrderAndHeaders) {
  build.configEndpoint = "https://config.example.com:8443";
  // The space and the ampersand must arrive as %20 and %26; a bare ampersand would end the
  // parameter early.
  build.installStore = "my store&co";
  http.AnswerOk(FirstStage());
  http.AnswerOk(Document(R"("game_config":{"levelSequence":"a,b"})"));
  ASSERT_TRUE(StartServices());
  ASSERT_EQ(http.requests.size(), 2u);
  const HttpRequest& first = http.requests[0];
  const std::string prefix = std::string("https://config.example.com:8443/configs/version/") + GAME_ID + "/" +
                             APP_VERSION + "?request_id=";
  ASSERT_EQ(first.url.rfind(prefix, 0), 0u) << first.url;
  const std::string query = first.url.substr(prefix.size());
  // The request id is checked by range only, while the text from the first ampersand on is
  // compared exactly, which also fixes the order of the parameters.
  const int requestId = std::stoi(query.substr(0, query.find('&')));
  EXPECT_GE(requestId, 100000000);
  EXPECT_LT(requestId, 900000000);
  const std::string rest = query.substr(query.find('&'));
  EXPECT_EQ(rest, "&device_idfa=" + manager->deviceIDFA + "&device_id=device-1&bundle_id=com.cakeants.game" +
                      "&sdk_version=02032026&init_app_ver=&init_ts=1700000000&install_store=my%20store%26co");
  using Headers = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(first.headers, (Headers{{"Authorization", "Bearer test-token-0000"}, {"X-SIGN", "AB12CD"}}));
  // The second address comes from the first answer, and neither the bearer token nor the signature
  // is sent along to it.
  EXPECT_EQ(http.requests[1].url, "http://127.0.0.1:9/config");
  EXPECT_TRUE(http.requests[1].headers.empty());
  EXPECT_LE(first.totalTimeoutSeconds, VarnetRemoteConfig::FETCH_DEADLINE_SECONDS);

  ASSERT_EQ(gameConfig.applied.size(), 1u);
  EXPECT_EQ(gameConfig.applied[0], nlohmann::json::parse(R"({"levelSequence":"a,b"})"));
  EXPECT_EQ(ReadFile(LocalCopyPath()), Document(R"("game_config":{"levelSequence":"a,b"})"));
  EXPECT_EQ(manager->country, "DE");
  EXPECT_EQ(prefs.GetString("varnet_country"), "DE");
}

TEST_F(RemoteConfigTest, EveryFailureEndsStartedWithTheStoredCopyTheShippedCopyOrTheBuiltInValues) {
  // gdpr is the text TRUE and not a boolean, and must still be read as true.
  const std::string stored =
      Document(R"("game_config":{"levelSequence":"stored"},"debug":true,"gdpr":"TRUE")");
  const std::string shipped = Document(R"("game_config":{"levelSequence":"shipped"})");
  struct Case {
    const char* name;
    std::vector<HttpResponse> answers;
    bool storedCopy;
    bool shippedCopy;
    const char* expectedSequence;  // nullptr: nothing applied
  };
  const HttpResponse first{true, 200, FirstStage("FR"), ""};
  // Each row fails one stage in one way. A usable stored copy wins over the shipped one, as in the
  // first row, where both exist. The shipped one comes next, and with neither nothing is applied,
  // yet the start still succeeds.
  const Case cases[] = {
      {"first unreachable", {{false, 0, "", "Couldn't connect to server"}}, true, true, "stored"},
      {"first 500", {{false, 500, "oops", "HTTP 500"}}, true, false, "stored"},
      {"first empty body", {{true, 200, "", ""}}, false, true, "shipped"},
      {"first not an object", {{true, 200, "[1,2,3]", ""}}, true, false, "stored"},
      {"first truncated", {{true, 200, "{\"url\":\"http://127.0.0.1:9/c", ""}}, false, false, nullptr},
      {"first out of range", {{true, 200, "{\"url\":[1e400]}", ""}}, true, false, "stored"},
      {"second unreachable", {first, {false, 0, "", "Couldn't connect to server"}}, true, false, "stored"},
      {"second empty", {first, {true, 200, "", ""}}, false, true, "shipped"},
      {"second malformed", {first, {true, 200, "{\"game_config\":{", ""}}, true, false, "stored"},
      {"second timed out", {first, {false, 0, "", "Timeout was reached"}}, false, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prefs.DeleteAll();
    // NL differs from the FR in the first-stage answer. Rows that fail in the second stage and
    // have a stored copy thus show that FR is not carried over.
    prefs.SetString("varnet_country", "NL");
    std::filesystem::remove(LocalCopyPath());
    std::filesystem::remove(dir / "data" / "Resources" /
                            (std::string("GameConfig_") + GAME_ID + "_" + APP_VERSION + ".json"));
    if (c.storedCopy) WriteFile(LocalCopyPath(), stored);
    if (c.shippedCopy) {
      WriteFile(
          dir / "data" / "Resources" / (std::string("GameConfig_") + GAME_ID + "_" + APP_VERSION + ".json"),
          shipped);
    }
    gameConfig.applied.clear();
    http.answers = c.answers;
    MakeManager();
    ASSERT_TRUE(StartServices());
    if (c.expectedSequence) {
      ASSERT_EQ(gameConfig.applied.size(), 1u);
      EXPECT_EQ(gameConfig.applied[0]["levelSequence"], c.expectedSequence);
    } else {
      EXPECT_TRUE(gameConfig.applied.empty());
    }
    if (c.storedCopy) {
      // The local variant: the country comes from the store, the switches from the document.
      EXPECT_EQ(manager->Remote().country, "NL");
      EXPECT_TRUE(manager->Remote().debug);
      EXPECT_TRUE(manager->Remote().gdpr);
      EXPECT_EQ(ReadFile(LocalCopyPath()), stored);  // a failed fetch never overwrites it
    }
    // The event belongs to a configuration fetched from the network, so a start from a local copy
    // or built-in values must not send it.
    EXPECT_TRUE(Events("remote_config").empty());
  }
}

TEST_F(RemoteConfigTest, AnswersOverTheirLimitAreFailedFetchesAndNeverStored) {
  const std::string stored = Document(R"("game_config":{"levelSequence":"stored"})");
  WriteFile(LocalCopyPath(), stored);
  std::string big = Document(R"("game_config":{"levelSequence":"big"},"pad":")");
  big.insert(big.size() - 1, std::string(VarnetRemoteConfig::MAX_DOCUMENT_BYTES, 'x') + "\"");
  http.AnswerOk(FirstStage());
  http.AnswerOk(big);
  ASSERT_TRUE(StartServices());
  ASSERT_EQ(http.requests.size(), 2u);
  EXPECT_EQ(http.requests[0].maxBodyBytes, VarnetRemoteConfig::MAX_FIRST_STAGE_BYTES);
  EXPECT_EQ(http.requests[1].maxBodyBytes, VarnetRemoteConfig::MAX_DOCUMENT_BYTES);
  ASSERT_EQ(gameConfig.applied.size(), 1u);
  EXPECT_EQ(gameConfig.applied[0]["levelSequence"], "stored");
  EXPECT_TRUE(Logged(LogLevel::Error, "answer larger than 2097152 bytes"));
  EXPECT_EQ(ReadFile(LocalCopyPath()), stored);
}

TEST_F(RemoteConfigTest, CredentialsInAnEndpointNeverReachTheLog) {
  build.configEndpoint = "https://publisher:hunter2@config.example.com";
  http.AnswerError(0, "Couldn't connect to server");
  ASSERT_TRUE(StartServices());
  ASSERT_FALSE(http.requests.empty());
  EXPECT_NE(http.requests[0].url.find("publisher:hunter2@"), std::string::npos);  // still used to connect
  for (const auto& [level, line] : logged) EXPECT_EQ(line.find("hunter2"), std::string::npos) << line;
  EXPECT_TRUE(Logged(LogLevel::Info, "configuration endpoint https://***@config.example.com"));
}

TEST_F(RemoteConfigTest, ACorruptStoredCopyFallsBackToTheShippedOne) {
  // The text breaks off inside a value, so parsing fails; the error is logged and the search goes
  // on to the shipped copy.
  WriteFile(LocalCopyPath(), "{\"game_config\": {\"levelSequence\": tru");
  WriteFile(dir / "data" / "Resources" / (std::string("GameConfig_") + GAME_ID + "_" + APP_VERSION + ".json"),
            Document(R"("game_config":{"levelSequence":"shipped"})"));
  http.AnswerError(0, "Couldn't connect to server");
  ASSERT_TRUE(StartServices());
  ASSERT_EQ(gameConfig.applied.size(), 1u);
  EXPECT_EQ(gameConfig.applied[0]["levelSequence"], "shipped");
  EXPECT_TRUE(Logged(LogLevel::Error, "LoadLocalGameConfig exception: "));
}

TEST_F(RemoteConfigTest, AFlaggedInstallationMakesNoRequest) {
  prefs.SetInt("varnet_fraud", 1);
  // The flag is read from the preferences, as if set in an earlier run. With a valid local copy on
  // disk the start has a configuration without any request.
  WriteFile(LocalCopyPath(), Document(""));
  ASSERT_TRUE(StartServices());
  EXPECT_TRUE(http.requests.empty());
  EXPECT_TRUE(manager->blockFraudEvents);
  // Only the first app_start and app_store of the installation pass, app_start with the notice.
  ASSERT_EQ(Events("app_start").size(), 1u);
  EXPECT_TRUE(Events("app_start")[0]->payload["context"].get<std::string>().ends_with(
      "; Fraud: All events blocked!"));
  EXPECT_EQ(Events("app_store").size(), 1u);
  EXPECT_TRUE(Events("ads_timing_config").empty());
  manager->LevelStart(1, "");
  EXPECT_TRUE(Events("level_start").empty());
}

TEST_F(RemoteConfigTest, MissingBlocksAndWrongMembersKeepTheirValues) {
  http.AnswerOk(FirstStage());
  // A member of the wrong type is logged and skipped, a null leaves the default, and neither stops
  // the rest: after_start stays 30 and after_rewarded 45, while between_interstitial still becomes
  // 50.
  http.AnswerOk(R"({"ad_config":{"after_start":"soon","between_interstitial":50,"after_rewarded":null},
                    "internals":{"events_disable_custom":true}})");
  ASSERT_TRUE(StartServices());
  const VarnetRemoteConfig& r = manager->Remote();
  EXPECT_EQ(r.adsConfig.after_start, 30);
  EXPECT_EQ(r.adsConfig.between_interstitial, 50);
  EXPECT_EQ(r.adsConfig.after_rewarded, 45);
  EXPECT_TRUE(r.gameInternalSettings.events_disable_custom);
  EXPECT_EQ(r.adsInternalSettings.appharbr_inter_ad_time_limit, 30);  // block absent: defaults stay
  EXPECT_TRUE(Logged(LogLevel::Error, "ad_config.after_start: expected a whole number"));
  EXPECT_EQ(Events("remote_config").size(), 1u);
}

// One document with tiers, applied for a country and a campaign.
TEST_F(RemoteConfigTest, CountryAndCampaignTiers) {
  const std::string tiers = R"({"ad_config":{"after_start":30,"between_interstitial":35,"after_rewarded":45,
    "after_first_start":0,"disable_banner":true,"additional_time_settings":{
      "countries":[{"id":"eu","countries":["fr","de"],"after_start":10,"after_rewarded":20},
                   {"id":"late","countries":["de"],"after_start":99}],
      "campaigns":[{"id":"promo","campaigns":["xmas","promo"],"after_start":5},
                   {"campaigns":["summer"],"between_interstitial":1,"disable_interstitial":true}]}}})";
  struct Case {
    const char* country;
    const char* campaign;
    std::string status;
    int afterStart, afterRewarded, betweenInterstitial;
    bool disableInterstitial, disableBanner;
  };
  // Matching ignores case. DE fits both country tiers, but the first wins, so after_start is 10
  // and not 99. A campaign tier matches when a keyword occurs inside the campaign name, as promo
  // in Summer_PROMO_2. For de with that campaign, after_start 5 comes from the campaign,
  // after_rewarded 20 from the country and between_interstitial 35 from the base. A campaign match
  // also rewrites the disable flags, so the base disable_banner becomes false, and a campaign tier
  // without an id is reported as "campaign".
  const Case cases[] = {
      {"DE", "", "eu", 10, 20, 35, false, true},
      {"", "Summer_PROMO_2", "promo", 5, 45, 35, false,
       false},  // the first tier's keyword wins; flags rewritten
      {"de", "Summer_PROMO_2", "promo", 5, 20, 35, false, false},  // the campaign wins where it gives a value
      {"US", "summer_sale", "campaign", 30, 45, 1, true, false},
      {"US", "", "default", 30, 45, 35, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.country) + "/" + c.campaign);
    MakeManager();
    manager->campaign = c.campaign;
    VarnetRemoteConfig& r = manager->Remote();
    RemoteConfigResponse response;
    response.country = c.country;
    ASSERT_TRUE(r.ApplyDocument(tiers, &response));
    EXPECT_EQ(r.statusOfAdsTimeConfig, c.status);
    EXPECT_EQ(r.adsConfig.after_start, c.afterStart);
    EXPECT_EQ(r.adsConfig.after_rewarded, c.afterRewarded);
    EXPECT_EQ(r.adsConfig.between_interstitial, c.betweenInterstitial);
    EXPECT_EQ(r.adsConfig.after_first_start, 0);
    EXPECT_EQ(r.adsConfig.disable_interstitial, c.disableInterstitial);
    EXPECT_EQ(r.adsConfig.disable_banner, c.disableBanner);
  }
}

TEST_F(RemoteConfigTest, LevelEndTokens) {
  MakeManager();
  VarnetRemoteConfig& r = manager->Remote();
  // A token is a whole number, one colon and a text. The number may be negative and the text
  // empty, so 12:abc, -3:neg and 7: pass. The others are dropped: x is no number, 12 has no colon,
  // 1:2:3 has two and :abc has no number.
  r.ParseLevelEndTokens(std::vector<std::string>{"12:abc", "x:abc", "12", "1:2:3", "-3:neg", ":abc", "7:"});
  EXPECT_EQ(r.GetParsedTokens(), (std::vector<LevelEndToken>{{12, "abc"}, {-3, "neg"}, {7, ""}}));
  r.ParseLevelEndTokens(std::vector<std::string>{"1:one"});
  EXPECT_EQ(r.GetParsedTokens().size(), 4u);  // appended
}

TEST_F(RemoteConfigTest, FraudRules) {
  struct Case {
    std::vector<std::string> rules;
    const char* installer;
    bool flaggedBefore;
    bool flaggedAfter;
  };
  // A rule is all, none or a country code. com.android.vending, the Play Store's installer name,
  // keeps all from setting the flag but does not clear one set before. none does clear it, even
  // with all beside it.
  const Case cases[] = {
      {{"all"}, "com.android.vending", false, false},
      {{"all"}, "com.other.store", false, true},
      {{"DE"}, "sideload", false, true},
      {{"de"}, "sideload", false, false},  // the country is matched exactly
      {{"FR"}, "sideload", false, false},
      {{"none", "all"}, "sideload", true, false},
      {{"all"}, "com.android.vending", true, true},  // the store leaves an earlier flag alone
  };
  for (const Case& c : cases) {
    MakeManager();
    prefs.DeleteAll();
    VarnetRemoteConfig& r = manager->Remote();
    manager->blockFraudEvents = c.flaggedBefore;
    prefs.SetInt("varnet_fraud", c.flaggedBefore ? 1 : 0);
    prefs.SetInt("varnet_send_fraud_app_start", 1);
    r.gameInternalSettings.block_fraud_events = c.rules;
    r.CheckFraudInstallation("DE", c.installer);
    EXPECT_EQ(manager->blockFraudEvents, c.flaggedAfter) << c.rules[0] << " " << c.installer;
    EXPECT_EQ(prefs.GetInt("varnet_fraud"), c.flaggedAfter ? 1 : 0) << c.rules[0] << " " << c.installer;
    // Of these rows only the one led by none deletes this key; a rule that merely does not match
    // leaves it.
    EXPECT_EQ(prefs.HasKey("varnet_send_fraud_app_start"), c.rules[0] != "none");
  }
}

TEST_F(RemoteConfigTest, OldCopiesAreDeletedAtStart) {
  build.configEndpoint.clear();
  const std::filesystem::path persistent = dir / "persistent";
  // The older version in its name makes this copy stale. The copy for the current version and
  // files with other names must survive.
  WriteFile(persistent / (std::string("GameConfig_") + GAME_ID + "_0.0.9"), "{}");
  WriteFile(LocalCopyPath(), Document(""));
  WriteFile(persistent / "other.json", "{}");
  ASSERT_TRUE(StartServices());
  EXPECT_FALSE(std::filesystem::exists(persistent / (std::string("GameConfig_") + GAME_ID + "_0.0.9")));
  EXPECT_TRUE(std::filesystem::exists(LocalCopyPath()));
  EXPECT_TRUE(std::filesystem::exists(persistent / "other.json"));
}

TEST_F(RemoteConfigTest, PlainHttpOnlyToLoopback) {
  http.answers.push_back(
      {true, 200,
       FirstStage("DE", "").replace(FirstStage().find("http://127.0.0.1:9"), 18, "http://example.com"), ""});
  ASSERT_TRUE(StartServices());
  EXPECT_EQ(http.requests.size(), 1u);  // the second stage was never asked for
  EXPECT_TRUE(Logged(LogLevel::Error, "plain http://"));
}

}  // namespace
}  // namespace cakeants::testing
