#include "core/BoundedJson.h"

#include <gtest/gtest.h>

#include <string>

namespace cakeants {
namespace {

std::string Nested(int depth, char open = '[', char close = ']') {
  return std::string(static_cast<std::size_t>(depth), open) +
         std::string(static_cast<std::size_t>(depth), close);
}

// {"a":{"a":...1...}} depth levels deep.
std::string NestedObjects(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += "{\"a\":";
  text += "1";
  text += std::string(static_cast<std::size_t>(depth), '}');
  return text;
}

TEST(BoundedJsonTest, NestingUpToTheLimitParsesAndDeeperIsRefusedWithTheReason) {
  struct Case {
    const char* what;
    std::string text;
    bool parses;
  };
  const Case cases[] = {
      {"scalar", "42", true},
      {"64 arrays", Nested(BoundedJson::MAX_DEPTH), true},
      {"65 arrays", Nested(BoundedJson::MAX_DEPTH + 1), false},
      {"64 objects", NestedObjects(BoundedJson::MAX_DEPTH), true},
      {"65 objects", NestedObjects(BoundedJson::MAX_DEPTH + 1), false},
      {"50 000 arrays", Nested(50000), false},
      {"50 000 objects", NestedObjects(50000), false},
      {"50 000 opened, never closed", std::string(50000, '['), false},
      {"brackets inside strings do not count", "[\"" + std::string(500, '[') + "\"]", true},
      {"an escaped quote does not end the string", "[\"\\\"" + std::string(500, '{') + "\"]", true},
      {"siblings do not add up", "[" + Nested(60) + "," + Nested(60) + "]", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_EQ(BoundedJson::Parse(c.text, &error).has_value(), c.parses) << error;
    EXPECT_EQ(BoundedJson::ParseOrdered(c.text, nullptr).has_value(), c.parses);
    if (!c.parses && !BoundedJson::DepthWithin(c.text)) {
      EXPECT_EQ(error, "nested deeper than 64 levels");
    }
  }
}

TEST(BoundedJsonTest, MalformedTextIsAnErrorNotAnException) {
  for (const char* text : {"", "{", "[1,]", "{\"a\":1e400}", "\xff"}) {
    SCOPED_TRACE(text);
    std::string error;
    EXPECT_FALSE(BoundedJson::Parse(text, &error).has_value());
    EXPECT_FALSE(error.empty());
  }
}

TEST(BoundedJsonTest, BriefShowsTheTypeAndAShortPrefixOfLargeOrDeepValues) {
  nlohmann::json big = nlohmann::json::array();
  for (int i = 0; i < 100000; ++i) big.push_back(i);
  const std::string shown = BoundedJson::Brief(big);
  EXPECT_EQ(shown.rfind("array [0,1,2,3", 0), 0u) << shown;
  EXPECT_LE(shown.size(), 50u);
  EXPECT_EQ(shown.substr(shown.size() - 3), "...");

  const nlohmann::json deep = *BoundedJson::Parse(NestedObjects(BoundedJson::MAX_DEPTH), nullptr);
  EXPECT_EQ(BoundedJson::Brief(deep), R"(object {"a":{"a":{"a":{"a":{...}}}}})");

  const nlohmann::json longText = std::string(1 << 20, 'x');
  EXPECT_EQ(BoundedJson::Brief(longText, 10), "string \"xxxxxx...");
  EXPECT_EQ(BoundedJson::Brief(nlohmann::json(12.5)), "number 12.5");
}

}  // namespace
}  // namespace cakeants
