// Draws the play field from the play state: background, hole, water, cake,
// crumbs, slots with landing dust, ants with hole puffs, boxes, group
// connectors and confetti. Owns those particles; changes no game state.
// Used by PlayRenderer.
#pragma once

#include "core/Random.h"

namespace cakeants {

class GameManager;
class GameRenderer;
struct DustParticle;

class PlayFieldDrawing {
 public:
  // Both must outlive this object.
  PlayFieldDrawing(GameRenderer& renderer, Random& random);

  void DrawBackground(const GameManager& gm);
  void DrawHole(const GameManager& gm);
  void DrawWater(const GameManager& gm, float dt);
  void DrawCake(const GameManager& gm);
  void DrawSlots(const GameManager& gm, float dt);
  void DrawAnts(const GameManager& gm, float dt);
  void DrawAntBoxes(const GameManager& gm);
  void DrawGroupConnectors(const GameManager& gm);
  void UpdateAndDrawConfetti(float dt);

 private:
  GameRenderer& r;
  Random& random;
};

}  // namespace cakeants
