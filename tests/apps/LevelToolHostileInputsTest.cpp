// The level tool against hostile outputs and inputs: each case says the exit
// status, a part of the message, and whether the folder may change at all.
#include <gtest/gtest.h>
#include <sys/stat.h>  // Required for: mkfifo()

#include "ProcessRun.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;

// Both roots are macros that the build must define. HEART has two uses: its copies fill the case
// folders, and its text is what a rewritten level is compared with.
const fs::path TOOL = fs::path(CAKEANTS_BIN_DIR) / "cakeants-levels";
const fs::path HEART = fs::path(CAKEANTS_TEST_DATA) / "levels" / "heart.json";

using cakeants::test::ReadText;

// Every entry of a folder: its kind, where a link leads, a file's bytes.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  std::map<std::string, std::string> seen;
  for (const auto& entry : fs::directory_iterator(dir)) {
    // symlink_status describes the entry itself. Following links instead would hide whether a link
    // was replaced by a file, and a looping link would be an error.
    const fs::file_status status = entry.symlink_status();
    std::string what;
    // The link test comes first, and just regular files are opened: opening a named pipe for
    // reading would block until something writes to it.
    if (fs::is_symlink(status))
      what = "link to " + fs::read_symlink(entry.path()).string();
    else if (fs::is_regular_file(status))
      what = "file " + ReadText(entry.path());
    else
      what = "kind " + std::to_string(static_cast<int>(status.type()));
    // Keys are bare names in a sorted map, so two snapshots compare equal whatever order the
    // directory is listed in. A subfolder is recorded by its kind alone; its contents are not
    // looked at.
    seen[entry.path().filename().string()] = what;
  }
  return seen;
}

// One run of the tool. The name doubles as the case's folder and the stem of its stderr file, so
// it must be unique within a test and usable as a file name.
struct Case {
  const char* name;
  // Prepares the folder; the arguments may name "@/x" for x in the folder.
  std::function<void(const fs::path&)> setup;
  std::vector<std::string> args;
  int status;
  const char* message;  // part of stderr; "" for none
  bool unchanged;       // the folder must be exactly as it was
};

// copy_file without options throws when the target exists, so a setup must not create the same
// name twice, nor "in.json", which Run has already put there.
void Level(const fs::path& at) {
  fs::copy_file(HEART, at);
}

// ASSERT_EQ returns from this helper alone; the calling case is marked as failed but carries on.
void Fifo(const fs::path& at) {
  ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0);
}

class LevelToolHostileInputsTest : public ::testing::Test {
 protected:
  // The order matters: fill the folder, take the snapshot, run the tool, compare. The checks are
  // EXPECT, so one failing case does not stop the ones after it.
  void Run(const Case& c) {
    SCOPED_TRACE(c.name);
    const fs::path dir = scratch / c.name;
    fs::create_directories(dir);
    Level(dir / "in.json");
    // A nullptr in the table makes an empty std::function, which tests as false here; calling it
    // would throw.
    if (c.setup) c.setup(dir);
    std::vector<std::string> args;
    // rfind with position 0 is a prefix test. "@/new.json" loses two characters and becomes
    // dir/new.json, while "--seed" or "/dev/null" passes through unchanged.
    for (const std::string& a : c.args)
      args.push_back(a.rfind("@/", 0) == 0 ? (dir / a.substr(2)).string() : a);
    const auto before = Snapshot(dir);
    // The stderr file goes beside the case folder, not into it, because there it would show up as
    // a change in the second snapshot.
    const auto run = cakeants::testing::RunProcess(TOOL, args, scratch / (std::string(c.name) + ".err"));
    EXPECT_EQ(run.status, c.status) << run.err;
    // An empty message is found at position 0, so such a case passes with whatever is on stderr.
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    if (c.unchanged) {
      EXPECT_EQ(Snapshot(dir), before);
    }
  }

  cakeants::test::ScratchDir scratchDir{"cakeants_hostile_tool"};
  // Must stay below scratchDir: members are initialised in the order of declaration, and this one
  // reads from it.
  const fs::path scratch = scratchDir.Path();
};

TEST_F(LevelToolHostileInputsTest, OutputsFollowTheOneRuleForExistingFiles) {
  // The returned lambda runs after this call has ended, so it captures by value. It holds a bare
  // pointer, which is fine for the string literals passed here.
  const auto file = [](const char* name) { return [=](const fs::path& d) { Level(d / name); }; };
  const auto link = [](const char* to, const char* name) {
    return [=](const fs::path& d) {
      // "in.json" is already in the folder, and copying over it would throw. For link("old.json",
      // "link.json") the level is first copied to old.json, then link.json points to it by a
      // relative name.
      if (std::string(to) != "in.json") Level(d / to);
      fs::create_symlink(to, d / name);
    };
  };
  // "unchanged" is false just for the case that succeeds, as new.json appears there. Several
  // refused cases pass --force, which shows that it permits replacing a regular file but not
  // writing to a pipe, folder, loop or device.
  const Case cases[] = {
      {"generate_new", nullptr, {"generate", "mandala", "--seed", "1", "--out", "@/new.json"}, 0, "", false},
      {"generate_existing",
       file("old.json"),
       {"generate", "mandala", "--seed", "1", "--out", "@/old.json"},
       2,
       "old.json already exists; add --force to replace it",
       true},
      {"generate_link",
       link("old.json", "link.json"),
       {"generate", "mandala", "--seed", "1", "--out", "@/link.json"},
       2,
       "already exists",
       true},
      {"edit_other_file",
       file("old.json"),
       {"edit", "@/in.json", "--out", "@/old.json", "autofill"},
       2,
       "add --force",
       true},
      {"generate_fifo",
       [](const fs::path& d) { Fifo(d / "pipe.json"); },
       {"generate", "mandala", "--force", "--out", "@/pipe.json"},
       2,
       "pipe.json is a named pipe (FIFO), not a regular file; nothing was written",
       true},
      {"edit_fifo",
       [](const fs::path& d) { Fifo(d / "pipe.json"); },
       {"edit", "@/in.json", "--out", "@/pipe.json", "--force", "autofill"},
       2,
       "named pipe",
       true},
      {"edit_folder",
       [](const fs::path& d) { fs::create_directory(d / "dir.json"); },
       {"edit", "@/in.json", "--out", "@/dir.json", "--force", "autofill"},
       2,
       "dir.json is a folder",
       true},
      {"edit_link_to_folder",
       [](const fs::path& d) {
         fs::create_directory(d / "dir");
         fs::create_symlink("dir", d / "l.json");
       },
       {"edit", "@/in.json", "--out", "@/l.json", "--force", "autofill"},
       2,
       "which is a folder",
       true},
      {"generate_loop",
       [](const fs::path& d) {
         // A symbolic link may be made before its target exists, so the pair can be built in
         // either order: a.json leads to b.json, which leads back to a.json.
         fs::create_symlink("b.json", d / "a.json");
         fs::create_symlink("a.json", d / "b.json");
       },
       {"generate", "quilt", "--force", "--out", "@/a.json"},
       2,
       "a.json is a loop of symbolic links",
       true},
      {"generate_device",
       nullptr,
       {"generate", "quilt", "--force", "--out", "/dev/null"},
       2,
       "/dev/null is a device, not a regular file",
       true},
      {"preview_fifo",
       [](const fs::path& d) { Fifo(d / "p.png"); },
       {"preview", "@/in.json", "--out", "@/p.png"},
       2,
       "p.png is a named pipe",
       true},
      {"sheet_folder",
       [](const fs::path& d) { fs::create_directory(d / "s.png"); },
       {"generate", "--sheet", "@/s.png"},
       2,
       "s.png is a folder",
       true},
  };
  for (const Case& c : cases) Run(c);
}

TEST_F(LevelToolHostileInputsTest, HostileArgumentsAndFilesGetAClearMessage) {
  // Makes odd.json from the heart level with the raw text of value as a count, so "2.5" gives
  // "count": 2.5, unquoted.
  const auto withCount = [](const char* value) {
    return [=](const fs::path& d) {
      std::string text = ReadText(HEART);
      const std::string from = "\"count\": 5";
      // Relies on the fixture spelling "count": 5 exactly so: when find fails, replace throws
      // out_of_range. Just the first match is changed.
      text.replace(text.find(from), from.size(), std::string("\"count\": ") + value);
      // The unnamed stream is destroyed at the end of the statement, so the file is flushed and
      // closed before the tool reads it.
      std::ofstream(d / "odd.json") << text;
    };
  };
  // The seed cases sit right at the edges of a 32-bit unsigned number: -1 is one below the range
  // and 4294967296, which is 2^32, one above it.
  const Case cases[] = {
      {"seed_negative",
       nullptr,
       {"generate", "mandala", "--seed", "-1", "--out", "@/new.json"},
       2,
       "--seed needs a whole number from 0 to 4294967295, not \"-1\"",
       true},
      {"seed_too_large",
       nullptr,
       {"generate", "mandala", "--seed", "4294967296", "--out", "@/new.json"},
       2,
       "from 0 to 4294967295",
       true},
      {"edit_seed_negative",
       nullptr,
       {"edit", "@/in.json", "--out", "@/new.json", "--seed", "-1", "autofill"},
       2,
       "--seed needs a whole number from 0 to 4294967295, not \"-1\"",
       true},
      {"merge_too_many_values",
       nullptr,
       {"edit", "@/in.json", "--out", "@/new.json", "merge:red:x"},
       2,
       "operation merge:red:x has the wrong number of values",
       true},
      {"split_not_integer",
       nullptr,
       {"edit", "@/in.json", "--out", "@/new.json", "split:x"},
       2,
       "operation split:x: \"x\" is not an integer",
       true},
      {"count_1e29", withCount("1e29"), {"test", "@/odd.json"}, 2, "\"count\" is out of range", true},
      {"count_fraction",
       withCount("2.5"),
       {"test", "@/odd.json"},
       2,
       "\"count\" must be an integer, not a fraction",
       true},
      {"symlink_loop",
       [](const fs::path& d) {
         fs::create_symlink("b.json", d / "a.json");
         fs::create_symlink("a.json", d / "b.json");
       },
       {"test", "@/a.json"},
       2,
       "a.json cannot be read: it is a loop of symbolic links",
       true},
      {"data_dir_loop",
       [](const fs::path& d) { fs::create_symlink("dl", d / "dl"); },
       {"--data-dir", "@/dl", "test", "Levels"},
       2,
       "dl is a loop of symbolic links",
       true},
      {"fifo_input",
       [](const fs::path& d) { Fifo(d / "p.json"); },
       {"test", "@/p.json"},
       2,
       "cannot be read: it is not a regular file (a named pipe)",
       true},
  };
  for (const Case& c : cases) Run(c);
  EXPECT_FALSE(fs::exists(scratch / "seed_negative" / "new.json"));
}

TEST_F(LevelToolHostileInputsTest, TheLargestSeedIsTakenAndNamesTheLevel) {
  const fs::path out = scratch / "big.json";
  // 4294967295 is 2^32 - 1, the last accepted seed. Read as a signed 32-bit number it would turn
  // into -1, which the level's name would show.
  const auto run = cakeants::testing::RunProcess(
      TOOL, {"generate", "star", "--seed", "4294967295", "--out", out.string()}, scratch / "err.txt");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(ReadText(out).find("\"star_s4294967295\""), std::string::npos);
}

TEST_F(LevelToolHostileInputsTest, FileNamesWithLineBreaksStayOnTheirLine) {
  // The name holds a real line break. RunProcess puts it in single quotes, so the shell hands it
  // on as part of one argument.
  const fs::path odd = scratch / "two\nlines.json";
  Level(odd);
  const auto run =
      cakeants::testing::RunProcess(TOOL, {"test", odd.string(), HEART.string()}, scratch / "err.txt");
  EXPECT_EQ(run.status, 0) << run.err;
  // Output is split at line breaks, so a name printed raw would give four lines instead of three.
  // The check is an ASSERT because lines[0] is read next.
  ASSERT_EQ(run.lines.size(), 3u) << "one line a file and the summary";
  // The doubled backslash means the output must show a backslash and the letter n, not a line
  // break.
  EXPECT_EQ(run.lines[0].rfind("two\\nlines: OK", 0), 0u) << run.lines[0];
}

TEST_F(LevelToolHostileInputsTest, ForceOrTheInputItselfReplacesAndLinksStayLinks) {
  struct Replace {
    const char* name;
    std::vector<std::string> args;
    const char* link;    // a link that must still be one; "" for none
    const char* target;  // the file that must now hold a level other than heart
  };
  // The generate cases need --force to replace old.json. The edit cases do without it because
  // their output is the input file, named directly or through a link.
  const Replace cases[] = {
      {"force_file",
       {"generate", "mandala", "--seed", "4", "--force", "--out", "@/old.json"},
       "",
       "old.json"},
      {"force_link",
       {"generate", "mandala", "--seed", "4", "--force", "--out", "@/link.json"},
       "link.json",
       "old.json"},
      {"edit_in_place", {"edit", "@/in.json", "--out", "@/in.json", "stacks:2"}, "", "in.json"},
      {"edit_through_link_to_input",
       {"edit", "@/in.json", "--out", "@/in-link.json", "stacks:2"},
       "in-link.json",
       "in.json"},
  };
  for (const Replace& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = scratch / c.name;
    fs::create_directories(dir);
    Level(dir / "in.json");
    Level(dir / "old.json");
    fs::create_symlink("old.json", dir / "link.json");
    fs::create_symlink("in.json", dir / "in-link.json");
    std::vector<std::string> args;
    for (const std::string& a : c.args)
      args.push_back(a.rfind("@/", 0) == 0 ? (dir / a.substr(2)).string() : a);
    const auto run = cakeants::testing::RunProcess(TOOL, args, scratch / "err.txt");
    EXPECT_EQ(run.status, 0) << run.err;
    // Each target began as a copy of HEART, so any difference proves that it was written.
    // EXPECT_TRUE keeps both whole files out of a failure message.
    EXPECT_TRUE(ReadText(dir / c.target) != ReadText(HEART)) << "the level was rewritten";
    if (*c.link) {
      // Writing by renaming a new file over the link would leave a regular file here and the old
      // level in the target.
      EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / c.link)));
    }
    // No leftover temporary file may remain beside the result after a successful run.
    for (const auto& entry : fs::directory_iterator(dir))
      EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
  }
}

}  // namespace
