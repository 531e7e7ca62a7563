// The scene "MainMenu": the player's lives, gems and coins, the settings gear,
// the next level's number, the Play button that starts "Gameplay" with the
// stored level, and the bottom navigation bar. It owns the settings popup it
// opens (without the restart button).
#pragma once

#include <string>

#include "core/Scene.h"
#include "frontend/SettingsPopup.h"
#include "game/PlayContext.h"
#include "ui/UiCanvas.h"

namespace cakeants {

class MainMenuScreen : public Scene {
 public:
  static constexpr const char* PLAY_SCENE = "Gameplay";
  static constexpr Color BACKGROUND_TOP{0.851f, 0.816f, 0.769f, 1.0f};
  static constexpr Color BACKGROUND_BOTTOM{0.769f, 0.722f, 0.659f, 1.0f};

  // openSettingsAtStart opens the popup once the menu is built (for pictures
  // of the popup; the menu itself never needs it).
  explicit MainMenuScreen(AppContext& context, bool openSettingsAtStart = false);

  void Start() override;
  void Update() override;
  void AfterRender() override;

  // What the gear and the Play button do.
  void OpenSettings();
  void Play();

  UiCanvas& Canvas() { return canvasTransform; }
  SettingsPopup& Settings() { return settings; }

 private:
  MenuServices* Menu() const { return ctx.play ? ctx.play->menu : nullptr; }
  void Build();
  void BuildTopResourceBar(UiWidget& root);
  void BuildLevelDisplay(UiWidget& root);
  void BuildPlayButton(UiWidget& root);
  void BuildBottomNavBar(UiWidget& root);
  UiWidget& CreateLabel(UiWidget& parent, const std::string& text, float fontSize, const std::string& style,
                        Color colour, bool fill);
  bool HasTexture(const char* name) const;
  void ScreenSize(int& width, int& height) const;

  std::string font = "OpenSans";
  UiCanvas canvasTransform;
  SettingsPopup settings;
  bool openSettingsAtStart = false;
};

}  // namespace cakeants
