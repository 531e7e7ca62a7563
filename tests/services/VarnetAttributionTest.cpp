/*
 * Checks how an install's attribution gets from a simulated SDK into the preferences, the settings
 * file, later events and the ad timings. A fixture test fills in the SDK's device id and record,
 * calls Start, which answers the two configuration requests and starts the services, and then runs
 * frames past the check that takes place about 5 s later. The last tests leave the services out:
 * they check how the desktop SDK reads its profile and what it answers before and after its start.
 */
#include "services/attribution/VarnetAttribution.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ServicesFixture.h"
#include "services/desktop/DesktopAttributionSdk.h"

namespace cakeants::testing {
namespace {

// A configuration with an attribution app id and two campaign tiers; "grp" only
// matches the social referrer's campaign group, never an attribution campaign here.
std::string Document(const std::string& adjustId = "adj-app-token") {
  // The id is pasted into the JSON as it is, so it must not need escaping. An empty one switches
  // attribution off. The "promo" tier sets two of the three timings and leaves after_rewarded to
  // the base values.
  return R"({"game_settings":{"adjust_id":")" + adjustId + R"("},"internals":{},"ad_internals":{},
    "ad_config":{"after_start":30,"between_interstitial":35,"after_rewarded":45,"additional_time_settings":{
      "campaigns":[{"id":"promo","campaigns":["summer"],"after_start":5,"between_interstitial":12},
                   {"id":"group","campaigns":["grp"],"after_start":99}]}}})";
}

AttributionRecord PaidInstall() {
  // The campaign holds the tier keyword "summer" in another case, so this record selects "promo".
  // The adgroup is the value that later appears as the source app id.
  AttributionRecord r;
  r.trackerToken = "tk42";
  r.trackerName = "Unity::summer_sale::cr7";
  r.network = "Unity Ads";
  r.campaign = "Summer_Sale";
  r.adgroup = "com.example.source";
  r.creative = "cr7";
  r.clickLabel = "lbl";
  r.costType = "CPI";
  r.costAmount = 0.25;
  r.costCurrency = "USD";
  return r;
}

// Holds the simulated SDK that Start installs. Tests change its device id and record through
// sdk.Settings() before calling Start.
class AttributionTest : public ServicesTest {
 protected:
  // Starts the services with this attribution SDK and the document; frames up to the attribution check.
  void Start(const std::string& document = Document()) {
    // Has to be set before MakeManager, which builds the manager with this environment.
    attributionSdk = &sdk;
    // The answers are used in the order they are queued: first stage, then the configuration.
    http.AnswerOk(FirstStage());
    http.AnswerOk(document);
    MakeManager();
    ASSERT_TRUE(StartServices());
  }
  void Seconds(double seconds) {
    // Counts 60 frames to the second. Adding 0.5 rounds to the nearest frame, so 5.2 s gives 312
    // frames even if the product comes out slightly below.
    for (int i = 0; i < static_cast<int>(seconds * 60.0 + 0.5); ++i) Frame();
  }
  std::string Pref(const char* key) const { return prefs.GetString(key); }

  DesktopAttributionSdk sdk{DesktopAttributionSettings{}};
};

TEST_F(AttributionTest, APaidInstallIsSavedAfterTheCheckAndCarriedByLaterEvents) {
  sdk.Settings().adid = "adid-77";
  sdk.Settings().record = PaidInstall();
  Start();

  ASSERT_TRUE(sdk.StartedWith().has_value());
  const AttributionConfig& config = *sdk.StartedWith();
  EXPECT_EQ(config.appToken, "adj-app-token");
  EXPECT_EQ(config.environment, AttributionEnvironment::Production);
  EXPECT_EQ(config.externalDeviceId, "device-1");
  EXPECT_TRUE(config.sendInBackground);
  EXPECT_TRUE(config.costDataInAttribution);
  EXPECT_EQ(sdk.GlobalCallbackParameters().at("app_version"), APP_VERSION);
  ASSERT_EQ(Events("attribution_start").size(), 1u);
  EXPECT_EQ(Events("attribution_start")[0]->payload["context"], "adj-app-token");
  EXPECT_EQ(manager->externalDeviceId, "adid-77");  // in memory at once, saved with the attribution
  // Nothing is stored yet, so a run that ends before the check leaves no device id behind.
  EXPECT_EQ(Pref("varnet_externalDeviceId"), "");

  // 4.8 s and then 5.3 s put the checks on both sides of the 5 s wait: nothing saved or sent
  // before, everything after.
  Seconds(4.8);
  EXPECT_EQ(Pref("varnet_source"), "");
  EXPECT_TRUE(Events("conversion_data").empty());
  Seconds(0.5);

  EXPECT_TRUE(Logged(LogLevel::Info, "Adjust attribution retrieved: Unity Ads"));
  EXPECT_EQ(Pref("varnet_source"), "Unity Ads");
  EXPECT_EQ(Pref("varnet_campaign"), "Summer_Sale");
  EXPECT_EQ(Pref("varnet_creative"), "cr7");
  EXPECT_EQ(Pref("varnet_tracker"), "tk42");
  EXPECT_EQ(Pref("varnet_externalDeviceId"), "adid-77");
  EXPECT_EQ(Pref("varnet_sourceAppId"), "com.example.source");
  // The same values must also be in the settings file, not just in the preferences.
  const nlohmann::json saved = nlohmann::json::parse(ReadFile(dir / "persistent" / "VarnetSettings.json"));
  EXPECT_EQ(saved["source"], "Unity Ads");
  EXPECT_EQ(saved["sourceAppId"], "com.example.source");

  ASSERT_EQ(Events("conversion_data").size(), 1u);
  // Compared as text, so the order of the members counts too. A tryCount of 0 means that the first
  // attempt succeeded.
  EXPECT_EQ(
      Events("conversion_data")[0]->payload["context"],
      R"({"adid":"adid-77","network":"Unity Ads","adgroup":"com.example.source","campaign":"Summer_Sale",)"
      R"("creative":"cr7","clickLabel":"lbl","trackerName":"Unity::summer_sale::cr7","trackerToken":"tk42",)"
      R"("costType":"CPI","costAmount":0.25,"costCurrency":"USD","fbInstallReferrer":"","tryCount":0})");

  // An ordinary game event, to show that events sent after the check carry the new fields.
  manager->LevelStart(3, "");
  const nlohmann::json& later = Events("level_start").back()->payload;
  EXPECT_EQ(later["source"], "Unity Ads");
  EXPECT_EQ(later["campaign"], "Summer_Sale");
  EXPECT_EQ(later["creative"], "cr7");
  EXPECT_EQ(later["tracker"], "tk42");
  EXPECT_EQ(later["external_device_id"], "adid-77");
  EXPECT_EQ(later["source_app_id"], "com.example.source");
}

TEST_F(AttributionTest, ACampaignKeywordChangesTheAdTimingsAndReportsTheTier) {
  sdk.Settings().record = PaidInstall();
  Start();
  // The start-up uses the base timings, since no campaign is known yet, and reports them as
  // "default".
  EXPECT_EQ(manager->Remote().adsConfig.after_start, 30);
  ASSERT_EQ(Events("ads_timing_config").size(), 1u);
  EXPECT_EQ(Events("ads_timing_config")[0]->payload["context"], "default");

  Seconds(5.2);
  const VarnetAdsConfig& ads = manager->Remote().adsConfig;
  // The tier replaces 30 by 5 and 35 by 12. It does not name after_rewarded, so that stays at 45.
  EXPECT_EQ(ads.after_start, 5);
  EXPECT_EQ(ads.between_interstitial, 12);
  EXPECT_EQ(ads.after_rewarded, 45);
  ASSERT_EQ(Events("ads_timing_config").size(), 2u);
  EXPECT_EQ(Events("ads_timing_config")[1]->payload["context"], "promo");
}

// The social network's referrer names the source, campaign and creative; the
// campaign tiers still look at the attribution's own campaign.
TEST_F(AttributionTest, ASocialNetworkInstallTakesItsFieldsFromTheReferrer) {
  struct Case {
    const char* platform;
    const char* source;
  };
  // Only "unknown" gets a prefix; another platform name becomes the source unchanged.
  const Case cases[] = {{"unknown", "fb_unknown"}, {"instagram", "instagram"}, {"", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.platform);
    // Each round must look like a new install. A source left in the preferences or the settings
    // file could make it a returning user, whose data is not sent again.
    prefs = MemoryPreferenceStore();
    std::filesystem::remove(dir / "persistent" / "VarnetSettings.json");
    events.clear();
    AttributionRecord social;
    social.network = "Facebook Installs";
    social.campaign = "fbcamp";
    social.creative = "network-creative";
    social.trackerToken = "fbtk";
    social.fbInstallReferrer = std::string(R"({"fb_install_referrer_publisher_platform":")") + c.platform +
                               R"(","fb_install_referrer_campaign_group_name":"grp",)"
                               R"("fb_install_referrer_adgroup_name":"ad set 1"})";
    // Replaces the content of the same object, so the pointer handed to the services stays valid
    // while the started state of the last round is gone.
    sdk = DesktopAttributionSdk(DesktopAttributionSettings{});
    sdk.Settings().record = social;
    Start();
    Seconds(5.2);
    EXPECT_EQ(Pref("varnet_source"), c.source);
    EXPECT_EQ(Pref("varnet_campaign"), "grp");
    EXPECT_EQ(Pref("varnet_creative"), "ad set 1");
    EXPECT_EQ(Pref("varnet_tracker"), "fbtk");
    ASSERT_EQ(Events("conversion_data").size(), 1u);
    const nlohmann::json raw =
        nlohmann::json::parse(std::string(Events("conversion_data")[0]->payload["context"]));
    // The event keeps the network's own fields; only the saved ones come from the referrer.
    // Analysis can thus still see both.
    EXPECT_EQ(raw["network"], "Facebook Installs");
    EXPECT_EQ(raw["campaign"], "fbcamp");
    EXPECT_EQ(raw["fbInstallReferrer"], social.fbInstallReferrer);
    EXPECT_EQ(raw["costAmount"], 0.0);
    // The saved campaign "grp" would match the "group" tier and set after_start to 99. "default"
    // and 30 show that the tiers were given "fbcamp".
    EXPECT_EQ(Events("ads_timing_config").back()->payload["context"], "default");
    EXPECT_EQ(manager->Remote().adsConfig.after_start, 30);
  }
}

TEST_F(AttributionTest, AnUnreadableReferrerKeepsTheNetworksFields) {
  AttributionRecord social = PaidInstall();
  // Broken JSON, so no source, campaign or creative can be taken from it.
  social.fbInstallReferrer = "{not json";
  sdk.Settings().record = social;
  Start();
  Seconds(5.2);
  EXPECT_TRUE(Logged(LogLevel::Error, "The install referrer could not be read"));
  EXPECT_EQ(Pref("varnet_source"), "Unity Ads");
  EXPECT_EQ(Pref("varnet_campaign"), "Summer_Sale");
  // The unreadable referrer costs only the referrer's fields; the conversion is still sent.
  EXPECT_EQ(Events("conversion_data").size(), 1u);
}

TEST_F(AttributionTest, AMissingAttributionOrDeviceIdIsLoggedAndChangesNothing) {
  // Values from an earlier run, which a failed lookup must not overwrite with empty ones.
  prefs.SetString("varnet_source", "earlier");
  prefs.SetString("varnet_externalDeviceId", "earlier-adid");
  sdk.Settings().adid = "";
  sdk.Settings().record.reset();
  Start();
  EXPECT_TRUE(
      Logged(LogLevel::Warning, "[Varnet Adjust] Failed to retrieve Adjust Adid: Adid is null or empty."));
  // The stored id stays in use in memory as well.
  EXPECT_EQ(manager->externalDeviceId, "earlier-adid");
  Seconds(6.0);
  EXPECT_TRUE(Logged(LogLevel::Error, "Adjust attribution is null."));
  EXPECT_EQ(Pref("varnet_source"), "earlier");
  EXPECT_EQ(Pref("varnet_externalDeviceId"), "earlier-adid");
  EXPECT_TRUE(Events("conversion_data").empty());
  EXPECT_EQ(Events("ads_timing_config").size(), 1u);  // only the start-up's
  EXPECT_FALSE(manager->Attribution()->Running());    // no retry
}

TEST_F(AttributionTest, AReturningUserWithTheSameNetworkDoesNotResend) {
  prefs.SetString("varnet_source", "Unity Ads");
  // Differs from the record's campaign, so an overwrite would show. With the same network as
  // before, neither the event is sent nor the other fields updated.
  prefs.SetString("varnet_campaign", "kept");
  sdk.Settings().record = PaidInstall();
  Start();
  Seconds(5.2);
  EXPECT_TRUE(Logged(LogLevel::Info, "Adjust attribution retrieved: Unity Ads"));
  EXPECT_TRUE(Events("conversion_data").empty());
  EXPECT_EQ(Pref("varnet_campaign"), "kept");
}

TEST_F(AttributionTest, WithoutAnAttributionAppIdTheSdkIsNeverStarted) {
  // The SDK has a record to give, so the empty results below come from the missing app id.
  sdk.Settings().record = PaidInstall();
  Start(Document(""));
  Seconds(6.0);
  EXPECT_FALSE(sdk.Started());
  EXPECT_EQ(manager->Attribution(), nullptr);
  EXPECT_TRUE(Events("attribution_start").empty());
  EXPECT_EQ(Pref("varnet_source"), "");
}

TEST_F(AttributionTest, WithoutAnAttributionSdkNothingIsStartedOrSent) {
  // Start is not used here because it would install the SDK. The services must still start, with
  // an error in the log.
  http.AnswerOk(FirstStage());
  http.AnswerOk(Document());
  MakeManager();  // no attribution SDK in this environment
  ASSERT_TRUE(StartServices());
  Seconds(6.0);
  EXPECT_TRUE(Logged(LogLevel::Error, "No attribution SDK"));
  EXPECT_TRUE(Events("attribution_start").empty());
  EXPECT_TRUE(Events("conversion_data").empty());
  EXPECT_EQ(Pref("varnet_source"), "");
}

TEST(DesktopAttributionSettingsTest, ProfilesSetTheDeviceIdAndTheRecord) {
  struct Case {
    const char* name;
    const char* text;
    bool read;
    std::string adid;
    std::optional<std::string> network;  // nullopt: no record
    std::string referrer;
  };
  // Members that are absent or of the wrong type keep their defaults, "desktop-adid-0001" and
  // "Organic", and the text still counts as read. An explicit null record is different: it removes
  // the default record. A referrer given as an object is turned into text. ReadText returns false
  // for text that is not a JSON object, and changes nothing.
  const Case cases[] = {
      {"paid", R"({"adid":"a1","record":{"network":"Unity Ads","campaign":"c","costAmount":1.5}})", true,
       "a1", "Unity Ads", ""},
      {"no attribution", R"({"record":null})", true, "desktop-adid-0001", std::nullopt, ""},
      {"social as an object",
       R"({"record":{"network":"Facebook Installs","fbInstallReferrer":{"fb_install_referrer_publisher_platform":"unknown"}}})",
       true, "desktop-adid-0001", "Facebook Installs",
       R"({"fb_install_referrer_publisher_platform":"unknown"})"},
      {"bad member keeps the record", R"({"adid":7,"record":{"network":3}})", true, "desktop-adid-0001",
       "Organic", ""},
      {"not JSON", "{", false, "desktop-adid-0001", "Organic", ""},
      {"not an object", "[1]", false, "desktop-adid-0001", "Organic", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DesktopAttributionSettings settings;
    EXPECT_EQ(settings.ReadText(c.text, "profile.json"), c.read);
    EXPECT_EQ(settings.adid, c.adid);
    ASSERT_EQ(settings.record.has_value(), c.network.has_value());
    // There is no record to compare in this row, and reading an empty optional would be undefined.
    // The assertion above has made sure that both sides agree.
    if (!c.network) continue;
    EXPECT_EQ(settings.record->network, *c.network);
    EXPECT_EQ(settings.record->fbInstallReferrer, c.referrer);
  }
}

TEST(DesktopAttributionSettingsTest, TheProfileFileComesAfterTheSettingsFile) {
  // The process id in the name keeps test runs at the same time out of each other's files.
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("cakeants-attribution-" + std::to_string(::getpid()));
  std::filesystem::create_directories(root);
  // The stream is a temporary, so the file is written and closed at the end of the statement,
  // before Override reads it.
  std::ofstream(root / "VarnetBuildSettings.json")
      << R"({"gameId":"x","attribution":{"adid":"from-file","record":{"network":"Applovin"}}})";
  std::ofstream(root / "organic.json") << R"({"record":{"network":"Organic","trackerName":"Organic"}})";
  const std::string profile = (root / "organic.json").string();

  DesktopAttributionSettings onlyFile;
  // The environment lookup is passed in as a function, so the real environment of the machine does
  // not affect the result.
  onlyFile.Override(root.string(), [](const char*) -> const char* { return nullptr; });
  EXPECT_EQ(onlyFile.adid, "from-file");
  EXPECT_EQ(onlyFile.record->network, "Applovin");

  DesktopAttributionSettings both;
  both.Override(root.string(), [&](const char* name) -> const char* {
    return std::string(name) == DesktopAttributionSettings::FILE_ENV ? profile.c_str() : nullptr;
  });
  // The profile names only a record, so the device id from the settings file remains and just the
  // record is replaced.
  EXPECT_EQ(both.adid, "from-file");
  EXPECT_EQ(both.record->network, "Organic");
  std::filesystem::remove_all(root);
}

TEST(DesktopAttributionSdkTest, KnowsNothingUntilStarted) {
  DesktopAttributionSettings settings;
  settings.record = PaidInstall();
  DesktopAttributionSdk sdk(settings);
  std::optional<std::string> adid;
  // Two levels: the outer one tells whether the callback ran, the inner one whether it was given a
  // record. Before the start the callback must run and bring none.
  std::optional<std::optional<AttributionRecord>> record;
  sdk.GetAdid([&](std::string a) { adid = a; });
  sdk.GetAttribution([&](std::optional<AttributionRecord> r) { record = r; });
  // An empty text and not an unset value, so the callback has run, and within the call itself.
  EXPECT_EQ(adid, "");
  ASSERT_TRUE(record.has_value());
  EXPECT_FALSE(record->has_value());
  sdk.Start(AttributionConfig{});
  sdk.GetAttribution([&](std::optional<AttributionRecord> r) { record = r; });
  ASSERT_TRUE(record->has_value());
  EXPECT_EQ((*record)->network, "Unity Ads");
}

}  // namespace
}  // namespace cakeants::testing
