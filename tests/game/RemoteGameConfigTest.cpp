/*
 * Checks the block of remotely adjustable values: its built-in defaults and how a JSON object is
 * merged into it. Members are taken one by one, so a bad one is logged and keeps its old value
 * while its neighbours still apply. Most checks turn the block into JSON before and after, which
 * catches a change to a field the test did not mean to touch.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/RemoteGameConfig.h"
#include "support/GameTestFixture.h"

namespace cakeants {
namespace {

using RemoteGameConfigTest = GameTestFixture;

// Keeps empty pieces so the caller can detect them: "a,,b" gives three ids with an empty one in
// the middle, and an empty string gives one empty id.
std::vector<std::string> SplitIds(const std::string& sequence) {
  std::vector<std::string> ids;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = sequence.find(',', start);
    // After the last comma `comma` is npos, and the huge length that results is cut by `substr` to
    // the rest of the string.
    ids.push_back(sequence.substr(start, comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return ids;
}

TEST_F(RemoteGameConfigTest, NewBlockHasTheBuiltInValuesUnderTheRemoteNames) {
  const RemoteGameConfig config;
  // Ordered JSON compares members in sequence, so this fixes the order of the names as well as
  // their values.
  const nlohmann::ordered_json expected = {
      {"simulationBoostTimeSec", 180},
      {"levelSequence", std::string(RemoteGameConfig::DEFAULT_LEVEL_SEQUENCE)},
      {"debugEnabled", 0},
      {"interstitialMinLevel", 4},
      {"speedBoostMinLevel", 4},
      {"tutorialFingerEnabled", 1},
      {"idleHintEnabled", 1},
      {"idleHintDelaySec", 3.0f},
      {"ratePopupAfterLevel", 3},
      {"defaultMusicEnabled", 0},
      {"defaultSoundsEnabled", 1},
      {"defaultHapticEnabled", 1},
  };
  EXPECT_EQ(config.ToJson(), expected);
}

TEST_F(RemoteGameConfigTest, DefaultLevelSequenceHas38DistinctIdsIncludingSpaces) {
  const std::vector<std::string> ids = SplitIds(RemoteGameConfig().levelSequence);
  // Must stop the test on failure, since fixed positions are indexed below.
  ASSERT_EQ(ids.size(), 38u);
  EXPECT_EQ(ids.front(), "heart");
  EXPECT_EQ(ids[6], "plant 1");
  EXPECT_EQ(ids[7], "retro_tv 1");
  EXPECT_EQ(ids.back(), "kw6_space_planet");
  for (std::size_t i = 0; i < ids.size(); ++i) {
    EXPECT_FALSE(ids[i].empty()) << i;
    EXPECT_EQ(ids[i].find_first_of("\t\n"), std::string::npos) << ids[i];
    // Spaces are legal inside an id, as in "plant 1", but one at either end would mean a stray
    // blank beside a comma.
    EXPECT_NE(ids[i].front(), ' ') << ids[i];
    EXPECT_NE(ids[i].back(), ' ') << ids[i];
    for (std::size_t j = i + 1; j < ids.size(); ++j) EXPECT_NE(ids[i], ids[j]);
  }
}

TEST_F(RemoteGameConfigTest, ChangingOneFieldLeavesTheOtherElevenAsTheyWere) {
  struct Case {
    const char* field;
    nlohmann::json value;
  };
  const Case cases[] = {
      {"simulationBoostTimeSec", 60}, {"levelSequence", "heart,castle"}, {"debugEnabled", 1},
      {"interstitialMinLevel", 9},    {"speedBoostMinLevel", 0},         {"tutorialFingerEnabled", 0},
      {"idleHintEnabled", 0},         {"idleHintDelaySec", 5.5},         {"ratePopupAfterLevel", -1},
      {"defaultMusicEnabled", 1},     {"defaultSoundsEnabled", 0},       {"defaultHapticEnabled", 0},
  };
  for (const Case& c : cases) {
    // Start from a block that has already been changed once, so "others keep
    // their current values" is not confused with "others fall back to defaults".
    RemoteGameConfig config;
    config.interstitialMinLevel = 7;
    config.idleHintDelaySec = 1.25f;
    config.levelSequence = "a,b,c";
    nlohmann::ordered_json expected = config.ToJson();
    // The member already exists, so assigning replaces it in place and the order that the text
    // comparison relies on is kept.
    expected[c.field] = c.value;

    config.ApplyJson({{c.field, c.value}});
    // Comparing the text also catches a change of number type, since 60 and 60.0 print
    // differently. The fractions used, 5.5 and 1.25, are exact in binary, so float and double
    // print alike.
    EXPECT_EQ(config.ToJson().dump(), expected.dump()) << c.field;
  }
  EXPECT_TRUE(logged.empty());
}

TEST_F(RemoteGameConfigTest, WrongTypesKeepTheFieldAndNameItInTheLog) {
  struct Case {
    const char* field;
    nlohmann::json value;
  };
  // Near misses are refused rather than converted: true is not 1, "3" is not 3, 4.5 has a fraction
  // to lose and 1e12 does not fit a 32-bit int.
  const Case cases[] = {
      {"debugEnabled", true},           {"levelSequence", 5},
      {"levelSequence", nullptr},       {"idleHintDelaySec", "3"},
      {"interstitialMinLevel", 4.5},    {"speedBoostMinLevel", 1e12},
      {"ratePopupAfterLevel", "three"}, {"defaultMusicEnabled", nlohmann::json::array({1})},
  };
  for (const Case& c : cases) {
    // `levelSequence` appears in two rows, so without clearing the second would count two errors.
    logged.clear();
    RemoteGameConfig config;
    const std::string before = config.ToJson().dump();
    // The good member beside the bad one still applies.
    config.ApplyJson({{c.field, c.value}, {"simulationBoostTimeSec", 30}});
    nlohmann::ordered_json expected = nlohmann::ordered_json::parse(before);
    expected["simulationBoostTimeSec"] = 30;
    EXPECT_EQ(config.ToJson().dump(), expected.dump()) << c.field << " = " << c.value.dump();
    EXPECT_EQ(CountLogged(LogLevel::Error, std::string("game_config.") + c.field), 1) << c.field;
  }
}

TEST_F(RemoteGameConfigTest, NumbersConvertWhereNothingIsLost) {
  RemoteGameConfig config;
  // 6.0 has no fraction and becomes 6, an integer is fine for a float field, and an unknown name
  // is skipped without a log entry.
  config.ApplyJson({{"interstitialMinLevel", 6.0}, {"idleHintDelaySec", 2}, {"unknownMember", "ignored"}});
  EXPECT_EQ(config.interstitialMinLevel, 6);
  EXPECT_FLOAT_EQ(config.idleHintDelaySec, 2.0f);
  EXPECT_TRUE(logged.empty());
}

TEST_F(RemoteGameConfigTest, BlockThatIsNotAnObjectChangesNothing) {
  for (const nlohmann::json& block :
       {nlohmann::json(nullptr), nlohmann::json("x"), nlohmann::json::array()}) {
    logged.clear();
    RemoteGameConfig config;
    config.ApplyJson(block);
    // Each row starts from a new block, so unchanged here means equal to the defaults.
    EXPECT_EQ(config.ToJson(), RemoteGameConfig().ToJson());
    // One error for the block as a whole, not one for each field it failed to supply.
    EXPECT_EQ(CountLogged(LogLevel::Error, "game_config"), 1) << block.dump();
  }
}

}  // namespace
}  // namespace cakeants
