/*
 * Turns the delivered text entries into a table by key and language, picks the language to show,
 * and answers lookups from that table. Setup must run before lookups can find a text, and running
 * it again replaces both the table and the chosen language. A lookup falls back to English, then
 * puts in the values and turns written escapes into real characters. The widget's Start goes
 * through the same lookup and adds a change of letter case.
 */
#include "services/config/VarnetLocalization.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

#include "core/Log.h"

namespace cakeants {
namespace {

// Indexed by the enumerator's number, so the order must match VarnetLanguages exactly: 0 is
// Afrikaans, 10 English, 42 Unknown and 43 Hindi. A language inserted in one list but not in the
// other shifts the names after it.
constexpr std::string_view NAMES[] = {"Afrikaans",
                                      "Arabic",
                                      "Basque",
                                      "Belarusian",
                                      "Bulgarian",
                                      "Catalan",
                                      "Chinese",
                                      "Czech",
                                      "Danish",
                                      "Dutch",
                                      "English",
                                      "Estonian",
                                      "Faroese",
                                      "Finnish",
                                      "French",
                                      "German",
                                      "Greek",
                                      "Hebrew",
                                      "Hungarian",
                                      "Icelandic",
                                      "Indonesian",
                                      "Italian",
                                      "Japanese",
                                      "Korean",
                                      "Latvian",
                                      "Lithuanian",
                                      "Norwegian",
                                      "Polish",
                                      "Portuguese",
                                      "Romanian",
                                      "Russian",
                                      "SerboCroatian",
                                      "Slovak",
                                      "Slovenian",
                                      "Spanish",
                                      "Swedish",
                                      "Thai",
                                      "Turkish",
                                      "Ukrainian",
                                      "Vietnamese",
                                      "ChineseSimplified",
                                      "ChineseTraditional",
                                      "Unknown",
                                      "Hindi"};

// The search resumes behind the inserted text, so a replacement that contains the pattern is not
// expanded again: "{1}" replaced by "x{1}" gives "x{1}" and stops. from must not be empty, as an
// empty pattern matches everywhere and the loop would not end.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

}  // namespace

std::string_view LanguageName(VarnetLanguages language) {
  const auto i = static_cast<std::size_t>(language);
  // The bounds check covers numbers cast to the enum from outside its range.
  return i < std::size(NAMES) ? NAMES[i] : "Unknown";
}

VarnetLanguages SystemLanguageFromCode(std::string_view code) {
  // Both "nb" and "no" lead to Norwegian. The table is built once, on the first call.
  static const std::pair<std::string_view, VarnetLanguages> CODES[] = {
      {"af", VarnetLanguages::Afrikaans},     {"ar", VarnetLanguages::Arabic},
      {"eu", VarnetLanguages::Basque},        {"be", VarnetLanguages::Belarusian},
      {"bg", VarnetLanguages::Bulgarian},     {"ca", VarnetLanguages::Catalan},
      {"zh", VarnetLanguages::Chinese},       {"cs", VarnetLanguages::Czech},
      {"da", VarnetLanguages::Danish},        {"nl", VarnetLanguages::Dutch},
      {"en", VarnetLanguages::English},       {"et", VarnetLanguages::Estonian},
      {"fo", VarnetLanguages::Faroese},       {"fi", VarnetLanguages::Finnish},
      {"fr", VarnetLanguages::French},        {"de", VarnetLanguages::German},
      {"el", VarnetLanguages::Greek},         {"he", VarnetLanguages::Hebrew},
      {"hu", VarnetLanguages::Hungarian},     {"is", VarnetLanguages::Icelandic},
      {"id", VarnetLanguages::Indonesian},    {"it", VarnetLanguages::Italian},
      {"ja", VarnetLanguages::Japanese},      {"ko", VarnetLanguages::Korean},
      {"lv", VarnetLanguages::Latvian},       {"lt", VarnetLanguages::Lithuanian},
      {"nb", VarnetLanguages::Norwegian},     {"no", VarnetLanguages::Norwegian},
      {"pl", VarnetLanguages::Polish},        {"pt", VarnetLanguages::Portuguese},
      {"ro", VarnetLanguages::Romanian},      {"ru", VarnetLanguages::Russian},
      {"sh", VarnetLanguages::SerboCroatian}, {"sk", VarnetLanguages::Slovak},
      {"sl", VarnetLanguages::Slovenian},     {"es", VarnetLanguages::Spanish},
      {"sv", VarnetLanguages::Swedish},       {"th", VarnetLanguages::Thai},
      {"tr", VarnetLanguages::Turkish},       {"uk", VarnetLanguages::Ukrainian},
      {"vi", VarnetLanguages::Vietnamese}};
  std::string lower;
  // Keeps what stands before the first separator, in lower case: "pt_BR" becomes "pt" and "DE-at"
  // becomes "de". Without a separator find_first_of gives npos and substr takes the whole code. An
  // empty code matches no entry and ends as Unknown.
  for (const char ch : code.substr(0, code.find_first_of("_-.@"))) {
    lower += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  }
  for (const auto& [c, language] : CODES) {
    if (c == lower) return language;
  }
  return VarnetLanguages::Unknown;
}

void VarnetLocalization::Setup(const std::vector<LocalizationData>& entries, VarnetLanguages systemLanguage,
                               std::string_view nativeLanguageCode) {
  localizationTexts.clear();
  currentLanguage = systemLanguage;
  // Must come before the check for supported languages. Unknown is not in that list, so it would
  // end as English there and a Hindi device would never get Hindi.
  if (currentLanguage == VarnetLanguages::Unknown) {
    currentLanguage = nativeLanguageCode == "hi" ? VarnetLanguages::Hindi : VarnetLanguages::English;
  }
  if (std::find(supportedLanguages.begin(), supportedLanguages.end(), currentLanguage) ==
      supportedLanguages.end()) {
    Log::Warning("Lanugage: " + std::string(LanguageName(currentLanguage)) +
                 " is not supported! Changing to English!");
    // A known language without texts, such as Polish, ends here.
    currentLanguage = VarnetLanguages::English;
  }
  for (const LocalizationData& e : entries) {
    // Each entry gets a slot for every supported language, even where its text is empty; lookups
    // treat an empty slot as missing. The Chinese variants share the zh text. If two entries have
    // the same code, the later one replaces the earlier.
    localizationTexts[e.code] = {{VarnetLanguages::Arabic, e.ar},
                                 {VarnetLanguages::German, e.de},
                                 {VarnetLanguages::English, e.en},
                                 {VarnetLanguages::French, e.fr},
                                 {VarnetLanguages::Italian, e.it},
                                 {VarnetLanguages::Japanese, e.jp},
                                 {VarnetLanguages::Korean, e.ko},
                                 {VarnetLanguages::Portuguese, e.pt},
                                 {VarnetLanguages::Russian, e.ru},
                                 {VarnetLanguages::Spanish, e.sp},
                                 {VarnetLanguages::Turkish, e.tr},
                                 {VarnetLanguages::Chinese, e.zh},
                                 {VarnetLanguages::ChineseTraditional, e.zh},
                                 {VarnetLanguages::ChineseSimplified, e.zh},
                                 {VarnetLanguages::Hindi, e.hi}};
  }
}

bool VarnetLocalization::NoLocalizationKey(std::string_view key) const {
  const auto it = localizationTexts.find(key);
  return it == localizationTexts.end() || it->second.empty();
}

std::string VarnetLocalization::GetLocalizedText(std::string_view key, const Value& val1, const Value& val2,
                                                 const Value& val3, const Value& val4, const Value& val5) {
  // Reset on each lookup, so KeyNotFound() speaks of the latest call alone.
  keyNotFound = false;
  const auto it = localizationTexts.find(key);
  if (it == localizationTexts.end() || it->second.empty()) {
    keyNotFound = true;
    // The key is shown in place of the text, for example "NOT FOUND[ok]", so a missing entry is
    // visible on the screen.
    return "NOT FOUND[" + std::string(key) + "]";
  }
  const auto& texts = it->second;
  // A language whose text was left out of the document counts as missing.
  auto found = texts.find(currentLanguage);
  // If the English text is empty too, the result is an empty string and keyNotFound stays false,
  // because the key itself exists.
  if (found == texts.end() || found->second.empty()) found = texts.find(VarnetLanguages::English);
  std::string text = found == texts.end() ? std::string() : found->second;
  const Value* values[] = {&val1, &val2, &val3, &val4, &val5};
  // Value i fills the placeholder numbered i + 1: "Level {1} of {2}" with "3" and "10" becomes
  // "Level 3 of 10". A value that was not given leaves its placeholder in the text. The passes run
  // in order, so a "{2}" inside the first value is filled by the second.
  for (int i = 0; i < 5; ++i) {
    if (values[i]->has_value()) ReplaceAll(text, "{" + std::to_string(i + 1) + "}", **values[i]);
  }
  // Texts may hold a backslash followed by a letter as two characters; these become a real newline
  // or tab. This runs after the values are put in, so it applies to them as well.
  ReplaceAll(text, "\\n", "\n");
  ReplaceAll(text, "\\t", "\t");
  return text;
}

void VarnetLocalizationText::Start(VarnetLocalization& localization) const {
  if (!text) {
    Log::Error("No Text component attached!!");
    return;
  }
  std::string shown = localization.GetLocalizedText(key);
  if (textTransformation != TextTransformation::AsIs) {
    for (char& ch : shown) {
      // The cast to unsigned char is required, since tolower and toupper are undefined for
      // negative values. The change works byte by byte: in the default C locale just ASCII letters
      // change and the bytes of other UTF-8 letters stay as they are.
      const auto c = static_cast<unsigned char>(ch);
      ch = static_cast<char>(textTransformation == TextTransformation::ToLower ? std::tolower(c)
                                                                               : std::toupper(c));
    }
  }
  *text = shown;
}

}  // namespace cakeants
