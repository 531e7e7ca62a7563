// Draws what lies over the play field: the HUD (settings and speed buttons,
// boost countdown, back button, level label), the win and lose overlays with
// their rescue row, the debug overlay and the tutorial finger. Changes no game
// state. Used by PlayRenderer; the formatting helpers are free functions so
// tests can check them directly.
#pragma once

#include <string>
#include <string_view>

#include "core/Color.h"

namespace cakeants {

struct PlayView;
class GameRenderer;

// The boost countdown "m:ss" of the whole seconds left: 65.9 gives "1:05",
// 9.2 gives "0:09", 600 gives "10:00". Negative or non-finite values give
// "0:00".
std::string FormatCountdown(float secondsLeft);

// "LEVEL " and the level number (index + 1).
std::string LevelLabelText(int levelIndex);

// Where the tutorial finger sits and how it is tinted, in canvas units.
struct FingerPlacement {
  float CenterX = 0.0f;
  float CenterY = 0.0f;
  float W = 0.0f;
  float H = 0.0f;
  Color Tint = WHITE;
};

// The finger over column 0 of boxes starting at `startX`, with the quick tap
// every 1.2 s of `time`; `aspect` is the image's height over its width.
FingerPlacement PlaceTutorialFinger(float startX, float aspect, float time);

class HudDrawing {
 public:
  // The renderer must outlive this object.
  explicit HudDrawing(GameRenderer& renderer);

  void DrawHUD(const PlayView& play);
  void DrawDebugOverlay(const PlayView& play);
  void DrawOverlayContent(const PlayView& play);
  void UpdateTutorialHint(const PlayView& play, float time);

 private:
  // A plain, bold, unoutlined text at scale 1.
  void Text(float cx, float cy, std::string_view text, int size, Color color);
  // An overlay text: box font, bold, outlined.
  void BoxText(float cx, float cy, const char* text, int size, Color color, Color outline);
  // A debug button of height 40 and radius 12 with its white label centred.
  void DebugButton(float x, float y, float w, Color color, std::string_view label, int size = 18);
  void DrawSettingsButton();
  void DrawSpeedButton(const PlayView& play);
  void UpdateLevelLabel(const PlayView& play);
  void DrawWinOverlay();
  void DrawLoseOverlay(const PlayView& play);

  GameRenderer& r;
};

}  // namespace cakeants
