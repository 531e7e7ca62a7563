/*
 * Checks how the play field draws slots, ant boxes and group connectors by reading the text queue,
 * the dust list and the recorded batches after a flush. One fixture winds the slots' jump timers
 * down by hand so that landings fall on chosen frames. The other builds small columns of boxes and
 * covers three ways of drawing: plain shapes, tinted textures, and cached pictures once the
 * backend also supplies image pixels. What the backend offers has to be set before the drawing it
 * should affect, and recorded batches are cleared between draws that are compared.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "render/PlayFieldDrawing.h"
#include "render/PlayFieldDrawingFixture.h"
#include "sim/AntBoxSystem.h"

namespace cakeants {
namespace {

using namespace test;

class SlotDustTest : public PlayFieldDrawingTest {
 protected:
  void SetUp() override {
    cake.Init(MakeGrid({"RB"}), TestPalette());
    // Three columns of one box each, so a test can send up to three boxes, one at a time, to the
    // next free slot.
    boxes.Init({{AntBox{"R", 3}}, {AntBox{"B", 2}}, {AntBox{"R", 1}}}, TestPalette());
  }
  // One frame of slot drawing with the slots' jump timers lowered by `jumpStep`.
  // The dust's own step is 0 so that every particle spawned stays countable.
  void Frame(float jumpStep) {
    // The timer is lowered before drawing and stops at 0. DrawSlots knows a landing only by
    // comparing frames: a slot it drew in the air before now has a timer of 0.
    for (Slot& slot : boxes.Slots) slot.JumpTimer = std::max(0.0f, slot.JumpTimer - jumpStep);
    field.DrawSlots(boxes, 0.0f);
    Flushed();
  }

  AntBoxSystem boxes{cake};
};

TEST_F(SlotDustTest, EachLandingGivesExactlyOneBurstOfTwelve) {
  boxes.MoveBoxToSlot(0);
  // Four steps make 0.2 s and the fifth brings it to 0.3 s, past the end of the jump.
  for (int i = 0; i < 4; ++i) Frame(0.05f);  // still in the air
  EXPECT_TRUE(renderer.DustParticles().empty());
  Frame(0.1f);  // lands
  EXPECT_EQ(renderer.DustParticles().size(), 12u);
  for (int i = 0; i < 10; ++i) Frame(0.1f);  // resting: no more dust
  EXPECT_EQ(renderer.DustParticles().size(), 12u);

  // A second box lands in the next slot; the first stays put.
  boxes.MoveBoxToSlot(1);
  // A step of 0 just lets the field see the second box in the air; without this frame its landing
  // would go unnoticed, as with the third box below. The 0.3 s step then ends the jump and adds 12
  // to the first 12.
  Frame(0.0f);
  Frame(0.3f);
  EXPECT_EQ(renderer.DustParticles().size(), 24u);

  // A box that was never seen in the air raises no dust.
  boxes.MoveBoxToSlot(2);
  // The timer is cleared before any draw, so the field has no earlier frame in the air to compare
  // with.
  boxes.Slots[2].JumpTimer = 0.0f;
  Frame(0.0f);
  EXPECT_EQ(renderer.DustParticles().size(), 24u);
}

TEST_F(SlotDustTest, DustStartsOnTheBoxEdgeAndFadesOut) {
  boxes.MoveBoxToSlot(0);
  Frame(0.0f);
  // The frame before showed the box in the air; 0.25 s is enough to land it and start the dust.
  Frame(0.25f);
  const Vec2 slot = boxes.GetSlotPosition(0);
  ASSERT_EQ(renderer.DustParticles().size(), 12u);
  for (const DustParticle& p : renderer.DustParticles()) {
    // A box is 64 x 52. A particle starts exactly on one of its four edges, so one coordinate
    // equals an edge while the other lies anywhere along it; the exact comparison holds because
    // the time step is still 0.
    const bool onVertical = (p.X == slot.x || p.X == slot.x + 64) && p.Y >= slot.y && p.Y <= slot.y + 52;
    const bool onHorizontal = (p.Y == slot.y || p.Y == slot.y + 52) && p.X >= slot.x && p.X <= slot.x + 64;
    EXPECT_TRUE(onVertical || onHorizontal) << p.X << "," << p.Y;
    // Life varies per particle while MaxLife is 0.5 for all, so one that starts at 0.35 begins at
    // 70 percent of its full life.
    EXPECT_GE(p.Life, 0.35f);
    EXPECT_LE(p.Life, 0.5f);
    EXPECT_EQ(p.MaxLife, 0.5f);
    EXPECT_GE(p.Size, 4.0f);
    EXPECT_LE(p.Size, 8.0f);
  }
  field.DrawSlots(boxes, 0.3f);
  Flushed();
  EXPECT_EQ(renderer.DustParticles().size(), 12u) << "0.35 s at least";
  // Together the two steps take 0.51 s, more than the longest life of 0.5 s, so the list must be
  // empty.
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
  // Column 0 has a red box with 3 ants on top of a secret blue one with 5.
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
    // The column lives on from case to case. The size check makes the red box go only once;
    // without it the third case would erase the secret box itself.
    if (c.removeTop && boxes.Stacks[0].size() == 2) boxes.Stacks[0].erase(boxes.Stacks[0].begin());
    // Being on top is not enough: while the column is still 20 units from rest the box keeps its
    // secret, and only at offset 0 does it show its count and colour.
    boxes.ScrollOffsets[0] = c.scroll;
    NextFrame();
    field.DrawAntBoxes(boxes);
    const std::vector<Vertex> v = Flushed();
    const TextItem* text = FindText(c.shown);
    ASSERT_NE(text, nullptr) << c.name;
    EXPECT_FLOAT_EQ(text->GameX, c.textX) << c.name;
    // The question mark is centred in the ordinary font; a count uses the box font and moves 12 to
    // the right of the centre.
    EXPECT_EQ(text->UseBoxFont, std::string(c.shown) != "?") << c.name;
    if (std::string(c.shown) == "?") {
      EXPECT_EQ(text->FontSize, 24) << c.name;
      EXPECT_TRUE(text->HasOutline) << c.name;
      EXPECT_EQ(FindText("5"), nullptr) << c.name << ": the count stays hidden";
    }
    bool bodyFound = false;
    for (const DrawnQuad& q : Quads(v)) {
      // The quads of all drawn boxes are searched, so this asks only that the expected body colour
      // turns up somewhere.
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
  // One text for the box in the slot and two for column 0; column 1 is empty now.
  ASSERT_EQ(renderer.TextQueue().size(), 3u);
  for (const Case& c : cases) {
    const TextItem* item = FindText(c.text);
    ASSERT_NE(item, nullptr) << c.text;
    EXPECT_TRUE(item->UseBoxFont) << c.text;
    EXPECT_TRUE(item->HasOutline) << c.text;
    EXPECT_EQ(item->FontSize, 22) << c.text;
    EXPECT_FLOAT_EQ(item->Scale, c.scale) << c.text;
    // Half of the 64 x 52 box plus the shift of 12: the text lies 44 right of and 26 below the
    // box's corner. Rows are 56 apart, so the count 12 lies at y = 660 + 56 + 26 = 742.
    EXPECT_FLOAT_EQ(item->GameX, c.boxTopLeft.x + 32 + 12) << c.text;
    EXPECT_FLOAT_EQ(item->GameY, c.boxTopLeft.y + 26) << c.text;
    ExpectColor(item->Color, WithAlpha(WHITE, c.alpha), c.text);
    EXPECT_FLOAT_EQ(item->Alpha, c.alpha) << c.text;
    // Half the box's dark colour, with the alpha of the text, so a faded count has an equally
    // faded outline.
    ExpectColor(item->OutlineColor,
                {0.5f * c.colors.Dark.r, 0.5f * c.colors.Dark.g, 0.5f * c.colors.Dark.b, c.alpha}, c.text);
  }
}

TEST_F(BoxDrawingTest, TexturedBoxesUseTheBoxAndIconTextures) {
  // Only texture names are offered, no pixels to compose a picture from, so each part of a box is
  // drawn as its own tinted quad.
  backend.availableTextures = {"BoxWhite", "BoxHighlight", "AntIcon"};
  renderer.Start();
  boxes.Init({{AntBox{"R", 3}, AntBox{"B", 5}}}, TestPalette());
  field.DrawAntBoxes(boxes);
  renderer.FlushBatch();
  backend.Flush();
  // The recorder merges consecutive draws of one texture; split them again.
  std::vector<std::pair<TextureId, VertexColor>> quads;
  for (const RecordingDrawBackend::Batch& batch : backend.batches) {
    // Six vertices make a quad, and the colour of the first stands for the whole quad.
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
  // Four quads for the top box and three for the one below. The order is checked too, because
  // later quads cover earlier ones: a shadow drawn after its body would lie on top of it.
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
  // With pixels available for all three textures, a whole box can be composed into one picture.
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
    // Forgets the batches but not the created textures, whose count below spans several draws.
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
    // Rows land on 2.5 * 660 = 1650 and 2.5 * 716 = 1790, already whole; it is x, with its offset
    // of 10.3, that needs the rounding.
    EXPECT_EQ(q.y0, std::round(screen.scale * (660.0f + 56.0f * static_cast<float>(i)))) << i;
    EXPECT_EQ(q.x1 - q.x0, static_cast<float>(w)) << "pixel for pixel " << i;
    EXPECT_EQ(q.y1 - q.y0, static_cast<float>(h)) << i;
  }
  int topW = 0, topH = 0, lowW = 0, lowH = 0;
  backend.TextureSize(quads[0].first, topW, topH);
  backend.TextureSize(quads[1].first, lowW, lowH);
  // 64 units * 2.5 = 160 pixels. The shadow adds 5 pixels, or 2 units at this scale.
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
  // Stretched about 1.1 times, 165 pixels become 181.5, so the growing box is no longer pixel for
  // pixel. The texture count must not rise, or the pulse would make a new picture for each size.
  EXPECT_NEAR(pulsing[0].second.x1 - pulsing[0].second.x0, 1.1f * static_cast<float>(topW), 1e-3f);
  EXPECT_EQ(backend.createdTextures.size(), made);
}

TEST_F(BoxDrawingTest, WithTheBoxImagesSlotFramesArePicturesButAFlashingOneIsShapes) {
  Image white;
  white.Resize(8, 8);
  std::fill(white.pixels.begin(), white.pixels.end(), std::uint8_t{255});
  backend.textureImages = {{"BoxWhite", white}};
  boxes.Init({{AntBox{"R", 3}}}, TestPalette());
  // The bonus slot comes on top of the usual NUM_SLOTS, hence the + 1 below.
  boxes.BonusSlots = 1;
  const auto draw = [&] {
    renderer.SetProjection({2.5f, 10.3f, 0.0f});
    field.DrawSlots(boxes, 0.0f);
    renderer.FlushBatch();
    backend.Flush();
    int pictures = 0;
    std::size_t shapeVertices = 0;
    for (const RecordingDrawBackend::Batch& batch : backend.batches) {
      // Created textures have ids from the base upwards and count as pictures, one per six
      // vertices; texture 0 holds plain shapes.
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
  // While the flash runs, the newest slot changes from a picture to shapes. The others keep
  // sharing the one texture, and the flash must not add another.
  boxes.BonusSlotFlashTimer = 0.1f;
  const auto [pictures, shapes] = draw();
  EXPECT_EQ(pictures, slots - 1);
  EXPECT_GT(shapes, 0u) << "the flashing newest slot";
  EXPECT_EQ(backend.createdTextures.size(), 1u);
}

TEST_F(BoxDrawingTest, GroupConnectorsIncludeHiddenBoxesAndSameColumnPairs) {
  AntStack tall;
  // Group 0 means no group: three boxes of this column keep it and get no connector, as the vertex
  // total below shows. Only the sixth box is in group 1.
  for (int j = 0; j < 6; ++j) tall.push_back(AntBox{"R", 1, false, j == 5 ? 1 : 0});
  tall[1].Group = 2;
  tall[3].Group = 2;  // both in column 0: a connector between equal x
  boxes.Init({tall, {AntBox{"B", 1, true, 1}}}, TestPalette());
  field.DrawAntBoxes(boxes);
  Flushed();
  EXPECT_EQ(renderer.TextQueue().size(), 5u) << "4 drawn boxes in column 0, 1 in column 1";
  // The boxes were flushed just before, so what is recorded next holds connector vertices only.
  field.DrawGroupConnectors(boxes);
  const std::vector<Vertex> all = Flushed();
  const auto& groups = field.GroupPoints();
  ASSERT_EQ(groups.count(1), 1u);
  const std::vector<GroupPoint>& one = groups.at(1);
  ASSERT_EQ(one.size(), 2u);
  EXPECT_FLOAT_EQ(one[0].X, boxes.StartX + 32);
  // 660 + 280 + 26 = 966. Only four rows of the column are drawn, yet a connector has to reach a
  // member further down.
  EXPECT_FLOAT_EQ(one[0].Y, 660 + 56 * 5 + 26) << "the sixth box, below the drawn rows";
  EXPECT_FALSE(one[0].Secret);
  // Columns are 72 apart, and 32 is the middle of a box.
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
  // Skips group 1's backing, two lines of 6 and two dots of 24, so its first coloured line starts
  // at vertex 60 and the second at 66. Each half of the connector has the dark colour of the box
  // at its end.
  const std::size_t colourStart = 12 + 2 * 24;
  ExpectColor(all[colourStart].color, RED.Dark, "first half");
  ExpectColor(all[colourStart + 6].color, BLUE.Dark, "second half");
}

}  // namespace
}  // namespace cakeants
