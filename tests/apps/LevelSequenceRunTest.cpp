// The sequence file the level browser saves is the one the next run plays.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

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

// A level saved into the data folder since the last build plays at once, by
// --level and in the sequence; a sequence entry without a file is named and a
// headless run that had to skip it ends with status 4.
TEST(LevelSequenceRunTest, PlayReadsTheDataFolderTheToolsWrite) {
  test::ScratchDir dir("sequence_unpackaged");
  const fs::path levels = dir / "data" / "Resources" / "Levels";
  fs::create_directories(levels);
  fs::copy_file(fs::path(CAKEANTS_ASSETS_DIR) / "Resources" / "Levels" / "castle.json",
                levels / "qa_not_packaged.json");
  test::WriteText(dir / "data" / "Resources" / "LevelSequence.txt",
                  "levelSequence = \"qa_not_packaged,qa_missing,heart\"\n");
  test::WriteText(dir / "p2" / "prefs.json", "{\"CurrentLevel\": 1}");

  struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* level;  // in the summary; "" when no summary is expected
    const char* err;    // in stderr
  };
  const std::string p1 = (dir / "p1").string(), p2 = (dir / "p2").string(), p3 = (dir / "p3").string();
  const Case cases[] = {
      {"--level plays the new file",
       {"--level", "qa_not_packaged", "--persistent-dir", p1},
       0,
       "qa_not_packaged",
       ""},
      {"the sequence plays it in its place", {"--persistent-dir", p3}, 0, "qa_not_packaged", ""},
      {"a missing entry is skipped and named",
       {"--persistent-dir", p2},
       4,
       "",
       "a level of the sequence could not be loaded: qa_missing, heart"},
      {"--level on a missing entry is refused",
       {"--level", "qa_missing", "--persistent-dir", p1},
       2,
       "",
       "'qa_missing' has no level file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {"--headless", "--no-render", "--mute",
                                     "--autoplay", "--summary",   "--max-seconds",
                                     "600",        "--data-dir",  (dir / "data").string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const testing::ProcessResult run =
        testing::RunProcess(fs::path(CAKEANTS_BIN_DIR) / "cakeants", args, dir / "err.txt");
    EXPECT_EQ(run.status, c.status) << run.err;
    if (*c.level) {
      ASSERT_FALSE(run.lines.empty()) << run.err;
      EXPECT_NE(run.lines.back().find(std::string("\"level\": \"") + c.level + "\""), std::string::npos)
          << run.lines.back();
    }
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
  }
}

// One run reads one level folder: the checkout's assets/Resources by default,
// the given data folder's Resources, and the packaged copy only when the data
// folder has none.
TEST(LevelSequenceRunTest, ARunNamesTheOneLevelFolderItReads) {
  test::ScratchDir dir("level_folder_named");
  fs::create_directories(dir / "with" / "Resources" / "Levels");
  fs::create_directories(dir / "without");
  struct Case {
    std::vector<std::string> args;
    fs::path folder;
  };
  const Case cases[] = {
      {{}, fs::path(CAKEANTS_ASSETS_DIR) / "Resources"},
      {{"--data-dir", (dir / "with").string()}, dir / "with" / "Resources"},
      {{"--data-dir", (dir / "without").string()}, fs::path(CAKEANTS_PACKAGED_DIR)},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--headless",       "--no-render",       "--mute", "--frames", "1",
                                     "--persistent-dir", (dir / "p").string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const testing::ProcessResult run =
        testing::RunProcess(fs::path(CAKEANTS_BIN_DIR) / "cakeants", args, dir / "err.txt");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("Level files are read from " + c.folder.string()), std::string::npos)
        << c.folder << "\n"
        << run.err;
  }
}

}  // namespace
}  // namespace cakeants
