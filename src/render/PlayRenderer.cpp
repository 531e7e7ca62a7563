/*
 * Copies the controller's flags into a frame input and hands it to the base renderer, which runs
 * the drawing steps.
 */
#include "render/PlayRenderer.h"

#include "game/GameManager.h"

namespace cakeants {

PlayRenderer::PlayRenderer(DrawBackend& backend, const GameManager& manager, Random& rng)
    : GameRenderer(backend, rng), gm(manager), playField(*this, rng), hud(*this) {}

void PlayRenderer::Render(float dt, float time) {
  FrameInput frame;
  frame.Initialized = gm.IsInitialized();
  frame.DeltaTime = dt;
  frame.Time = time;
  frame.DebugOverlayOpen = gm.DebugOverlayOpen;
  // Before initialisation the level does not count as over, whatever the state holds.
  frame.LevelOver = gm.IsInitialized() && gm.State() != GameState::Playing;
  frame.OverlayReady = gm.OverlayReady;
  RenderFrame(frame);
}

}  // namespace cakeants
