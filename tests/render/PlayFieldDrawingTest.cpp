#include "render/PlayFieldDrawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "core/RecordingDrawBackend.h"
#include "render/GameRenderer.h"
#include "sim/Ant.h"
#include "sim/AntBoxSystem.h"
#include "sim/AntManager.h"
#include "sim/CakeSystem.h"
#include "sim/HoleSystem.h"
#include "support/LevelText.h"

namespace cakeants {
namespace {

constexpr ColorData RED{{1.0f, 0.2f, 0.2f, 1.0f}, {0.5f, 0.1f, 0.1f, 1.0f}, {1.0f, 0.6f, 0.6f, 1.0f}};
constexpr ColorData BLUE{{0.2f, 0.4f, 1.0f, 1.0f}, {0.1f, 0.2f, 0.6f, 1.0f}, {0.6f, 0.7f, 1.0f, 1.0f}};

PaletteRef TestPalette() {
  auto palette = std::make_shared<Palette>();
  palette->Set("R", RED);
  palette->Set("B", BLUE);
  return palette;
}

using test::MakeGrid;

// One filled quad as drawn: its bounding box and colour.
struct DrawnQuad {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  VertexColor color;
  Vec2 corners[4];
};

// Canvas quads reach the backend as (a, b, c) and (a, c, d).
std::vector<DrawnQuad> Quads(const std::vector<Vertex>& v) {
  std::vector<DrawnQuad> quads;
  for (std::size_t i = 0; i + 5 < v.size(); i += 6) {
    DrawnQuad q;
    const Vertex* corners[4] = {&v[i], &v[i + 1], &v[i + 2], &v[i + 5]};
    q.x0 = q.x1 = corners[0]->x;
    q.y0 = q.y1 = corners[0]->y;
    for (int k = 0; k < 4; ++k) {
      q.corners[k] = {corners[k]->x, corners[k]->y};
      q.x0 = std::min(q.x0, corners[k]->x);
      q.x1 = std::max(q.x1, corners[k]->x);
      q.y0 = std::min(q.y0, corners[k]->y);
      q.y1 = std::max(q.y1, corners[k]->y);
    }
    q.color = v[i].color;
    quads.push_back(q);
  }
  return quads;
}

void ExpectColor(const Color& got, const Color& want, const std::string& what) {
  EXPECT_NEAR(got.r, want.r, 1e-5f) << what;
  EXPECT_NEAR(got.g, want.g, 1e-5f) << what;
  EXPECT_NEAR(got.b, want.b, 1e-5f) << what;
  EXPECT_NEAR(got.a, want.a, 1e-5f) << what;
}

// Vertex colours are bytes, so the wanted colour is compared as drawn.
void ExpectColor(VertexColor got, const Color& want, const std::string& what) {
  const VertexColor packed = PackColor(want);
  EXPECT_EQ(got.r, packed.r) << what;
  EXPECT_EQ(got.g, packed.g) << what;
  EXPECT_EQ(got.b, packed.b) << what;
  EXPECT_EQ(got.a, packed.a) << what;
}

void ExpectRect(const DrawnQuad& q, float x, float y, float w, float h, const std::string& what) {
  EXPECT_NEAR(q.x0, std::min(x, x + w), 1e-4f) << what;
  EXPECT_NEAR(q.y0, std::min(y, y + h), 1e-4f) << what;
  EXPECT_NEAR(q.x1, std::max(x, x + w), 1e-4f) << what;
  EXPECT_NEAR(q.y1, std::max(y, y + h), 1e-4f) << what;
}

// Draws at scale 1 with no offset, so backend pixels are logical units.
class PlayFieldDrawingTest : public ::testing::Test {
 protected:
  std::vector<Vertex> Flushed() {
    renderer.FlushBatch();
    std::vector<Vertex> v = backend.AllVertices();
    backend.Clear();
    return v;
  }
  // Starts a new frame: the renderer hands the queued texts to the text layer
  // and empties its queue.
  void NextFrame() {
    FrameInput frame;
    frame.Initialized = true;
    renderer.RenderFrame(frame);
    backend.Clear();
  }
  const TextItem* FindText(std::string_view text) const {
    for (const TextItem& item : renderer.TextQueue())
      if (item.Text == text) return &item;
    return nullptr;
  }

  RecordingDrawBackend backend{390, 844};
  Random random{7};
  GameRenderer renderer{backend, random};
  PlayFieldDrawing field{renderer, random};
  CakeSystem cake{random};
};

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
    const Cube& cube = *std::find_if(cake.Cubes().begin(), cake.Cubes().end(),
                                     [](const Cube& k) { return k.WorldX > 10.0f; });
    const float ax = (cube.WorldX - c.size / 2) * c.scale;
    const float ay = (cube.WorldY - c.size / 2) * c.scale;
    field.DrawCake(cake);
    const std::vector<DrawnQuad> q = Quads(Flushed());
    renderer.SetProjection({});
    const auto front = std::find_if(q.begin(), q.end(), [&](const DrawnQuad& d) {
      return std::fabs(d.x0 - ax) < 1e-3f && std::fabs(d.y0 - ay) < 1e-3f && d.color == PackColor(RED.Fill);
    });
    ASSERT_NE(front, q.end()) << name;
    ExpectRect(*front, ax, ay, c.size * c.scale, c.size * c.scale, name + " front");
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
    ASSERT_GE(index, 3u) << name;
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
      if (reaches) {
        ++inside;
        EXPECT_TRUE(drawn) << "cube at " << left << ", scale " << c.scale;
      } else if (!near) {
        EXPECT_FALSE(drawn) << "cube at " << left << ", scale " << c.scale;
      }
    }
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
    ASSERT_EQ(q.size(), 7u * static_cast<std::size_t>(c.columns) + static_cast<std::size_t>(c.extraQuads))
        << "size " << c.size;
    const float ax = cube->WorldX - c.size / 2;
    const float ay = cube->WorldY - c.size / 2;
    const float shaken = ax + 2.0f * std::sin(40.0f * 0.3f);
    ExpectRect(q[7], shaken, ay, c.size, c.size, "shaking front");
    const DrawnQuad& corner = q[7 + static_cast<std::size_t>(c.extraQuads) - 1];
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
  const auto at = [&](float x) {
    return std::count_if(q.begin(), q.end(), [&](const DrawnQuad& d) { return std::fabs(d.x0 - x) < 1e-4f; });
  };
  EXPECT_EQ(at(shaken), 1) << "the trembling front";
  EXPECT_EQ(at(ax), 0) << "not also at rest";
  for (const DrawnQuad& d : q) ExpectColor(d.color, RED.Fill, "only the fill");
}

TEST_F(PlayFieldDrawingTest, TakenCubesAndUnknownColoursAreNotDrawnButCrumbsAre) {
  cake.Init(MakeGrid({"RXR"}), TestPalette());  // X is not in the palette
  cake.RemoveCube(0);                           // leaves three crumbs
  field.DrawCake(cake);
  const std::vector<DrawnQuad> q = Quads(Flushed());
  ASSERT_EQ(q.size(), 3u + 7u);
  for (int i = 0; i < 3; ++i) {
    const CrumbData& crumb = cake.Crumbs()[static_cast<std::size_t>(i)];
    ExpectRect(q[static_cast<std::size_t>(i)], crumb.X - crumb.Size / 2, crumb.Y - crumb.Size / 2, crumb.Size,
               crumb.Size, "crumb");
    ExpectColor(q[static_cast<std::size_t>(i)].color, WithAlpha(RED.Fill, std::min(crumb.Life * 0.5f, 1.0f)),
                "crumb");
  }
  ExpectRect(q[6], cake.Cubes()[2].WorldX - 7.5f, cake.Cubes()[2].WorldY - 7.5f, 15, 15, "last cube's front");
}

TEST_F(PlayFieldDrawingTest, WaterMergesWithItsNeighboursAcrossTheGap) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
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
    const DrawnQuad& band = q[c.corner ? 2 : 1];
    ExpectRect(band, cell.X - s / 2, cell.Y - s / 2 + s - 0.2f * s, s, 0.2f * s,
               std::string(c.name) + " band");
    ExpectColor(band.color, PlayFieldDrawing::WATER_BAND, c.name);
  }
}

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

class SlotDustTest : public PlayFieldDrawingTest {
 protected:
  void SetUp() override {
    cake.Init(MakeGrid({"RB"}), TestPalette());
    boxes.Init({{AntBox{"R", 3}}, {AntBox{"B", 2}}, {AntBox{"R", 1}}}, TestPalette());
  }
  // One frame of slot drawing with the slots' jump timers lowered by `jumpStep`.
  // The dust's own step is 0 so that every particle spawned stays countable.
  void Frame(float jumpStep) {
    for (Slot& slot : boxes.Slots) slot.JumpTimer = std::max(0.0f, slot.JumpTimer - jumpStep);
    field.DrawSlots(boxes, 0.0f);
    Flushed();
  }

  AntBoxSystem boxes{cake};
};

TEST_F(SlotDustTest, EachLandingGivesExactlyOneBurstOfTwelve) {
  boxes.MoveBoxToSlot(0);
  for (int i = 0; i < 4; ++i) Frame(0.05f);  // still in the air
  EXPECT_TRUE(renderer.DustParticles().empty());
  Frame(0.1f);  // lands
  EXPECT_EQ(renderer.DustParticles().size(), 12u);
  for (int i = 0; i < 10; ++i) Frame(0.1f);  // resting: no more dust
  EXPECT_EQ(renderer.DustParticles().size(), 12u);

  // A second box lands in the next slot; the first stays put.
  boxes.MoveBoxToSlot(1);
  Frame(0.0f);
  Frame(0.3f);
  EXPECT_EQ(renderer.DustParticles().size(), 24u);

  // A box that was never seen in the air raises no dust.
  boxes.MoveBoxToSlot(2);
  boxes.Slots[2].JumpTimer = 0.0f;
  Frame(0.0f);
  EXPECT_EQ(renderer.DustParticles().size(), 24u);
}

TEST_F(SlotDustTest, DustStartsOnTheBoxEdgeAndFadesOut) {
  boxes.MoveBoxToSlot(0);
  Frame(0.0f);
  Frame(0.25f);
  const Vec2 slot = boxes.GetSlotPosition(0);
  ASSERT_EQ(renderer.DustParticles().size(), 12u);
  for (const DustParticle& p : renderer.DustParticles()) {
    const bool onVertical = (p.X == slot.x || p.X == slot.x + 64) && p.Y >= slot.y && p.Y <= slot.y + 52;
    const bool onHorizontal = (p.Y == slot.y || p.Y == slot.y + 52) && p.X >= slot.x && p.X <= slot.x + 64;
    EXPECT_TRUE(onVertical || onHorizontal) << p.X << "," << p.Y;
    EXPECT_GE(p.Life, 0.35f);
    EXPECT_LE(p.Life, 0.5f);
    EXPECT_EQ(p.MaxLife, 0.5f);
    EXPECT_GE(p.Size, 4.0f);
    EXPECT_LE(p.Size, 8.0f);
  }
  field.DrawSlots(boxes, 0.3f);
  Flushed();
  EXPECT_EQ(renderer.DustParticles().size(), 12u) << "0.35 s at least";
  field.DrawSlots(boxes, 0.21f);
  EXPECT_TRUE(renderer.DustParticles().empty());
}

class BoxDrawingTest : public PlayFieldDrawingTest {
 protected:
  void SetUp() override { cake.Init(MakeGrid({"RB"}), TestPalette()); }
  std::vector<const TextItem*> Texts() const {
    std::vector<const TextItem*> items;
    for (const TextItem& item : renderer.TextQueue()) items.push_back(&item);
    return items;
  }
  AntBoxSystem boxes{cake};
};

TEST_F(BoxDrawingTest, SecretBoxIsGreyWithQuestionMarkUntilItIsOnTop) {
  boxes.Init({{AntBox{"R", 3}, AntBox{"B", 5, true}}}, TestPalette());
  struct Case {
    const char* name;
    bool removeTop;
    float scroll;
    const char* shown;  // text of the secret box
    float textX;        // its x: the centre, or the centre + 12 for a count
    Color body;         // its outer round rectangle, without textures
  };
  const float cx = boxes.StartX + 32;
  const Case cases[] = {
      {"under another box", false, 0.0f, "?", cx, PlayFieldDrawing::SECRET_BOX.Dark},
      {"on top, column still sliding", true, 20.0f, "?", cx, PlayFieldDrawing::SECRET_BOX.Dark},
      {"on top at rest", true, 0.0f, "5", cx + 12, BLUE.Dark},
  };
  for (const Case& c : cases) {
    if (c.removeTop && boxes.Stacks[0].size() == 2) boxes.Stacks[0].erase(boxes.Stacks[0].begin());
    boxes.ScrollOffsets[0] = c.scroll;
    NextFrame();
    field.DrawAntBoxes(boxes);
    const std::vector<Vertex> v = Flushed();
    const TextItem* text = FindText(c.shown);
    ASSERT_NE(text, nullptr) << c.name;
    EXPECT_FLOAT_EQ(text->GameX, c.textX) << c.name;
    EXPECT_EQ(text->UseBoxFont, std::string(c.shown) != "?") << c.name;
    if (std::string(c.shown) == "?") {
      EXPECT_EQ(text->FontSize, 24) << c.name;
      EXPECT_TRUE(text->HasOutline) << c.name;
      EXPECT_EQ(FindText("5"), nullptr) << c.name << ": the count stays hidden";
    }
    bool bodyFound = false;
    for (const DrawnQuad& q : Quads(v)) {
      if (q.color == PackColor(c.body)) bodyFound = true;
    }
    EXPECT_TRUE(bodyFound) << c.name;
    if (std::string(c.shown) != "?") {
      for (const DrawnQuad& q : Quads(v))
        EXPECT_NE(q.color, PackColor(PlayFieldDrawing::SECRET_BOX.Fill)) << c.name;
    }
  }
}

TEST_F(BoxDrawingTest, CountsAreQueuedInTheBoxFont) {
  boxes.Init({{AntBox{"R", 3}, AntBox{"B", 12}}, {AntBox{"B", 7}}}, TestPalette());
  boxes.MoveBoxToSlot(1);  // column 1's box goes to slot 0
  boxes.Slots[0].JumpTimer = 0.0f;
  boxes.Slots[0].Pulse = 0.15f;
  field.DrawAntBoxes(boxes);
  Flushed();
  struct Case {
    const char* text;
    Vec2 boxTopLeft;
    float alpha;
    float scale;
    ColorData colors;
  };
  const Vec2 slot = boxes.GetSlotPosition(0);
  const Case cases[] = {
      {"7", slot, 1.0f, 1.3f, BLUE},                       // resting in its slot, pulsing
      {"3", {boxes.StartX, 660}, 1.0f, 1.0f, RED},         // top of column 0
      {"12", {boxes.StartX, 660 + 56}, 0.5f, 1.0f, BLUE},  // below it: faded
  };
  ASSERT_EQ(renderer.TextQueue().size(), 3u);
  for (const Case& c : cases) {
    const TextItem* item = FindText(c.text);
    ASSERT_NE(item, nullptr) << c.text;
    EXPECT_TRUE(item->UseBoxFont) << c.text;
    EXPECT_TRUE(item->HasOutline) << c.text;
    EXPECT_EQ(item->FontSize, 22) << c.text;
    EXPECT_FLOAT_EQ(item->Scale, c.scale) << c.text;
    EXPECT_FLOAT_EQ(item->GameX, c.boxTopLeft.x + 32 + 12) << c.text;
    EXPECT_FLOAT_EQ(item->GameY, c.boxTopLeft.y + 26) << c.text;
    ExpectColor(item->Color, WithAlpha(WHITE, c.alpha), c.text);
    EXPECT_FLOAT_EQ(item->Alpha, c.alpha) << c.text;
    ExpectColor(item->OutlineColor,
                {0.5f * c.colors.Dark.r, 0.5f * c.colors.Dark.g, 0.5f * c.colors.Dark.b, c.alpha}, c.text);
  }
}

TEST_F(BoxDrawingTest, TexturedBoxesUseTheBoxAndIconTextures) {
  backend.availableTextures = {"BoxWhite", "BoxHighlight", "AntIcon"};
  renderer.Start();
  boxes.Init({{AntBox{"R", 3}, AntBox{"B", 5}}}, TestPalette());
  field.DrawAntBoxes(boxes);
  renderer.FlushBatch();
  backend.Flush();
  // The recorder merges consecutive draws of one texture; split them again.
  std::vector<std::pair<TextureId, VertexColor>> quads;
  for (const RecordingDrawBackend::Batch& batch : backend.batches) {
    for (std::size_t i = 0; i + 5 < batch.vertices.size(); i += 6)
      quads.emplace_back(batch.texture, batch.vertices[i].color);
  }
  const RendererTextures& tex = renderer.Textures();
  // Top box: shadow, body, highlight, icon; the box below has no shadow.
  const std::pair<TextureId, Color> expected[] = {
      {tex.boxTex, {0, 0, 0, 0.2f}},
      {tex.boxTex, RED.Fill},
      {tex.boxHighlightTex, WHITE},
      {tex.antIconTex, RED.Dark},
      {tex.boxTex, BLUE.Fill},
      {tex.boxHighlightTex, WHITE},
      {tex.antIconTex, WithAlpha(BLUE.Dark, 0.5f)},
  };
  ASSERT_EQ(quads.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(quads[i].first, expected[i].first) << i;
    ExpectColor(quads[i].second, expected[i].second, "tint " + std::to_string(i));
  }
}

TEST_F(BoxDrawingTest, WithTheBoxImagesEachBoxIsOneCachedPictureOnWholePixels) {
  backend.availableTextures = {"BoxWhite", "BoxHighlight", "AntIcon"};
  Image white;
  white.Resize(8, 8);
  std::fill(white.pixels.begin(), white.pixels.end(), std::uint8_t{255});
  backend.textureImages = {{"BoxWhite", white}, {"BoxHighlight", white}, {"AntIcon", white}};
  renderer.Start();
  boxes.Init({{AntBox{"R", 3}, AntBox{"B", 5}}}, TestPalette());
  // A phone's scale and an offset off the pixel grid.
  const CanvasProjection screen{2.5f, 10.3f, 0.0f};
  const auto drawBoxes = [&] {
    renderer.SetProjection(screen);
    field.DrawAntBoxes(boxes);
    renderer.FlushBatch();
    backend.Flush();
    std::vector<std::pair<TextureId, DrawnQuad>> quads;
    for (const RecordingDrawBackend::Batch& batch : backend.batches) {
      for (const DrawnQuad& q : Quads(batch.vertices)) quads.emplace_back(batch.texture, q);
    }
    backend.Clear();
    return quads;
  };

  const auto quads = drawBoxes();
  ASSERT_EQ(quads.size(), 2u) << "one quad per box, the icon inside the picture";
  const float x = screen.offsetX + screen.scale * boxes.StartX;
  for (std::size_t i = 0; i < quads.size(); ++i) {
    const auto& [texture, q] = quads[i];
    int w = 0, h = 0;
    ASSERT_TRUE(backend.TextureSize(texture, w, h)) << i;
    EXPECT_GE(texture, RecordingDrawBackend::CREATED_TEXTURE_BASE) << i;
    ExpectColor(q.color, WHITE, "untinted " + std::to_string(i));
    EXPECT_EQ(q.x0, std::round(x)) << i;
    EXPECT_EQ(q.y0, std::round(screen.scale * (660.0f + 56.0f * static_cast<float>(i)))) << i;
    EXPECT_EQ(q.x1 - q.x0, static_cast<float>(w)) << "pixel for pixel " << i;
    EXPECT_EQ(q.y1 - q.y0, static_cast<float>(h)) << i;
  }
  int topW = 0, topH = 0, lowW = 0, lowH = 0;
  backend.TextureSize(quads[0].first, topW, topH);
  backend.TextureSize(quads[1].first, lowW, lowH);
  EXPECT_EQ(lowW, 160);
  EXPECT_EQ(topW, 160 + 5) << "the top box's picture holds its shadow";
  const std::size_t made = backend.createdTextures.size();
  EXPECT_EQ(made, 2u);

  // The same boxes again make nothing new; grown by the idle hint the top
  // box is its picture stretched.
  EXPECT_EQ(drawBoxes().size(), 2u);
  boxes.IdleHintActive = true;
  boxes.IdleHintPulse = 1.0f;
  const auto pulsing = drawBoxes();
  ASSERT_EQ(pulsing.size(), 2u);
  EXPECT_EQ(pulsing[0].first, quads[0].first);
  EXPECT_NEAR(pulsing[0].second.x1 - pulsing[0].second.x0, 1.1f * static_cast<float>(topW), 1e-3f);
  EXPECT_EQ(backend.createdTextures.size(), made);
}

TEST_F(BoxDrawingTest, WithTheBoxImagesSlotFramesArePicturesButAFlashingOneIsShapes) {
  Image white;
  white.Resize(8, 8);
  std::fill(white.pixels.begin(), white.pixels.end(), std::uint8_t{255});
  backend.textureImages = {{"BoxWhite", white}};
  boxes.Init({{AntBox{"R", 3}}}, TestPalette());
  boxes.BonusSlots = 1;
  const auto draw = [&] {
    renderer.SetProjection({2.5f, 10.3f, 0.0f});
    field.DrawSlots(boxes, 0.0f);
    renderer.FlushBatch();
    backend.Flush();
    int pictures = 0;
    std::size_t shapeVertices = 0;
    for (const RecordingDrawBackend::Batch& batch : backend.batches) {
      if (batch.texture >= RecordingDrawBackend::CREATED_TEXTURE_BASE)
        pictures += static_cast<int>(batch.vertices.size() / 6);
      else if (batch.texture == 0)
        shapeVertices += batch.vertices.size();
    }
    backend.Clear();
    return std::make_pair(pictures, shapeVertices);
  };
  const int slots = AntBoxSystem::NUM_SLOTS + 1;
  EXPECT_EQ(draw(), std::make_pair(slots, std::size_t{0}));
  EXPECT_EQ(backend.createdTextures.size(), 1u) << "every empty slot looks the same";
  boxes.BonusSlotFlashTimer = 0.1f;
  const auto [pictures, shapes] = draw();
  EXPECT_EQ(pictures, slots - 1);
  EXPECT_GT(shapes, 0u) << "the flashing newest slot";
  EXPECT_EQ(backend.createdTextures.size(), 1u);
}

TEST_F(BoxDrawingTest, GroupConnectorsIncludeHiddenBoxesAndSameColumnPairs) {
  AntStack tall;
  for (int j = 0; j < 6; ++j) tall.push_back(AntBox{"R", 1, false, j == 5 ? 1 : 0});
  tall[1].Group = 2;
  tall[3].Group = 2;  // both in column 0: a connector between equal x
  boxes.Init({tall, {AntBox{"B", 1, true, 1}}}, TestPalette());
  field.DrawAntBoxes(boxes);
  Flushed();
  EXPECT_EQ(renderer.TextQueue().size(), 5u) << "4 drawn boxes in column 0, 1 in column 1";
  field.DrawGroupConnectors(boxes);
  const std::vector<Vertex> all = Flushed();
  const auto& groups = field.GroupPoints();
  ASSERT_EQ(groups.count(1), 1u);
  const std::vector<GroupPoint>& one = groups.at(1);
  ASSERT_EQ(one.size(), 2u);
  EXPECT_FLOAT_EQ(one[0].X, boxes.StartX + 32);
  EXPECT_FLOAT_EQ(one[0].Y, 660 + 56 * 5 + 26) << "the sixth box, below the drawn rows";
  EXPECT_FALSE(one[0].Secret);
  EXPECT_FLOAT_EQ(one[1].X, boxes.StartX + 72 + 32);
  EXPECT_FALSE(one[1].Secret) << "a secret box on top shows its colour";
  const std::vector<GroupPoint>& two = groups.at(2);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0].X, two[1].X);

  // Each pair: two backing lines, two backing dots, two lines, two dots.
  const std::size_t perPair = 4 * 6 + 4 * 8 * 3;
  EXPECT_EQ(all.size(), 2 * perPair);
  // Groups go in ascending order. Group 1's coloured line starts at the
  // hidden red box and ends at the blue one.
  ExpectColor(all[0].color, PlayFieldDrawing::CONNECTOR_BACKING, "backing");
  const std::size_t colourStart = 12 + 2 * 24;
  ExpectColor(all[colourStart].color, RED.Dark, "first half");
  ExpectColor(all[colourStart + 6].color, BLUE.Dark, "second half");
}

class AntDrawingTest : public PlayFieldDrawingTest {
 protected:
  void SetUp() override {
    cake.Init(MakeGrid({"RB"}), TestPalette());
    hole.Init(195, 420);
  }
  Ant& Spawn(const char* color, float x, float y, AntState state, std::string name = {}) {
    Ant& ant = ants.SpawnAnt(color, x, y, 0, nullptr, {}, std::move(name));
    ant.State = state;
    return ant;
  }
  HoleSystem hole;
  AntManager ants{cake, hole, random};
};

TEST_F(AntDrawingTest, NameTagIsQueuedOverWorkingAnts) {
  struct Case {
    AntState state;
    bool tagged;
  };
  const Case cases[] = {{AntState::Idle, false},   {AntState::MoveToCake, true}, {AntState::MoveToCube, true},
                        {AntState::Waiting, true}, {AntState::TakeCube, true},   {AntState::Despawn, false}};
  for (const Case& c : cases) {
    ants.Reset();
    Spawn("R", 100, 300, c.state, "YOU");
    NextFrame();
    field.DrawAnts(ants, cake, hole, 0.0f);
    Flushed();
    const TextItem* tag = FindText("YOU");
    ASSERT_EQ(tag != nullptr, c.tagged) << static_cast<int>(c.state);
    if (!tag) continue;
    EXPECT_FLOAT_EQ(tag->GameX, 100);
    EXPECT_FLOAT_EQ(tag->GameY, 300 - 18);
    EXPECT_EQ(tag->FontSize, 11);
    EXPECT_TRUE(tag->HasOutline);
    ExpectColor(tag->Color, WHITE, "tag");
    ExpectColor(tag->OutlineColor, {0.1f, 0.1f, 0.1f, 1}, "tag outline");
  }
}

TEST_F(AntDrawingTest, ReturningAntShrinksIntoTheHoleAndLeavesOnePuff) {
  const auto extent = [&](float distance) {
    ants.Reset();
    Spawn("R", hole.X, hole.Y - distance, AntState::ReturnToHole).WalkTime = 0.0f;  // legs at rest
    field.DrawAnts(ants, cake, hole, 0.0f);
    const std::vector<Vertex> v = Flushed();
    if (v.empty()) return 0.0f;
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end(), [](auto& a, auto& b) { return a.x < b.x; });
    return hi->x - lo->x;
  };
  const float full = extent(100);
  EXPECT_GT(full, 0.0f);
  EXPECT_FLOAT_EQ(extent(30), full) << "at 30 units still full size";
  EXPECT_LT(extent(10), full);
  EXPECT_EQ(extent(4), 0.0f) << "within 5 units it is in the hole";

  // The ant seen returning gives one puff of 8 in its colour when it despawns.
  renderer.PuffParticles().clear();
  ants.Reset();
  Ant& ant = Spawn("B", hole.X, hole.Y - 50, AntState::ReturnToHole);
  field.DrawAnts(ants, cake, hole, 0.0f);
  ant.State = AntState::Despawn;
  field.DrawAnts(ants, cake, hole, 0.0f);
  field.DrawAnts(ants, cake, hole, 0.0f);
  Flushed();
  ASSERT_EQ(renderer.PuffParticles().size(), 8u);
  for (const DustParticle& p : renderer.PuffParticles()) {
    ExpectColor(p.Col, BLUE.Fill, "puff");
    EXPECT_LE(std::fabs(p.X - hole.X), 4.0f);
    EXPECT_LE(std::fabs(p.Y - hole.Y), 4.0f);
  }
  EXPECT_TRUE(field.AntsReturning().empty());

  // An ant that despawns without having been seen returning gives none.
  ants.Reset();
  Spawn("R", hole.X, hole.Y, AntState::Despawn);
  field.DrawAnts(ants, cake, hole, 0.0f);
  EXPECT_EQ(renderer.PuffParticles().size(), 8u);
}

TEST_F(AntDrawingTest, CarriedCubeIsHeldAheadOfTheHead) {
  Cube* cube = cake.GetAt(0, 1);  // blue
  Ant& ant = Spawn("R", 100, 300, AntState::ReturnToHole);
  ant.CarriedCube = cube;
  ant.FacingAngle = std::numbers::pi_v<float> / 2;  // facing right
  field.DrawAnts(ants, cake, hole, 0.0f);
  const std::vector<Vertex> v = Flushed();
  const std::vector<DrawnQuad> tail = Quads(std::vector<Vertex>(v.end() - 18, v.end()));
  const float w = cake.CubeSize();
  const float u = 100 + 14 + w / 2 - w / 2;
  ExpectRect(tail[1], u, 300 - w / 2, w, w, "carried cube");
  ExpectColor(tail[1].color, BLUE.Fill, "carried cube");
  ExpectRect(tail[0], u - 1.5f, 300 - w / 2 - 1.5f, w + 3, w + 3, "its outline");
  ExpectColor(tail[0].color, {0.4f * RED.Dark.r, 0.4f * RED.Dark.g, 0.4f * RED.Dark.b, 1},
              "ant outline colour");
}

TEST_F(AntDrawingTest, WithTheImagesEachFullSizeAntIsOneSharedPictureOnWholePixels) {
  Image white;
  white.Resize(8, 8);
  std::fill(white.pixels.begin(), white.pixels.end(), std::uint8_t{255});
  backend.textureImages = {{"BoxWhite", white}};
  constexpr float PI = std::numbers::pi_v<float>;
  // Two red ants facing the same way with the legs in step, one a hair
  // turned; a blue one; and a red one sinking into the hole.
  const auto walker = [&](const char* color, float x, float y, float facing) {
    Ant& ant = Spawn(color, x, y, AntState::MoveToCake);
    ant.FacingAngle = facing;
    ant.WalkTime = 0.0f;
  };
  walker("R", 100, 300, PI / 2);
  walker("R", 160, 250, PI / 2 + 0.01f);
  walker("B", 220, 300, PI / 2);
  Spawn("R", hole.X, hole.Y - 15, AntState::ReturnToHole);
  const CanvasProjection screen{2.5f, 10.3f, 0.0f};
  const auto drawAnts = [&] {
    renderer.SetProjection(screen);
    field.DrawAnts(ants, cake, hole, 0.0f);
    renderer.FlushBatch();
    backend.Flush();
    std::vector<std::pair<TextureId, DrawnQuad>> pictures;
    std::size_t shapes = 0;
    for (const RecordingDrawBackend::Batch& batch : backend.batches) {
      if (batch.texture == 0) shapes += batch.vertices.size();
      for (const DrawnQuad& q : Quads(batch.vertices))
        if (batch.texture != 0) pictures.emplace_back(batch.texture, q);
    }
    backend.Clear();
    return std::pair{pictures, shapes};
  };

  const auto [pictures, shapes] = drawAnts();
  ASSERT_EQ(pictures.size(), 3u) << "one quad per full-size ant";
  EXPECT_GT(shapes, 100u) << "the sinking ant is drawn as shapes";
  EXPECT_EQ(pictures[0].first, pictures[1].first) << "same look, same picture";
  EXPECT_NE(pictures[0].first, pictures[2].first) << "another colour";
  EXPECT_EQ(backend.createdTextures.size(), 2u);
  const float xs[] = {100, 160, 220};
  const float ys[] = {300, 250, 300};
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    const auto& [texture, q] = pictures[i];
    int w = 0, h = 0;
    ASSERT_TRUE(backend.TextureSize(texture, w, h)) << i;
    ExpectColor(q.color, WHITE, "untinted " + std::to_string(i));
    EXPECT_EQ(w, h) << i;
    EXPECT_EQ(q.x1 - q.x0, static_cast<float>(w)) << "pixel for pixel " << i;
    EXPECT_EQ(q.y1 - q.y0, static_cast<float>(h)) << i;
    // Centred on the ant's nearest whole pixel.
    EXPECT_EQ(q.x0 + static_cast<float>(w) / 2, std::round(screen.offsetX + screen.scale * xs[i])) << i;
    EXPECT_EQ(q.y0 + static_cast<float>(h) / 2, std::round(screen.scale * ys[i])) << i;
  }

  // The picture is the ant's shapes: facing right, its red rear lies left of
  // the centre, and the corners are clear.
  const Image& red = backend
                         .createdTextures[static_cast<std::size_t>(
                             pictures[0].first - RecordingDrawBackend::CREATED_TEXTURE_BASE)]
                         .image;
  const int c = red.width / 2;
  const VertexColor fill = PackColor(RED.Fill);
  const std::uint8_t* rear = red.Pixel(c - static_cast<int>(8 * screen.scale), c);
  EXPECT_EQ(rear[0], fill.r);
  EXPECT_EQ(rear[1], fill.g);
  EXPECT_EQ(rear[2], fill.b);
  EXPECT_EQ(rear[3], 255);
  EXPECT_EQ(red.Pixel(0, 0)[3], 0);
  EXPECT_EQ(red.Pixel(red.width - 1, red.height - 1)[3], 0);

  // The next frame makes nothing new; a quarter turn or another leg pose does.
  EXPECT_EQ(drawAnts().first.size(), 3u);
  EXPECT_EQ(backend.createdTextures.size(), 2u);
  ants.Ants()[0]->FacingAngle = 0.0f;
  ants.Ants()[2]->WalkTime = PI / 24;  // legs swung all the way
  EXPECT_EQ(drawAnts().first.size(), 3u);
  EXPECT_EQ(backend.createdTextures.size(), 4u);
}

TEST_F(PlayFieldDrawingTest, ConfettiFallsFadesAndRunsOut) {
  renderer.SpawnConfetti(195, 420);
  ASSERT_EQ(renderer.ConfettiParticles().size(), 40u);
  const DustParticle before = renderer.ConfettiParticles()[0];
  field.UpdateAndDrawConfetti(0.1f);
  const std::vector<DrawnQuad> q = Quads(Flushed());
  ASSERT_EQ(q.size(), 40u);
  const DustParticle& after = renderer.ConfettiParticles()[0];
  EXPECT_FLOAT_EQ(after.X, before.X + before.Vx * 0.1f);
  EXPECT_FLOAT_EQ(after.Vx, before.Vx * 0.98f);
  EXPECT_FLOAT_EQ(after.Vy, before.Vy + 10.0f);
  ExpectRect(q[39], after.X - after.Size / 2, after.Y - after.Size / 2, after.Size, 0.6f * after.Size,
             "piece");
  for (int i = 0; i < 14; ++i) field.UpdateAndDrawConfetti(0.1f);
  EXPECT_TRUE(renderer.ConfettiParticles().empty()) << "1.4 s at most";
}

TEST_F(AntDrawingTest, AntsOutsideTheCanvasAreNotDrawnButKeepTheirNameTags) {
  struct Case {
    const char* name;
    float x, y;
    bool drawn;
  };
  const Case cases[] = {
      {"inside", 100, 300, true},
      {"centre just left of the canvas, antenna inside", -15, 300, true},
      {"far left", -60, 300, false},
      {"below the canvas", 100, 900, false},
      {"above the canvas", 100, -50, false},
  };
  for (const Case& c : cases) {
    ants.Reset();
    NextFrame();
    Ant& ant = Spawn("R", c.x, c.y, AntState::MoveToCake, "YOU");
    ant.FacingAngle = std::numbers::pi_v<float> / 2;  // head to the right, towards the canvas
    field.DrawAnts(ants, cake, hole, 0.0f);
    EXPECT_EQ(!Flushed().empty(), c.drawn) << c.name;
    EXPECT_NE(FindText("YOU"), nullptr) << c.name;
  }
}

TEST_F(AntDrawingTest, ParticlesOutsideTheCanvasAgeButAreNotDrawn) {
  DustParticle far;
  far.X = -40.0f;
  far.Y = 300.0f;
  far.Life = far.MaxLife = 1.0f;
  far.Size = 5.0f;
  DustParticle edge = far;
  edge.X = -2.0f;  // half of it inside
  for (auto* list : {&renderer.Confetti(), &renderer.PuffParticles()}) {
    list->assign({far, edge});
  }
  field.UpdateAndDrawConfetti(0.1f);
  EXPECT_EQ(Quads(Flushed()).size(), 1u) << "confetti";
  field.DrawAnts(ants, cake, hole, 0.1f);
  EXPECT_EQ(Flushed().size(), 8u * 3u) << "one puff circle of 8 triangles";
  for (auto* list : {&renderer.Confetti(), &renderer.PuffParticles()}) {
    ASSERT_EQ(list->size(), 2u);
    EXPECT_FLOAT_EQ((*list)[0].Life, 0.9f) << "the one outside ages too";
  }
}

}  // namespace
}  // namespace cakeants
