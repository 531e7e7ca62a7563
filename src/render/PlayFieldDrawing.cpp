#include "render/PlayFieldDrawing.h"

#include "game/GameManager.h"
#include "render/GameRenderer.h"

namespace cakeants {

PlayFieldDrawing::PlayFieldDrawing(GameRenderer& renderer, Random& rng) : r(renderer), random(rng) {}

void PlayFieldDrawing::DrawBackground(const GameManager&) {}
void PlayFieldDrawing::DrawHole(const GameManager&) {}
void PlayFieldDrawing::DrawWater(const GameManager&, float) {}
void PlayFieldDrawing::DrawCake(const GameManager&) {}
void PlayFieldDrawing::DrawSlots(const GameManager&, float) {}
void PlayFieldDrawing::DrawAnts(const GameManager&, float) {}
void PlayFieldDrawing::DrawAntBoxes(const GameManager&) {}
void PlayFieldDrawing::DrawGroupConnectors(const GameManager&) {}
void PlayFieldDrawing::UpdateAndDrawConfetti(float) {}

}  // namespace cakeants
