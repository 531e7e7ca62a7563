/*
 * Checks a UI canvas from widget tree to screen: how units scale to pixels, where anchors and
 * pivots put boxes, which widget a press reaches, and what arrives at the draw backend. The tests
 * build widgets under Root(), then either call Layout with a screen size before asking for boxes
 * or hits, or call Draw with a recording backend. Two vertical directions are in play: widget
 * offsets and pointer positions count y up from the bottom, while pixel boxes, hit points and
 * drawn output count it down from the top.
 */
#include "ui/UiCanvas.h"

#include <gtest/gtest.h>

#include <string>

#include "core/RecordingDrawBackend.h"

namespace cakeants {
namespace {

// Match 0 takes the width ratio and 1 the height ratio; 0.5 gives the square root of their
// product. In the last case 1080 / 1280 = 0.84375 and 2340 / 720 = 3.25, whose product 2.742 has
// the root 1.656.
TEST(UiCanvasTest, ScaleFollowsTheMatchedSide) {
  struct Case {
    int width;
    int height;
    Vec2 reference;
    float match;
    float scale;
  };
  const Case cases[] = {
      {390, 844, {390, 844}, 1.0f, 1.0f},
      {1080, 2340, {390, 844}, 1.0f, 2340.0f / 844.0f},
      // A wide screen matched on height scales by height alone.
      {2000, 844, {390, 844}, 1.0f, 1.0f},
      {780, 844, {390, 844}, 0.0f, 2.0f},
      // Half-way matching blends logarithmically: twice as wide, half as high gives 1.
      {2560, 360, {1280, 720}, 0.5f, 1.0f},
      {1080, 2340, {1280, 720}, 0.5f, 1.6559f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(UiCanvas::ScaleFactor(c.width, c.height, c.reference, c.match), c.scale, 1e-3f)
        << c.width << "x" << c.height << " match " << c.match;
  }
}

TEST(UiCanvasTest, AnchorsAndPivotsPlaceWidgetsInPixels) {
  // 1080 x 2340 matched on height: 2.7725 pixels per unit, the layer 389.5 units wide.
  UiCanvas canvas;
  UiWidget& topRight = canvas.Root().Add("TopRight");
  // The pivot is the widget's own top-right corner, so the offset moves that corner 12 units in
  // and 50 down. The left edge is then 12 + 80 = 92 units from the right side.
  topRight.Place(UI_TOP_RIGHT, UI_TOP_RIGHT, {-12.0f, -50.0f}, {80.0f, 30.0f});
  UiWidget& bottom = canvas.Root().Add("Bottom");
  // The bottom edge sits 130 units up, so the top edge is at 130 + 60 = 190.
  bottom.Place(UI_BOTTOM_CENTER, UI_BOTTOM_CENTER, {0.0f, 130.0f}, {220.0f, 60.0f});
  UiWidget& bar = canvas.Root().Add("Bar");
  bar.anchorMin = {0.0f, 0.0f};
  bar.anchorMax = {1.0f, 0.0f};
  bar.pivot = {0.5f, 0.0f};
  // On a stretched axis the size is added to the anchor span, so 0 keeps the parent's full width.
  // The y anchors coincide, so 80 is the whole height.
  bar.size = {0.0f, 80.0f};
  UiWidget& inset = bar.Add("Inset");
  // The insets run left, bottom, right, top. Of the bar's 80 units 5 go below and 15 above, which
  // leaves 60, with the top edge 65 units above the screen bottom.
  inset.Fill(10.0f, 5.0f, 20.0f, 15.0f);
  canvas.Layout(1080, 2340);
  const float s = 2340.0f / 844.0f;

  struct Case {
    const UiWidget* widget;
    UiBox expected;
  };
  const Case cases[] = {
      {&topRight, {1080.0f - 92.0f * s, 50.0f * s, 80.0f * s, 30.0f * s}},
      {&bottom, {540.0f - 110.0f * s, 2340.0f - 190.0f * s, 220.0f * s, 60.0f * s}},
      {&bar, {0.0f, 2340.0f - 80.0f * s, 1080.0f, 80.0f * s}},
      {&inset, {10.0f * s, 2340.0f - 65.0f * s, 1080.0f - 30.0f * s, 60.0f * s}},
  };
  for (const Case& c : cases) {
    const UiBox box = canvas.PixelBox(*c.widget);
    EXPECT_NEAR(box.left, c.expected.left, 0.01f) << c.widget->name;
    EXPECT_NEAR(box.top, c.expected.top, 0.01f) << c.widget->name;
    EXPECT_NEAR(box.w, c.expected.w, 0.01f) << c.widget->name;
    EXPECT_NEAR(box.h, c.expected.h, 0.01f) << c.widget->name;
  }
  EXPECT_NEAR(canvas.Size().x, 1080.0f / s, 0.01f);
}

// A button at x 10..110, y 20..70 (units, y up) on a 390 x 844 screen: in
// top-left pixels it spans x 10..110 and y 774..824.
class UiHitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UiWidget& button = canvas.Root().Add("Button");
    button.Place(UI_BOTTOM_LEFT, UI_BOTTOM_LEFT, {10.0f, 20.0f}, {100.0f, 50.0f});
    button.onClick = [this] { ++presses; };
    // A height of 844 gives scale 1, so units and pixels are the same size in these tests.
    canvas.Layout(390, 844);
  }
  UiCanvas canvas;
  int presses = 0;
};

TEST_F(UiHitTest, LeftAndTopEdgesAreInsideRightAndBottomAreNot) {
  struct Case {
    Vec2 topLeft;
    bool hit;
  };
  const Case cases[] = {
      {{10.0f, 774.0f}, true},    // top-left corner
      {{109.9f, 823.9f}, true},   // just inside the bottom-right corner
      {{110.0f, 800.0f}, false},  // right edge
      {{50.0f, 824.0f}, false},   // bottom edge
      {{9.9f, 800.0f}, false},    // left of it
      {{50.0f, 773.9f}, false},   // above it
  };
  for (const Case& c : cases) {
    EXPECT_EQ(canvas.HitTest(c.topLeft) != nullptr, c.hit) << c.topLeft.x << ", " << c.topLeft.y;
  }
}

TEST_F(UiHitTest, PressesArriveWithTheOriginBottomLeft) {
  InputState input;
  // Bottom-left (10, 70) is the button's top-left corner; (10, 20) its bottom edge.
  PressPointer(input.mouse, {10.0f, 70.0f});
  EXPECT_TRUE(canvas.HandlePress(input));
  EXPECT_EQ(presses, 1);

  input.BeginFrame();
  // The mouse has to go up before it can press again, and each change gets a frame of its own.
  ReleasePointer(input.mouse, {10.0f, 20.0f});
  input.BeginFrame();
  PressPointer(input.mouse, {10.0f, 20.0f});
  EXPECT_FALSE(canvas.HandlePress(input));
  EXPECT_EQ(presses, 1);

  // A finger counts like the mouse; a held pointer is no new press.
  input.BeginFrame();
  // The mouse is still held from the miss above, so this also shows that a held mouse does not
  // block a new touch.
  PressPointer(input.touch, {60.0f, 40.0f});
  EXPECT_TRUE(canvas.HandlePress(input));
  input.BeginFrame();
  EXPECT_FALSE(canvas.HandlePress(input));
  EXPECT_EQ(presses, 2);
}

TEST(UiCanvasTest, TopMostVisibleButtonTakesThePressAndLabelsLetItThrough) {
  UiCanvas canvas;
  std::string pressed;
  UiWidget& back = canvas.Root().Add("Back");
  back.Fill();
  back.onClick = [&] { pressed = "Back"; };
  UiWidget& front = back.Add("Front");
  front.Place(UI_CENTER, UI_CENTER, {}, {100.0f, 100.0f});
  front.onClick = [&] { pressed = "Front"; };
  // With no onClick the label is no target, although it covers all of Front and lies above it.
  UiWidget& label = front.Add("Label");
  label.Fill();
  label.text = "Label";
  // Added last and filling the screen, this would win every hit if visibility were ignored.
  UiWidget& hidden = canvas.Root().Add("Hidden");
  hidden.Fill();
  hidden.visible = false;
  hidden.onClick = [&] { pressed = "Hidden"; };
  canvas.Layout(390, 844);

  const Vec2 centre{195.0f, 422.0f};
  // ASSERT stops the test here on null, since the next line dereferences the result.
  ASSERT_NE(canvas.HitTest(centre), nullptr);
  EXPECT_EQ(canvas.HitTest(centre)->name, "Front");
  // Front covers only x 145..245 and y 372..472, so the corner belongs to Back.
  EXPECT_EQ(canvas.HitTest({5.0f, 5.0f})->name, "Back");

  // An action that clears the tree leaves the canvas usable.
  front.onClick = [&] {
    pressed = "Front";
    // This removes the widget whose callback is still running. The widget references taken above
    // are dead afterwards, so the rest of the test uses only the canvas and the string.
    canvas.Clear();
  };
  InputState input;
  PressPointer(input.mouse, TopLeftToScreen(centre, 844));
  EXPECT_TRUE(canvas.HandlePress(input));
  EXPECT_EQ(pressed, "Front");
  EXPECT_EQ(canvas.HitTest(centre), nullptr);
}

TEST(UiCanvasTest, DrawsShapesTexturesAndTextScaled) {
  RecordingDrawBackend backend(780, 1688);  // scale 2
  backend.availableTextures.insert("Icon");
  UiCanvas canvas;
  UiWidget& panel = canvas.Root().Add("Panel");
  panel.Place(UI_CENTER, UI_CENTER, {}, {100.0f, 50.0f});
  panel.shape = UiShape::Rounded;
  panel.radius = 10.0f;
  panel.color = {0.5f, 0.5f, 0.5f, 1.0f};
  panel.text = "Hi";
  panel.fontSize = 20.0f;
  panel.outline = 1.5f;
  UiWidget& icon = panel.Add("Icon");
  icon.Place(UI_MIDDLE_LEFT, UI_MIDDLE_LEFT, {}, {20.0f, 20.0f});
  icon.texture = "Icon";
  UiWidget& missing = panel.Add("Missing");
  missing.Place(UI_MIDDLE_RIGHT, UI_MIDDLE_RIGHT, {}, {20.0f, 20.0f});
  missing.texture = "NoSuchTexture";
  missing.shape = UiShape::Circle;
  missing.color = {1.0f, 0.0f, 0.0f, 1.0f};
  // No Layout call comes first: the positions expected below rely on Draw laying out the tree for
  // the backend's size.
  canvas.Draw(backend);
  backend.Flush();

  ASSERT_EQ(backend.texts.size(), 1u);
  EXPECT_EQ(backend.texts[0].text, "Hi");
  EXPECT_EQ(backend.texts[0].style.sizePx, 40);
  EXPECT_FLOAT_EQ(backend.texts[0].style.outlinePx, 3.0f);
  EXPECT_FLOAT_EQ(backend.texts[0].cx, 390.0f);
  EXPECT_FLOAT_EQ(backend.texts[0].cy, 844.0f);

  // Every vertex of the untextured shapes stays inside the panel (290..490, 794..894).
  bool textured = false;
  bool fallbackRed = false;
  for (const RecordingDrawBackend::Batch& batch : backend.batches) {
    // Only the texture named Icon is available, so a textured batch must come from that widget.
    if (batch.texture != 0) {
      textured = true;
      continue;
    }
    for (const Vertex& v : batch.vertices) {
      EXPECT_GE(v.x, 290.0f - 0.01f);
      EXPECT_LE(v.x, 490.0f + 0.01f);
      EXPECT_GE(v.y, 794.0f - 0.01f);
      EXPECT_LE(v.y, 894.0f + 0.01f);
      // The comparison is on the packed color, so the circle must be drawn in pure red, not tinted
      // or blended.
      if (v.color == PackColor({1.0f, 0.0f, 0.0f, 1.0f})) fallbackRed = true;
    }
  }
  EXPECT_TRUE(textured);
  EXPECT_TRUE(fallbackRed) << "a missing texture falls back to the widget's shape";
}

}  // namespace
}  // namespace cakeants
