/*
 * Checks how the build settings are layered: values already in the object come first, a JSON file
 * in a folder may replace them, and environment variables may replace both. Each case starts from
 * known built-in values, calls the fixture's Override with a file text and a map that stands in
 * for the environment, then reads the fields back. A value that breaks a rule must leave the
 * earlier one in place, so many checks look for something that did not change. Nothing here
 * touches the real process environment.
 */
#include "services/common/VarnetBuildSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "core/Log.h"

namespace cakeants {
namespace {

class BuildSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running side by side out of each other's folder. Cases
    // within one process reuse the same path, which TearDown clears between them.
    dir = std::filesystem::temp_directory_path() / ("cakeants-build-settings-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    settings.gameId = "GAME";
    settings.appToken = "built-in-token";
    settings.mediationKey = "built-in-key";
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  // An empty fileText means no file at all, not an empty one. The file of an earlier call is
  // removed first, because some cases call this in a loop and would otherwise read stale settings.
  void Override(const std::string& fileText, std::map<std::string, std::string> env) {
    std::filesystem::remove(dir / VarnetBuildSettings::FILE_NAME);
    if (!fileText.empty()) std::ofstream(dir / VarnetBuildSettings::FILE_NAME) << fileText;
    // The returned pointers point into env, a by-value parameter that lives until this call ends.
    // A missing name gives nullptr while a name set to "" gives an empty string, and the endpoint
    // cases rely on that difference.
    settings.Override(dir.string(), [&env](const char* name) -> const char* {
      const auto it = env.find(name);
      return it == env.end() ? nullptr : it->second.c_str();
    });
  }
  std::filesystem::path dir;
  VarnetBuildSettings settings;
};

TEST_F(BuildSettingsTest, TheFileOverridesTheDefaultsAndTheEnvironmentOverridesTheFile) {
  Override(
      R"({"configEndpoint": "https://files.example.com/", "appToken": "file-token", "installStore": "qa"})",
      {{"CAKEANTS_CONFIG_ENDPOINT", "http://127.0.0.1:8080"}, {"CAKEANTS_MEDIATION_KEY", "env-key"}});
  EXPECT_EQ(settings.configEndpoint, "http://127.0.0.1:8080");
  EXPECT_EQ(settings.appToken, "file-token");
  EXPECT_EQ(settings.mediationKey, "env-key");
  EXPECT_EQ(settings.installStore, "qa");
  EXPECT_EQ(settings.serverTimeEndpoint, "");
}

TEST_F(BuildSettingsTest, EndpointsMustBeHttpsOrLoopbackHttp) {
  struct Case {
    const char* value;
    const char* expected;
  };
  const Case cases[] = {
      {"https://config.example.com:8443", "https://config.example.com:8443"},
      {"https://config.example.com/", "https://config.example.com"},
      {"http://localhost:9000", "http://localhost:9000"},
      {"http://127.0.0.1:9000", "http://127.0.0.1:9000"},
      {"http://[::1]:9000", "http://[::1]:9000"},
      {"http://config.example.com", "https://kept"},
      {"http://127.0.0.1.example.com", "https://kept"},
      {"ftp://127.0.0.1", "https://kept"},
      {"https://", "https://kept"},
      {"https://a b", "https://kept"},
      {"", ""},  // empty: no backend
  };
  for (const Case& c : cases) {
    // Reset in every round, since a refused value leaves the field alone and the check would
    // otherwise see the previous case's result.
    settings.configEndpoint = "https://kept";
    Override("", {{"CAKEANTS_CONFIG_ENDPOINT", c.value}});
    EXPECT_EQ(settings.configEndpoint, c.expected) << c.value;
  }
}

TEST_F(BuildSettingsTest, TheConsentPagesMustBeWebPages) {
  Override(
      R"({"gdprTermOfUseLink": "https://publisher.example/terms", "gdprPrivacyPolicyLink": "file:///x"})",
      {});
  EXPECT_EQ(settings.gdprTermOfUseLink, "https://publisher.example/terms");
  // Compared with a freshly built object, so the test holds whatever the default link is.
  EXPECT_EQ(settings.gdprPrivacyPolicyLink, VarnetBuildSettings{}.gdprPrivacyPolicyLink);
}

TEST_F(BuildSettingsTest, ABadFileIsLoggedAndChangesNothing) {
  // In order: a number where text is expected, a top level that is not an object, a number too
  // large for a double, and a string cut off before its end.
  for (const std::string text :
       {"{\"appToken\": 5}", "[1]", "{\"appToken\": [1e400]}", "{\"appToken\": \"x"}) {
    std::vector<std::string> errors;
    const auto id = Log::AddListener([&](LogLevel level, std::string_view line) {
      if (level == LogLevel::Error) errors.emplace_back(line);
    });
    settings.appToken = "built-in-token";
    Override(text, {});
    // The listener refers to this round's errors vector, so it has to go before the round ends.
    // Doing it ahead of the ASSERT also covers an early return.
    Log::RemoveListener(id);
    EXPECT_EQ(settings.appToken, "built-in-token") << text;
    ASSERT_EQ(errors.size(), 1u) << text;
    EXPECT_NE(errors[0].find(std::string(VarnetBuildSettings::FILE_NAME)), std::string::npos) << errors[0];
  }
}

// The endpoint must appear in the text, which shows that the line is really filled in and the two
// absence checks are not met by an empty string.
TEST_F(BuildSettingsTest, TheDescriptionNeverShowsTheSecrets) {
  settings.configEndpoint = "https://config.example.com";
  const std::string line = settings.Describe();
  EXPECT_NE(line.find("https://config.example.com"), std::string::npos);
  EXPECT_EQ(line.find("built-in-token"), std::string::npos);
  EXPECT_EQ(line.find("built-in-key"), std::string::npos);
}

}  // namespace
}  // namespace cakeants
