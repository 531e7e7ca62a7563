// Headless runs of the play scene as level makers and CI use them: auto-play
// to the outcome, tap sequences, the summary line and the debug screenshots.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <sys/file.h>  // Required for: flock()
#include <unistd.h>
#include <optional>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ProcessRun.h"
#include "support/ScratchDir.h"

namespace cakeants {
namespace {

namespace fs = std::filesystem;
using testing::ProcessResult;

// Fixture for running the game as a separate process. Each test gets its own scratch folder, whose
// "persistent" subfolder holds the game's saved state, so tests can prepare files there before a
// run and inspect them afterwards.
class PlayRunTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(dir / "persistent"); }

  // Appends the arguments every run shares, above all the fixed seed and the private state folder,
  // which keep a run independent of the user's own saves. Runs within a test share stderr.txt, but
  // RunProcess reads it before returning, so earlier results keep their text.
  ProcessResult Play(std::vector<std::string> args) {
    args.insert(args.end(), {"--headless", "--persistent-dir", (dir / "persistent").string(), "--seed", "1"});
    return testing::RunProcess(fs::path(CAKEANTS_BIN_DIR) / "cakeants", args, dir / "stderr.txt");
  }
  static std::string Fixture(const char* name) {
    return (fs::path(CAKEANTS_TEST_DATA) / "levels" / name).string();
  }
  // The summary is expected as the last line on stdout. No output gives null and invalid JSON
  // gives a discarded value; neither is an object, so is_object() catches both.
  static nlohmann::json Summary(const ProcessResult& run) {
    if (run.lines.empty()) return nullptr;
    // The false turns off exceptions, so a bad line becomes a failed check instead of ending the
    // test with a parse error.
    return nlohmann::json::parse(run.lines.back(), nullptr, false);
  }

  test::ScratchDir scratch{"cakeants_play"};
  // Must follow scratch, from which it is initialised.
  const fs::path& dir = scratch.Path();
};

TEST_F(PlayRunTest, AutoPlayWinsALevelFileAndStopsAtTheOverlay) {
  const ProcessResult run = Play({"--level-file", Fixture("heart.json"), "--autoplay", "--no-render",
                                  "--max-seconds", "600", "--summary"});
  ASSERT_EQ(run.status, 0) << run.err;
  const nlohmann::json summary = Summary(run);
  // The lookups below need an object, so anything else ends the test here and prints the line that
  // was received.
  ASSERT_TRUE(summary.is_object()) << (run.lines.empty() ? "" : run.lines.back());
  EXPECT_EQ(summary["level"], "custom");
  EXPECT_EQ(summary["state"], "Won");
  EXPECT_EQ(summary["cubesLeft"], 0);
  // 600 is the limit passed as --max-seconds. A smaller value means that the run stopped by itself
  // and was not cut off.
  EXPECT_LT(summary["simSeconds"].get<double>(), 600.0) << "the run ends once the overlay shows";
  for (const char* key : {"frames", "taps", "antsReleased"})
    EXPECT_TRUE(summary[key].is_number_integer()) << key;
}

TEST_F(PlayRunTest, AutoPlayAtEveryFastForwardSpeedEndsAsAtNormalSpeed) {
  // Drawn (the renderer's particles must not change the play) at a small size.
  std::optional<nlohmann::json> normal;
  // "1" has to come first: its summary is the baseline for the speeds after it.
  for (const char* speed : {"1", "8"}) {
    SCOPED_TRACE(std::string("x") + speed);
    const ProcessResult run = Play({"--level-file", Fixture("heart.json"), "--autoplay", "--autoplay-speed",
                                    speed, "--size", "195x422", "--max-seconds", "600", "--summary"});
    ASSERT_EQ(run.status, 0) << run.err;
    nlohmann::json summary = Summary(run);
    ASSERT_TRUE(summary.is_object());
    const int frames = summary["frames"].get<int>();
    // The number of frames is expected to differ between speeds, so it is taken out before the
    // summaries are compared. Everything else, including simSeconds, has to be equal.
    summary.erase("frames");
    // The first pass stores its summary with the frames put back, then skips the comparison, as
    // there is nothing to compare with yet.
    if (!normal) {
      normal = summary;
      normal->emplace("frames", frames);
      continue;
    }
    // Faster play covers the same simulated time in fewer drawn frames. Without this check a speed
    // option that did nothing would pass.
    EXPECT_LT(frames, (*normal)["frames"].get<int>());
    nlohmann::json expected = *normal;
    expected.erase("frames");
    EXPECT_EQ(summary, expected);
  }
  // 3 lies between accepted speeds, so this shows that the value is checked against a list and not
  // against a range.
  const ProcessResult bad = Play({"--autoplay-speed", "3", "--no-render", "--frames", "10"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("bad value for --autoplay-speed: '3' (expected 1, 2, 4 or 8)"), std::string::npos)
      << bad.err;
}

TEST_F(PlayRunTest, ExitStatusSaysWhetherTheLevelWasWon) {
  // One way of playing a fixture. A cubesLeft of -1 means that the number is not compared.
  struct Case {
    const char* file;
    std::vector<std::string> play;
    int status;
    const char* state;
    int cubesLeft;
  };
  // The expected status is 0 for a won level and 3 for any other end, whether "Lost" or still
  // "Playing". Both fixtures that are lost by taps are also won by auto-play, so the loss comes
  // from the moves and not from the level.
  const Case cases[] = {
      {"walled_blue.json", {"--autoplay"}, 0, "Won", 0},
      {"walled_blue.json", {"--taps", "0,1,2,3,4"}, 3, "Lost", -1},
      // Four walled-in colours in slots, one slot free, a group of two on top:
      // stuck, so lost rather than left waiting.
      {"stalled_group.json", {"--taps", "0,0,0,0"}, 3, "Lost", 9},
      {"stalled_group.json", {"--autoplay"}, 0, "Won", 0},
      {"heart.json", {"--taps", "0"}, 3, "Playing", -1},  // nothing left to happen
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"--level-file",  Fixture(c.file), "--no-render",
                                  "--max-seconds", "300",           "--summary"};
    args.insert(args.end(), c.play.begin(), c.play.end());
    const ProcessResult run = Play(args);
    // play.back() tells cases of the same file apart in a failure, so a case's play list must not
    // be empty.
    EXPECT_EQ(run.status, c.status) << c.file << " " << c.play.back() << "\n" << run.err;
    const nlohmann::json summary = Summary(run);
    ASSERT_TRUE(summary.is_object()) << c.file;
    EXPECT_EQ(summary["state"], c.state) << c.file << " " << c.play.back();
    if (c.cubesLeft >= 0) {
      EXPECT_EQ(summary["cubesLeft"], c.cubesLeft) << c.file;
    }
  }
}

TEST_F(PlayRunTest, BadPlayRunsAreRefusedBeforeTheyStart) {
  // A directory with the name of a level file: it exists, yet cannot be read as one.
  fs::create_directories(dir / "folder.json");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // Columns count from 0, so with five columns 4 is the last and 5 the first bad one. In "0,7" the
  // first tap is valid, and the run must still be refused before that tap is played.
  const Case cases[] = {
      {{"--level", "NoSuchLevel"}, "level 'NoSuchLevel' is not in the level sequence"},
      {{"--level", " heart"}, "level ' heart' is not in the level sequence"},
      {{"--level-file", (dir / "folder.json").string()}, (dir / "folder.json").string()},
      {{"--level-file", Fixture("no_grid.json")}, "no_grid.json: the level has no grid"},
      {{"--level-file", Fixture("heart.json"), "--taps", "0,7"}, "--taps: column 7 does not exist"},
      {{"--level-file", Fixture("walled_blue.json"), "--autoplay", "--taps", "5"},
       "column 5 does not exist (the level has 5 columns, numbered from 0)"},
      {{"--screenshot", (dir / "frame.jpg").string()}, "must end in .png"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    // --summary would print a line if play had started, which is what makes the empty stdout
    // checked below meaningful.
    args.insert(args.end(), {"--no-render", "--frames", "600", "--summary"});
    const ProcessResult run = Play(args);
    EXPECT_EQ(run.status, 2) << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_TRUE(run.lines.empty()) << c.message << ": nothing may have run";
  }
  EXPECT_FALSE(fs::exists(dir / "frame.jpg"));
}

TEST_F(PlayRunTest, AnUnsolvableLevelSaysWhy) {
  const ProcessResult unsolvable = Play({"--level-file", Fixture("short_of_ants.json"), "--autoplay",
                                         "--no-render", "--max-seconds", "600", "--summary"});
  ASSERT_EQ(unsolvable.status, 3) << unsolvable.err;
  EXPECT_NE(unsolvable.err.find("Auto Play: not solvable \u2014 "), std::string::npos) << unsolvable.err;
  EXPECT_EQ(Summary(unsolvable)["state"], "Playing");
  // Compare with the 600 seconds allowed: the run must notice that nothing more will happen
  // instead of using up the limit.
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
  // /dev/zero never reaches an end of file, so the kind of file has to be checked before its
  // contents are read.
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
  // LOCK_NB fails at once instead of hanging the test if the lock is taken. The lock lasts until
  // the descriptor is closed, which happens after Play has returned, so it covers the whole run.
  ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
  const ProcessResult run = Play({"--level-file", Fixture("heart.json"), "--autoplay", "--no-render",
                                  "--max-seconds", "600", "--summary"});
  ::close(lock);
  // Being unable to save is a warning, not an error: the level is still won and the status is 0.
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(
      run.err.find("progress will not be saved: another instance of the game is using " + prefs.string()),
      std::string::npos)
      << run.err;
  std::ifstream in(prefs);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The exact text is compared, so even rewriting the same value in another layout would fail.
  EXPECT_EQ(text, "{\"CurrentLevel\": 3}\n");
}

TEST_F(PlayRunTest, ASecondInstanceWritesNoneOfTheOwnersFilesButKeepsItsEvents) {
  const fs::path persistent = dir / "persistent";
  // Each file with the text it must still have after the run. The same list writes the files and
  // checks them.
  const std::vector<std::pair<fs::path, std::string>> owners = {
      {persistent / "prefs.json", "{\"CurrentLevel\": 12}\n"},
      {persistent / "VarnetSettings.json", "{\"owner's\": \"copy\"}\n"},
      // A configuration copy of another version, which the owner alone cleans up.
      {persistent / "GameConfig_01JGCAKEANTS5QRZ8X4M2N7WVB_0.0.9", "{}"},
  };
  for (const auto& [path, text] : owners) std::ofstream(path) << text;
  const int lock = ::open((persistent / "prefs.json.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(lock, 0);
  ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
  const ProcessResult run = Play({"--level-file", Fixture("heart.json"), "--no-render", "--frames", "600"});
  ::close(lock);
  // Neither --autoplay nor --taps is given, and reaching the frame limit counts as success here,
  // unlike the unfinished runs that exit with 3.
  EXPECT_EQ(run.status, 0) << run.err;
  for (const auto& [path, text] : owners) {
    std::ifstream in(path);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), text)
        << path;
  }
  int outboxes = 0;
  for (const auto& entry : fs::directory_iterator(persistent)) {
    const std::string name = entry.path().filename().string();
    // The comparison yields 0 or 1, so the sum counts the names that start with the prefix.
    outboxes += name.rfind("VarnetEvents-", 0) == 0;
    EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
  }
  EXPECT_EQ(outboxes, 1) << "its events wait in an outbox file of its own";
}

TEST_F(PlayRunTest, DebugScreenshotsAreWrittenAtBothSizes) {
  // The window size differs from both sizes in the expected names, so the screenshots do not
  // depend on it.
  const ProcessResult run = Play({"--level-file", Fixture("heart.json"), "--size", "540x1170",
                                  "--debug-screenshot-at", "0.2", "--frames", "40"});
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir / "persistent"))
    if (entry.path().extension() == ".png") names.push_back(entry.path().filename().string());
  // Directory order is unspecified. After sorting, the 1242 name comes before the 2048 one, which
  // the indexed checks below rely on.
  std::sort(names.begin(), names.end());
  ASSERT_EQ(names.size(), 2u) << run.err;
  // Just the start of the name is compared; what follows the size is left open.
  EXPECT_EQ(names[0].rfind("custom_1242x2208_", 0), 0u) << names[0];
  EXPECT_EQ(names[1].rfind("custom_2048x2732_", 0), 0u) << names[1];
  EXPECT_NE(run.err.find("Screenshot saved: "), std::string::npos);
}

}  // namespace
}  // namespace cakeants
