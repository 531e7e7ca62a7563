// The game's start against hostile files in its data and persistent folders:
// every one is refused with a message naming it and why, the start goes on
// (exit status 0), and the hostile entry is left as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>  // Required for: mkfifo()

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ProcessRun.h"
#include "support/ScratchDir.h"

namespace cakeants {
namespace {

namespace fs = std::filesystem;

// The entry has to carry the very name the start looks for. Under any other name the pipe would go
// unread and no message would appear.
constexpr const char* CONFIG_COPY = "GameConfig_01JGCAKEANTS5QRZ8X4M2N7WVB_0.1.0";

// Opening a named pipe for reading blocks until a writer comes, so a start that simply opened it
// would hang.
void Fifo(const fs::path& at) {
  ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0);
}
// The file begins as valid JSON and resize_file extends it with zero bytes, so a size just over a
// limit is reached without writing all of it.
void Large(const fs::path& at, std::size_t bytes) {
  std::ofstream(at, std::ios::binary) << "{}";
  fs::resize_file(at, bytes);
}

// What an entry is, to see it is left alone.
std::string Describe(const fs::path& p) {
  std::error_code ec;
  // symlink_status does not follow links, so a loop or a link to a device can be described without
  // opening its target. Links are tested first for the same reason.
  const fs::file_status s = fs::symlink_status(p, ec);
  if (fs::is_symlink(s)) return "link to " + fs::read_symlink(p).string();
  if (fs::is_regular_file(s)) return "file of " + std::to_string(fs::file_size(p)) + " bytes";
  return "kind " + std::to_string(static_cast<int>(s.type()));
}

// The entry's first folder decides where it lands under the case's root, and name is used as that
// root's folder, so names have to differ within a test.
struct Case {
  const char* name;
  const char* entry;  // "data/..." or "persistent/...": the hostile entry
  std::function<void(const fs::path&)> make;
  std::vector<std::string> env;  // NAME=VALUE; "@" stands for the entry's path
  const char* message;           // part of stderr
  bool keeps = true;             // the entry is left as it was
};

class GameStartHostileFilesTest : public ::testing::Test {
 protected:
  void Run(const Case& c, bool printOutbox = false) {
    SCOPED_TRACE(c.name);
    const fs::path root = scratch.Path() / c.name;
    fs::create_directories(root / "data" / "Resources");
    fs::create_directories(root / "persistent");
    const fs::path entry = root / c.entry;
    c.make(entry);
    const std::string before = Describe(entry);
    // env's "-u" removes endpoints set in the environment of whoever runs the tests, so the game
    // does not contact them. These options must precede the assignments and the program.
    std::vector<std::string> args{"-u", "CAKEANTS_CONFIG_ENDPOINT", "-u", "CAKEANTS_EVENTS_ENDPOINT"};
    for (std::string e : c.env) {
      // Only the first "@" is replaced, and only now, because the entry's full path is not known
      // when the table is written.
      if (const auto at = e.find('@'); at != std::string::npos) e.replace(at, 1, entry.string());
      args.push_back(e);
    }
    args.insert(args.end(), {(fs::path(CAKEANTS_BIN_DIR) / "cakeants").string(), "--data-dir",
                             (root / "data").string(), "--persistent-dir", (root / "persistent").string()});
    // With printOutbox the tool only lists the waiting events; otherwise it plays 120 frames,
    // which takes the start through all the files in question.
    if (printOutbox)
      args.push_back("--print-outbox");
    else
      args.insert(args.end(),
                  {"--headless", "--no-render", "--seed", "1", "--level-file",
                   (fs::path(CAKEANTS_TEST_DATA) / "levels" / "heart.json").string(), "--frames", "120"});
    const auto run = testing::RunProcess("/usr/bin/env", args, root / "stderr.txt");
    EXPECT_EQ(run.status, 0) << run.err;
    // The full path is looked for, so a message that gives only the reason is not enough.
    EXPECT_NE(run.err.find(entry.string()), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    // A regular file is compared by its size and a link by its target; contents are not read.
    if (c.keeps) {
      EXPECT_EQ(Describe(entry), before);
    }
  }

  test::ScratchDir scratch{"cakeants_start_hostile"};
};

TEST_F(GameStartHostileFilesTest, EveryFileReadAtTheStartIsBoundedAndNamed) {
  const auto fifo = [](const fs::path& p) { Fifo(p); };
  // /dev/zero has no end, so a read without a limit would not finish.
  const auto zero = [](const fs::path& p) { fs::create_symlink("/dev/zero", p); };
  // The two links point at each other by relative name: "x" leads to "x.b" and "x.b" back to "x".
  const auto loop = [](const fs::path& p) {
    fs::create_symlink(p.filename().string() + ".b", p);
    fs::create_symlink(p.filename(), p.string() + ".b");
  };
  // The table keeps only a char pointer to this string, so it has to live as long as the cases do.
  const std::string configCopy = std::string("persistent/") + CONFIG_COPY;
  // The large files are one byte over the limit: 1 << 20 is 1048576, and 1048577 bytes must be
  // refused. The messages differ by reader, so each case names the part that tells its refusal
  // apart.
  const Case cases[] = {
      {"build_fifo", "data/VarnetBuildSettings.json", fifo, {}, "cannot be read: it is not a regular file"},
      {"build_zero", "data/VarnetBuildSettings.json", zero, {}, "not a regular file (a device)"},
      {"build_large",
       "data/VarnetBuildSettings.json",
       [](const fs::path& p) { Large(p, (1u << 20) + 1); },
       {},
       "more than the 1048576 bytes allowed; build settings unchanged"},
      {"build_loop", "data/VarnetBuildSettings.json", loop, {}, "it is a loop of symbolic links"},
      {"profile_fifo",
       "data/profile.json",
       fifo,
       {"CAKEANTS_ATTRIBUTION_FILE=@"},
       "CAKEANTS_ATTRIBUTION_FILE: "},
      {"profile_zero", "data/profile.json", zero, {"CAKEANTS_ATTRIBUTION_FILE=@"}, "(a device)"},
      {"saved_settings_fifo",
       "persistent/VarnetSettings.json",
       fifo,
       {},
       "not a regular file (a named pipe)"},
      {"saved_settings_large",
       "persistent/VarnetSettings.json",
       [](const fs::path& p) { Large(p, (1u << 20) + 1); },
       {},
       "more than the 1048576 bytes allowed",
       false},  // the owner saves its settings over it
      {"config_copy_fifo", configCopy.c_str(), fifo, {}, "LoadLocalGameConfig exception: "},
      {"outbox_fifo", "persistent/VarnetEvents-1-dead.outbox", fifo, {}, "is not a regular file; it is left"},
      {"sequence_fifo", "data/Resources/LevelSequence.txt", fifo, {}, "Level sequence file unusable: "},
      {"sequence_unterminated",
       "data/Resources/LevelSequence.txt",
       [](const fs::path& p) { std::ofstream(p) << "levelSequence = \"heart,\n"; },
       {},
       "has no closing double quote"},
  };
  for (const Case& c : cases) Run(c);
}

TEST_F(GameStartHostileFilesTest, TheOwnerRemovesOnlyItsSavesOldTemporaryFilesAndWritesThroughLinks) {
  const fs::path root = scratch.Path() / "owner";
  const fs::path persistent = root / "persistent";
  fs::create_directories(persistent);
  fs::create_directories(root / "elsewhere");
  // The leftovers are dated an hour back so that they count as old and not as a save in progress.
  const auto hourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
  struct Leftover {
    const char* name;
    bool removed;
  };
  // A name goes only if it is one of the game's own saves followed by ".tmp-", a number, "-" and a
  // number. The last three each miss one part: a foreign file, no numbers, and text after the
  // numbers.
  const Leftover leftovers[] = {
      {"prefs.json.tmp-12-0", true},
      {"VarnetSettings.json.tmp-12-1", true},
      {"GameConfig_x_0.1.0.tmp-12-2", true},
      {"VarnetEvents-1-a.outbox.tmp-12-3", true},
      {"notes.txt.tmp-12-4", false},
      {"VarnetSettings.json.tmp", false},
      {"VarnetSettings.json.tmp-1-2.bak", false},
  };
  for (const Leftover& l : leftovers) {
    std::ofstream(persistent / l.name) << "{";
    // The date is set after the write, since writing would make the file new again.
    fs::last_write_time(persistent / l.name, hourAgo);
  }
  // The player keeps the preferences elsewhere and links them in.
  std::ofstream(root / "elsewhere" / "prefs.json") << "{\"CurrentLevel\": 2}";
  fs::create_symlink(root / "elsewhere" / "prefs.json", persistent / "prefs.json");
  const auto run = testing::RunProcess(
      "/usr/bin/env",
      {"-u", "CAKEANTS_CONFIG_ENDPOINT", "-u", "CAKEANTS_EVENTS_ENDPOINT",
       (fs::path(CAKEANTS_BIN_DIR) / "cakeants").string(), "--persistent-dir", persistent.string(),
       "--headless", "--no-render", "--seed", "1", "--level-file",
       (fs::path(CAKEANTS_TEST_DATA) / "levels" / "heart.json").string(), "--frames", "120"},
      root / "stderr.txt");
  EXPECT_EQ(run.status, 0) << run.err;
  for (const Leftover& l : leftovers) EXPECT_EQ(fs::exists(persistent / l.name), !l.removed) << l.name;
  // A save that renamed a new file over the link would leave a plain file here and the player's
  // own copy out of date.
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(persistent / "prefs.json")));
  const std::string saved = test::ReadText(root / "elsewhere" / "prefs.json");
  // The linked file started with CurrentLevel alone, so a "varnet_" key can only have come from
  // this run.
  EXPECT_NE(saved.find("varnet_"), std::string::npos) << "the run saved through the link: " << saved;
}

TEST_F(GameStartHostileFilesTest, PrintOutboxSkipsWhatItCannotRead) {
  const Case cases[] = {
      {"print_fifo",
       "persistent/VarnetEvents-1-a.outbox",
       [](const fs::path& p) { Fifo(p); },
       {},
       "not a regular file (a named pipe)"},
      {"print_large",
       "persistent/VarnetEvents-1-b.outbox",
       [](const fs::path& p) { Large(p, (std::size_t{64} << 20) + 1); },
       {},
       "more than the 67108864 bytes allowed"},
  };
  // The flag makes Run ask for the outbox listing. The large case is one byte over 64 << 20, which
  // is 67108864.
  for (const Case& c : cases) Run(c, true);
}

}  // namespace
}  // namespace cakeants
