// The texts the services' own screens show, per language, as the remote
// configuration delivers them, and the lookup with up to five values put in.
// Owned by the services' manager; the consent popup reads it.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/config/VarnetRemoteJSONConfig.h"

namespace cakeants {

// Numbered as the engine numbers system languages.
enum class VarnetLanguages {
  Afrikaans = 0,
  Arabic,
  Basque,
  Belarusian,
  Bulgarian,
  Catalan,
  Chinese,
  Czech,
  Danish,
  Dutch,
  English,
  Estonian,
  Faroese,
  Finnish,
  French,
  German,
  Greek,
  Hebrew,
  Hugarian,
  Icelandic,
  Indonesian,
  Italian,
  Japanese,
  Korean,
  Latvian,
  Lithuanian,
  Norwegian,
  Polish,
  Portuguese,
  Romanian,
  Russian,
  SerboCroatian,
  Slovak,
  Slovenian,
  Spanish,
  Swedish,
  Thai,
  Turkish,
  Ukrainian,
  Vietnamese,
  ChineseSimplified,
  ChineseTraditional,
  Unknown,
  Hindi,
  Hungarian = Hugarian,
};

std::string_view LanguageName(VarnetLanguages language);
// The engine's language for an ISO 639-1 code such as "de" (Unknown for others, "hi" included,
// as the engine does not know Hindi).
VarnetLanguages SystemLanguageFromCode(std::string_view code);

class VarnetLocalization {
 public:
  static constexpr std::array<VarnetLanguages, 15> supportedLanguages = {VarnetLanguages::Arabic,
                                                                         VarnetLanguages::German,
                                                                         VarnetLanguages::English,
                                                                         VarnetLanguages::French,
                                                                         VarnetLanguages::Italian,
                                                                         VarnetLanguages::Japanese,
                                                                         VarnetLanguages::Korean,
                                                                         VarnetLanguages::Portuguese,
                                                                         VarnetLanguages::Russian,
                                                                         VarnetLanguages::Spanish,
                                                                         VarnetLanguages::Turkish,
                                                                         VarnetLanguages::Chinese,
                                                                         VarnetLanguages::ChineseTraditional,
                                                                         VarnetLanguages::ChineseSimplified,
                                                                         VarnetLanguages::Hindi};

  // systemLanguage: what the engine reports; nativeLanguageCode: the device's
  // code from the native locale ("" when unknown).
  void Setup(const std::vector<LocalizationData>& entries, VarnetLanguages systemLanguage,
             std::string_view nativeLanguageCode);

  using Value = std::optional<std::string>;
  std::string GetLocalizedText(std::string_view key, const Value& val1 = {}, const Value& val2 = {},
                               const Value& val3 = {}, const Value& val4 = {}, const Value& val5 = {});
  bool NoLocalizationKey(std::string_view key) const;
  void OverrideLanguage(VarnetLanguages language) { currentLanguage = language; }

  VarnetLanguages CurrentLanguage() const { return currentLanguage; }
  bool KeyNotFound() const { return keyNotFound; }

 private:
  VarnetLanguages currentLanguage = VarnetLanguages::English;
  std::map<std::string, std::map<VarnetLanguages, std::string>, std::less<>> localizationTexts;
  bool keyNotFound = false;
};

// A text widget of the services' screens that shows the localised text of its key.
struct VarnetLocalizationText {
  enum class TextTransformation { AsIs = 0, ToLower = 1, ToUpper = 2 };

  std::string key;
  TextTransformation textTransformation = TextTransformation::AsIs;
  std::string* text = nullptr;  // the widget's text; nullptr when none is attached

  // Runs when its screen starts.
  void Start(VarnetLocalization& localization) const;
};

}  // namespace cakeants
