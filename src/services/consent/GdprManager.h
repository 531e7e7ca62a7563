// The services' privacy consent: the stored acceptance ("GDPRConsent"), the
// publisher's two page addresses, and init(), which shows the consent popup
// while consent is missing. Process-wide; the application sets it up once the
// services' manager exists and routes each frame's presses and drawing to it.
#pragma once

#include <string>
#include <string_view>

namespace cakeants {

class DrawBackend;
class MediationConsentFlow;
class PreferenceStore;
class UrlOpener;
class VarnetLocalization;
struct InputState;

struct GdprEnvironment {
  PreferenceStore* prefs = nullptr;
  VarnetLocalization* localization = nullptr;   // none: only the built-in addresses and the test windows
  MediationConsentFlow* consentFlow = nullptr;  // none: the popup's own windows everywhere
  UrlOpener* urlOpener = nullptr;
  std::string termOfUseLink;      // the built-in terms-of-use address
  std::string privacyPolicyLink;  // the built-in privacy-policy address
  std::string font = "OpenSans";
};

class GdprManager {
 public:
  static constexpr std::string_view PREFS_KEY = "GDPRConsent";

  GdprManager() = delete;

  // Replaces the environment and drops a popup that is open.
  static void Setup(GdprEnvironment environment);
  static const GdprEnvironment& Environment();

  // True when "GDPRConsent" holds 1. Setting stores 1 or 0 and flushes the store.
  static bool gdprConsent();
  static void SetGdprConsent(bool value);
  static std::string gdprTermOfUseLink() { return Environment().termOfUseLink; }
  static std::string gdprPrivacyPolicyLink() { return Environment().privacyPolicyLink; }

  // Shows the consent popup when consent has not been given.
  static void init();

  // Every frame before the scene: while the popup is shown it takes every press
  // and the back key (true; they are cleared so the scene does not see them);
  // an accepted or closed popup is destroyed here.
  static bool Update(InputState& input, int screenWidth, int screenHeight);
  // After the scene has drawn: the popup over it, when shown.
  static void Draw(DrawBackend& backend);
};

}  // namespace cakeants
