// The test ad network's consent flow on the desktop: the user's geography comes
// from the test ad network's block of the services' settings file (or the
// environment), and its dialog is answered at once. Tests set the geography directly.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "services/consent/MediationConsentFlow.h"

namespace cakeants {

class TestConsentFlow : public MediationConsentFlow {
 public:
  // The test ad network's block of VarnetBuildSettings.json and the member in it.
  static constexpr std::string_view FILE_BLOCK = "testAdNetwork";
  static constexpr std::string_view FILE_MEMBER = "consentFlowGeography";  // "gdpr", "other" or "unknown"
  static constexpr const char* ENV = "CAKEANTS_TEST_ADS_CONSENT_GEOGRAPHY";

  explicit TestConsentFlow(ConsentFlowUserGeography geography = ConsentFlowUserGeography::Other)
      : geography(geography) {}

  // Reads the geography from the settings file in dataDir, then the
  // environment; a bad value is logged and the one before kept.
  void Override(const std::string& dataDir, const std::function<const char*(const char*)>& getEnv);
  // "gdpr", "other", "unknown" (any case); nullopt for anything else.
  static std::optional<ConsentFlowUserGeography> ParseGeography(std::string_view text);

  ConsentFlowUserGeography UserGeography() const override { return geography; }
  void ShowConsentDialogForExistingUser(std::function<void()> onDone) override;

  void SetGeography(ConsentFlowUserGeography value) { geography = value; }
  int DialogsShown() const { return dialogsShown; }

 private:
  ConsentFlowUserGeography geography;
  int dialogsShown = 0;
};

}  // namespace cakeants
