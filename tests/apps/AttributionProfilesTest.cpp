// The game executable against cakeants-devserver with each QA attribution
// profile of docs/attribution/: what the services save and report.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "DevServerProcess.h"
#include "ProcessRun.h"
#include "services/analytics/VarnetEventOutbox.h"

namespace cakeants {
namespace {

namespace fs = std::filesystem;
using testing::DevServerProcess;

// The profiles are found beside the assets folder, in docs/attribution.
const fs::path PROFILES = fs::path(CAKEANTS_ASSETS_DIR).parent_path() / "docs" / "attribution";

TEST(AttributionProfilesTest, EachProfileIsSavedAndReportedAsItSays) {
  struct Case {
    const char* profile;
    const char* source;
    const char* campaign;
    bool converted;
    const char* tier;  // of the last "ads_timing_config"
  };
  const Case cases[] = {
      {"paid.json", "Unity Ads", "summer_sale", true, "summer"},
      {"organic.json", "Organic", "", true, "default"},
      {"social.json", "fb_unknown", "winter_group", true, "default"},
      {"none.json", "", "", false, "default"},
  };
  const fs::path dir =
      fs::temp_directory_path() / ("cakeants_attribution_profiles_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "cfg");
  fs::copy_file(PROFILES / "config.json", dir / "cfg" / "config.json");
  // Each answer comes late, as on a slow network: the run must still wait
  // for it rather than end while the loading screen waits.
  DevServerProcess server({"--config-dir", (dir / "cfg").string(), "--delay-ms", "250"}, dir / "server.txt");
  ASSERT_NE(server.Port(), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.profile);
    const fs::path persistent = dir / c.profile;
    ::setenv("CAKEANTS_CONFIG_ENDPOINT", server.Base().c_str(), 1);
    ::setenv("CAKEANTS_ATTRIBUTION_FILE", (PROFILES / c.profile).c_str(), 1);
    // Play time, which starts once the services have started (the loading
    // screen waits for them): 20 s of it are well past the 5 s attribution
    // check. A frame count would be spent on the loading screen by a fast
    // machine before the configuration arrives.
    const testing::ProcessResult run = testing::RunProcess(
        fs::path(CAKEANTS_BIN_DIR) / "cakeants",
        {"--headless", "--no-render", "--max-seconds", "20", "--persistent-dir", persistent.string()},
        dir / "err.txt");
    ::unsetenv("CAKEANTS_CONFIG_ENDPOINT");
    ::unsetenv("CAKEANTS_ATTRIBUTION_FILE");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("desktop attribution started"), std::string::npos) << run.err;

    std::ifstream in(persistent / "VarnetSettings.json");
    const nlohmann::json saved = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(saved.is_object());
    EXPECT_EQ(saved["source"], c.source);
    EXPECT_EQ(saved["campaign"], c.campaign);

    std::vector<std::string> tiers;
    int conversions = 0;
    for (const OutboxRecord& r : VarnetEventOutbox::ReadFolder(persistent.string())) {
      const nlohmann::json payload = nlohmann::json::parse(r.payload, nullptr, false);
      if (r.name == "conversion_data") ++conversions;
      if (r.name == "ads_timing_config") tiers.push_back(payload["context"].get<std::string>());
      if (r.name == "attribution_start") {
        EXPECT_EQ(payload["context"], "qa-attribution-app");
      }
    }
    EXPECT_EQ(conversions, c.converted ? 1 : 0);
    ASSERT_FALSE(tiers.empty());
    EXPECT_EQ(tiers.back(), c.tier);
    if (!c.converted) {
      EXPECT_NE(run.err.find("Adjust attribution is null."), std::string::npos);
    }
  }
  server.Stop();
  fs::remove_all(dir);
}

}  // namespace
}  // namespace cakeants
