#include "platform/JsonFilePreferenceStore.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "core/Log.h"

namespace cakeants {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteAll(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
}

class PreferenceFileFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = fs::path(::testing::TempDir()) /
          ("prefs-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    file = dir / "prefs.json";
    listener = Log::AddListener([this](LogLevel level, std::string_view m) {
      if (level != LogLevel::Info) messages.emplace_back(m);
    });
    Log::SetStderrEnabled(false);
  }
  void TearDown() override {
    Log::SetStderrEnabled(true);
    Log::RemoveListener(listener);
    fs::remove_all(dir);
  }

  fs::path dir;
  fs::path file;
  std::vector<std::string> messages;
  Log::ListenerId listener = 0;
};

TEST_F(PreferenceFileFixture, ValuesKeepTheirTypeThroughTheFile) {
  {
    JsonFilePreferenceStore store(file.string());
    store.SetInt("Lives", 3);
    store.SetInt("Min", -2147483647 - 1);
    store.SetFloat("Whole", 3.0f);
    store.SetFloat("Tenth", 0.1f);
    store.SetFloat("Tiny", 1.0e-7f);
    store.SetString("Name", "Käfer \"ant\"\n");
    store.SetString("Number", "42");
    ASSERT_TRUE(store.Save());
  }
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
  EXPECT_EQ(reloaded.GetString("Name"), "Käfer \"ant\"\n");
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
  JsonFilePreferenceStore store(file.string());
  store.SetInt("CurrentLevel", 4);
  ASSERT_TRUE(store.Save());
  const std::string before = ReadAll(file);

  store.SetInt("CurrentLevel", 5);
  store.SetString("Extra", std::string(100000, 'x'));
  store.beforeReplace = [] { return false; };  // the process dies here
  EXPECT_FALSE(store.Save());
  EXPECT_EQ(ReadAll(file), before);

  JsonFilePreferenceStore afterCrash(file.string());
  EXPECT_EQ(afterCrash.GetInt("CurrentLevel"), 4);
  EXPECT_FALSE(afterCrash.HasKey("Extra"));
  EXPECT_TRUE(messages.empty()) << "a left-over temporary file is not a corrupt store";

  afterCrash.SetInt("CurrentLevel", 6);
  ASSERT_TRUE(afterCrash.Save()) << "the next save replaces the left-over temporary file";
  EXPECT_EQ(JsonFilePreferenceStore(file.string()).GetInt("CurrentLevel"), 6);
}

TEST_F(PreferenceFileFixture, AnUnreadableFileIsSetAsideAndTheStoreStartsEmpty) {
  const std::string contents[] = {"{\"Lives\": 3", "", "[1, 2]", "\"text\"", "\x01\x02\x03", "{} {}"};
  for (const std::string& text : contents) {
    SCOPED_TRACE("contents: " + text);
    fs::remove(dir / "prefs.json.corrupt");
    messages.clear();
    WriteAll(file, text);
    JsonFilePreferenceStore store(file.string());
    EXPECT_TRUE(store.Values().empty());
    ASSERT_TRUE(fs::exists(dir / "prefs.json.corrupt"));
    EXPECT_EQ(ReadAll(dir / "prefs.json.corrupt"), text) << "the bad file is kept as it was";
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
  EXPECT_EQ(messages.size(), 4u);
  EXPECT_FALSE(fs::exists(dir / "prefs.json.corrupt"));
}

TEST_F(PreferenceFileFixture, NonFiniteFloatsDoNotSpoilTheFile) {
  JsonFilePreferenceStore store(file.string());
  store.SetFloat("Bad", std::numeric_limits<float>::infinity());
  store.SetInt("Good", 1);
  ASSERT_TRUE(store.Save());
  JsonFilePreferenceStore reloaded(file.string());
  EXPECT_EQ(reloaded.GetInt("Good"), 1);
  EXPECT_FALSE(fs::exists(dir / "prefs.json.corrupt"));
}

TEST_F(PreferenceFileFixture, ASaveThatCannotWriteReportsFailureNamingTheFile) {
  WriteAll(dir / "plain-file", "x");
  const std::string impossible = (dir / "plain-file" / "prefs.json").string();
  JsonFilePreferenceStore store(impossible);
  store.SetInt("A", 1);
  EXPECT_FALSE(store.Save());
  ASSERT_FALSE(messages.empty());
  EXPECT_NE(messages.back().find(impossible), std::string::npos) << messages.back();
}

}  // namespace
}  // namespace cakeants
