// The sequence file the level browser saves is the one the next run plays.
#include <gtest/gtest.h>

#include <filesystem>

#include "ProcessRun.h"
#include "support/ScratchDir.h"

namespace cakeants {
namespace {

namespace fs = std::filesystem;

// The data folder holds castle alone although the sequence also names heart, so the run has to
// take the first entry and get by without the second for its three frames.
TEST(LevelSequenceRunTest, TheNextRunPlaysTheSavedSequence) {
  test::ScratchDir dir("sequence_run");
  fs::create_directories(dir / "data" / "Resources" / "Levels");
  fs::copy_file(fs::path(CAKEANTS_ASSETS_DIR) / "Resources" / "Levels" / "castle.json",
                dir / "data" / "Resources" / "Levels" / "castle.json");
  // Written into the folder given by --data-dir, so the game reads this sequence instead of the
  // installed one.
  test::WriteText(dir / "data" / "Resources" / "LevelSequence.txt", "levelSequence = \"castle,heart\"\n");

  const testing::ProcessResult run = testing::RunProcess(
      fs::path(CAKEANTS_BIN_DIR) / "cakeants",
      {"--headless", "--no-render", "--mute", "--scene", "Gameplay", "--frames", "3", "--summary",
       "--data-dir", (dir / "data").string(), "--persistent-dir", (dir / "persistent").string()},
      dir / "err.txt");
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_FALSE(run.lines.empty()) << run.err;
  // The summary is the last line on standard output; earlier lines are not looked at.
  EXPECT_NE(run.lines.back().find("\"level\": \"castle\""), std::string::npos) << run.lines.back();
}

TEST(LevelSequenceRunTest, ALevelTheBuildDidNotPackageIsNamedAsSuch) {
  test::ScratchDir dir("sequence_unpackaged");
  fs::create_directories(dir / "data" / "Resources" / "Levels");
  // A valid level is copied under a new name and listed in the sequence. File and entry are thus
  // both in order, and being absent from the build's package is the one thing left to report.
  fs::copy_file(fs::path(CAKEANTS_ASSETS_DIR) / "Resources" / "Levels" / "castle.json",
                dir / "data" / "Resources" / "Levels" / "qa_not_packaged.json");
  test::WriteText(dir / "data" / "Resources" / "LevelSequence.txt",
                  "levelSequence = \"qa_not_packaged,heart\"\n");

  const testing::ProcessResult run = testing::RunProcess(
      fs::path(CAKEANTS_BIN_DIR) / "cakeants",
      {"--headless", "--no-render", "--mute", "--level", "qa_not_packaged", "--frames", "3", "--data-dir",
       (dir / "data").string(), "--persistent-dir", (dir / "persistent").string()},
      dir / "err.txt");
  // The run has to stop with status 2 and name that cause, rather than call the level missing or
  // unreadable.
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_NE(run.err.find("'qa_not_packaged' is not among the levels packaged by the last build"),
            std::string::npos)
      << run.err;
}

}  // namespace
}  // namespace cakeants
