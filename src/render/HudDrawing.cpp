#include "render/HudDrawing.h"

#include "game/GameManager.h"
#include "render/GameRenderer.h"

namespace cakeants {

HudDrawing::HudDrawing(GameRenderer& renderer) : r(renderer) {}

void HudDrawing::DrawHUD(const GameManager&) {}
void HudDrawing::DrawDebugOverlay(const GameManager&) {}
void HudDrawing::DrawOverlayContent(const GameManager&) {}
void HudDrawing::UpdateTutorialHint(const GameManager&, float) {}

}  // namespace cakeants
