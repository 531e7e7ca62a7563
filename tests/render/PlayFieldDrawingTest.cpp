/*
 * Checks the play field's drawing quad by quad: each test sets up a small cake or a burst of
 * confetti, calls one drawing method, flushes the batch and reads the recorded vertices back as
 * quads. Many checks go by index, so they fix the order of painting as well as places and colours.
 * WorldX and WorldY are a cube's centre, which is why half the size is taken off to get its left
 * and top edges. Flushing also clears the backend, so each reading holds just what was drawn since
 * the last one. Tests that change the projection reset it before they check the quads.
 */
#include "render/PlayFieldDrawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "render/PlayFieldDrawingFixture.h"
#include "sim/CakeSystem.h"

namespace cakeants {
namespace {

using namespace test;

// The quads are expected from back to front: shadow, right face, bottom face, front, two strips,
// glint. The shadow is 15 + 5 = 20 wide, as it covers front and depth together, and a strip is 15
// - 3 * 2 = 9 long.
TEST_F(PlayFieldDrawingTest, CubeIsShadowSideFacesFrontHighlightsAndGlint) {
  cake.Init(MakeGrid({"R"}), TestPalette());
  ASSERT_EQ(cake.CubeSize(), 15.0f);
  const Cube& cube = cake.Cubes()[0];
  const float ax = cube.WorldX - 7.5f;
  const float ay = cube.WorldY - 7.5f;
  field.DrawCake(cake);
  const std::vector<DrawnQuad> q = Quads(Flushed());
  // S 15: depth 5, shadow offset 3, highlight inset 2 (1.5 to even) and width 2, glint at 3.
  ASSERT_EQ(q.size(), 7u);
  ExpectRect(q[0], ax + 3, ay + 3, 20, 20, "shadow");
  ExpectColor(q[0].color, PlayFieldDrawing::CUBE_SHADOW, "shadow");
  const Vec2 right[4] = {{ax + 15, ay}, {ax + 20, ay + 5}, {ax + 20, ay + 20}, {ax + 15, ay + 15}};
  const Vec2 bottom[4] = {{ax, ay + 15}, {ax + 5, ay + 20}, {ax + 20, ay + 20}, {ax + 15, ay + 15}};
  // The side faces are slanted, and a bounding box would not show that, so their corners are
  // compared one by one in drawing order.
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(q[1].corners[k].x, right[k].x, 1e-4f) << "right face corner " << k;
    EXPECT_NEAR(q[1].corners[k].y, right[k].y, 1e-4f) << "right face corner " << k;
    EXPECT_NEAR(q[2].corners[k].x, bottom[k].x, 1e-4f) << "bottom face corner " << k;
    EXPECT_NEAR(q[2].corners[k].y, bottom[k].y, 1e-4f) << "bottom face corner " << k;
  }
  ExpectColor(q[1].color, RED.Dark, "right face");
  ExpectColor(q[2].color, RED.Dark, "bottom face");
  ExpectRect(q[3], ax, ay, 15, 15, "front");
  ExpectColor(q[3].color, RED.Fill, "front");
  ExpectRect(q[4], ax + 2, ay + 2, 9, 2, "top highlight");
  ExpectRect(q[5], ax + 2, ay + 2, 2, 9, "left highlight");
  ExpectColor(q[4].color, RED.Light, "highlight");
  ExpectRect(q[6], ax + 3, ay + 3, 2, 2, "glint");
  ExpectColor(q[6].color, PlayFieldDrawing::CUBE_GLINT, "glint");
}

TEST_F(PlayFieldDrawingTest, CubesOfAFewPixelsAreOneRectangleAndNoStripIsNegative) {
  // 20 columns give cubes of 14 units, 80 of 3 and 200 of 2. Below 6 pixels
  // on screen a cube is its front in the fill colour; above, the smallest
  // cubes keep depth 3, shadow offset 2 and insets 1, and have no room for
  // the strips (2 - 3 would be -1).
  struct Case {
    int columns;
    float size;
    float scale;  // pixels per unit
    bool plain;
  };
  // The products decide: 2 * 2.95 = 5.9 and 14 * 0.4 = 5.6 pixels are plain, while 2 * 3 = 6 is
  // already a full cube, so the limit itself belongs to the full drawing.
  const Case cases[] = {
      {200, 2.0f, 1.0f, true},  {200, 2.0f, 2.95f, true}, {200, 2.0f, 3.0f, false}, {80, 3.0f, 1.0f, true},
      {80, 3.0f, 2.77f, false}, {20, 14.0f, 0.4f, true},  {20, 14.0f, 0.5f, false},
  };
  for (const Case& c : cases) {
    const std::string name = std::to_string(c.columns) + " columns at scale " + std::to_string(c.scale);
    cake.Init(MakeGrid({std::string(static_cast<std::size_t>(c.columns), 'R')}), TestPalette());
    ASSERT_EQ(cake.CubeSize(), c.size) << name;
    EXPECT_EQ(PlayFieldDrawing::IsPlainCube(c.size, c.scale), c.plain) << name;
    renderer.SetProjection({c.scale, 0.0f, 0.0f});
    // The first cube of a wide row can lie left of the canvas and be skipped. With 200 columns the
    // first centre is at -53.75 and they are 2.5 apart, so this picks the one at 11.25.
    const Cube& cube = *std::find_if(cake.Cubes().begin(), cake.Cubes().end(),
                                     [](const Cube& k) { return k.WorldX > 10.0f; });
    const float ax = (cube.WorldX - c.size / 2) * c.scale;
    const float ay = (cube.WorldY - c.size / 2) * c.scale;
    field.DrawCake(cake);
    const std::vector<DrawnQuad> q = Quads(Flushed());
    renderer.SetProjection({});
    // Skipped cubes make the index of a quad hard to foretell, so the front is found by its top
    // left corner and fill colour.
    const auto front = std::find_if(q.begin(), q.end(), [&](const DrawnQuad& d) {
      return std::fabs(d.x0 - ax) < 1e-3f && std::fabs(d.y0 - ay) < 1e-3f && d.color == PackColor(RED.Fill);
    });
    ASSERT_NE(front, q.end()) << name;
    ExpectRect(*front, ax, ay, c.size * c.scale, c.size * c.scale, name + " front");
    // ExpectRect compares sorted edges and would accept a negative width, so the order of opposite
    // corners is checked here.
    for (const DrawnQuad& d : q) {
      // Every quad keeps its corners in drawing order: none is turned inside out.
      EXPECT_GE(d.corners[2].x - d.corners[0].x, 0.0f) << name;
      EXPECT_GE(d.corners[2].y - d.corners[0].y, 0.0f) << name;
    }
    if (c.plain) {
      for (const DrawnQuad& d : q) ExpectColor(d.color, RED.Fill, name + ": only the fill");
      continue;
    }
    if (c.size != 2.0f) continue;
    // Shadow, two faces, front and glint; no strips.
    const std::size_t index = static_cast<std::size_t>(front - q.begin());
    // Three quads come before a front within its cube. The check also keeps the unsigned index - 3
    // from wrapping round.
    ASSERT_GE(index, 3u) << name;
    // In units the shadow starts 2 in and measures 2 + 3 = 5. At scale 3 that is 6 and 15 pixels.
    ExpectRect(q[index - 3], ax + 2 * c.scale, ay + 2 * c.scale, 5 * c.scale, 5 * c.scale, name + " shadow");
    EXPECT_NEAR(q[index - 2].x1, ax + 5 * c.scale, 1e-3f) << name << " depth";
    ExpectRect(q[index + 1], ax + c.scale, ay + c.scale, c.scale, c.scale, name + " glint");
    ExpectColor(q[index + 1].color, PlayFieldDrawing::CUBE_GLINT, name + " glint");
  }
}

TEST_F(PlayFieldDrawingTest, CubesWhollyOutsideTheCanvasAreSkipped) {
  // 200 columns are 499.5 units wide, more than the canvas: the picture
  // starts 54.75 units left of it. A cube counts as inside while any of its
  // drawing (a plain front, or a full cube's shadow reaching 7 units to the
  // right of its front's left edge) reaches into the canvas.
  struct Case {
    float scale;
    float reach;  // how far right of its left edge a cube's drawing reaches
  };
  // At scale 1 a cube of 2 units is 2 pixels and plain; at scale 4 it is 8 pixels and drawn in
  // full, so its shadow reaches 2 + 5 = 7 units.
  for (const Case& c : {Case{1.0f, 2.0f}, Case{4.0f, 7.0f}}) {
    cake.Init(MakeGrid({std::string(200, 'R')}), TestPalette());
    renderer.SetProjection({c.scale, 0.0f, 0.0f});
    field.DrawCake(cake);
    const std::vector<DrawnQuad> q = Quads(Flushed());
    renderer.SetProjection({});
    std::vector<float> fronts;  // left edges of the fronts drawn, in units
    for (const DrawnQuad& d : q) {
      if (d.color == PackColor(RED.Fill)) fronts.push_back(d.x0 / c.scale);
    }
    int inside = 0;
    for (const Cube& cube : cake.Cubes()) {
      const float left = cube.WorldX - 1.0f;
      const bool drawn =
          std::any_of(fronts.begin(), fronts.end(), [&](float x) { return std::fabs(x - left) < 1e-3f; });
      const bool reaches = left + c.reach > 0.0f && left < GameRenderer::LOGICAL_WIDTH;
      // A cube up to 2 units further out may still be drawn: one being taken
      // trembles by that much.
      const bool near = left + c.reach > -2.0f && left - 2.0f < GameRenderer::LOGICAL_WIDTH;
      // At scale 1 the cube at 0.25 must be drawn. The one at -2.25 ends at -0.25, outside the
      // canvas but within the tremble margin, so either result is accepted.
      if (reaches) {
        ++inside;
        EXPECT_TRUE(drawn) << "cube at " << left << ", scale " << c.scale;
      } else if (!near) {
        EXPECT_FALSE(drawn) << "cube at " << left << ", scale " << c.scale;
      }
    }
    // Some cubes must lie outside, or the test would not exercise the skipping at all.
    EXPECT_LT(inside, 200);
    EXPECT_LE(fronts.size(), static_cast<std::size_t>(inside) + 4u) << "scale " << c.scale;
  }
}

TEST_F(PlayFieldDrawingTest, CubeBeingTakenShakesAndDarkensFromTheCorner) {
  struct Case {
    int columns;  // sets the cube size
    float size;
    int extraQuads;  // front again, highlight strips from size 10, dark corner
  };
  const Case cases[] = {{1, 15.0f, 4}, {30, 9.0f, 2}};
  for (const Case& c : cases) {
    cake.Init(MakeGrid({std::string(static_cast<std::size_t>(c.columns), 'R')}), TestPalette());
    ASSERT_EQ(cake.CubeSize(), c.size);
    Cube* cube = cake.GetAt(0, 0);
    cube->TakeTimer = 0.3f;
    field.DrawCake(cake);
    const std::vector<DrawnQuad> q = Quads(Flushed());
    // Each cube draws its seven quads, and the one being taken adds its extras directly after its
    // own seven. It is the first cube, so they start at index 7: one cube of size 15 gives 7 + 4 =
    // 11 quads, thirty of size 9 give 210 + 2 = 212.
    ASSERT_EQ(q.size(), 7u * static_cast<std::size_t>(c.columns) + static_cast<std::size_t>(c.extraQuads))
        << "size " << c.size;
    const float ax = cube->WorldX - c.size / 2;
    const float ay = cube->WorldY - c.size / 2;
    // 2 * sin(12) is about -1.07, so the front is shifted to the left by about one unit.
    const float shaken = ax + 2.0f * std::sin(40.0f * 0.3f);
    ExpectRect(q[7], shaken, ay, c.size, c.size, "shaking front");
    const DrawnQuad& corner = q[7 + static_cast<std::size_t>(c.extraQuads) - 1];
    // At a timer of 0.3 the dark corner is 4.5 units wide on a cube of 15 and 2.7 on one of 9. It
    // sits in the bottom left of the shaken front and moves with it.
    const float side = 0.3f * c.size;
    ExpectRect(corner, shaken, ay + c.size - side, side, side, "dark corner");
    ExpectColor(corner.color, RED.Dark, "dark corner");
  }
}

TEST_F(PlayFieldDrawingTest, APlainCubeBeingTakenTremblesAsOneRectangle) {
  cake.Init(MakeGrid({std::string(200, 'R')}), TestPalette());
  Cube* cube = cake.GetAt(0, 100);
  cube->TakeTimer = 0.3f;
  field.DrawCake(cake);
  const std::vector<DrawnQuad> q = Quads(Flushed());
  const float ax = cube->WorldX - 1.0f;
  const float shaken = ax + 2.0f * std::sin(40.0f * 0.3f);
  // Neighbours are 2.5 units apart and the shift is about 1.07, so no other cube's left edge can
  // be counted by mistake.
  const auto at = [&](float x) {
    return std::count_if(q.begin(), q.end(), [&](const DrawnQuad& d) { return std::fabs(d.x0 - x) < 1e-4f; });
  };
  EXPECT_EQ(at(shaken), 1) << "the trembling front";
  // A full cube is drawn at rest and then again shaken; a plain one is only moved.
  EXPECT_EQ(at(ax), 0) << "not also at rest";
  for (const DrawnQuad& d : q) ExpectColor(d.color, RED.Fill, "only the fill");
}

TEST_F(PlayFieldDrawingTest, TakenCubesAndUnknownColoursAreNotDrawnButCrumbsAre) {
  cake.Init(MakeGrid({"RXR"}), TestPalette());  // X is not in the palette
  cake.RemoveCube(0);                           // leaves three crumbs
  field.DrawCake(cake);
  const std::vector<DrawnQuad> q = Quads(Flushed());
  // Three crumbs come first, then the seven quads of the last cube, whose front is therefore at 3
  // + 3 = 6. The removed cube keeps its entry in the list, so the last one is still at index 2.
  ASSERT_EQ(q.size(), 3u + 7u);
  for (int i = 0; i < 3; ++i) {
    const CrumbData& crumb = cake.Crumbs()[static_cast<std::size_t>(i)];
    ExpectRect(q[static_cast<std::size_t>(i)], crumb.X - crumb.Size / 2, crumb.Y - crumb.Size / 2, crumb.Size,
               crumb.Size, "crumb");
    // Alpha is half the remaining life, capped at 1: a crumb with a life of 1 is half transparent,
    // and from 2 upwards it is opaque.
    ExpectColor(q[static_cast<std::size_t>(i)].color, WithAlpha(RED.Fill, std::min(crumb.Life * 0.5f, 1.0f)),
                "crumb");
  }
  ExpectRect(q[6], cake.Cubes()[2].WorldX - 7.5f, cake.Cubes()[2].WorldY - 7.5f, 15, 15, "last cube's front");
}

TEST_F(PlayFieldDrawingTest, WaterMergesWithItsNeighboursAcrossTheGap) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    // How much the cell's body grows to the right and downwards: 1 is the gap between cells.
    float extraW, extraH;
    bool corner;
  };
  const Case cases[] = {
      {"alone", {"~R", "RR"}, 0, 0, false},
      {"right neighbour only", {"~~", "RR"}, 1, 0, false},
      {"lower neighbour only", {"~R", "~R"}, 0, 1, false},
      {"right and lower, no diagonal", {"~~", "~R"}, 1, 1, false},
      {"all three", {"~~", "~~"}, 1, 1, true},
  };
  for (const Case& c : cases) {
    cake.Init(MakeGrid(c.rows), TestPalette());
    const float s = cake.CubeSize();
    ASSERT_EQ(cake.Gap(), 1.0f);
    const WaterCell& cell = cake.WaterPositions()[0];
    field.DrawWater(cake, 0.0f);
    const std::vector<DrawnQuad> q = Quads(Flushed());
    ExpectRect(q[0], cell.X - s / 2, cell.Y - s / 2, s + c.extraW, s + c.extraH, c.name);
    ExpectColor(q[0].color, PlayFieldDrawing::WATER_BODY, c.name);
    if (c.corner) {
      ExpectRect(q[1], cell.X - s / 2 + s, cell.Y - s / 2 + s, 1, 1, std::string(c.name) + " corner");
      ExpectColor(q[1].color, PlayFieldDrawing::WATER_BODY, c.name);
    }
    // The separate corner square exists only when the diagonal cell is water too, and it moves the
    // band from quad 1 to quad 2. The band is the lowest fifth of the cell and is not widened
    // across the gap.
    const DrawnQuad& band = q[c.corner ? 2 : 1];
    ExpectRect(band, cell.X - s / 2, cell.Y - s / 2 + s - 0.2f * s, s, 0.2f * s,
               std::string(c.name) + " band");
    ExpectColor(band.color, PlayFieldDrawing::WATER_BAND, c.name);
  }
}

// A cake without water must neither advance the clock nor draw. With water, each call adds its
// time step: 0.5 + 0.25 = 0.75.
TEST_F(PlayFieldDrawingTest, WaterClockRunsOnlyWhileWaterIsDrawn) {
  cake.Init(MakeGrid({"RR"}), TestPalette());
  field.DrawWater(cake, 0.5f);
  EXPECT_EQ(renderer.WaterTime(), 0.0f);
  EXPECT_TRUE(Flushed().empty());
  cake.Init(MakeGrid({"R~"}), TestPalette());
  field.DrawWater(cake, 0.5f);
  field.DrawWater(cake, 0.25f);
  EXPECT_FLOAT_EQ(renderer.WaterTime(), 0.75f);
}

TEST_F(PlayFieldDrawingTest, ConfettiFallsFadesAndRunsOut) {
  renderer.SpawnConfetti(195, 420);
  ASSERT_EQ(renderer.ConfettiParticles().size(), 40u);
  // A copy, because the update changes the particles in place.
  const DustParticle before = renderer.ConfettiParticles()[0];
  field.UpdateAndDrawConfetti(0.1f);
  const std::vector<DrawnQuad> q = Quads(Flushed());
  ASSERT_EQ(q.size(), 40u);
  const DustParticle& after = renderer.ConfettiParticles()[0];
  // The move uses the speed from before the step; the slowing to 0.98 shows only in the next one.
  // Vy gains 10 in 0.1 s, an acceleration of 100.
  EXPECT_FLOAT_EQ(after.X, before.X + before.Vx * 0.1f);
  EXPECT_FLOAT_EQ(after.Vx, before.Vx * 0.98f);
  EXPECT_FLOAT_EQ(after.Vy, before.Vy + 10.0f);
  // The first particle comes out as the last of the 40 quads. A piece is 0.6 as high as it is
  // wide.
  ExpectRect(q[39], after.X - after.Size / 2, after.Y - after.Size / 2, after.Size, 0.6f * after.Size,
             "piece");
  // With the call above this makes 15 steps of 0.1 s, 1.5 s in all, just past the longest life.
  for (int i = 0; i < 14; ++i) field.UpdateAndDrawConfetti(0.1f);
  EXPECT_TRUE(renderer.ConfettiParticles().empty()) << "1.4 s at most";
}

}  // namespace
}  // namespace cakeants
