#include "services/config/VarnetLocalization.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Log.h"

namespace cakeants {
namespace {

// The entry "ok" has English text only, which lets the tests reach the English fallback. In the
// English "hello" the doubled backslashes leave a literal backslash followed by n or t in the
// data, and the lookup has to turn these into a real newline and tab.
std::vector<LocalizationData> Texts() {
  std::vector<LocalizationData> texts(2);
  texts[0].code = "hello";
  texts[0].en = "Hello {1} and {2}\\nbye\\tnow";
  texts[0].de = "Hallo {1} und {2}";
  texts[0].hi = "namaste {1}";
  texts[1].code = "ok";
  texts[1].en = "OK";
  return texts;
}

TEST(VarnetLocalizationTest, TheLanguageFollowsTheSystemWithHindiAndEnglishFallbacks) {
  struct Case {
    VarnetLanguages system;
    const char* nativeCode;
    VarnetLanguages expected;
    bool warned;
  };
  const Case cases[] = {
      {VarnetLanguages::German, "de", VarnetLanguages::German, false},
      {VarnetLanguages::Unknown, "hi", VarnetLanguages::Hindi, false},
      {VarnetLanguages::Unknown, "", VarnetLanguages::English, false},
      {VarnetLanguages::Dutch, "nl", VarnetLanguages::English, true},
      {SystemLanguageFromCode("hi_IN.UTF-8"), "hi", VarnetLanguages::Hindi, false},
      {SystemLanguageFromCode("de_DE.UTF-8"), "de", VarnetLanguages::German, false},
  };
  for (const Case& c : cases) {
    std::vector<std::string> warnings;
    const auto id = Log::AddListener([&](LogLevel level, std::string_view line) {
      if (level == LogLevel::Warning) warnings.emplace_back(line);
    });
    VarnetLocalization l;
    l.Setup(Texts(), c.system, c.nativeCode);
    Log::RemoveListener(id);
    EXPECT_EQ(l.CurrentLanguage(), c.expected) << c.nativeCode;
    if (c.warned) {
      // The whole vector is compared, so the wording must match exactly and a second warning would
      // fail the case.
      EXPECT_EQ(warnings, std::vector<std::string>{"Lanugage: Dutch is not supported! Changing to English!"});
    } else {
      EXPECT_TRUE(warnings.empty()) << c.nativeCode;
    }
  }
}

TEST(VarnetLocalizationTest, LookupPutsInOnlyTheGivenValuesAndFallsBackToEnglish) {
  VarnetLocalization l;
  l.Setup(Texts(), VarnetLanguages::English, "en");
  // A nullopt leaves its placeholder standing: {1} stays in the result while {2} becomes B.
  EXPECT_EQ(l.GetLocalizedText("hello", std::nullopt, std::string("B")), "Hello {1} and B\nbye\tnow");
  EXPECT_FALSE(l.KeyNotFound());
  EXPECT_EQ(l.GetLocalizedText("missing"), "NOT FOUND[missing]");
  EXPECT_TRUE(l.KeyNotFound());
  EXPECT_TRUE(l.NoLocalizationKey("missing"));
  EXPECT_FALSE(l.NoLocalizationKey("ok"));

  l.OverrideLanguage(VarnetLanguages::German);
  EXPECT_EQ(l.GetLocalizedText("hello", std::string("A"), std::string("B")), "Hallo A und B");
  EXPECT_EQ(l.GetLocalizedText("ok"), "OK");  // no German text: English
  l.OverrideLanguage(VarnetLanguages::Hindi);
  EXPECT_EQ(l.GetLocalizedText("hello", std::string("A")), "namaste A");

  // Setup again replaces everything.
  l.Setup({}, VarnetLanguages::English, "en");
  EXPECT_EQ(l.GetLocalizedText("ok"), "NOT FOUND[ok]");
}

TEST(VarnetLocalizationTest, TheTextWidgetShowsItsKeyTransformed) {
  VarnetLocalization l;
  l.Setup(Texts(), VarnetLanguages::English, "en");
  std::string shown;
  using T = VarnetLocalizationText::TextTransformation;
  const std::pair<T, const char*> cases[] = {{T::AsIs, "OK"}, {T::ToLower, "ok"}, {T::ToUpper, "OK"}};
  for (const auto& [transformation, expected] : cases) {
    // Start writes through the given pointer, so one string can serve the three cases in turn.
    VarnetLocalizationText{"ok", transformation, &shown}.Start(l);
    EXPECT_EQ(shown, expected);
  }
  std::vector<std::string> errors;
  const auto id = Log::AddListener([&](LogLevel level, std::string_view line) {
    if (level == LogLevel::Error) errors.emplace_back(line);
  });
  VarnetLocalizationText{"ok", T::AsIs, nullptr}.Start(l);
  Log::RemoveListener(id);
  EXPECT_EQ(errors, std::vector<std::string>{"No Text component attached!!"});
}

}  // namespace
}  // namespace cakeants
