// The shipped level set: every id of the default level sequence has a packaged
// file, the auto-tester completes it without hitting its search cap, and the
// game's own auto-play wins it (headless, without drawing).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ProcessRun.h"
#include "core/Strings.h"
#include "game/RemoteGameConfig.h"
#include "levels/LevelAutoTester.h"
#include "levels/LevelFileStore.h"
#include "support/ScratchDir.h"

namespace cakeants {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> SequenceIds() {
  return Split(RemoteGameConfig::DEFAULT_LEVEL_SEQUENCE, ',');
}

class ShippedLevelTest : public ::testing::TestWithParam<std::string> {
 protected:
  // Runs once before the first level of the suite. The store's paths are static, so one call
  // serves each of the parameterised tests.
  static void SetUpTestSuite() {
    LevelStorePaths paths;
    paths.PackagedRoot = CAKEANTS_PACKAGED_DIR;
    paths.DataDir = CAKEANTS_ASSETS_DIR;
    LevelFileStore::Configure(paths);
  }
};

TEST(ShippedLevelsTest, TheDefaultSequenceHasThirtyEightDistinctIds) {
  std::vector<std::string> ids = SequenceIds();
  EXPECT_EQ(ids.size(), 38u);
  // Sorting brings equal ids together, so adjacent_find reaches the end only when there is no
  // duplicate.
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
}

TEST_P(ShippedLevelTest, IsCompletedByTheTesterAndWonByAutoPlay) {
  const std::string& id = GetParam();
  const std::optional<LevelDef> level = LevelFileStore::LoadFromFile(id);
  // Stops here when the file is missing, since the lines below dereference the optional.
  ASSERT_TRUE(level.has_value()) << "no packaged level file for " << id;
  EXPECT_EQ(level->Id, id);

  const LevelAutoTester::Result result = LevelAutoTester::Test(*level);
  EXPECT_EQ(result.Info, "OK");
  EXPECT_TRUE(result.Solvable);
  EXPECT_LE(result.Explored, 50000) << "the search must not reach its cap";

  const test::ScratchDir scratch("cakeants_shipped");
  const testing::ProcessResult run =
      testing::RunProcess(fs::path(CAKEANTS_BIN_DIR) / "cakeants",
                          {"--headless", "--no-render", "--level", id, "--autoplay", "--max-seconds", "3600",
                           "--summary", "--persistent-dir", (scratch / "persistent").string(), "--seed", "1"},
                          scratch / "stderr.txt");
  ASSERT_EQ(run.status, 0) << run.err;
  // Reading the last element of an empty list is undefined, so this check must come before the
  // summary is parsed.
  ASSERT_FALSE(run.lines.empty()) << run.err;
  const nlohmann::json summary = nlohmann::json::parse(run.lines.back(), nullptr, false);
  EXPECT_EQ(summary["level"], id);
  EXPECT_EQ(summary["state"], "Won") << run.lines.back();
}

// Test names may hold only letters, digits and underscores and must be unique. Other characters
// become underscores, and the number in front keeps ids apart that would then be equal: "a-b" and
// "a b" at indexes 0 and 1 give "1_a_b" and "2_a_b".
std::string TestName(const ::testing::TestParamInfo<std::string>& info) {
  std::string name = std::to_string(info.index + 1) + "_";
  for (char ch : info.param) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(DefaultSequence, ShippedLevelTest, ::testing::ValuesIn(SequenceIds()), TestName);

}  // namespace
}  // namespace cakeants
