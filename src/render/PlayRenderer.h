// The renderer of the play scene: GameRenderer's frame order filled in with the
// play-field drawing and the HUD, both reading the play controller's state.
// Owned by the play scene next to its GameManager.
#pragma once

#include "render/GameRenderer.h"
#include "render/HudDrawing.h"
#include "render/PlayFieldDrawing.h"

namespace cakeants {

class GameManager;

class PlayRenderer : public GameRenderer {
 public:
  // `gm` and `random` must outlive the renderer.
  PlayRenderer(DrawBackend& backend, const GameManager& gm, Random& random = EngineRandom());

  // Builds the frame input from the controller and draws the frame.
  void Render(float dt, float time);

  PlayFieldDrawing& PlayField() { return playField; }
  HudDrawing& Hud() { return hud; }

 protected:
  void DrawBackground() override { playField.DrawBackground(gm); }
  void DrawHole() override { playField.DrawHole(gm); }
  void DrawWater(float dt) override { playField.DrawWater(gm, dt); }
  void DrawCake() override { playField.DrawCake(gm); }
  void DrawSlots(float dt) override { playField.DrawSlots(gm, dt); }
  void DrawAnts(float dt) override { playField.DrawAnts(gm, dt); }
  void DrawAntBoxes() override { playField.DrawAntBoxes(gm); }
  void DrawGroupConnectors() override { playField.DrawGroupConnectors(gm); }
  void UpdateAndDrawConfetti(float dt) override { playField.UpdateAndDrawConfetti(dt); }
  void DrawHUD() override { hud.DrawHUD(gm); }
  void DrawDebugOverlay() override { hud.DrawDebugOverlay(gm); }
  void DrawOverlayContent() override { hud.DrawOverlayContent(gm); }
  void UpdateTutorialHint(float time) override { hud.UpdateTutorialHint(gm, time); }

 private:
  const GameManager& gm;
  PlayFieldDrawing playField;
  HudDrawing hud;
};

}  // namespace cakeants
