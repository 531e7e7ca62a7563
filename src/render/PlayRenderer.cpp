/*
 * Fetches the play view once per frame and reduces it to the flags RenderFrame takes.
 */
#include "render/PlayRenderer.h"

namespace cakeants {

PlayRenderer::PlayRenderer(DrawBackend& backend, const PlayViewSource& viewSource, Random& rng)
    : GameRenderer(backend, rng), source(viewSource), playField(*this, rng), hud(*this) {}

void PlayRenderer::Render(float dt, float time) {
  // Must be set before RenderFrame, because the drawing overrides read this member.
  view = source.View();
  FrameInput frame;
  frame.Initialized = view.Initialized;
  frame.DeltaTime = dt;
  frame.Time = time;
  frame.DebugOverlayOpen = view.DebugOverlayOpen;
  // Stays false until the view is initialized, whatever State holds.
  frame.LevelOver = view.Initialized && view.State != GameState::Playing;
  frame.OverlayReady = view.OverlayReady;
  RenderFrame(frame);
}

}  // namespace cakeants
