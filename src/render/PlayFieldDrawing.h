// Draws the play field from the play state: background, hole, water, cake,
// crumbs, slots with landing dust, ants with hole puffs, boxes, group
// connectors and confetti. Owns the landing and returning bookkeeping and the
// group-point scratch; the particle lists and the water clock belong to the
// renderer. Changes no game state. Used by PlayRenderer.
#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/Color.h"
#include "core/Random.h"
#include "model/ColorData.h"
#include "render/AntTextureCache.h"
#include "render/BoxTextureCache.h"
#include "render/TextPool.h"
#include "sim/AntBoxSystem.h"

namespace cakeants {

class Ant;
class AntManager;
class CakeSystem;
class GameRenderer;
class HoleSystem;
class Palette;

// The centre of one grouped box, gathered each frame for the connectors.
// `Color` points into the box system's stacks and is valid for that frame.
struct GroupPoint {
  float X = 0.0f;
  float Y = 0.0f;
  std::string_view Color;
  bool Secret = false;
};

class PlayFieldDrawing {
 public:
  // Colours of the play field.
  static constexpr Color WATER_BODY{0.2f, 0.5f, 0.9f, 0.55f};
  static constexpr Color WATER_BAND{0.15f, 0.4f, 0.8f, 0.45f};
  static constexpr Color CUBE_SHADOW{0.6f, 0.6f, 0.6f, 1.0f};
  static constexpr Color CUBE_GLINT{1.0f, 1.0f, 1.0f, 0.6f};
  static constexpr Color DUST_COLOR{1.0f, 1.0f, 0.9f, 1.0f};
  static constexpr ColorData SECRET_BOX{
      {0.45f, 0.45f, 0.48f, 1.0f}, {0.3f, 0.3f, 0.33f, 1.0f}, {0.55f, 0.55f, 0.58f, 1.0f}};
  static constexpr Color CONNECTOR_BACKING{0.35f, 0.35f, 0.35f, 1.0f};
  static constexpr Color CONNECTOR_UNKNOWN{0.5f, 0.5f, 0.5f, 1.0f};
  static constexpr int DUST_PER_LANDING = 12;
  static constexpr int PUFF_COUNT = 8;
  // Boxes of a column that are drawn; the fourth lies partly below the canvas.
  static constexpr int DRAWN_ROWS = AntBoxSystem::TESTED_ROWS;

  // A cube whose front is narrower than this many pixels on screen is drawn
  // as one rectangle in its fill colour.
  static constexpr float PLAIN_CUBE_PIXELS = 6.0f;
  static constexpr bool IsPlainCube(float cubeSize, float pixelsPerUnit) {
    return cubeSize * pixelsPerUnit < PLAIN_CUBE_PIXELS;
  }

  // Both must outlive this object.
  PlayFieldDrawing(GameRenderer& renderer, Random& random);

  // The frame's steps, each on the systems it draws.
  void UpdateAndDrawConfetti(float dt);
  void DrawBackground();
  void DrawHole(const HoleSystem& hole);
  void DrawWater(const CakeSystem& cake, float dt);
  void DrawCake(const CakeSystem& cake);
  void DrawSlots(const AntBoxSystem& boxes, float dt);
  // Ant colours and carried cubes are looked up in the cake's palette.
  void DrawAnts(const AntManager& ants, const CakeSystem& cake, const HoleSystem& hole, float dt);
  void DrawAntBoxes(const AntBoxSystem& boxes);
  void DrawGroupConnectors(const AntBoxSystem& boxes);

  // One box at (x, y) of w x h; a secret box is grey with "?". With the box
  // images at hand it is one cached picture, copied pixel for pixel at rest.
  void DrawBoxVisual(float x, float y, float w, float h, int count, const ColorData& colors, bool top,
                     bool secret, float pulse);
  // One ant, with the colours of its box; `cubeSize` sizes a carried cube.
  void DrawAnt(const Ant& ant, const ColorData& colors, const Palette& palette, float cubeSize,
               const HoleSystem& hole);
  // Eight puffs of `color` around (hx, hy).
  void SpawnHolePuff(float hx, float hy, Color color);

  // Ids of ants seen walking back to the hole that have not yet given a puff.
  const std::unordered_set<int>& AntsReturning() const { return antsReturning; }
  // The group points of the last DrawGroupConnectors, by group id.
  const std::map<int, std::vector<GroupPoint>>& GroupPoints() const { return _groupPoints; }

 private:
  void SpawnLandingDust(float x, float y);
  // A cached picture with its top-left (`centred`: its centre) at canvas
  // (x, y), on whole pixels.
  void DrawPictureAt(const CachedPicture& picture, float x, float y, bool centred = false);
  // The name of a special ant over its head, also when the ant itself lies
  // outside the canvas.
  void QueueNameTag(const Ant& ant);

  GameRenderer& r;
  Random& random;
  std::array<bool, AntBoxSystem::MAX_SLOTS> slotWasJumping{};
  std::unordered_set<int> antsReturning;
  // Scratch of the connectors: lists of groups present this frame, and spare
  // lists kept from groups that went away, so a warm frame allocates nothing.
  std::map<int, std::vector<GroupPoint>> _groupPoints;
  std::vector<std::vector<GroupPoint>> _gpPool;
  TextItem countItem;  // reused for the box counts
  BoxTextureCache boxPictures;
  AntTextureCache antPictures;
};

}  // namespace cakeants
