#include <gtest/gtest.h>
#include <sys/resource.h>  // Required for: setrlimit() (a write that fails part-way)
#include <sys/stat.h>      // Required for: mkfifo()
#include <unistd.h>        // Required for: getpid()

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "core/FileRead.h"
#include "core/Log.h"
#include "levels/LevelJsonSerializer.h"

namespace cakeants {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

const fs::path DATA = fs::path(CAKEANTS_TEST_DATA) / "levels";

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

ColorData Shades(Color fill) {
  return ColorData{fill, {fill.r / 2, fill.g / 2, fill.b / 2, 1.0f}, WHITE};
}

LevelDef SampleLevel() {
  LevelDef level;
  level.Id = "sample level";
  level.OffsetY = 129.8f;
  level.CubeSize = 14.0f;
  level.Gap = 0.1f;
  level.Grid = {{"red", "", "WATER", "mint"}, {"", "red", "red", ""}, {"WATER", "mint", "", "red"}};
  level.AntStacks = {
      {{"red", 3, false, 0}, {"mint", 2, true, 1}}, {}, {{"red", 2, true, -4}, {"mint", 1, false, 1}}};
  level.Palette.Set("red", Shades({0.9f, 0.123f, 0.2f, 1.0f}));
  level.Palette.Set("mint", Shades({0.55f, 0.89f, 0.78f, 1.0f}));
  level.Palette.Set("amber", Shades({1.0f, 0.75f, 0.0f, 1.0f}));
  return level;
}

void ExpectNear(const Color& a, const Color& b) {
  EXPECT_NEAR(a.r, b.r, 1.0 / 255);
  EXPECT_NEAR(a.g, b.g, 1.0 / 255);
  EXPECT_NEAR(a.b, b.b, 1.0 / 255);
}

// A scratch tree of the three storage places, configured for each test.
class LevelStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("cakeants_levels_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    paths = {root / "packaged", root / "data", root / "persistent"};
    LevelJsonSerializer::Configure(paths);
    Log::SetStderrEnabled(false);
    listener = Log::AddListener([this](LogLevel level, std::string_view line) {
      logged.push_back(std::string(LogLevelName(level)) + ": " + std::string(line));
    });
  }
  void TearDown() override {
    Log::RemoveListener(listener);
    Log::SetStderrEnabled(true);
    fs::remove_all(root);
  }

  // A valid level file whose id tells where it was read from.
  void PutLevel(const fs::path& file, const std::string& id) {
    LevelDef level = SampleLevel();
    level.Id = id;
    WriteText(file, LevelJsonSerializer::Serialize(level));
  }
  fs::path Packaged(const std::string& folder, const std::string& name) {
    return paths.PackagedRoot / folder / (name + ".json");
  }
  fs::path Live(const std::string& folder, const std::string& name) {
    return paths.DataDir / "Resources" / folder / (name + ".json");
  }
  fs::path User(const std::string& name) { return paths.PersistentDir / "Levels" / (name + ".json"); }
  bool LoggedContaining(const std::string& a, const std::string& b = "") const {
    for (const std::string& line : logged)
      if (line.find(a) != std::string::npos && line.find(b) != std::string::npos) return true;
    return false;
  }

  fs::path root;
  LevelStorePaths paths;
  Log::ListenerId listener = 0;
  std::vector<std::string> logged;
};

TEST(LevelJsonTest, RoundTripKeepsTheLevel) {
  const LevelDef level = SampleLevel();
  const std::optional<LevelDef> back =
      LevelJsonSerializer::Deserialize(LevelJsonSerializer::Serialize(level));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->Id, level.Id);
  EXPECT_EQ(back->OffsetY, level.OffsetY);
  EXPECT_EQ(back->CubeSize, level.CubeSize);
  EXPECT_EQ(back->Gap, level.Gap);
  EXPECT_EQ(back->Grid, level.Grid);  // empty cells stay empty, "WATER" stays "WATER"
  EXPECT_EQ(back->AntStacks, level.AntStacks);
  ASSERT_EQ(back->Palette.size(), level.Palette.size());
  for (std::size_t i = 0; i < level.Palette.size(); ++i) {
    const auto& [key, colors] = level.Palette.Entries()[i];
    const auto& [backKey, backColors] = back->Palette.Entries()[i];
    EXPECT_EQ(backKey, key);
    ExpectNear(backColors.Fill, colors.Fill);
    ExpectNear(backColors.Dark, colors.Dark);
    ExpectNear(backColors.Light, colors.Light);
  }
  // Writing what was read gives the same text.
  EXPECT_EQ(LevelJsonSerializer::Serialize(*back), LevelJsonSerializer::Serialize(level));
}

TEST(LevelJsonTest, WrittenLayout) {
  LevelDef level;
  level.Id = "two_by_three";
  level.OffsetY = 0.1f;
  level.Grid = {{"a", "", "b"}, {"", "WATER", "a"}};
  level.Palette.Set("a",
                    ColorData{{1.0f, 0.5f, 0.0f, 0.5f}, {0.0f, 0.0f, 0.0f, 1.0f}, {2.0f, -1.0f, 0.5f, 1.0f}});
  level.AntStacks = {{{"a", 2, true, 3}}};
  const std::string text = LevelJsonSerializer::Serialize(level);
  EXPECT_NE(text.find('\n'), std::string::npos);  // indented, several lines

  const nlohmann::ordered_json j = nlohmann::ordered_json::parse(text);
  Names keys;
  for (const auto& item : j.items()) keys.push_back(item.key());
  EXPECT_EQ(keys, (Names{"id", "offsetY", "cubeSize", "gap", "gridRows", "gridCols", "grid", "palette",
                         "antStacks"}));
  EXPECT_EQ(j["gridRows"], 2);
  EXPECT_EQ(j["gridCols"], 3);
  EXPECT_EQ(j["grid"], (Names{"a", "", "b", "", "WATER", "a"}));  // row 0, then row 1
  EXPECT_EQ(j["offsetY"].get<float>(), 0.1f);

  const auto& entry = j["palette"][0];
  keys.clear();
  for (const auto& item : entry.items()) keys.push_back(item.key());
  EXPECT_EQ(keys, (Names{"key", "fill", "dark", "light"}));
  // No alpha digits; 0.5 x 255 = 127.5 goes to the even 128; out-of-range parts clamp.
  EXPECT_EQ(entry["fill"], "#FF8000");
  EXPECT_EQ(entry["light"], "#FF0080");

  const auto& box = j["antStacks"][0]["boxes"][0];
  keys.clear();
  for (const auto& item : box.items()) keys.push_back(item.key());
  EXPECT_EQ(keys, (Names{"color", "count", "secret", "group"}));

  const std::optional<LevelDef> back = LevelJsonSerializer::Deserialize(text);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->Palette.Find("a")->Fill.a, 1.0f);  // alpha is not stored
}

TEST(LevelJsonTest, HexColours) {
  struct Case {
    const char* text;
    Color color;
  };
  const Case cases[] = {
      {"#FF8000", {1.0f, 128 / 255.0f, 0.0f, 1.0f}},
      {"#ff8000", {1.0f, 128 / 255.0f, 0.0f, 1.0f}},
      {"#F80", {1.0f, 136 / 255.0f, 0.0f, 1.0f}},
      {"#FF800080", {1.0f, 128 / 255.0f, 0.0f, 128 / 255.0f}},
      {"FF8000", {0, 0, 0, 0}},
      {"#GG8000", {0, 0, 0, 0}},
      {"#12345", {0, 0, 0, 0}},
      {"", {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const Color got = LevelJsonSerializer::Hex(c.text);
    EXPECT_FLOAT_EQ(got.r, c.color.r) << c.text;
    EXPECT_FLOAT_EQ(got.g, c.color.g) << c.text;
    EXPECT_FLOAT_EQ(got.b, c.color.b) << c.text;
    EXPECT_FLOAT_EQ(got.a, c.color.a) << c.text;
  }
  EXPECT_EQ(LevelJsonSerializer::ToHex({0.0f, 10 / 255.0f, 171 / 255.0f, 0.2f}), "#000AAB");
}

TEST(LevelJsonTest, MissingPaletteAndStacksReadAsEmpty) {
  std::string error;
  const std::optional<LevelDef> level =
      LevelJsonSerializer::LoadFromPath(DATA / "no_palette_no_stacks.json", &error);
  ASSERT_TRUE(level.has_value()) << error;
  EXPECT_TRUE(level->Palette.empty());
  EXPECT_TRUE(level->AntStacks.empty());
  EXPECT_EQ(level->Grid, (Grid{{"a", "WATER"}}));
}

TEST(LevelJsonTest, MalformedFilesNameTheFileAndTheProblem) {
  struct Case {
    const char* file;
    const char* problem;
  };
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
    EXPECT_FALSE(LevelJsonSerializer::LoadFromPath(path, &error).has_value()) << c.file;
    EXPECT_NE(error.find(path.string()), std::string::npos) << error;
    EXPECT_NE(error.find(c.problem), std::string::npos) << error;
  }
  std::string error;
  EXPECT_FALSE(LevelJsonSerializer::LoadFromPath(DATA / "no_such_file.json", &error).has_value());
  EXPECT_NE(error.find("no_such_file.json"), std::string::npos) << error;
}

TEST_F(LevelStoreTest, OnlyRegularFilesUpToTheCapAreRead) {
  fs::create_directories(root);
  const fs::path pipe = root / "pipe.json";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const fs::path huge = root / "huge.json";
  std::ofstream(huge).put(' ');
  fs::resize_file(huge, MAX_INPUT_FILE_BYTES + 1);  // sparse: costs no disk
  const fs::path atCap = root / "at_cap.json";
  {
    // A valid level padded with spaces to exactly the cap still reads.
    std::string text = LevelJsonSerializer::Serialize(SampleLevel());
    text.resize(MAX_INPUT_FILE_BYTES, ' ');
    WriteText(atCap, text);
  }
  struct Case {
    fs::path path;
    const char* problem;  // "" when the file reads
  };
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
    const std::optional<LevelDef> level = LevelJsonSerializer::LoadFromPath(c.path, &error);
    if (*c.problem == '\0') {
      EXPECT_TRUE(level.has_value()) << c.path << ": " << error;
      continue;
    }
    EXPECT_FALSE(level.has_value()) << c.path;
    EXPECT_NE(error.find(c.path.string()), std::string::npos) << error;
    EXPECT_NE(error.find(c.problem), std::string::npos) << error;
  }
}

TEST_F(LevelStoreTest, LiveFolderWinsAndPackagedFillsIn) {
  PutLevel(Packaged("Levels", "a"), "packaged a");
  PutLevel(Packaged("Levels", "b"), "packaged b");
  PutLevel(Packaged("Generated", "g"), "packaged g");
  PutLevel(Live("Levels", "a"), "live a");
  PutLevel(Live("Levels", "c"), "live c");
  WriteText(paths.DataDir / "Resources" / "Levels" / "notes.txt", "not a level");
  fs::create_directories(paths.DataDir / "Resources" / "Deleted");

  EXPECT_EQ(LevelJsonSerializer::ListResourceLevels("Levels"), (Names{"a", "c"}));
  EXPECT_EQ(LevelJsonSerializer::ListResourceLevels("Generated"), (Names{"g"}));  // not on disk: packaged
  EXPECT_EQ(LevelJsonSerializer::ListResourceLevels("Deleted"), Names{});         // on disk and empty

  EXPECT_EQ(LevelJsonSerializer::LoadFromResourceFolder("Levels", "a")->Id, "live a");
  EXPECT_EQ(LevelJsonSerializer::LoadFromResourceFolder("Levels", "b")->Id, "packaged b");
  EXPECT_EQ(LevelJsonSerializer::LoadFromResourceFolder("Generated", "g")->Id, "packaged g");
  EXPECT_FALSE(LevelJsonSerializer::LoadFromResourceFolder("Levels", "zzz").has_value());

  // Play reads the packaged levels only.
  EXPECT_EQ(LevelJsonSerializer::LoadFromFile("a")->Id, "packaged a");
  EXPECT_FALSE(LevelJsonSerializer::LoadFromFile("c").has_value());

  EXPECT_EQ(LevelJsonSerializer::GetResourceFilePath("Generated", "retro_tv 1"),
            (paths.DataDir / "Resources" / "Generated" / "retro_tv 1.json").string());
}

TEST_F(LevelStoreTest, SavedLevelsListEachNameOnce) {
  PutLevel(Packaged("Levels", "b"), "b");
  PutLevel(Packaged("Levels", "a"), "a");
  EXPECT_EQ(LevelJsonSerializer::ListSavedLevels(), (Names{"a", "b"}));  // no user directory yet

  LevelDef level = SampleLevel();
  ASSERT_TRUE(LevelJsonSerializer::SaveToFile(level, "b"));
  ASSERT_TRUE(LevelJsonSerializer::SaveToFile(level, "c"));
  EXPECT_TRUE(LoggedContaining("Level saved to: " + User("c").string()));
  EXPECT_EQ(LevelJsonSerializer::LevelsDir(), (paths.PersistentDir / "Levels").string());
  EXPECT_EQ(LevelJsonSerializer::ListSavedLevels(), (Names{"a", "b", "c"}));
  EXPECT_EQ(LevelJsonSerializer::LoadFromUserFile("c")->Id, level.Id);
  EXPECT_FALSE(LevelJsonSerializer::LoadFromUserFile("a").has_value());
}

TEST_F(LevelStoreTest, MalformedFileCountsAsMissingAndIsLogged) {
  fs::create_directories(Live("Levels", "x").parent_path());
  fs::copy_file(DATA / "malformed" / "short_grid.json", Live("Levels", "broken"));
  EXPECT_FALSE(LevelJsonSerializer::LoadFromResourceFolder("Levels", "broken").has_value());
  EXPECT_TRUE(LoggedContaining(Live("Levels", "broken").string(), "gridRows x gridCols"));
  EXPECT_FALSE(LevelJsonSerializer::Deserialize("{}").has_value());
  EXPECT_TRUE(LoggedContaining("missing key \"id\""));
}

TEST_F(LevelStoreTest, NamesCannotLeaveTheirFolder) {
  PutLevel(paths.DataDir / "Resources" / "secret.json", "outside");
  PutLevel(paths.PackagedRoot / "secret.json", "outside");
  const char* bad[] = {"", ".", "..", "../secret", "Levels/../secret", "a\\b", "/etc/passwd"};
  for (const char* name : bad) {
    SCOPED_TRACE(std::string("name \"") + name + "\"");
    EXPECT_EQ(LevelJsonSerializer::GetResourceFilePath("Levels", name), "");
    EXPECT_EQ(LevelJsonSerializer::GetResourceFilePath(name, "secret"), "");
    EXPECT_FALSE(LevelJsonSerializer::LoadFromFile(name).has_value());
    EXPECT_FALSE(LevelJsonSerializer::LoadFromResourceFolder("Levels", name).has_value());
    EXPECT_FALSE(LevelJsonSerializer::LoadFromResourceFolder(name, "secret").has_value());
    EXPECT_FALSE(LevelJsonSerializer::LoadFromUserFile(name).has_value());
    EXPECT_EQ(LevelJsonSerializer::ListResourceLevels(name), Names{});
    std::string error;
    EXPECT_FALSE(LevelJsonSerializer::SaveToFile(SampleLevel(), name, &error));
    EXPECT_FALSE(error.empty());
  }
  EXPECT_FALSE(fs::exists(paths.PersistentDir));  // nothing was written anywhere
}

TEST_F(LevelStoreTest, SaveReplacesTheFileAndLeavesNoTemporaryFiles) {
  const fs::path target = root / "deep" / "folder" / "level.json";
  LevelDef level = SampleLevel();
  ASSERT_TRUE(LevelJsonSerializer::SaveToPath(level, target.string()));  // creates the folders
  level.Id = "second";
  ASSERT_TRUE(LevelJsonSerializer::SaveToPath(level, target.string()));
  EXPECT_EQ(ReadText(target), LevelJsonSerializer::Serialize(level));
  int files = 0;
  for (const auto& entry : fs::directory_iterator(target.parent_path())) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 1);
}

TEST_F(LevelStoreTest, TemporaryFilesOfKilledSavesAreRemovedAtTheNextStart) {
  const fs::path leftovers[] = {User("mine").string() + ".tmp123_0",
                                Live("Levels", "a").string() + ".tmp9_12",
                                Live("Generated", "b").string() + ".tmp1_0"};
  const fs::path kept[] = {User("mine"), Live("Levels", "a"),
                           paths.DataDir / "Resources" / "Levels" / "notes.tmp",
                           Packaged("Levels", "c").string() + ".tmp1_0"};
  for (const fs::path& p : leftovers) WriteText(p, "{\"id\":");
  for (const fs::path& p : kept) PutLevel(p, "kept");
  EXPECT_EQ(LevelJsonSerializer::RemoveLeftoverTemporaryFiles(), 3);
  for (const fs::path& p : leftovers) EXPECT_FALSE(fs::exists(p)) << p;
  for (const fs::path& p : kept) EXPECT_TRUE(fs::exists(p)) << p;
  EXPECT_EQ(LevelJsonSerializer::RemoveLeftoverTemporaryFiles(), 0);
}

// Runs in a death-test child: exits 0 when the save reported its failure.
[[noreturn]] void SaveWithFileSizeLimit(const LevelDef& level, const fs::path& target, rlim_t bytes) {
  std::signal(SIGXFSZ, SIG_IGN);
  const rlimit limit{bytes, bytes};
  setrlimit(RLIMIT_FSIZE, &limit);
  std::string error;
  const bool saved = LevelJsonSerializer::SaveToPath(level, target.string(), &error);
  std::_Exit(!saved && error.find(target.string()) != std::string::npos ? 0 : 1);
}

TEST_F(LevelStoreTest, FailedSaveKeepsTheOldFile) {
  const fs::path target = root / "Levels" / "keep.json";
  const std::string oldText = "{\"id\": \"old\"}";
  WriteText(target, oldText);
  LevelDef big = SampleLevel();
  big.Grid.assign(40, std::vector<std::string>(40, "red"));

  // The child process may write at most 64 bytes per file, so the save fails part-way.
  EXPECT_EXIT(SaveWithFileSizeLimit(big, target, 64), ::testing::ExitedWithCode(0), "");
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
