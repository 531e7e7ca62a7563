// The settings popup the main menu and the play scene open: a dimming
// backdrop that closes it, a panel with the music, sounds and haptics switches
// bound to the scene's MenuServices, a close button, the restart button (play scene only)
// and the version text. The scene owns the object; at most one popup is open
// among those sharing the scene context's PopupSlot (the run has one), and
// opening while one is open does nothing.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/DrawBackend.h"
#include "core/Input.h"
#include "game/PopupSlot.h"
#include "ui/UiCanvas.h"
#include "ui/UiToggle.h"

namespace cakeants {

class MenuServices;

class SettingsPopup {
 public:
  static constexpr float PANEL_WIDTH = 320.0f;
  static constexpr float PANEL_HEIGHT_WITH_RESTART = 350.0f;
  static constexpr float PANEL_HEIGHT = 300.0f;
  static constexpr Color PANEL_COLOR{0.55f, 0.82f, 0.94f, 1.0f};
  static constexpr Color OUTLINE_COLOR{0.2f, 0.15f, 0.1f, 0.8f};
  static constexpr float OUTLINE_WIDTH = 1.5f;

  SettingsPopup();
  ~SettingsPopup();
  SettingsPopup(const SettingsPopup&) = delete;
  SettingsPopup& operator=(const SettingsPopup&) = delete;

  // Opens the popup with font for its texts; withRestart adds the restart
  // button, whose press closes the popup and then runs onRestart. Does nothing
  // and returns false while any popup of its slot is open.
  bool Show(bool withRestart, std::function<void()> onRestart = {}, std::string font = "OpenSans");
  // Where the switches and the version come from (the scene's context); none:
  // switches off and no version number. Must outlive the popup.
  void SetServices(MenuServices* menuServices) { services = menuServices; }
  // The slot this popup shares with the other scenes' popups (the scene's
  // context); none: a slot of its own. Closes this popup if it is open. Must
  // outlive the popup.
  void SetSlot(PopupSlot* shared);
  // Closes this popup if it is open.
  void Close();
  bool IsOpen() const { return slot->open == this; }

  // Routes this frame's press; true when the popup took it, which it does with
  // every press while open (the backdrop covers the screen). Uses the screen
  // size of the last Draw or SetScreenSize.
  bool Update(const InputState& input);
  void Draw(DrawBackend& backend);
  void SetScreenSize(int width, int height);

  UiCanvas& Canvas() { return canvas; }
  // The panel while open, else nullptr.
  UiWidget* Panel() { return canvas.Root().Find("Panel"); }

 private:
  MenuServices* services = nullptr;
  void Build(bool withRestart, const std::string& font);
  UiWidget& CreateLabel(UiWidget& parent, const std::string& font, float x, float y, const std::string& text,
                        float fontSize, Color color, bool fill);
  void CreateToggleRow(UiWidget& parent, const std::string& font, float y, const std::string& label,
                       bool initialValue, std::function<void(bool)> onToggle);
  void Restart();

  PopupSlot ownSlot;
  PopupSlot* slot = &ownSlot;
  UiCanvas canvas;
  std::vector<std::unique_ptr<UiToggle>> toggles;
  std::function<void()> onRestart;
  int screenWidth = 390;
  int screenHeight = 844;
};

// The regular-weight face of a font resource where the game has one.
std::string RegularFont(const std::string& font);

}  // namespace cakeants
