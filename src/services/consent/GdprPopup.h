// The services' consent popup: four prepared windows (release or test texts,
// each with an accept or a close button) with links to the publisher's terms of
// use and privacy policy. Created on demand, kept across scene loads as the one
// "[GdprPopup]" object, drawn over the scene; GdprManager routes frames to it.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/DrawBackend.h"
#include "core/Input.h"
#include "ui/UiCanvas.h"

namespace cakeants {

enum class GdprWindow { ReleaseAccept, ReleaseClose, TestAccept, TestClose };

class GdprPopup {
 public:
  static constexpr std::string_view OBJECT_NAME = "[GdprPopup]";
  static constexpr std::string_view TERM_OF_USE_KEY = "gdpr_term_of_use_link";
  static constexpr std::string_view PRIVACY_POLICY_KEY = "gdpr_privacy_policy_link";
  static constexpr std::array<std::string_view, 2> _urls = {TERM_OF_USE_KEY, PRIVACY_POLICY_KEY};
  static constexpr float PANEL_WIDTH = 340.0f;
  static constexpr float PANEL_HEIGHT = 430.0f;

  GdprPopup();
  GdprPopup(const GdprPopup&) = delete;
  GdprPopup& operator=(const GdprPopup&) = delete;

  // Under the mediation SDK's GDPR flow: its own dialog for an existing user.
  // Elsewhere the popup object (created when missing) with the chosen window.
  static void ShowPopup();
  // The popup object, or nullptr before ShowPopup and after it was destroyed.
  static GdprPopup* Instance();
  static void DestroyInstance();

  // Release windows when both link keys have localised texts; the close
  // button when consent was already given.
  static GdprWindow ChooseWindow(bool releaseTexts, bool consentGiven);
  static const char* WindowName(GdprWindow window);

  // The buttons: consent stored, popup hidden and destroyed; popup hidden and
  // destroyed; the key's address opened in the system browser.
  void ClickAccept();
  void ClickClose();
  void OpenURL(std::string_view key);
  // The localised text of the key when it has one, else the built-in address ("" for other keys).
  static std::string AddressOf(std::string_view key);

  bool IsShown() const { return shown; }
  std::optional<GdprWindow> ActiveWindow() const { return active; }
  // Hidden and waiting to be destroyed by GdprManager::Update.
  bool DestroyRequested() const { return destroyRequested; }
  UiWidget* Window(GdprWindow window);
  UiCanvas& Canvas() { return canvas; }

  // While shown: lays out for the screen, runs the button under this frame's
  // press; true (the backdrop takes every press).
  bool Update(const InputState& input, int screenWidth, int screenHeight);
  void Draw(DrawBackend& backend);

 private:
  void Build();
  void BuildWindow(UiWidget& root, GdprWindow window);
  void Activate(GdprWindow window);
  void Hide();

  UiCanvas canvas;
  bool shown = false;
  bool destroyRequested = false;
  std::optional<GdprWindow> active;
};

}  // namespace cakeants
