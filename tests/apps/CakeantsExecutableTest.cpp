// Runs the built game executable the way people and CI do.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include "support/DisplayLock.h"
#include "support/ScratchDir.h"

namespace cakeants {
namespace {

namespace fs = std::filesystem;

// The exit code stays -1 unless the command ended by a normal exit, so it can't be mistaken for
// success.
struct RunResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

std::string ReadAll(const fs::path& p) {
  return cakeants::test::ReadText(p);
}

// Each test gets a fresh fixture and so its own scratch folder. Runs within one test share that
// folder: they overwrite the captured output and, when given Persistent(), continue from the data
// saved by the run before.
class ExecutableFixture : public ::testing::Test {
 protected:
  // envPrefix goes before the command, e.g. "env -u DISPLAY SDL_VIDEODRIVER=x11".
  RunResult Run(const std::string& args, const std::string& envPrefix = "") {
    const fs::path out = dir / "stdout.txt";
    const fs::path err = dir / "stderr.txt";
    // The shell splits this line, so the fixture quotes its own paths, while args goes in as it is
    // and callers must quote any path they put there.
    const std::string command = envPrefix + " '" + std::string(CAKEANTS_BIN_DIR) + "/cakeants' " + args +
                                " >'" + out.string() + "' 2>'" + err.string() + "'";
    // The call waits for the game to end, so both output files are complete when they are read.
    const int status = std::system(command.c_str());
    RunResult r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = ReadAll(out);
    r.err = ReadAll(err);
    return r;
  }
  // The leading space lets this be appended straight after other flags.
  std::string Persistent() const { return " --persistent-dir '" + (dir / "persistent").string() + "'"; }

  // Must stay declared before dir, which is a reference bound to this object's path during
  // construction.
  cakeants::test::ScratchDir scratch{"exe"};
  const fs::path& dir = scratch.Path();
};

// Width and height from a PNG's header chunk; false when it is not a PNG.
bool PngSize(const fs::path& file, std::uint32_t& w, std::uint32_t& h) {
  const std::string bytes = ReadAll(file);
  // The 8-byte signature is followed by a 4-byte length, the chunk name at 12, the width at 16 and
  // the height at 20, so 24 bytes are the least that can be read.
  if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || bytes.compare(12, 4, "IHDR") != 0)
    return false;
  auto be32 = [&](std::size_t at) {
    std::uint32_t v = 0;
    // The highest byte comes first. A width of 390 is stored as 00 00 01 86; without the cast, 86
    // could be read as a negative char and fill the upper bits with ones.
    for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
  };
  w = be32(16);
  h = be32(20);
  return true;
}

TEST_F(ExecutableFixture, HeadlessRunWritesTheLastFrameAsPng) {
  struct Case {
    const char* sizeFlag;
    std::uint32_t w;
    std::uint32_t h;
  };
  // An empty flag checks the default headless size.
  const Case cases[] = {{"", 1080, 2340}, {"--size 300x600", 300, 600}};
  for (const Case& c : cases) {
    const fs::path png = dir / "out.png";
    // Without this, the second case could pass on the picture left by the first.
    fs::remove(png);
    const RunResult r = Run("--headless --frames 30 --seed 7 --screenshot '" + png.string() + "' " +
                            c.sizeFlag + Persistent());
    ASSERT_EQ(r.exitCode, 0) << c.sizeFlag << "\n" << r.err;
    std::uint32_t w = 0, h = 0;
    ASSERT_TRUE(PngSize(png, w, h)) << c.sizeFlag;
    EXPECT_EQ(w, c.w) << c.sizeFlag;
    EXPECT_EQ(h, c.h) << c.sizeFlag;
  }
  EXPECT_TRUE(fs::exists(dir / "persistent" / "prefs.json"));
}

TEST_F(ExecutableFixture, HeadlessRunsAreReproducible) {
  // Both runs use the same persistent folder, so the second starts from what the first saved and
  // must still give the same bytes.
  for (const char* name : {"a.png", "b.png"}) {
    const RunResult r = Run("--headless --size 200x400 --frames 10 --seed 3 --screenshot '" +
                            (dir / name).string() + "'" + Persistent());
    ASSERT_EQ(r.exitCode, 0) << r.err;
  }
  const std::string a = ReadAll(dir / "a.png");
  // Two empty files would compare equal, so the first must be shown to hold something.
  EXPECT_FALSE(a.empty());
  EXPECT_EQ(a, ReadAll(dir / "b.png"));
}

TEST_F(ExecutableFixture, HeadlessRunsShowNoAdsUnlessAskedTo) {
  struct Case {
    const char* flags;
    bool ads;
  };
  const Case cases[] = {{"", false}, {" --ads none", false}, {" --ads watch", true}, {" --ads close", true}};
  std::string firstPng;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    // The outbox lives in this folder; events kept from an earlier case would spoil the check for
    // a run without ads.
    fs::remove_all(dir / "persistent");
    const fs::path png = dir / "ads.png";
    const RunResult r = Run("--headless --size 200x400 --frames 90 --seed 3 --mute --screenshot '" +
                            png.string() + "'" + c.flags + Persistent());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Without an events endpoint the events wait in the outbox.
    const RunResult outbox = Run("--print-outbox" + Persistent());
    ASSERT_EQ(outbox.exitCode, 0) << outbox.err;
    // The event must be present exactly when the case asks for ads, so one comparison covers both
    // directions.
    EXPECT_EQ(outbox.out.find("\"rew_loaded\"") != std::string::npos, c.ads) << outbox.out;
    EXPECT_EQ(outbox.out.find("\"int_loaded\"") != std::string::npos, c.ads) << outbox.out;
    // An event that each run records proves the outbox was really written, so the missing ad
    // events mean something.
    EXPECT_NE(outbox.out.find("\"app_start\""), std::string::npos) << outbox.out;
    for (const std::string& text : {r.err, r.out, outbox.out})
      EXPECT_EQ(text.find(CAKEANTS_MEDIATION_KEY_FOR_TESTS), std::string::npos) << "the key is never shown";
    // Nothing is shown before the level ends, so the frame is the same with or without ads.
    const std::string picture = ReadAll(png);
    // The first case, without ads, becomes the reference for the later ones.
    if (firstPng.empty()) firstPng = picture;
    EXPECT_EQ(picture, firstPng);
  }
}

// The speed button pressed from the command line once the free boost is used:
// only an ad watched to the end doubles the speed (15 s of frames, the ad ends
// at about 8 s, so a boosted run plays about 22 s).
TEST_F(ExecutableFixture, TheSpeedBoostFromTheCommandLineTakesAWatchedAd) {
  struct Case {
    const char* ads;
    bool boosted;
  };
  const Case cases[] = {{"watch", true}, {"close", false}, {"none", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ads);
    fs::remove_all(dir / "persistent");
    fs::create_directories(dir / "persistent");
    // Marks the free boost as used before the game starts, so the press has to go through an ad.
    test::WriteText(dir / "persistent" / "prefs.json", "{\"SpeedBoostUsed\": 1}\n");
    const RunResult r = Run(std::string("--headless --no-render --level castle --press 336,42@2 --frames 900 "
                                        "--summary --mute --ads ") +
                            c.ads + Persistent());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::size_t at = r.out.find("\"simSeconds\": ");
    ASSERT_NE(at, std::string::npos) << r.out;
    // 14 is the length of the searched key with its quotes, colon and space, so the number starts
    // right there.
    const double simSeconds = std::stod(r.out.substr(at + 14));
    // About 8 s at normal speed plus 7 s doubled makes 22; the limit of 20 leaves room for the
    // ad's exact end. Without a boost, 900 frames at 1/60 s are 15 s.
    if (c.boosted)
      EXPECT_GT(simSeconds, 20.0) << r.out;
    else
      EXPECT_NEAR(simSeconds, 15.0, 0.01) << r.out;
  }
}

TEST_F(ExecutableFixture, BadCommandLinesExitWithCodeTwoAndAClearMessage) {
  struct Case {
    const char* args;
    const char* message;
  };
  const Case cases[] = {
      {"--bogus", "unknown flag: '--bogus'"},
      {"--headless --size 3x", "bad value for --size: '3x'"},
      {"--headless --frames 0", "bad value for --frames"},
      {"--headless --frames", "--frames needs a value"},
  };
  for (const Case& c : cases) {
    const RunResult r = Run(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.args;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << " said: " << r.err;
  }
  // Here every flag is well formed and only the scene name is wrong, yet the exit code is the same
  // as for a bad command line.
  const RunResult unknownScene = Run("--headless --frames 1 --scene NoSuchScene" + Persistent());
  EXPECT_EQ(unknownScene.exitCode, 2);
  EXPECT_NE(unknownScene.err.find("unknown scene 'NoSuchScene'"), std::string::npos) << unknownScene.err;
}

TEST_F(ExecutableFixture, HelpListsTheFlagsAndTheExitStatuses) {
  const RunResult r = Run("--help");
  EXPECT_EQ(r.exitCode, 0);
  // The status numbers are matched with their line break and spaces, so a digit elsewhere in the
  // help text can't satisfy the check.
  for (const char* part : {"--headless", "--screenshot PATH", "CAKEANTS_NO_USER_DATA", "exit status:\n  0  ",
                           "\n  1  ", "\n  2  ", "\n  3  "})
    EXPECT_NE(r.out.find(part), std::string::npos) << part;
}

TEST_F(ExecutableFixture, TemporaryPersistentFolderIsRemovedWhenTheRunEnds) {
  // An empty folder of the test's own stands in for the system's temporary one, so anything left
  // behind is easy to see.
  const fs::path tmp = dir / "tmp";
  fs::create_directories(tmp);
  const RunResult r =
      Run("--headless --no-render --frames 3", "env CAKEANTS_NO_USER_DATA=1 TMPDIR='" + tmp.string() + "'");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // The message must name a folder under tmp; otherwise tmp would be empty simply because the game
  // had put its data elsewhere.
  EXPECT_NE(r.err.find("persistent data folder: " + tmp.string()), std::string::npos) << r.err;
  EXPECT_TRUE(fs::is_empty(tmp)) << "left behind: " << fs::directory_iterator(tmp)->path();
}

TEST_F(ExecutableFixture, WithoutADisplayTheGameSaysToUseHeadless) {
  // The display variables are removed for this command only, so the test behaves the same on a
  // machine with a screen.
  const RunResult r =
      Run("--frames 1" + Persistent(), "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("no display available"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
  // One line break means one line, so no other message may come with it.
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line: " << r.err;
}

TEST_F(ExecutableFixture, AnInvisibleVideoDriverCountsAsNoDisplay) {
  // Without a display SDL would pick one of these by itself and run unseen.
  for (const char* driver : {"offscreen", "dummy", ""}) {
    SCOPED_TRACE(driver);
    // The empty driver name adds no setting, which leaves the choice of driver to SDL.
    const std::string env = std::string("env -u DISPLAY -u WAYLAND_DISPLAY") +
                            (*driver ? std::string(" SDL_VIDEODRIVER=") + driver : std::string());
    const RunResult r = Run("--frames 1" + Persistent(), env);
    EXPECT_EQ(r.exitCode, 1);
    // Libraries probing for a display may print lines of their own first.
    const std::string last = r.err.substr(r.err.rfind('\n', r.err.size() - 2) + 1);
    // Searching backwards from position 0 can only match at the start, so the line must begin with
    // this text.
    EXPECT_EQ(last.rfind("cakeants: no display available", 0), 0u) << r.err;
    EXPECT_NE(last.find("use --headless"), std::string::npos) << r.err;
  }
  // The same environment must not stop a headless run.
  const RunResult headless = Run("--headless --frames 1" + Persistent(), "env -u DISPLAY -u WAYLAND_DISPLAY");
  EXPECT_EQ(headless.exitCode, 0) << headless.err;
}

TEST_F(ExecutableFixture, WindowModeOpensTheDefaultWindow) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (scripts/run-tests.sh provides one)";
  const fs::path png = dir / "window.png";
#if defined(__SANITIZE_ADDRESS__)
  // The X server's OpenGL driver, loaded and unloaded by SDL, leaks at exit;
  // the sanitizer build checks our code for leaks in the headless tests.
  const std::string env = "env ASAN_OPTIONS=detect_leaks=0";
#else
  const std::string env;
#endif
  RunResult r;
  {
    // The lock is held only while the window is open; the block ends before the checks, so other
    // window tests need not wait for them.
    const cakeants::test::DisplayLock windowTestsOneAtATime;
    r = Run("--mute --frames 5 --screenshot '" + png.string() + "'" + Persistent(), env);
  }
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::uint32_t w = 0, h = 0;
  ASSERT_TRUE(PngSize(png, w, h));
  // The window's default size differs from the 1080 by 2340 of a headless run.
  EXPECT_EQ(w, 390u);
  EXPECT_EQ(h, 844u);
}

}  // namespace
}  // namespace cakeants
