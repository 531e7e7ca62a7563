/*
 * Runs the JSON preference store against real files in a scratch folder and checks what survives
 * on disk, not just what the store says. The cases go from typed round trips through damaged
 * content, interrupted saves and folders without write access to several stores open on one file.
 * A store that opens a file first owns it and may save; later ones read it and log a message, so
 * the tests end the scope of one store before they need the next to save. The fixture supplies the
 * path and gathers log messages above Info, which many tests count exactly. The last test forks
 * real processes and kills them, so the code needs a POSIX system.
 */
#include "platform/JsonFilePreferenceStore.h"

#include <gtest/gtest.h>
#include <signal.h>    // Required for: kill()
#include <sys/stat.h>  // Required for: mkfifo(), chmod()
#include <sys/wait.h>  // Required for: waitpid()
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/Log.h"
#include "support/ScratchDir.h"

namespace cakeants {
namespace {

namespace fs = std::filesystem;

// Reads in binary so that the result can be compared byte for byte. A file that cannot be opened
// gives an empty string, so a test that cares about existence checks that separately.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces the whole content. The stream closes on return, so the text is in the file before a
// store opens it.
void WriteAll(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
}

class PreferenceFileFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    file = dir / "prefs.json";
    // Info lines are dropped, which lets an empty list mean that nothing went wrong. The callback
    // holds a pointer to the fixture and must be removed in TearDown before the fixture goes away.
    listener = Log::AddListener([this](LogLevel level, std::string_view m) {
      if (level != LogLevel::Info) messages.emplace_back(m);
    });
    Log::SetStderrEnabled(false);
  }
  void TearDown() override {
    Log::SetStderrEnabled(true);
    Log::RemoveListener(listener);
  }

  test::ScratchDir scratch{"cakeants_prefs"};
  // A reference into scratch, so scratch has to stay declared before it: members are initialised
  // in order of declaration.
  const fs::path& dir = scratch.Path();
  fs::path file;
  std::vector<std::string> messages;
  Log::ListenerId listener = 0;
};

// The writing store lives in its own block. Were it still open, the second store would log that it
// cannot save and the final check for no messages would fail.
TEST_F(PreferenceFileFixture, ValuesKeepTheirTypeThroughTheFile) {
  {
    JsonFilePreferenceStore store(file.string());
    store.SetInt("Lives", 3);
    // The smallest int is spelt as a subtraction because 2147483648 does not fit an int literal
    // before the minus is applied.
    store.SetInt("Min", -2147483647 - 1);
    store.SetFloat("Whole", 3.0f);
    store.SetFloat("Tenth", 0.1f);
    store.SetFloat("Tiny", 1.0e-7f);
    store.SetFloat("Largest", std::numeric_limits<float>::max());
    store.SetFloat("Lowest", std::numeric_limits<float>::lowest());
    store.SetString("Name", "Käfer \"ant\"\n");
    store.SetString("Number", "42");
    ASSERT_TRUE(store.Save());
  }
  // Parsing with the library itself shows which types are on disk, independently of how the store
  // reads them back.
  const nlohmann::json doc = nlohmann::json::parse(ReadAll(file));
  EXPECT_TRUE(doc["Lives"].is_number_integer());
  EXPECT_TRUE(doc["Whole"].is_number_float()) << "a float that is a whole number stays a float";
  EXPECT_TRUE(doc["Number"].is_string());

  JsonFilePreferenceStore reloaded(file.string());
  EXPECT_EQ(reloaded.GetInt("Lives"), 3);
  EXPECT_EQ(reloaded.GetInt("Min"), -2147483647 - 1);
  EXPECT_EQ(reloaded.GetFloat("Whole"), 3.0f);
  EXPECT_EQ(reloaded.GetFloat("Tenth"), 0.1f) << "exactly the same float";
  EXPECT_EQ(reloaded.GetFloat("Tiny"), 1.0e-7f);
  EXPECT_EQ(reloaded.GetFloat("Largest"), std::numeric_limits<float>::max());
  EXPECT_EQ(reloaded.GetFloat("Lowest"), std::numeric_limits<float>::lowest());
  EXPECT_EQ(reloaded.GetString("Name"), "Käfer \"ant\"\n");
  // The default of -1 tells a refused read from a stored value: Whole holds 3.0 and would give 3
  // if it were converted.
  EXPECT_EQ(reloaded.GetInt("Whole", -1), -1) << "a float does not read as an int";
  EXPECT_EQ(reloaded.GetInt("Number", -1), -1) << "a string does not read as an int";
  EXPECT_EQ(reloaded.GetString("Missing", "dflt"), "dflt");
  EXPECT_TRUE(messages.empty());
}

TEST_F(PreferenceFileFixture, DeletesAreSavedAndUnsavedChangesAreNot) {
  JsonFilePreferenceStore store(file.string());
  store.SetInt("A", 1);
  store.SetInt("B", 2);
  store.SetInt("C", 3);
  ASSERT_TRUE(store.Save());
  store.DeleteKey("B");
  ASSERT_TRUE(store.Save());
  store.SetInt("Unsaved", 9);
  // Reload takes the values from the file again, so it drops the key set since the last save and
  // does not bring back the deleted B.
  store.Reload();
  EXPECT_FALSE(store.HasKey("Unsaved"));
  EXPECT_FALSE(store.HasKey("B"));
  EXPECT_EQ(store.GetInt("C"), 3);

  store.DeleteAll();
  ASSERT_TRUE(store.Save());
  JsonFilePreferenceStore reloaded(file.string());
  EXPECT_TRUE(reloaded.Values().empty());
}

TEST_F(PreferenceFileFixture, ASaveInterruptedBeforeTheRenameLeavesTheOldStore) {
  std::string before;
  {
    // This store has to be gone before afterCrash opens the file, as afterCrash must own it to
    // save.
    JsonFilePreferenceStore store(file.string());
    store.SetInt("CurrentLevel", 4);
    ASSERT_TRUE(store.Save());
    before = ReadAll(file);

    store.SetInt("CurrentLevel", 5);
    // The new content is far longer than the old, so any write into the real file before the hook
    // would show in the byte comparison below.
    store.SetString("Extra", std::string(100000, 'x'));
    // A hook that returns false stops Save before the new file takes the place of the old one, and
    // Save then returns false.
    store.beforeReplace = [] { return false; };  // the process dies here
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(ReadAll(file), before);
  }

  JsonFilePreferenceStore afterCrash(file.string());
  EXPECT_EQ(afterCrash.GetInt("CurrentLevel"), 4);
  EXPECT_FALSE(afterCrash.HasKey("Extra"));
  EXPECT_TRUE(messages.empty()) << "a left-over temporary file is not a corrupt store";

  afterCrash.SetInt("CurrentLevel", 6);
  ASSERT_TRUE(afterCrash.Save()) << "the next save replaces the left-over temporary file";
  EXPECT_EQ(JsonFilePreferenceStore(file.string()).GetInt("CurrentLevel"), 6);
  // Looks at every name in the folder, so neither the interrupted save nor the completed one may
  // leave a temporary file behind.
  for (const auto& entry : fs::directory_iterator(dir))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST_F(PreferenceFileFixture, AnUnreadableFileIsSetAsideAndTheStoreStartsEmpty) {
  // Being valid JSON is not enough: an array or a string at the top is refused like cut-off text,
  // and so is a complete object followed by more text.
  const std::string contents[] = {"{\"Lives\": 3", "", "[1, 2]", "\"text\"", "\x01\x02\x03", "{} {}"};
  for (const std::string& text : contents) {
    SCOPED_TRACE("contents: " + text);
    // Without this the name would be taken from the round before and the next bad file would get a
    // numbered one instead.
    fs::remove(dir / "prefs.json.corrupt");
    messages.clear();
    WriteAll(file, text);
    JsonFilePreferenceStore store(file.string());
    EXPECT_TRUE(store.Values().empty());
    ASSERT_TRUE(fs::exists(dir / "prefs.json.corrupt"));
    EXPECT_EQ(ReadAll(dir / "prefs.json.corrupt"), text) << "the bad file is kept as it was";
    // The bad file is moved, not copied, which leaves the name free for the save below.
    EXPECT_FALSE(fs::exists(file));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(file.string()), std::string::npos) << messages[0];

    store.SetInt("Lives", 5);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(JsonFilePreferenceStore(file.string()).GetInt("Lives"), 5);
  }
}

TEST_F(PreferenceFileFixture, UnsupportedValuesAreSkippedAndTheRestKept) {
  WriteAll(file,
           R"({"Lives": 3, "Flag": true, "Nothing": null, "List": [1], "Huge": 99999999999, "Name": "a"})");
  JsonFilePreferenceStore store(file.string());
  EXPECT_EQ(store.GetInt("Lives"), 3);
  EXPECT_EQ(store.GetString("Name"), "a");
  EXPECT_FALSE(store.HasKey("Flag"));
  EXPECT_FALSE(store.HasKey("Huge"));
  // One message each for Flag, Nothing, List and Huge; 99999999999 is valid JSON but above the int
  // limit of 2147483647.
  EXPECT_EQ(messages.size(), 4u);
  EXPECT_FALSE(fs::exists(dir / "prefs.json.corrupt"));
}

TEST_F(PreferenceFileFixture, NonFiniteFloatsDoNotSpoilTheFile) {
  JsonFilePreferenceStore store(file.string());
  // JSON has no notation for infinity. Written out as a word it would make the whole file
  // unparsable, and Good would be lost with it on the next load.
  store.SetFloat("Bad", std::numeric_limits<float>::infinity());
  store.SetInt("Good", 1);
  ASSERT_TRUE(store.Save());
  JsonFilePreferenceStore reloaded(file.string());
  EXPECT_EQ(reloaded.GetInt("Good"), 1);
  EXPECT_FALSE(fs::exists(dir / "prefs.json.corrupt"));
}

TEST_F(PreferenceFileFixture, ASaveThatCannotWriteReportsFailureNamingTheFile) {
  WriteAll(dir / "plain-file", "x");
  // The path uses a regular file as a folder, so it cannot be created whatever rights the user
  // has, root included.
  const std::string impossible = (dir / "plain-file" / "prefs.json").string();
  JsonFilePreferenceStore store(impossible);
  store.SetInt("A", 1);
  EXPECT_FALSE(store.Save());
  // Opening the store may already have logged something, so the check takes the last message, not
  // the only one.
  ASSERT_FALSE(messages.empty());
  EXPECT_NE(messages.back().find(impossible), std::string::npos) << messages.back();
}

TEST_F(PreferenceFileFixture, NumbersOutOfRangeLoseOnlyTheirOwnKey) {
  // Each number fails differently: 1e400 is beyond a double, 1e300 fits a double but not a float,
  // and 18446744073709551615 turns into -1 when forced into a signed type. 1e-400 merely
  // underflows to 0 and is kept. The escaped quote in Name checks that the end of a string is
  // found correctly.
  WriteAll(file, R"({"Lives": 3, "Big": 1e400, "Small": -2E+999, "Max": 18446744073709551615,)"
                 R"( "FloatHuge": 1e300, "Tiny": 1e-400, "Name": "1e400 \" 1e400", "Level": 7})");
  JsonFilePreferenceStore store(file.string());
  EXPECT_EQ(store.GetInt("Lives"), 3);
  EXPECT_EQ(store.GetInt("Level"), 7);
  EXPECT_EQ(store.GetString("Name"), "1e400 \" 1e400") << "numbers inside strings are text";
  // The default of -1 proves that the key is present with the value 0 and not missing.
  EXPECT_EQ(store.GetFloat("Tiny", -1.0f), 0.0f);
  for (const char* gone : {"Big", "Small", "Max", "FloatHuge"}) EXPECT_FALSE(store.HasKey(gone)) << gone;
  EXPECT_FALSE(fs::exists(dir / "prefs.json.corrupt"));

  ASSERT_TRUE(store.Save());
  const nlohmann::json saved = nlohmann::json::parse(ReadAll(file));
  EXPECT_FALSE(saved.contains("Max")) << "never written back as -1";
  EXPECT_EQ(saved["Lives"], 3);
}

TEST_F(PreferenceFileFixture, EachCorruptFileIsKeptUnderItsOwnName) {
  const std::string bad[] = {"{first", "{second", "{third"};
  for (const std::string& text : bad) {
    // The previous round moved the file away and its store is closed, so each bad text starts as a
    // new file with a new owner.
    WriteAll(file, text);
    JsonFilePreferenceStore store(file.string());
    EXPECT_TRUE(store.Values().empty());
  }
  EXPECT_EQ(ReadAll(dir / "prefs.json.corrupt"), "{first");
  EXPECT_EQ(ReadAll(dir / "prefs.json.corrupt.2"), "{second");
  EXPECT_EQ(ReadAll(dir / "prefs.json.corrupt.3"), "{third");
}

TEST_F(PreferenceFileFixture, APipeOrAHugeFileIsSetAsideWithoutBeingRead) {
  ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
  {
    JsonFilePreferenceStore store(file.string());  // opening the pipe would block for ever
    EXPECT_TRUE(store.Values().empty());
  }
  // Still being a pipe shows that it was renamed as it stood.
  EXPECT_TRUE(fs::is_fifo(dir / "prefs.json.corrupt"));
  // Works only once the pipe has been moved: opening a pipe for writing would wait for a reader.
  std::ofstream(file).put('{');
  // Grows the file to 16777217 bytes, one more than 16 MiB, without writing them; the added part
  // reads as zeros.
  fs::resize_file(file, (std::size_t{16} << 20) + 1);
  JsonFilePreferenceStore store(file.string());
  EXPECT_TRUE(store.Values().empty());
  EXPECT_TRUE(fs::exists(dir / "prefs.json.corrupt.2"));
  ASSERT_FALSE(messages.empty());
  EXPECT_NE(messages.back().find("cannot be read"), std::string::npos) << messages.back();
}

TEST_F(PreferenceFileFixture, ASecondStoreOnTheFileReadsButNeverSaves) {
  JsonFilePreferenceStore first(file.string());
  first.SetInt("CurrentLevel", 9);
  ASSERT_TRUE(first.Save());
  ASSERT_TRUE(first.CanSave());
  messages.clear();

  JsonFilePreferenceStore second(file.string());
  EXPECT_FALSE(second.CanSave());
  EXPECT_EQ(second.GetInt("CurrentLevel"), 9);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(
      messages[0].find("progress will not be saved: another instance of the game is using " + file.string()),
      std::string::npos)
      << messages[0];
  second.SetInt("CurrentLevel", 1);
  EXPECT_FALSE(second.Save());
  // The refused saves add one message between them, which makes two with the one logged when the
  // store was opened.
  EXPECT_FALSE(second.Save());
  EXPECT_EQ(messages.size(), 2u) << "a refused save is logged once";
  EXPECT_EQ(JsonFilePreferenceStore(file.string()).GetInt("CurrentLevel"), 9);
  // The owner keeps its right to save after another store on the same file has been opened and
  // closed in the line above.
  first.SetInt("CurrentLevel", 10);
  EXPECT_TRUE(first.Save());
}

TEST_F(PreferenceFileFixture, TheOwnerRemovesTemporaryFilesOfKilledSaves) {
  WriteAll(file, R"({"A": 1})");
  // Age matters: a temporary file newer than this process is left alone, as the end of the test
  // shows, so the files meant for removal are dated back.
  const auto hourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
  const fs::path leftovers[] = {dir / "prefs.json.tmp-123-4", dir / "prefs.json.tmp-5-0"};
  for (const fs::path& p : leftovers) {
    WriteAll(p, "{\"A\":");
    fs::last_write_time(p, hourAgo);
  }
  // Near misses for the name pattern: no pair of numbers, the prefix of another file, or something
  // after the numbers. They are just as old, so only the name can save them.
  const fs::path kept[] = {dir / "prefs.json.tmp", dir / "other.json.tmp", dir / "other.json.tmp-1-2",
                           dir / "prefs.json.tmp-1-2.bak"};
  for (const fs::path& p : kept) {
    WriteAll(p, "kept");
    fs::last_write_time(p, hourAgo);
  }
  {
    JsonFilePreferenceStore owner(file.string());
    for (const fs::path& p : leftovers) EXPECT_FALSE(fs::exists(p)) << p;
    // Put back with an old date while the owner is still open. The second store is not the owner,
    // so age alone does not let it remove the file.
    WriteAll(leftovers[1], "{\"A\":");
    fs::last_write_time(leftovers[1], hourAgo);
    JsonFilePreferenceStore second(file.string());
    EXPECT_TRUE(fs::exists(leftovers[1])) << "the owner may be writing it";
  }
  WriteAll(leftovers[0], "{\"A\":");
  // Owner and second are closed by now, so this store owns the file; what protects leftovers[0] is
  // its fresh date.
  JsonFilePreferenceStore third(file.string());
  EXPECT_TRUE(fs::exists(leftovers[0])) << "written after this process started";
  for (const fs::path& p : kept) EXPECT_TRUE(fs::exists(p)) << p;
  EXPECT_EQ(JsonFilePreferenceStore(file.string()).GetInt("A"), 1);
}

TEST_F(PreferenceFileFixture, AFolderThatCannotBeWrittenIsSaidOnceAtTheStart) {
  WriteAll(dir / "plain-file", "x");
  const fs::path readOnly = dir / "read-only";
  fs::create_directories(readOnly);
  WriteAll(readOnly / "prefs.json", R"({"A": 2})");
  // Read and execute still allow the file inside to be opened, but nothing can be created in the
  // folder. Hence the value 2 is read although saving is impossible.
  fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec);
  struct Case {
    fs::path file;
    int a;
  };
  std::vector<Case> cases = {{dir / "plain-file" / "prefs.json", 0}};
  if (::geteuid() != 0) cases.push_back({readOnly / "prefs.json", 2});  // root may write anywhere
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.string());
    messages.clear();
    JsonFilePreferenceStore store(c.file.string());
    EXPECT_FALSE(store.CanSave());
    EXPECT_EQ(store.GetInt("A"), c.a);
    ASSERT_EQ(messages.size(), 1u);
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // the prefix.
    EXPECT_EQ(messages[0].rfind("progress will not be saved: ", 0), 0u) << messages[0];
    EXPECT_NE(messages[0].find(c.file.parent_path().string()), std::string::npos) << messages[0];
  }
  // Without write permission on the folder its content could not be deleted.
  fs::permissions(readOnly, fs::perms::owner_all);
}

// One game instance: opens the store (retrying while another owns it) and
// saves one more level of progress after another, until it is killed.
[[noreturn]] void RunWriter(const std::string& file) {
  for (;;) {
    // A store that may not save is dropped and opened afresh in the next round, so the one that
    // finally owns the file has also read the newest progress.
    JsonFilePreferenceStore store(file);
    if (!store.CanSave()) {
      ::usleep(500);
      continue;
    }
    for (;;) {
      store.SetInt("Progress", store.GetInt("Progress") + 1);
      // The length changes from 0 to 3999 characters with the progress, so a file mixed from two
      // saves would not parse.
      store.SetString("Padding", std::string(static_cast<std::size_t>(store.GetInt("Progress") % 4000), 'p'));
      store.Save();  // a failed save is logged and play goes on, as in the game
    }
  }
}

// Kills whatever writers are left when the test ends, failed assertions included.
struct Writers {
  // -1 marks a free slot. The test for a positive pid matters, because kill with -1 would signal
  // every process the user may signal.
  pid_t pids[2] = {-1, -1};
  ~Writers() {
    for (pid_t pid : pids)
      if (pid > 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
      }
  }
};

// Each trial fills the free slots with new writers, lets them run for a moment, kills one and
// inspects the file while the other may still be saving. Progress read in one trial must not be
// lower in a later one.
TEST_F(PreferenceFileFixture, TwoWritersKilledAtRandomNeverLoseProgress) {
  // The fixed seed repeats the same waits and victims, though the scheduling of the processes
  // still differs from run to run.
  std::mt19937 rng(24);
  Writers running;
  pid_t(&writers)[2] = running.pids;
  int lastProgress = 0;
  for (int trial = 0; trial < 60; ++trial) {
    for (pid_t& pid : writers) {
      if (pid > 0) continue;
      pid = ::fork();
      ASSERT_GE(pid, 0);
      // The child must not come back from here, or it would go on running the test itself as a
      // second copy.
      if (pid == 0) RunWriter(file.string());
    }
    // On a busy machine the writers may take a while to start: the kills
    // begin once the first save is there, so every trial can find progress.
    for (int waited = 0; trial == 0 && !fs::exists(file) && waited < 20000; ++waited) ::usleep(500);
    ::usleep(std::uniform_int_distribution<useconds_t>(200, 8000)(rng));
    pid_t& victim = writers[rng() % 2];
    ::kill(victim, SIGKILL);
    int status = 0;
    ::waitpid(victim, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "a writer ended by itself (exit " << WEXITSTATUS(status) << ")";
    // Frees the slot for the next trial and keeps the dead pid, which the system may reuse, from
    // being killed again.
    victim = -1;

    if (!fs::exists(file)) {
      // A missing file is fine only while no trial has seen any progress yet.
      ASSERT_EQ(lastProgress, 0) << "trial " << trial << ": the store vanished";
      continue;
    }
    const std::string text = ReadAll(file);
    // With exceptions off, damaged text gives a discarded value, which is not an object and so
    // fails the next check with its message.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    ASSERT_TRUE(doc.is_object()) << "trial " << trial << ": the store is damaged: " << text.substr(0, 80);
    const int progress = doc.value("Progress", 0);
    // Equal is allowed, since no new save may have been finished between two trials.
    ASSERT_GE(progress, lastProgress) << "trial " << trial << ": progress went backwards";
    lastProgress = progress;
  }
  // Ends the remaining writers before the final checks, so the folder no longer changes and the
  // last store can own the file.
  for (pid_t& pid : writers) {
    if (pid <= 0) continue;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
  }
  EXPECT_GT(lastProgress, 0) << "no writer ever saved";
  for (const auto& entry : fs::directory_iterator(dir))
    EXPECT_EQ(entry.path().filename().string().find(".corrupt"), std::string::npos) << entry.path();
  EXPECT_GE(JsonFilePreferenceStore(file.string()).GetInt("Progress"), lastProgress);
}

}  // namespace
}  // namespace cakeants
