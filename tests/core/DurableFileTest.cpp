#include "core/DurableFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>  // Required for: mkfifo()

#include <filesystem>
#include <string>

#include "support/ScratchDir.h"

namespace cakeants {
namespace {

namespace fs = std::filesystem;
using test::ReadText;
using test::WriteText;

int FileCount(const fs::path& dir) {
  int n = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    (void)entry;
    ++n;
  }
  return n;
}

TEST(DurableFileTest, TemporaryNamesAreExactlyTheWritersOwn) {
  EXPECT_EQ(TemporaryFileName("a.json", 12, 3), "a.json.tmp-12-3");
  struct Case {
    const char* name;
    bool temporary;
  };
  const Case cases[] = {
      {"a.json.tmp-12-3", true},     {"prefs.json.tmp-1-0", true},
      {"x.tmp-1-2.tmp-3-4", true},   {"a.json.tmp-12-3.json", false},
      {"keep.json.tmp.json", false}, {"my.json.tmpl.json", false},
      {"a.json.tmp_backup", false},  {"a.json.tmp-12-", false},
      {"a.json.tmp--3", false},      {"a.json.tmp-1x-3", false},
      {".tmp-1-2", false},           {"a.json.tmp12_3", false},
      {"a.json.tmp-1-2 ", false},    {"a.json", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsTemporaryFileName(c.name), c.temporary) << c.name;
}

TEST(DurableFileTest, EachKindOfTargetIsWrittenThroughOrRefused) {
  test::ScratchDir scratch("cakeants_durable");
  const fs::path dir = scratch.Path();
  WriteText(dir / "real.json", "old");
  fs::create_directory(dir / "folder");
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
  fs::create_symlink("real.json", dir / "link.json");
  fs::create_symlink("link.json", dir / "link-to-link.json");
  fs::create_symlink("absent.json", dir / "dangling.json");
  fs::create_symlink("folder", dir / "link-to-folder");
  fs::create_symlink("loop-b", dir / "loop-a");
  fs::create_symlink("loop-a", dir / "loop-b");

  struct Case {
    const char* target;
    SaveTargetKind kind;
    const char* writtenFile;  // where the bytes land; "" when refused
    const char* problem;      // part of the refusal
  };
  const Case cases[] = {
      {"new.json", SaveTargetKind::Missing, "new.json", ""},
      {"real.json", SaveTargetKind::RegularFile, "real.json", ""},
      {"link.json", SaveTargetKind::RegularFile, "real.json", ""},
      {"link-to-link.json", SaveTargetKind::RegularFile, "real.json", ""},
      {"dangling.json", SaveTargetKind::Missing, "absent.json", ""},
      {"folder", SaveTargetKind::Refused, "", "is a folder, not a regular file"},
      {"pipe", SaveTargetKind::Refused, "", "is a named pipe (FIFO), not a regular file"},
      {"link-to-folder", SaveTargetKind::Refused, "", "leads to "},
      {"loop-a", SaveTargetKind::Refused, "", "is a loop of symbolic links"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    const fs::path target = dir / c.target;
    const SaveTarget found = InspectSaveTarget(target);
    EXPECT_EQ(found.Kind, c.kind);
    const int filesBefore = FileCount(dir);
    std::string error;
    const bool written = WriteFileDurably(target, std::string("new ") + c.target, &error);
    EXPECT_EQ(written, *c.writtenFile != '\0') << error;
    if (written) {
      EXPECT_EQ(ReadText(dir / c.writtenFile), std::string("new ") + c.target);
      // A link stays a link; only a new file adds an entry.
      EXPECT_EQ(fs::is_symlink(fs::symlink_status(target)), std::string(c.target) != c.writtenFile);
      EXPECT_EQ(FileCount(dir), filesBefore + (c.kind == SaveTargetKind::Missing ? 1 : 0));
    } else {
      EXPECT_NE(error.find(target.string()), std::string::npos) << error;
      EXPECT_NE(error.find(c.problem), std::string::npos) << error;
      EXPECT_EQ(FileCount(dir), filesBefore) << "nothing is left behind";
    }
  }
  EXPECT_TRUE(fs::is_fifo(dir / "pipe"));
  EXPECT_TRUE(fs::is_empty(dir / "folder"));
  EXPECT_FALSE(InspectSaveTarget("/dev/null").Kind == SaveTargetKind::RegularFile);
}

TEST(DurableFileTest, AReplacedFileKeepsItsPermissionsAndAnExistingOneCanBeKept) {
  test::ScratchDir scratch("cakeants_durable");
  const fs::path file = scratch.Path() / "private.json";
  WriteText(file, "old");
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(WriteFileDurably(file, "new", nullptr));
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

  DurableWriteOptions keep;
  keep.ReplaceExisting = false;
  std::string error;
  EXPECT_FALSE(WriteFileDurably(file, "newer", &error, keep));
  EXPECT_NE(error.find("already exists"), std::string::npos) << error;
  EXPECT_EQ(ReadText(file), "new");

  DurableWriteOptions calledOff;
  calledOff.BeforeReplace = [] { return false; };
  EXPECT_FALSE(WriteFileDurably(file, "newest", &error, calledOff));
  EXPECT_EQ(ReadText(file), "new");
  EXPECT_EQ(FileCount(scratch.Path()), 1);
}

}  // namespace
}  // namespace cakeants
