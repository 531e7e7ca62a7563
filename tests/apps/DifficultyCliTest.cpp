// cakeants-levels' simulated players: `test --difficulty` in text and JSON,
// the `difficulty` table and picture, and the usage errors around them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ProcessRun.h"
#include "levels/LevelJsonSerializer.h"
#include "support/LevelText.h"
#include "support/ScratchDir.h"

namespace cakeants {
namespace {

namespace fs = std::filesystem;
using test::Box;

const fs::path TOOL = fs::path(CAKEANTS_BIN_DIR) / "cakeants-levels";

// Writes two small levels to a scratch folder and runs the real tool on them. Members are
// initialised in declaration order, so scratchDir must come before scratch, and scratch before the
// two file paths built from it.
class DifficultyCliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Five walled-in boxes: random play loses when it taps them all before the wall's box.
    LevelDef walled = test::MakeLevel(
        {"AAAAAAA", "ABBBBBA", "AAAAAAA"},
        {{Box("A", 16)}, {Box("B", 1)}, {Box("B", 1)}, {Box("B", 1)}, {Box("B", 1)}, {Box("B", 1)}}, "AB");
    walled.Id = "walled";
    Write(walled, walledFile);
    // Five A cells match the single box of 5, so there is no wrong box to tap first. The "~" cell
    // is what the table test expects to see listed as water.
    LevelDef watery = test::MakeLevel({"A~A", "AAA"}, {{Box("A", 5)}}, "A");
    watery.Id = "watery";
    Write(watery, wateryFile);
  }
  static void Write(const LevelDef& level, const fs::path& path) {
    // The stream is a temporary, so the file is flushed and closed before the tool is started on
    // it.
    std::ofstream(path) << LevelJsonSerializer::Serialize(level);
  }
  testing::ProcessResult Tool(const std::vector<std::string>& args) const {
    return testing::RunProcess(TOOL, args, scratch / "stderr.txt");
  }

  test::ScratchDir scratchDir{"cakeants_difficulty"};
  const fs::path& scratch = scratchDir.Path();
  const fs::path walledFile = scratch / "walled.json";
  const fs::path wateryFile = scratch / "watery.json";
};

TEST_F(DifficultyCliTest, TestAddsEachPlayersWinShareAndTheBandInJson) {
  const auto run =
      Tool({"test", "--json", "--difficulty", "--plays", "60", "--seed", "5", walledFile.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(run.lines.size(), 2u);
  const nlohmann::json line = nlohmann::json::parse(run.lines[0]);
  const nlohmann::json& d = line.at("difficulty");
  EXPECT_EQ(d.at("plays"), 60);
  EXPECT_EQ(d.at("seed"), 5);
  EXPECT_EQ(d.at("band"), "trivial");
  ASSERT_EQ(d.at("policies").size(), 3u);
  for (const nlohmann::json& p : d.at("policies")) {
    const double share = p.at("share");
    EXPECT_EQ(p.at("plays"), 60);
    // The share must be the plain ratio of wins to plays, for example 45 wins of 60 give 0.75; low
    // and high must enclose it.
    EXPECT_NEAR(share, p.at("wins").get<double>() / 60.0, 1e-6);
    EXPECT_LE(p.at("low").get<double>(), share);
    EXPECT_GE(p.at("high").get<double>(), share);
    // Losing takes at least the five taps on the walled-in boxes, so the mean has to lie above 4.
    EXPECT_GT(p.at("meanTaps").get<double>(), 4.0);
    if (p.at("policy") == "random") {
      EXPECT_LT(share, 1.0) << "random play taps the walled-in boxes first now and then";
    } else {
      // Exact comparison is fine here: 60 wins of 60 divide to precisely 1.0.
      EXPECT_EQ(share, 1.0) << p.at("policy");
    }
  }
  // The same seed gives the same figures.
  const auto again =
      Tool({"test", "--json", "--difficulty", "--plays", "60", "--seed", "5", walledFile.string()});
  // Compares the whole output, so anything that varies between runs, such as a duration, would
  // break this if it were printed.
  EXPECT_EQ(again.lines, run.lines);
}

TEST_F(DifficultyCliTest, TestPrintsTheFiguresUnderEachLevelLine) {
  const auto run = Tool({"test", "--difficulty", "--plays", "20", walledFile.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(run.lines.size(), 6u);
  EXPECT_EQ(run.lines[1], "  difficulty: trivial");
  // Only the start of the line is checked, since the random player's share on this level is not
  // fixed by the test.
  EXPECT_EQ(run.lines[2].rfind("  random ", 0), 0u) << run.lines[2];
  // The bounds agree with a Wilson score interval: for 20 wins of 20 and z = 1.96 the lower one is
  // 20 / (20 + 3.84) = 0.839, so even a perfect record does not give 100 % at both ends.
  EXPECT_NE(run.lines[3].find("colour-matcher  100.0 %  (95 %: 83.9-100.0 %)  20 of 20 won"),
            std::string::npos)
      << run.lines[3];
  EXPECT_EQ(run.lines[4].rfind("  careful ", 0), 0u) << run.lines[4];
}

TEST_F(DifficultyCliTest, DifficultyPrintsATableAndDrawsThePicture) {
  const fs::path out = scratch / "difficulty.png";
  const auto run =
      Tool({"difficulty", "--plays", "20", "--plot", out.string(), walledFile.string(), wateryFile.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(run.lines.size(), 4u);
  EXPECT_EQ(run.lines[0], "| # | id | size | mechanics | random | colour-matcher | careful | band |");
  // The walled row is checked only up to its random share, which may vary. The watery row can be
  // compared whole because all three players win each play there.
  EXPECT_EQ(run.lines[2].rfind("| 1 | walled | 7 x 3 | - | ", 0), 0u) << run.lines[2];
  EXPECT_EQ(run.lines[3], "| 2 | watery | 3 x 2 | water | 100.0 % | 100.0 % | 100.0 % | trivial |");
  std::ifstream png(out, std::ios::binary);
  char magic[8] = {};
  png.read(magic, 8);
  // A PNG file starts with a non-ASCII byte followed by the letters PNG, hence the offset of 1.
  // The array starts zeroed, so a missing or empty file fails the comparison cleanly.
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");
}

// Covers values out of range, --plays without --difficulty, no level given, an option the command
// does not take, a picture name ending in .txt and a level file that does not exist. Each must
// exit with 2 and say something on stderr.
TEST_F(DifficultyCliTest, BadRequestsAreUsageErrors) {
  const std::string f = walledFile.string();
  const std::vector<std::vector<std::string>> cases = {
      {"test", "--difficulty", "--plays", "0", f},
      {"test", "--difficulty", "--seed", "-1", f},
      {"test", "--plays", "10", f},
      {"difficulty"},
      {"difficulty", "--sequence", f},
      {"difficulty", "--plot", (scratch / "plot.txt").string(), f},
      {"difficulty", (scratch / "missing.json").string()},
  };
  for (const auto& args : cases) {
    const auto run = Tool(args);
    EXPECT_EQ(run.status, 2) << args.back() << ": " << run.err;
    EXPECT_FALSE(run.err.empty());
  }
  // The bad picture name must be refused before anything is written to it.
  EXPECT_FALSE(fs::exists(scratch / "plot.txt"));
}

}  // namespace
}  // namespace cakeants
