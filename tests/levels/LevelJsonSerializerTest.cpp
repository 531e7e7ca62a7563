/*
 * Checks the level JSON format from both sides: the text that Serialize writes, and what
 * Deserialize, TryDeserialize and Hex make of text. One test sends a full sample level through
 * write and read, another parses the written text itself, so an error made alike by writer and
 * reader still shows. Floats must come back exactly, while colours lose precision because they are
 * stored as 8-bit hex without alpha. The tests share no state and can run in any order.
 */
#include "levels/LevelJsonSerializer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/Log.h"
#include "support/LevelText.h"
#include "support/ScratchDir.h"

namespace cakeants {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;
using test::ReadText;
using test::SampleLevel;

const fs::path DATA = fs::path(CAKEANTS_TEST_DATA) / "levels";

// The file holds 8 bits per channel, so a channel between 0 and 1 can come back off by half a
// step, about 0.002; a tolerance of 1/255 leaves room for that. Alpha is left out because it is
// not written.
void ExpectNear(const Color& a, const Color& b) {
  EXPECT_NEAR(a.r, b.r, 1.0 / 255);
  EXPECT_NEAR(a.g, b.g, 1.0 / 255);
  EXPECT_NEAR(a.b, b.b, 1.0 / 255);
}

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
  // Stops here on a size mismatch, since the loop below indexes both palettes with the same i and
  // so also requires the same entry order.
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

  // The extreme floats the composer can hold survive the file too.
  LevelDef extreme = level;
  extreme.OffsetY = std::numeric_limits<float>::max();
  extreme.CubeSize = std::numeric_limits<float>::lowest();
  // The smallest positive float, about 1.4e-45: a writer with a fixed number of decimals would
  // turn it into 0.
  extreme.Gap = std::numeric_limits<float>::denorm_min();
  const std::optional<LevelDef> extremeBack =
      LevelJsonSerializer::Deserialize(LevelJsonSerializer::Serialize(extreme));
  ASSERT_TRUE(extremeBack.has_value());
  EXPECT_EQ(extremeBack->OffsetY, extreme.OffsetY);
  EXPECT_EQ(extremeBack->CubeSize, extreme.CubeSize);
  EXPECT_EQ(extremeBack->Gap, extreme.Gap);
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

  // The ordered variant keeps keys as they stand in the text; plain nlohmann::json would sort them
  // and hide the written order.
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
  // In the short form each digit is doubled, so F80 reads as FF 88 00, and 0x88 is 136. Eight
  // digits carry alpha last, while three or six leave it at 1. Text without the #, with a non-hex
  // digit or with five digits gives all zeros, alpha included.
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
  // 10 becomes 0A, so small values keep their leading zero; the alpha of 0.2 leaves no trace.
  EXPECT_EQ(LevelJsonSerializer::ToHex({0.0f, 10 / 255.0f, 171 / 255.0f, 0.2f}), "#000AAB");
}

TEST(LevelJsonTest, MissingPaletteAndStacksReadAsEmpty) {
  std::string error;
  const std::optional<LevelDef> level =
      LevelJsonSerializer::TryDeserialize(ReadText(DATA / "no_palette_no_stacks.json"), &error);
  ASSERT_TRUE(level.has_value()) << error;
  EXPECT_TRUE(level->Palette.empty());
  EXPECT_TRUE(level->AntStacks.empty());
  EXPECT_EQ(level->Grid, (Grid{{"a", "WATER"}}));
}

}  // namespace
}  // namespace cakeants
