// Draws what lies over the play field: the HUD (settings and speed buttons,
// back button, level label), the win and lose overlays with their rescue row,
// the debug overlay and the tutorial finger. Changes no game state. Used by
// PlayRenderer.
#pragma once

namespace cakeants {

class GameManager;
class GameRenderer;

class HudDrawing {
 public:
  // The renderer must outlive this object.
  explicit HudDrawing(GameRenderer& renderer);

  void DrawHUD(const GameManager& gm);
  void DrawDebugOverlay(const GameManager& gm);
  void DrawOverlayContent(const GameManager& gm);
  void UpdateTutorialHint(const GameManager& gm, float time);

 private:
  GameRenderer& r;
};

}  // namespace cakeants
