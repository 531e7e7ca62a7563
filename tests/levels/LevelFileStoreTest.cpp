/*
 * Checks how levels are found, read, listed and saved across three places: the packaged copy, the
 * data folder and the player's persistent folder. The fixture points LevelFileStore at a scratch
 * tree and collects log lines; tests then put files in place, call the store and look at results,
 * errors, the log and what is left on disk. Level ids such as "live a" show which copy was read.
 * The store's configuration and the log are shared by the whole process, so each fixture test sets
 * them up anew.
 */
#include "levels/LevelFileStore.h"

#include <gtest/gtest.h>
#include <sys/resource.h>  // Required for: setrlimit() (a write that fails part-way)
#include <sys/stat.h>      // Required for: mkfifo()

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/FileRead.h"
#include "core/Log.h"
#include "levels/LevelJsonSerializer.h"
#include "support/LevelText.h"
#include "support/ScratchDir.h"

namespace cakeants {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;
using test::ReadText;
using test::SampleLevel;
using test::WriteText;

// Read-only samples; a test that needs one inside the store's folders copies it there.
const fs::path DATA = fs::path(CAKEANTS_TEST_DATA) / "levels";

// A scratch tree of the three storage places, configured for each test.
class LevelStoreTest : public ::testing::Test {
 protected:
  // Configure replaces the paths of the previous test, whose scratch tree was a different one. Log
  // output goes to the listener instead of stderr, so tests can search it.
  void SetUp() override {
    paths = {root / "packaged", root / "data", root / "persistent"};
    LevelFileStore::Configure(paths);
    Log::SetStderrEnabled(false);
    listener = Log::AddListener([this](LogLevel level, std::string_view line) {
      logged.push_back(std::string(LogLevelName(level)) + ": " + std::string(line));
    });
  }
  // The listener captures this, so it must go before the fixture is destroyed; a later log line
  // would otherwise write into a dead vector.
  void TearDown() override {
    Log::RemoveListener(listener);
    Log::SetStderrEnabled(true);
  }

  // A valid level file whose id tells where it was read from.
  void PutLevel(const fs::path& file, const std::string& id) {
    LevelDef level = SampleLevel();
    level.Id = id;
    WriteText(file, LevelJsonSerializer::Serialize(level));
  }
  // Level folders sit directly under the packaged root, while Live() has a Resources folder in
  // between.
  fs::path Packaged(const std::string& folder, const std::string& name) {
    return paths.PackagedRoot / folder / (name + ".json");
  }
  fs::path Live(const std::string& folder, const std::string& name) {
    return paths.DataDir / "Resources" / folder / (name + ".json");
  }
  fs::path User(const std::string& name) { return paths.PersistentDir / "Levels" / (name + ".json"); }
  // Both texts must occur in the same log line. The default b is empty, and find() locates an
  // empty string in any line, so one argument is enough.
  bool LoggedContaining(const std::string& a, const std::string& b = "") const {
    for (const std::string& line : logged)
      if (line.find(a) != std::string::npos && line.find(b) != std::string::npos) return true;
    return false;
  }

  // root is initialised from scratch, so scratch must stay declared above it.
  test::ScratchDir scratch{"cakeants_levels"};
  const fs::path& root = scratch.Path();
  LevelStorePaths paths;
  Log::ListenerId listener = 0;
  std::vector<std::string> logged;
};

// Needs no fixture: LoadFromPath is given full paths, so the configured folders play no part.
TEST(LevelFileStoreTest, MalformedFilesNameTheFileAndTheProblem) {
  struct Case {
    const char* file;
    const char* problem;
  };
  // Each problem is a fragment searched for in the message, not the whole of it. Indexes in
  // messages start at 0 and the grid is one flat list, so "grid"[1] is the second cell, and the
  // cell count is checked against gridRows times gridCols. Both sizes may be 0 to 997.
  const Case cases[] = {
      {"not_json.json", "not valid JSON"},
      {"empty_file.json", "not valid JSON"},
      {"number_beyond_double.json", "not valid JSON"},
      {"count_beyond_double.json", "not valid JSON"},
      {"top_level_array.json", "the top level is an array, not an object"},
      {"missing_grid_rows.json", "missing key \"gridRows\""},
      {"short_grid.json", "\"grid\" has 5 cells, gridRows x gridCols needs 6"},
      {"negative_rows.json", "\"gridRows\" is -2, must be 0 to 997"},
      {"absurd_cols.json", "\"gridCols\" is 5000000, must be 0 to 997"},
      {"rows_not_integer.json", "\"gridRows\" must be an integer, not a string"},
      {"cell_not_string.json", "\"grid\"[1] must be a string, not a number"},
      {"count_not_integer.json", "\"antStacks\"[0].\"boxes\"[0].\"count\" must be an integer"},
      {"group_not_integer.json",
       "\"antStacks\"[0].\"boxes\"[0].\"group\" must be an integer, not a fraction"},
      {"stacks_not_array.json", "\"antStacks\" must be an array, not an object"},
      {"palette_entry_lacks_fill.json", "\"palette\"[0] lacks key \"fill\""},
  };
  for (const Case& c : cases) {
    const fs::path path = DATA / "malformed" / c.file;
    std::string error;
    EXPECT_FALSE(LevelFileStore::LoadFromPath(path, &error).has_value()) << c.file;
    EXPECT_NE(error.find(path.string()), std::string::npos) << error;
    EXPECT_NE(error.find(c.problem), std::string::npos) << error;
  }
  std::string error;
  EXPECT_FALSE(LevelFileStore::LoadFromPath(DATA / "no_such_file.json", &error).has_value());
  EXPECT_NE(error.find("no_such_file.json"), std::string::npos) << error;
}

TEST_F(LevelStoreTest, OnlyRegularFilesUpToTheCapAreRead) {
  fs::create_directories(root);
  const fs::path pipe = root / "pipe.json";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const fs::path huge = root / "huge.json";
  // The byte makes sure the file exists before resize_file stretches it to one byte over the cap,
  // 16777217, the size the expected message quotes.
  std::ofstream(huge).put(' ');
  fs::resize_file(huge, MAX_INPUT_FILE_BYTES + 1);  // sparse: costs no disk
  const fs::path atCap = root / "at_cap.json";
  {
    // A valid level padded with spaces to exactly the cap still reads.
    std::string text = LevelJsonSerializer::Serialize(SampleLevel());
    // Trailing spaces are legal JSON, so the padded text stays a valid level. The cap is
    // inclusive: 16777216 bytes read, one more does not.
    text.resize(MAX_INPUT_FILE_BYTES, ' ');
    WriteText(atCap, text);
  }
  struct Case {
    fs::path path;
    const char* problem;  // "" when the file reads
  };
  // /dev/zero never ends and reports a size of 0, so a size check alone would let it through; the
  // file's type has to be checked as well. A missing file gets a message of its own.
  const Case cases[] = {
      {"/dev/zero", "cannot be read: it is not a regular file"},
      {pipe, "cannot be read: it is not a regular file"},  // would block for ever if opened
      {root, "cannot be read: it is not a regular file"},
      {huge, "cannot be read: it is 16777217 bytes, more than the 16777216 bytes allowed"},
      {root / "missing.json", "cannot be read: it does not exist"},
      {atCap, ""},
  };
  for (const Case& c : cases) {
    std::string error;
    const std::optional<LevelDef> level = LevelFileStore::LoadFromPath(c.path, &error);
    if (*c.problem == '\0') {
      EXPECT_TRUE(level.has_value()) << c.path << ": " << error;
      continue;
    }
    EXPECT_FALSE(level.has_value()) << c.path;
    EXPECT_NE(error.find(c.path.string()), std::string::npos) << error;
    EXPECT_NE(error.find(c.problem), std::string::npos) << error;
  }
}

TEST_F(LevelStoreTest, TheDataFolderIsReadAloneOnceItHoldsResources) {
  PutLevel(Packaged("Levels", "a"), "packaged a");
  PutLevel(Packaged("Levels", "b"), "packaged b");
  PutLevel(Packaged("Generated", "g"), "packaged g");

  // No Resources in the data folder: everything comes from the packaged copy.
  EXPECT_TRUE(LevelFileStore::ReadsPackagedCopy());
  // So far DataDir holds no Resources folder. The PutLevel calls below create it, and the answers
  // change without another Configure, so the choice of root is not fixed when the paths are set.
  EXPECT_EQ(LevelFileStore::ListResourceLevels("Levels"), (Names{"a", "b"}));
  EXPECT_EQ(LevelFileStore::LoadFromFile("a")->Id, "packaged a");
  EXPECT_EQ(LevelFileStore::LoadFromResourceFolder("Generated", "g")->Id, "packaged g");

  // Once it holds Resources, play and the tools read it and nothing else: a
  // level only the packaged copy holds is not found, one only the data
  // folder holds is.
  PutLevel(Live("Levels", "a"), "live a");
  PutLevel(Live("Levels", "c"), "live c");
  // Has no .json ending, so the listing below must leave it out.
  WriteText(paths.DataDir / "Resources" / "Levels" / "notes.txt", "not a level");
  fs::create_directories(paths.DataDir / "Resources" / "Deleted");
  EXPECT_FALSE(LevelFileStore::ReadsPackagedCopy());
  EXPECT_EQ(LevelFileStore::ReadRoot(), paths.DataDir / "Resources");

  EXPECT_EQ(LevelFileStore::ListResourceLevels("Levels"), (Names{"a", "c"}));
  // The packaged copy still holds g, so an empty list here shows that a missing live folder does
  // not fall back to it.
  EXPECT_EQ(LevelFileStore::ListResourceLevels("Generated"), Names{});  // not on disk
  EXPECT_EQ(LevelFileStore::ListResourceLevels("Deleted"), Names{});    // on disk and empty
  EXPECT_EQ(LevelFileStore::ListSavedLevels(), (Names{"a", "c"}));

  EXPECT_EQ(LevelFileStore::LoadFromResourceFolder("Levels", "a")->Id, "live a");
  EXPECT_FALSE(LevelFileStore::LoadFromResourceFolder("Levels", "b").has_value());
  EXPECT_FALSE(LevelFileStore::LoadFromResourceFolder("Generated", "g").has_value());
  EXPECT_FALSE(LevelFileStore::LoadFromResourceFolder("Levels", "zzz").has_value());

  EXPECT_EQ(LevelFileStore::LoadFromFile("a")->Id, "live a");
  EXPECT_EQ(LevelFileStore::LoadFromFile("c")->Id, "live c");
  EXPECT_FALSE(LevelFileStore::LoadFromFile("b").has_value());
  EXPECT_EQ(LevelFileStore::PlayFilePath("c"), Live("Levels", "c").string());

  // No such file exists: the path is built from the names without looking at the disk, and a space
  // in a name is allowed.
  EXPECT_EQ(LevelFileStore::GetResourceFilePath("Generated", "retro_tv 1"),
            (paths.DataDir / "Resources" / "Generated" / "retro_tv 1.json").string());
}

TEST_F(LevelStoreTest, SavedLevelsListEachNameOnce) {
  PutLevel(Packaged("Levels", "b"), "b");
  PutLevel(Packaged("Levels", "a"), "a");
  EXPECT_EQ(LevelFileStore::ListSavedLevels(), (Names{"a", "b"}));  // no user directory yet

  LevelDef level = SampleLevel();
  // b now exists both packaged and saved by the player. The merged list is sorted and holds it
  // once: {a, b} and {b, c} give {a, b, c}.
  ASSERT_TRUE(LevelFileStore::SaveToFile(level, "b"));
  ASSERT_TRUE(LevelFileStore::SaveToFile(level, "c"));
  EXPECT_TRUE(LoggedContaining("Level saved to: " + User("c").string()));
  EXPECT_EQ(LevelFileStore::LevelsDir(), (paths.PersistentDir / "Levels").string());
  EXPECT_EQ(LevelFileStore::ListSavedLevels(), (Names{"a", "b", "c"}));
  // Saving under the name c leaves the level's own Id as it was.
  EXPECT_EQ(LevelFileStore::LoadFromUserFile("c")->Id, level.Id);
  // a is in the packaged copy, but LoadFromUserFile looks in the player's folder alone.
  EXPECT_FALSE(LevelFileStore::LoadFromUserFile("a").has_value());
}

TEST_F(LevelStoreTest, MalformedFileCountsAsMissingAndIsLogged) {
  // copy_file does not create folders. The name x is a filler, as parent_path() drops it.
  fs::create_directories(Live("Levels", "x").parent_path());
  fs::copy_file(DATA / "malformed" / "short_grid.json", Live("Levels", "broken"));
  EXPECT_FALSE(LevelFileStore::LoadFromResourceFolder("Levels", "broken").has_value());
  // The path and the problem must stand in one line, so that the log tells which file is broken.
  EXPECT_TRUE(LoggedContaining(Live("Levels", "broken").string(), "gridRows x gridCols"));
  EXPECT_FALSE(LevelJsonSerializer::Deserialize("{}").has_value());
  EXPECT_TRUE(LoggedContaining("missing key \"id\""));
}

TEST_F(LevelStoreTest, NamesCannotLeaveTheirFolder) {
  // Real levels lie one step above the Levels folders, so a name like ../secret that got through
  // would load something and fail the test, rather than merely find nothing.
  PutLevel(paths.DataDir / "Resources" / "secret.json", "outside");
  PutLevel(paths.PackagedRoot / "secret.json", "outside");
  // An absolute name matters because joining it to a path with / discards the folder on the left.
  // A backslash is an ordinary character in Linux file names but is refused too.
  const char* bad[] = {"", ".", "..", "../secret", "Levels/../secret", "a\\b", "/etc/passwd"};
  for (const char* name : bad) {
    SCOPED_TRACE(std::string("name \"") + name + "\"");
    EXPECT_EQ(LevelFileStore::GetResourceFilePath("Levels", name), "");
    // The folder argument obeys the same rule as the file name.
    EXPECT_EQ(LevelFileStore::GetResourceFilePath(name, "secret"), "");
    EXPECT_FALSE(LevelFileStore::LoadFromFile(name).has_value());
    EXPECT_FALSE(LevelFileStore::LoadFromResourceFolder("Levels", name).has_value());
    EXPECT_FALSE(LevelFileStore::LoadFromResourceFolder(name, "secret").has_value());
    EXPECT_FALSE(LevelFileStore::LoadFromUserFile(name).has_value());
    EXPECT_EQ(LevelFileStore::ListResourceLevels(name), Names{});
    std::string error;
    EXPECT_FALSE(LevelFileStore::SaveToFile(SampleLevel(), name, &error));
    EXPECT_FALSE(error.empty());
  }
  // A successful save would have created this folder.
  EXPECT_FALSE(fs::exists(paths.PersistentDir));  // nothing was written anywhere
}

TEST_F(LevelStoreTest, SaveReplacesTheFileAndLeavesNoTemporaryFiles) {
  const fs::path target = root / "deep" / "folder" / "level.json";
  LevelDef level = SampleLevel();
  ASSERT_TRUE(LevelFileStore::SaveToPath(level, target.string()));  // creates the folders
  // The new Id makes the second text differ from the first, so the comparison below proves that
  // the file was replaced.
  level.Id = "second";
  ASSERT_TRUE(LevelFileStore::SaveToPath(level, target.string()));
  EXPECT_EQ(ReadText(target), LevelJsonSerializer::Serialize(level));
  // Counts whatever lies beside the target, so a leftover temporary file under any name would
  // raise it above 1.
  int files = 0;
  for (const auto& entry : fs::directory_iterator(target.parent_path())) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 1);
}

TEST_F(LevelStoreTest, OnlyTheSavesOwnOldTemporaryFilesAreRemovedAtTheNextStart) {
  const fs::path levels = paths.DataDir / "Resources" / "Levels";
  struct Case {
    fs::path file;
    bool old;      // last modified before this process started
    bool removed;  // by the clean-up
  };
  // To be removed, a file must be named like a.json.tmp-9-12: a .json name, then .tmp- and two
  // numbers joined by a dash. So a.json.tmp-1-x fails on its last part, .tmp-1-2 has no level name
  // in front, and notes.txt.tmp-1-2 is not a .json file. It must also be older than this process
  // and lie in the data or player folders; the packaged copy is left alone.
  const Case cases[] = {
      {User("mine").string() + ".tmp-123-0", true, true},
      {Live("Levels", "a").string() + ".tmp-9-12", true, true},
      {Live("Generated", "b").string() + ".tmp-1-0", true, true},
      // Level files whose names only look like temporary files.
      {levels / "keep.json.tmp.json", true, false},
      {levels / "my.json.tmpl.json", true, false},
      {levels / "a.json.tmp_backup", true, false},
      {levels / "a.json.tmp-1-2.json", true, false},
      {levels / "a.json.tmp-1-x", true, false},
      {levels / ".tmp-1-2", true, false},
      // Not a level's, or written by a save of this process.
      {levels / "notes.txt.tmp-1-2", true, false},
      {Live("Levels", "fresh").string() + ".tmp-7-7", false, false},
      {Packaged("Levels", "c").string() + ".tmp-1-0", true, false},
  };
  for (const Case& c : cases) {
    // All cases get the same cut-off JSON, so name, place and age must decide, not content.
    WriteText(c.file, "{\"id\":");
    // An hour back lies before the start of this test process; the fresh case keeps its present
    // time.
    if (c.old) fs::last_write_time(c.file, fs::file_time_type::clock::now() - std::chrono::hours(1));
  }
  // A folder of a temporary file's name is never removed.
  fs::create_directories(levels / "x.json.tmp-1-1");
  // Three is the number of cases marked as removed. The second call at the end finds nothing more
  // to do.
  EXPECT_EQ(LevelFileStore::RemoveLeftoverTemporaryFiles(), 3);
  for (const Case& c : cases) EXPECT_EQ(fs::exists(c.file), !c.removed) << c.file;
  EXPECT_TRUE(fs::is_directory(levels / "x.json.tmp-1-1"));
  EXPECT_EQ(LevelFileStore::RemoveLeftoverTemporaryFiles(), 0);
}

// Runs in a death-test child: exits 0 when the save reported its failure.
[[noreturn]] void SaveWithFileSizeLimit(const LevelDef& level, const fs::path& target, rlim_t bytes) {
  // By default this signal kills a process that writes past the limit. Ignored, the write fails
  // with an error instead, which the save can notice and report.
  std::signal(SIGXFSZ, SIG_IGN);
  const rlimit limit{bytes, bytes};
  setrlimit(RLIMIT_FSIZE, &limit);
  std::string error;
  const bool saved = LevelFileStore::SaveToPath(level, target.string(), &error);
  // Exit code 0 needs both a failed save and an error naming the target. _Exit ends the child at
  // once, without running exit handlers or static destructors inherited from the parent.
  std::_Exit(!saved && error.find(target.string()) != std::string::npos ? 0 : 1);
}

TEST_F(LevelStoreTest, FailedSaveKeepsTheOldFile) {
  const fs::path target = root / "Levels" / "keep.json";
  const std::string oldText = "{\"id\": \"old\"}";
  WriteText(target, oldText);
  LevelDef big = SampleLevel();
  // 40 x 40 gives 1600 cells of three letters, at least 4800 characters, far beyond the 64 bytes
  // allowed.
  big.Grid.assign(40, std::vector<std::string>(40, "red"));

  // The child process may write at most 64 bytes per file, so the save fails part-way.
  EXPECT_EXIT(SaveWithFileSizeLimit(big, target, 64), ::testing::ExitedWithCode(0), "");
  // The limit held in the child process only, but both processes share the disk, so the parent can
  // check here what the failed save left.
  EXPECT_EQ(ReadText(target), oldText);
  int files = 0;
  for (const auto& entry : fs::directory_iterator(target.parent_path())) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 1);  // the temporary file is gone
}

}  // namespace
}  // namespace cakeants
