/*
 * Checks the text file that holds the level sequence as a quoted, comma-separated value. The
 * parsing, replacing and name checks work on plain strings, while the update test uses a real file
 * in a temporary directory. The last test reads the sequence from the assets directory and looks
 * for a level file for each id in it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/LevelSequenceFile.h"

namespace cakeants {
namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(LevelSequenceFileTest, ReplacesOnlyTheQuotedValues) {
  const std::string text =
      "# levelSequence lines below\nlevelSequence = \"a,b\"\n  levelSequence=\"\" // x\n";
  EXPECT_EQ(LevelSequenceFile::ParseValue(text), "a,b");
  // Both assignments change, the empty one included, while the comment line that mentions the
  // name, the indentation and the trailing comment stay as they were.
  EXPECT_EQ(LevelSequenceFile::ReplaceValue(text, "c"),
            "# levelSequence lines below\nlevelSequence = \"c\"\n  levelSequence=\"c\" // x\n");
  EXPECT_EQ(LevelSequenceFile::ParseValue("mylevelSequence = \"x\""), std::nullopt);
  EXPECT_EQ(LevelSequenceFile::ParseValue("levelSequence = x"), std::nullopt);
}

TEST(LevelSequenceFileTest, RejectsNamesTheLineCannotHold) {
  for (const char* bad : {"a\"b", "a\\b", "a,b", "a\nb"})
    EXPECT_FALSE(LevelSequenceFile::RejectName(bad).empty());
  EXPECT_TRUE(LevelSequenceFile::RejectName("retro_tv 1").empty());
}

TEST(LevelSequenceFileTest, UpdateWritesOnlyWhenTheValueChanges) {
  // The process id keeps test processes that run at the same time out of each other's directory.
  const fs::path dir = fs::path(::testing::TempDir()) / ("seqfile_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path file = dir / "LevelSequence.txt";
  std::ofstream(file) << "levelSequence = \"a,b\"\n";
  // An unchanged write time is the evidence that the first update did not rewrite the file with
  // identical text.
  const auto before = fs::last_write_time(file);

  std::string error;
  EXPECT_EQ(LevelSequenceFile::Update(file.string(), "a,b", &error),
            LevelSequenceFile::WriteResult::Unchanged);
  EXPECT_EQ(fs::last_write_time(file), before);
  // The same ids in another order count as a change.
  EXPECT_EQ(LevelSequenceFile::Update(file.string(), "b,a", &error), LevelSequenceFile::WriteResult::Written);
  EXPECT_EQ(Slurp(file), "levelSequence = \"b,a\"\n");
  EXPECT_EQ(LevelSequenceFile::Update(file.string(), "x\"y", &error), LevelSequenceFile::WriteResult::Failed);
  EXPECT_EQ(LevelSequenceFile::Update((dir / "missing.txt").string(), "a", &error),
            LevelSequenceFile::WriteResult::Failed);
  EXPECT_NE(error.find("missing.txt"), std::string::npos);
  fs::remove_all(dir);
}

TEST(LevelSequenceFileTest, EveryLevelOfTheShippedSequenceIsShipped) {
  std::string error;
  const std::optional<std::string> shipped =
      LevelSequenceFile::Read(LevelSequenceFile::PathIn(CAKEANTS_ASSETS_DIR), &error);
  // The value is dereferenced below, so a failed read has to end the test here.
  ASSERT_TRUE(shipped) << error;
  std::stringstream ids(*shipped);
  std::string id;
  int count = 0;
  while (std::getline(ids, id, ',')) {
    ++count;
    EXPECT_TRUE(fs::exists(fs::path(CAKEANTS_ASSETS_DIR) / "Resources" / "Levels" / (id + ".json"))) << id;
  }
  // An empty sequence would skip the loop and pass without checking a single file.
  EXPECT_GT(count, 0);
}

}  // namespace
}  // namespace cakeants
