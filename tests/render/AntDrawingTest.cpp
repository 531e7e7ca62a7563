/*
 * Places ants by hand in chosen states, has the play field draw them and checks what comes out:
 * queued name tags, recorded vertices and textures, and the renderer's particle lists. No
 * simulation step runs, so positions, angles and walk times stay as set. The field itself
 * remembers things between draws, namely which ants it saw returning and which pictures it has
 * made, so several tests depend on the order and number of their DrawAnts calls. The last argument
 * of DrawAnts is the time step that ages particles; it is 0 wherever they are counted after
 * several draws.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "render/PlayFieldDrawing.h"
#include "render/PlayFieldDrawingFixture.h"
#include "sim/Ant.h"
#include "sim/AntManager.h"
#include "sim/HoleSystem.h"

namespace cakeants {
namespace {

using namespace test;

class AntDrawingTest : public PlayFieldDrawingTest {
 protected:
  void SetUp() override {
    cake.Init(MakeGrid({"RB"}), TestPalette());
    hole.Init(195, 420);
  }
  // Sets the state directly instead of letting the ant walk into it. The returned reference lets a
  // test adjust the angle, walk time or cube before drawing.
  Ant& Spawn(const char* color, float x, float y, AntState state, std::string name = {}) {
    Ant& ant = ants.SpawnAnt(color, x, y, 0, nullptr, {}, std::move(name));
    ant.State = state;
    return ant;
  }
  // Members are built in the order they are declared, and ants takes the hole in its constructor,
  // so hole has to stay above it.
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
    // Nothing may carry over from the case before: a leftover tag would let FindText succeed for a
    // state that has none, such as Despawn right after TakeCube.
    ants.Reset();
    Spawn("R", 100, 300, c.state, "YOU");
    NextFrame();
    field.DrawAnts(ants, cake, hole, 0.0f);
    Flushed();
    const TextItem* tag = FindText("YOU");
    ASSERT_EQ(tag != nullptr, c.tagged) << static_cast<int>(c.state);
    if (!tag) continue;
    EXPECT_FLOAT_EQ(tag->GameX, 100);
    // Canvas y grows downwards, so the tag sits 18 units above the ant's centre, at 282.
    EXPECT_FLOAT_EQ(tag->GameY, 300 - 18);
    EXPECT_EQ(tag->FontSize, 11);
    EXPECT_TRUE(tag->HasOutline);
    ExpectColor(tag->Color, WHITE, "tag");
    ExpectColor(tag->OutlineColor, {0.1f, 0.1f, 0.1f, 1}, "tag outline");
  }
}

TEST_F(AntDrawingTest, ReturningAntShrinksIntoTheHoleAndLeavesOnePuff) {
  // Measures the drawn width of a returning ant `distance` units above the hole, as largest minus
  // smallest vertex x; no vertices at all count as width 0. Walk time is fixed so that only the
  // distance can change the width.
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
  // The ants measured above were returning as well, so the puff list was emptied first and the
  // count of 8 below belongs to this ant alone.
  ants.Reset();
  Ant& ant = Spawn("B", hole.X, hole.Y - 50, AntState::ReturnToHole);
  // This draw is what makes the field note the ant as returning. The next one sees it in Despawn,
  // gives the puff and forgets it; the third must add nothing, so the list stays at 8 and
  // AntsReturning ends up empty.
  field.DrawAnts(ants, cake, hole, 0.0f);
  ant.State = AntState::Despawn;
  field.DrawAnts(ants, cake, hole, 0.0f);
  field.DrawAnts(ants, cake, hole, 0.0f);
  Flushed();
  ASSERT_EQ(renderer.PuffParticles().size(), 8u);
  for (const DustParticle& p : renderer.PuffParticles()) {
    ExpectColor(p.Col, BLUE.Fill, "puff");
    // The puff rises at the hole, not at the ant's last place 50 units above it.
    EXPECT_LE(std::fabs(p.X - hole.X), 4.0f);
    EXPECT_LE(std::fabs(p.Y - hole.Y), 4.0f);
  }
  EXPECT_TRUE(field.AntsReturning().empty());

  // An ant that despawns without having been seen returning gives none.
  ants.Reset();
  Spawn("R", hole.X, hole.Y, AntState::Despawn);
  field.DrawAnts(ants, cake, hole, 0.0f);
  // Still the eight particles of the blue ant: this one was never drawn in ReturnToHole.
  EXPECT_EQ(renderer.PuffParticles().size(), 8u);
}

TEST_F(AntDrawingTest, CarriedCubeIsHeldAheadOfTheHead) {
  Cube* cube = cake.GetAt(0, 1);  // blue
  Ant& ant = Spawn("R", 100, 300, AntState::ReturnToHole);
  ant.CarriedCube = cube;
  ant.FacingAngle = std::numbers::pi_v<float> / 2;  // facing right
  field.DrawAnts(ants, cake, hole, 0.0f);
  const std::vector<Vertex> v = Flushed();
  // A quad is six vertices, so the last 18 are three quads: the cube's outline, the cube, and one
  // more that is not checked. The outline comes first so that the cube covers its middle.
  const std::vector<DrawnQuad> tail = Quads(std::vector<Vertex>(v.end() - 18, v.end()));
  const float w = cake.CubeSize();
  // The cube's centre lies 14 + w / 2 ahead of the ant, which puts its near edge at x = 114
  // whatever the cube size. The outline reaches 1.5 further on each side, so it starts at 112.5.
  const float u = 100 + 14 + w / 2 - w / 2;
  ExpectRect(tail[1], u, 300 - w / 2, w, w, "carried cube");
  ExpectColor(tail[1].color, BLUE.Fill, "carried cube");
  ExpectRect(tail[0], u - 1.5f, 300 - w / 2 - 1.5f, w + 3, w + 3, "its outline");
  // The outline takes the carrying ant's dark red at 40 percent, not the blue of the cube.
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
  // The extra 0.01 radians round to the same facing step, so this ant has to share the first one's
  // picture.
  walker("R", 160, 250, PI / 2 + 0.01f);
  walker("B", 220, 300, PI / 2);
  Spawn("R", hole.X, hole.Y - 15, AntState::ReturnToHole);
  // An offset of 10.3 puts ants between pixels: x = 100 becomes 10.3 + 250 = 260.3, and the
  // picture has to be centred on 260.
  const CanvasProjection screen{2.5f, 10.3f, 0.0f};
  const auto drawAnts = [&] {
    renderer.SetProjection(screen);
    field.DrawAnts(ants, cake, hole, 0.0f);
    renderer.FlushBatch();
    backend.Flush();
    std::vector<std::pair<TextureId, DrawnQuad>> pictures;
    std::size_t shapes = 0;
    for (const RecordingDrawBackend::Batch& batch : backend.batches) {
      // Texture 0 marks plain shapes, which are only counted by vertex; quads with a real texture
      // are the ant pictures, kept in drawing order.
      if (batch.texture == 0) shapes += batch.vertices.size();
      for (const DrawnQuad& q : Quads(batch.vertices))
        if (batch.texture != 0) pictures.emplace_back(batch.texture, q);
    }
    // Drops the recorded batches so that the next call sees only its own. The list of created
    // textures stays, which lets the test count new pictures across frames.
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
  // Pictures are square, so c is the middle both across and down. The sample lies 8 units behind
  // the centre, 8 * 2.5 = 20 pixels to its left.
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
  // The first red ant needs a picture for its new facing and the blue one for its new pose, while
  // the second red ant keeps the old one: 2 + 2 = 4 textures.
  ants.Ants()[0]->FacingAngle = 0.0f;
  ants.Ants()[2]->WalkTime = PI / 24;  // legs swung all the way
  EXPECT_EQ(drawAnts().first.size(), 3u);
  EXPECT_EQ(backend.createdTextures.size(), 4u);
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
    // What counts is the ant's reach, not its centre: at x = -15 the head still enters the canvas,
    // at -60 nothing does.
    EXPECT_EQ(!Flushed().empty(), c.drawn) << c.name;
    // Expected in every case, so leaving out the body must not leave out the queued tag.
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
    // The same pair goes into both lists, with the particle outside first, so index 0 below is the
    // one that is not drawn.
    list->assign({far, edge});
  }
  field.UpdateAndDrawConfetti(0.1f);
  EXPECT_EQ(Quads(Flushed()).size(), 1u) << "confetti";
  field.DrawAnts(ants, cake, hole, 0.1f);
  EXPECT_EQ(Flushed().size(), 8u * 3u) << "one puff circle of 8 triangles";
  for (auto* list : {&renderer.Confetti(), &renderer.PuffParticles()}) {
    ASSERT_EQ(list->size(), 2u);
    // 1.0 - 0.1 = 0.9. If skipping the drawing skipped the ageing too, a particle outside the
    // canvas would never die.
    EXPECT_FLOAT_EQ((*list)[0].Life, 0.9f) << "the one outside ages too";
  }
}

}  // namespace
}  // namespace cakeants
