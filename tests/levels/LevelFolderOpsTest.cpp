/*
 * Copies and moves level files between the Generated, Levels and Deleted folders of a scratch root
 * and checks names, ids and contents afterwards. Tests lay out files with Write(), call
 * LevelFolderOps, then look at the result through Read() and FilesIn(). The main concern is that
 * no existing level is lost: a taken name leads to the next free one, and a replaced file is kept
 * in Deleted.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "levels/LevelFileStore.h"
#include "levels/LevelFolderOps.h"
#include "levels/LevelJsonSerializer.h"
#include "support/LevelText.h"
#include "support/ScratchDir.h"

namespace cakeants {
namespace {

namespace fs = std::filesystem;
using test::OneCubeLevel;

class LevelFolderOpsTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(root / "Levels"); }

  // Writes with a plain stream, so the setup does not rely on the store's own saving.
  void Write(const std::string& folder, const std::string& name, const LevelDef& level) {
    fs::create_directories(root / folder);
    std::ofstream(root / folder / (name + ".json")) << LevelJsonSerializer::Serialize(level);
  }
  // A failed read is recorded and yields an empty level, so the caller's comparison still runs.
  LevelDef Read(const std::string& folder, const std::string& name) {
    std::string error;
    std::optional<LevelDef> level = LevelFileStore::LoadFromPath(root / folder / (name + ".json"), &error);
    EXPECT_TRUE(level) << error;
    return level.value_or(LevelDef{});
  }
  // directory_iterator throws on a missing folder, so 0 means that the folder exists and is empty.
  std::size_t FilesIn(const std::string& folder) {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(root / folder)) ++n;
    return n;
  }

  test::ScratchDir scratch{"browser_ops"};
  const fs::path root = scratch.Path();
};

// The source is passed as text, so no file a.json is needed. With a_copy and a_copy2 taken, the
// next name tried is a_copy3.
TEST_F(LevelFolderOpsTest, CopyTakesTheFirstFreeCopyNameAndSetsItsId) {
  Write("Generated", "a_copy", OneCubeLevel("a_copy"));
  Write("Generated", "a_copy2", OneCubeLevel("a_copy2"));
  std::string newName;
  std::string error;
  ASSERT_TRUE(LevelFolderOps::CopyLevel(root, "a", LevelJsonSerializer::Serialize(OneCubeLevel("a")),
                                        &newName, &error))
      << error;
  EXPECT_EQ(newName, "a_copy3");
  EXPECT_EQ(Read("Generated", "a_copy3").Id, "a_copy3");
  EXPECT_EQ(FilesIn("Generated"), 3u);  // no temporary file left behind
}

TEST_F(LevelFolderOpsTest, CopyOfTextThatIsNotALevelFailsAndWritesNothing) {
  std::string error;
  EXPECT_FALSE(LevelFolderOps::CopyLevel(root, "a", "{not json", nullptr, &error));
  EXPECT_NE(error.find("cannot copy a"), std::string::npos);
  EXPECT_EQ(FilesIn("Generated"), 0u);
}

TEST_F(LevelFolderOpsTest, MoveReplacesTheTargetButKeepsItInDeleted) {
  LevelDef mine = OneCubeLevel("a");
  // Two cells instead of one tell the moved level from the one it replaces, as both have the id a.
  mine.Grid = {{"a", "a"}};
  Write("Generated", "a", mine);
  Write("Levels", "a", OneCubeLevel("a"));
  // Takes the first name for a replaced level, so the old Levels/a must go to a_replaced2 and this
  // file must stay as it is.
  Write("Deleted", "a_replaced", OneCubeLevel("older"));

  std::string error;
  std::string keptAs;
  ASSERT_TRUE(LevelFolderOps::MoveToFolder(root, "Generated", "a", "Levels", &error, &keptAs)) << error;
  EXPECT_FALSE(fs::exists(root / "Generated" / "a.json"));
  EXPECT_EQ(Read("Levels", "a").Grid, mine.Grid);
  EXPECT_EQ(keptAs, (root / "Deleted" / "a_replaced2.json").string());
  EXPECT_EQ(Read("Deleted", "a_replaced2").Grid, OneCubeLevel("a").Grid);
  EXPECT_EQ(Read("Deleted", "a_replaced").Id, "older");
}

TEST_F(LevelFolderOpsTest, MoveCreatesTheTargetFolderAndRefusesWhatItCannotMove) {
  Write("Levels", "a", OneCubeLevel("a"));
  std::string error;
  ASSERT_TRUE(LevelFolderOps::MoveToFolder(root, "Levels", "a", "Deleted", &error)) << error;
  EXPECT_TRUE(fs::exists(root / "Deleted" / "a.json"));

  // The first move took the source away, so repeating it finds no file.
  EXPECT_FALSE(LevelFolderOps::MoveToFolder(root, "Levels", "a", "Deleted", &error));
  EXPECT_NE(error.find("File not found: "), std::string::npos);
  // A name that climbs out of its folder is refused, and the file in Deleted stays put.
  EXPECT_FALSE(LevelFolderOps::MoveToFolder(root, "Deleted", "../a", "Levels", &error));
  EXPECT_TRUE(fs::exists(root / "Deleted" / "a.json"));
}

}  // namespace
}  // namespace cakeants
