// The renderer of the play scene: GameRenderer's frame order filled in with the
// play-field drawing and the HUD, both reading the play view of the frame
// (game/PlayView.h). Owned by the play scene next to its GameManager.
#pragma once

#include "game/PlayView.h"
#include "render/GameRenderer.h"
#include "render/HudDrawing.h"
#include "render/PlayFieldDrawing.h"

namespace cakeants {

class PlayRenderer : public GameRenderer {
 public:
  // `source` and `random` must outlive the renderer.
  PlayRenderer(DrawBackend& backend, const PlayViewSource& source, Random& random);

  // Takes the frame's view from the source and draws the frame.
  void Render(float dt, float time);

 protected:
  // The play-field steps run only for a started controller (RenderFrame
  // checks Initialized), so the systems of the view are there.
  void DrawBackground() override { playField.DrawBackground(); }
  void DrawHole() override { playField.DrawHole(*view.Hole); }
  void DrawWater(float dt) override { playField.DrawWater(*view.Cake, dt); }
  void DrawCake() override { playField.DrawCake(*view.Cake); }
  void DrawSlots(float dt) override { playField.DrawSlots(*view.Boxes, dt); }
  void DrawAnts(float dt) override { playField.DrawAnts(*view.Ants, *view.Cake, *view.Hole, dt); }
  void DrawAntBoxes() override { playField.DrawAntBoxes(*view.Boxes); }
  void DrawGroupConnectors() override { playField.DrawGroupConnectors(*view.Boxes); }
  void UpdateAndDrawConfetti(float dt) override { playField.UpdateAndDrawConfetti(dt); }
  void DrawHUD() override { hud.DrawHUD(view); }
  void DrawDebugOverlay() override { hud.DrawDebugOverlay(view); }
  void DrawOverlayContent() override { hud.DrawOverlayContent(view); }
  void UpdateTutorialHint(float time) override { hud.UpdateTutorialHint(view, time); }

 private:
  const PlayViewSource& source;
  PlayView view;  // this frame's
  PlayFieldDrawing playField;
  HudDrawing hud;
};

}  // namespace cakeants
