/*
 * Checks how LevelSequenceFile finds, replaces and reads the quoted value of levelSequence lines.
 * The first two tests work on strings in memory, the next two on real files: a scratch one and the
 * one shipped with the assets. The last test makes one file per kind of trouble and listens to the
 * log, because the caller just gets an empty optional for a refused file while the reason goes to
 * the log.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>  // Required for: mkfifo()

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "core/Log.h"
#include "levels/LevelSequenceFile.h"
#include "support/ScratchDir.h"

namespace cakeants {
namespace {

namespace fs = std::filesystem;
using test::ReadText;

// ParseValue returns the first value, a,b and not the empty one after it, while ReplaceValue sets
// both lines. The comment line, the indentation and the trailing // x have to come back unchanged.
// A key that is the tail of a longer word, or a value without quotes, gives nullopt.
TEST(LevelSequenceFileTest, ReplacesOnlyTheQuotedValues) {
  const std::string text =
      "# levelSequence lines below\nlevelSequence = \"a,b\"\n  levelSequence=\"\" // x\n";
  EXPECT_EQ(LevelSequenceFile::ParseValue(text), "a,b");
  EXPECT_EQ(LevelSequenceFile::ReplaceValue(text, "c"),
            "# levelSequence lines below\nlevelSequence = \"c\"\n  levelSequence=\"c\" // x\n");
  EXPECT_EQ(LevelSequenceFile::ParseValue("mylevelSequence = \"x\""), std::nullopt);
  EXPECT_EQ(LevelSequenceFile::ParseValue("levelSequence = x"), std::nullopt);
}

TEST(LevelSequenceFileTest, RejectsNamesTheLineCannotHold) {
  // A quote would end the value early, a comma would split one name into two, and a newline would
  // break the line. RejectName answers with a reason, so an empty string means the name is
  // accepted.
  for (const char* bad : {"a\"b", "a\\b", "a,b", "a\nb"})
    EXPECT_FALSE(LevelSequenceFile::RejectName(bad).empty());
  EXPECT_TRUE(LevelSequenceFile::RejectName("retro_tv 1").empty());
}

TEST(LevelSequenceFileTest, UpdateWritesOnlyWhenTheValueChanges) {
  test::ScratchDir dir("seqfile");
  const fs::path file = dir / "LevelSequence.txt";
  std::ofstream(file) << "levelSequence = \"a,b\"\n";
  // An unchanged write time shows that Update left the file alone instead of writing the same
  // bytes again.
  const auto before = fs::last_write_time(file);

  std::string error;
  EXPECT_EQ(LevelSequenceFile::Update(file.string(), "a,b", &error),
            LevelSequenceFile::WriteResult::Unchanged);
  EXPECT_EQ(fs::last_write_time(file), before);
  EXPECT_EQ(LevelSequenceFile::Update(file.string(), "b,a", &error), LevelSequenceFile::WriteResult::Written);
  EXPECT_EQ(ReadText(file), "levelSequence = \"b,a\"\n");
  EXPECT_EQ(LevelSequenceFile::Update(file.string(), "x\"y", &error), LevelSequenceFile::WriteResult::Failed);
  // The error string is reused from the calls before, so finding the file name in it proves that
  // this call set its own message.
  EXPECT_EQ(LevelSequenceFile::Update((dir / "missing.txt").string(), "a", &error),
            LevelSequenceFile::WriteResult::Failed);
  EXPECT_NE(error.find("missing.txt"), std::string::npos);
}

TEST(LevelSequenceFileTest, EveryLevelOfTheShippedSequenceIsShipped) {
  std::string error;
  const std::optional<std::string> shipped =
      LevelSequenceFile::Read(LevelSequenceFile::PathIn(CAKEANTS_ASSETS_DIR), &error);
  ASSERT_TRUE(shipped) << error;
  std::stringstream ids(*shipped);
  std::string id;
  int count = 0;
  // A value of a,b asks for a.json and b.json. An empty value yields no ids, which the count after
  // the loop catches.
  while (std::getline(ids, id, ',')) {
    ++count;
    EXPECT_TRUE(fs::exists(fs::path(CAKEANTS_ASSETS_DIR) / "Resources" / "Levels" / (id + ".json"))) << id;
  }
  EXPECT_GT(count, 0);
}

TEST(LevelSequenceFileTest, AnUnusableFileAtTheStartIsWarnedAboutByNameAndReason) {
  test::ScratchDir dir("cakeants_seq_start");
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* reason;  // "" for a usable file (no warning)
  };
  // Returns a maker for the given text. It holds its own copy, because it runs later, in the loop
  // over the cases.
  const auto text = [](std::string t) {
    return [t](const fs::path& p) { std::ofstream(p, std::ios::binary) << t; };
  };
  // The fifo has no writer, so opening it for reading in the ordinary blocking way would hang the
  // test: its type has to be checked first.
  const Case cases[] = {
      {"fine.txt", text("levelSequence = \"a,b\"\n"), ""},
      {"no-quotes.txt", text("levelSequence = a,b\n"), "holds no line levelSequence = \"...\""},
      {"unterminated.txt", text("levelSequence = \"a,b\n"), "has no closing double quote"},
      {"binary.txt",
       text(std::string("\x7f"
                        "ELF\0\0levelSequence",
                        18)),
       "is not a text file"},
      {"fifo.txt", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, "not a regular file"},
      {"folder.txt", [](const fs::path& p) { fs::create_directory(p); }, "not a regular file"},
      {"huge.txt",
       [](const fs::path& p) {
         // One byte over the limit, 16777217 in all. The file starts with a usable line and goes
         // on with zero bytes, yet the reason expected is its size.
         std::ofstream(p, std::ios::binary) << "levelSequence = \"a\"";
         fs::resize_file(p, (std::size_t{16} << 20) + 1);
       },
       "more than the 16777216 bytes allowed"},
  };
  std::vector<std::pair<LogLevel, std::string>> logged;
  const Log::ListenerId listener =
      Log::AddListener([&](LogLevel level, std::string_view line) { logged.emplace_back(level, line); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = dir / c.name;
    c.make(file);
    // Drops what was logged while the file was made, so that the count below covers ReadAtStart
    // alone.
    logged.clear();
    const std::optional<std::string> value = LevelSequenceFile::ReadAtStart(file.string());
    EXPECT_EQ(value.has_value(), *c.reason == '\0');
    int warnings = 0;
    for (const auto& [level, line] : logged) {
      if (level != LogLevel::Warning) continue;
      ++warnings;
      EXPECT_NE(line.find(file.string()), std::string::npos) << line;
      EXPECT_NE(line.find(c.reason), std::string::npos) << line;
    }
    EXPECT_EQ(warnings, *c.reason == '\0' ? 0 : 1);
  }
  logged.clear();
  EXPECT_FALSE(LevelSequenceFile::ReadAtStart((dir / "absent.txt").string()));
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0].first, LogLevel::Info) << "a data folder without the file is not a fault";
  // The listener refers to the local vector logged, so it has to be gone before the function
  // returns.
  Log::RemoveListener(listener);
}

}  // namespace
}  // namespace cakeants
