// Headless runs of the play scene as level makers and CI use them: auto-play
// to the outcome, tap sequences, the summary line and the debug screenshots.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>  // Required for: flock()
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ProcessRun.h"

namespace cakeants {
namespace {

namespace fs = std::filesystem;
using testing::ProcessResult;

class PlayRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("cakeants_play_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "persistent");
  }
  void TearDown() override { fs::remove_all(dir); }

  ProcessResult Play(std::vector<std::string> args) {
    args.insert(args.end(), {"--headless", "--persistent-dir", (dir / "persistent").string(), "--seed", "1"});
    return testing::RunProcess(fs::path(CAKEANTS_BIN_DIR) / "cakeants", args, dir / "stderr.txt");
  }
  static std::string Fixture(const char* name) {
    return (fs::path(CAKEANTS_TEST_DATA) / "levels" / name).string();
  }
  static nlohmann::json Summary(const ProcessResult& run) {
    if (run.lines.empty()) return nullptr;
    return nlohmann::json::parse(run.lines.back(), nullptr, false);
  }

  fs::path dir;
};

TEST_F(PlayRunTest, AutoPlayWinsALevelFileAndStopsAtTheOverlay) {
  const ProcessResult run = Play({"--level-file", Fixture("heart.json"), "--autoplay", "--no-render",
                                  "--max-seconds", "600", "--summary"});
  ASSERT_EQ(run.status, 0) << run.err;
  const nlohmann::json summary = Summary(run);
  ASSERT_TRUE(summary.is_object()) << (run.lines.empty() ? "" : run.lines.back());
  EXPECT_EQ(summary["level"], "custom");
  EXPECT_EQ(summary["state"], "Won");
  EXPECT_EQ(summary["cubesLeft"], 0);
  EXPECT_LT(summary["simSeconds"].get<double>(), 600.0) << "the run ends once the overlay shows";
  for (const char* key : {"frames", "taps", "antsReleased"})
    EXPECT_TRUE(summary[key].is_number_integer()) << key;
}

TEST_F(PlayRunTest, BadTapOrderLosesAndAnUnsolvableLevelSaysWhy) {
  const ProcessResult lost = Play({"--level-file", Fixture("walled_blue.json"), "--taps", "0,1,2,3,4",
                                   "--no-render", "--max-seconds", "120", "--summary"});
  ASSERT_EQ(lost.status, 0) << lost.err;
  EXPECT_EQ(Summary(lost)["state"], "Lost");

  const ProcessResult won = Play({"--level-file", Fixture("walled_blue.json"), "--autoplay", "--no-render",
                                  "--max-seconds", "300", "--summary"});
  EXPECT_EQ(Summary(won)["state"], "Won") << won.err;

  const ProcessResult unsolvable = Play({"--level-file", Fixture("short_of_ants.json"), "--autoplay",
                                         "--no-render", "--max-seconds", "600", "--summary"});
  ASSERT_EQ(unsolvable.status, 0) << unsolvable.err;
  EXPECT_NE(unsolvable.err.find("Auto Play: not solvable \u2014 "), std::string::npos) << unsolvable.err;
  EXPECT_EQ(Summary(unsolvable)["state"], "Playing");
  EXPECT_LT(Summary(unsolvable)["simSeconds"].get<double>(), 1.0) << "nothing to wait for: the run ends";
}

TEST_F(PlayRunTest, UnreadableLevelFileIsAClearError) {
  const ProcessResult run = Play({"--level-file", (dir / "missing.json").string(), "--frames", "5"});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("missing.json"), std::string::npos) << run.err;

  // Neither an abort on a number beyond a double nor an endless read.
  struct Case {
    std::string file;
    const char* problem;
  };
  const Case hostile[] = {
      {Fixture("malformed/number_beyond_double.json"), "not valid JSON"},
      {"/dev/zero", "cannot be read: it is not a regular file"},
  };
  for (const Case& c : hostile) {
    const ProcessResult bad = Play({"--level-file", c.file, "--frames", "5"});
    EXPECT_EQ(bad.status, 2) << c.file << ": " << bad.err;
    EXPECT_NE(bad.err.find(c.problem), std::string::npos) << c.file << ": " << bad.err;
  }
}

TEST_F(PlayRunTest, ASecondInstanceSaysItWillNotSaveAndLeavesTheFileAlone) {
  const fs::path prefs = dir / "persistent" / "prefs.json";
  { std::ofstream(prefs) << "{\"CurrentLevel\": 3}\n"; }
  // This test holds the lock the way a running game does.
  const int lock = ::open((prefs.string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(lock, 0);
  ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
  const ProcessResult run = Play({"--level-file", Fixture("heart.json"), "--autoplay", "--no-render",
                                  "--max-seconds", "600", "--summary"});
  ::close(lock);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(
      run.err.find("progress will not be saved: another instance of the game is using " + prefs.string()),
      std::string::npos)
      << run.err;
  std::ifstream in(prefs);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "{\"CurrentLevel\": 3}\n");
}

TEST_F(PlayRunTest, DebugScreenshotsAreWrittenAtBothSizes) {
  const ProcessResult run = Play({"--level-file", Fixture("heart.json"), "--size", "540x1170",
                                  "--debug-screenshot-at", "0.2", "--frames", "40"});
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir / "persistent"))
    if (entry.path().extension() == ".png") names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  ASSERT_EQ(names.size(), 2u) << run.err;
  EXPECT_EQ(names[0].rfind("custom_1242x2208_", 0), 0u) << names[0];
  EXPECT_EQ(names[1].rfind("custom_2048x2732_", 0), 0u) << names[1];
  EXPECT_NE(run.err.find("Screenshot saved: "), std::string::npos);
}

}  // namespace
}  // namespace cakeants
