/*
 * Checks how a game frame is fitted to the screen, drawn in steps and handed to the backend. The
 * first tests work on the letterbox arithmetic and the renderer's coordinate conversions alone.
 * The frame tests then run RenderFrame on a renderer whose drawing steps are replaced by small
 * known ones, and read the result back from the recorded rectangles, triangles, clips and texts.
 * Most numbers rest on a 390 x 844 canvas shown on a 1080 x 1688 screen, which gives scale 2 and
 * side bars of 150 pixels. The recording grows from frame to frame, so tests that render
 * repeatedly clear it in between.
 */
#include "render/GameRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "core/Log.h"
#include "render/CountingDrawBackend.h"

namespace cakeants {
namespace {

using testing::CountingDrawBackend;

TEST(Letterbox, FitsTheCanvasCentredWithEqualBars) {
  struct Case {
    float w, h;
    float scale, offX, offY;
  };
  const Case cases[] = {
      {390, 844, 1.0f, 0, 0},     {780, 1688, 2.0f, 0, 0},    // exact aspect: no bars
      {1080, 1688, 2.0f, 150, 0}, {1000, 844, 1.0f, 305, 0},  // wider: bars left and right
      {390, 1000, 1.0f, 0, 78},   {1080, 2800, 1080.0f / 390, 0, (2800 - 844 * 1080.0f / 390) / 2},  // taller
  };
  // The scale is the smaller of w / 390 and h / 844, and the space left over is halved. For 1080 x
  // 1688 that is min(2.77, 2) = 2, a view 780 wide and (1080 - 780) / 2 = 150 on each side.
  for (const Case& c : cases) {
    const Letterbox box = ComputeLetterboxFor(c.w, c.h);
    EXPECT_FLOAT_EQ(box.viewScale, c.scale) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(box.viewOffsetX, c.offX) << c.w << "x" << c.h;
    EXPECT_NEAR(box.viewOffsetY, c.offY, 1e-3f) << c.w << "x" << c.h;
    // Two equal bars and the view must add up to the screen, which also ties viewW and viewH to
    // the offsets checked above.
    EXPECT_NEAR(2 * box.viewOffsetX + box.viewW, c.w, 1e-3f);
    EXPECT_NEAR(2 * box.viewOffsetY + box.viewH, c.h, 1e-3f);
  }
}

class GameRendererTest : public ::testing::Test {
 protected:
  // The renderer is built from the backend and the random source, so both must stay declared
  // before it.
  CountingDrawBackend backend{1080, 1688};  // wider than the canvas: 150-pixel bars at scale 2
  Random random{42};
  GameRenderer renderer{backend, random};
};

TEST_F(GameRendererTest, EffectiveScreenSizeUsesOverridesWhenPositive) {
  EXPECT_EQ(renderer.EffectiveScreenW(), 1080);
  EXPECT_EQ(renderer.EffectiveScreenH(), 1688);
  renderer.OverrideScreenW = 390;
  // A value that is not positive counts as no override, so the height falls back to the backend's
  // 1688 while the width override stays in force.
  renderer.OverrideScreenH = -5;
  EXPECT_EQ(renderer.EffectiveScreenW(), 390);
  EXPECT_EQ(renderer.EffectiveScreenH(), 1688);
}

// Touches are flipped to count from the top, then the bar is taken off and the rest divided by the
// scale. The left bar touch gives (10 - 150) / 2 = -70 and the right one (1070 - 150) / 2 = 460.
// Bar touches are not clamped to the canvas, so a caller can tell them from touches on its edge.
TEST_F(GameRendererTest, ScreenToGameMapsBottomUpTouchesAndLeavesBarsOutside) {
  struct Case {
    const char* name;
    Vec2 screen;  // y from the bottom
    Vec2 game;
  };
  const Case cases[] = {
      {"canvas top-left", {150, 1688}, {0, 0}},  {"canvas bottom-right", {930, 0}, {390, 844}},
      {"canvas centre", {540, 844}, {195, 422}}, {"left bar", {10, 844}, {-70, 422}},
      {"right bar", {1070, 844}, {460, 422}},
  };
  for (const Case& c : cases) {
    const Vec2 g = renderer.ScreenToGame(c.screen);
    EXPECT_FLOAT_EQ(g.x, c.game.x) << c.name;
    EXPECT_FLOAT_EQ(g.y, c.game.y) << c.name;
    // GameToScreen measures from the top, so the round trip flips y back.
    const Vec2 back = renderer.GameToScreen(g.x, g.y);
    EXPECT_FLOAT_EQ(back.x, c.screen.x) << c.name;
    EXPECT_FLOAT_EQ(back.y, 1688 - c.screen.y) << c.name;
  }
}

TEST_F(GameRendererTest, ScreenToGameOnATallScreenPutsBarTouchesAboveAndBelow) {
  // At scale 1 the touch at y = 1000 is 0 from the top and maps to 0 - 78 = -78; the touch at y =
  // 0 maps to 1000 - 78 = 922, which is 78 past the canvas' lower edge.
  backend.SetScreenSize(390, 1000);  // 78-unit bars above and below
  EXPECT_FLOAT_EQ(renderer.ScreenToGame({100, 1000}).y, -78);
  EXPECT_FLOAT_EQ(renderer.ScreenToGame({100, 0}).y, 922);
  // An overridden height moves the canvas but touches still count from the
  // bottom of the real screen.
  backend.SetScreenSize(390, 844);
  renderer.OverrideScreenH = 1000;
  // The flip uses the real height, 844 - 844 = 0, while the 78-unit bar comes from the overridden
  // one. Flipping with 1000 would give 156 - 78 = 78 instead.
  EXPECT_FLOAT_EQ(renderer.ScreenToGame({100, 844}).y, -78);
}

// Queues a text in chosen steps, and can fail in one.
class ScriptedRenderer : public GameRenderer {
 public:
  using GameRenderer::GameRenderer;
  bool failInCake = false;

 protected:
  // The rectangle is queued before the throw, so a failing frame stops with geometry already
  // handed in.
  void DrawCake() override {
    FillRect(0, 0, 10, 10, WHITE);
    if (failInCake) throw std::runtime_error("broken cube");
  }
  // The HUD, the debug overlay and the outcome each queue a different text, so the texts that
  // reach the backend tell which layers were shown.
  void DrawHUD() override { QueueText(195, 68, "hud", 18, 1, WHITE, 1, true, BLACK); }
  void DrawDebugOverlay() override { QueueText(195, 80, "debug", 18, 1, WHITE, 1, false, BLACK); }
  void DrawOverlayContent() override {
    TextItem item;
    item.Text = "outcome";
    item.FontSize = 42;
    item.HasOutline = true;
    item.UseBoxFont = true;
    QueueTextItem(item);
  }
};

class FrameTest : public ::testing::Test {
 protected:
  // Only the finger's image can be loaded here. The list must be filled before Start, which is
  // when the renderer loads its textures.
  void SetUp() override {
    backend.availableTextures = {"TutorialFinger"};
    renderer.Start();
  }

  std::vector<std::string> ShownTexts() const {
    std::vector<std::string> shown;
    for (const auto& t : backend.texts) shown.push_back(t.text);
    return shown;
  }

  CountingDrawBackend backend{1080, 1688};
  Random random{7};
  ScriptedRenderer renderer{backend, random};
  // The starting point is an initialised play state with no overlay open; tests switch single
  // flags from there.
  FrameInput frame{true, 1.0f / 60.0f, 0.0f, false, false, false};
};

TEST_F(FrameTest, NothingIsDrawnBeforeThePlayStateIsInitialised) {
  frame.Initialized = false;
  renderer.RenderFrame(frame);
  EXPECT_TRUE(backend.calls.empty());
  EXPECT_TRUE(backend.triangleCalls.empty());
}

TEST_F(FrameTest, BackdropBandsCoverTheWholeScreenInPixels) {
  renderer.RenderFrame(frame);
  // Opaque bands go to the backend's rectangle fill, before anything else.
  ASSERT_GE(backend.opaqueRects.size(), 2u);
  ASSERT_EQ(backend.calls[0].kind, RecordingDrawBackend::CallKind::OpaqueRect);
  ASSERT_EQ(backend.calls[1].kind, RecordingDrawBackend::CallKind::OpaqueRect);
  // The border sits at canvas height 648 of 844, stretched to the full screen height: 648 / 844 *
  // 1688 = 1296. The bands ignore the letterbox and so fill the side bars as well.
  const float d = 0 + 648.0f / 844.0f * 1688.0f;  // the band border, pixels from the top
  const auto& upper = backend.opaqueRects[0];
  const auto& lower = backend.opaqueRects[1];
  EXPECT_FLOAT_EQ(upper.x, 0);
  EXPECT_FLOAT_EQ(upper.y, 0);
  EXPECT_FLOAT_EQ(upper.w, 1080);
  EXPECT_FLOAT_EQ(upper.h, d);
  EXPECT_EQ(upper.color, PackColor(GameRenderer::UPPER_BACKGROUND));
  EXPECT_FLOAT_EQ(lower.x, 0);
  EXPECT_FLOAT_EQ(lower.y, d);
  EXPECT_FLOAT_EQ(lower.w, 1080);
  EXPECT_FLOAT_EQ(lower.y + lower.h, 1688);
  EXPECT_EQ(lower.color, PackColor(GameRenderer::LOWER_BACKGROUND));
}

TEST_F(FrameTest, PlayFieldIsClippedToTheLetterboxAndProjected) {
  renderer.RenderFrame(frame);
  // A clip of width 0 stands for a reset in this recording, so the first one with a positive width
  // is the play field's.
  const auto set =
      std::find_if(backend.clips.begin(), backend.clips.end(), [](const PixelRect& r) { return r.w > 0; });
  ASSERT_NE(set, backend.clips.end());
  const PixelRect clip = *set;
  EXPECT_EQ(clip.x, 150);
  EXPECT_EQ(clip.y, 0);
  EXPECT_EQ(clip.w, 780);
  EXPECT_EQ(clip.h, 1688);
  // The cake step's 10 x 10 rectangle at the canvas origin lands at the bar's edge, doubled.
  ASSERT_GE(backend.triangleCalls.size(), 1u);
  const auto& cake = backend.triangleCalls[0].vertices;
  // Canvas (0, 0) lands at 150 + 0 * 2 = 150 and the opposite corner (10, 10) at x = 150 + 20 =
  // 170, y = 20. Vertex 2 is that opposite corner.
  EXPECT_FLOAT_EQ(cake[0].x, 150);
  EXPECT_FLOAT_EQ(cake[2].x, 170);
  EXPECT_FLOAT_EQ(cake[2].y, 20);
  EXPECT_EQ(backend.clips.back().w, 0) << "the clip is reset when the frame ends";
}

// Texts are drawn after the geometry, so an overlay's shade alone could not cover them; the texts
// queued by lower layers have to be dropped. With debug and a ready outcome both on, only the
// outcome's text is left.
TEST_F(FrameTest, LaterOverlaysHideEarlierTexts) {
  struct Case {
    bool debug, over, ready;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {false, false, false, {"hud"}},   {true, false, false, {"debug"}},
      {false, true, false, {"hud"}},  // over but the overlay is not ready yet
      {false, true, true, {"outcome"}}, {true, true, true, {"outcome"}},
  };
  for (const Case& c : cases) {
    backend.Clear();
    // Clear comes from the base recorder and does not know this list, so it has to be emptied
    // separately.
    backend.triangleCalls.clear();
    frame.DebugOverlayOpen = c.debug;
    frame.LevelOver = c.over;
    frame.OverlayReady = c.ready;
    renderer.RenderFrame(frame);
    EXPECT_EQ(ShownTexts(), c.shown) << c.debug << c.over << c.ready;
    // The queue must end each frame empty, or its texts would turn up again in the next one.
    EXPECT_TRUE(renderer.TextQueue().empty());
  }
}

TEST_F(FrameTest, OutcomeOverlayShadesTheWholeScreen) {
  frame.LevelOver = true;
  frame.OverlayReady = true;
  renderer.RenderFrame(frame);
  bool shaded = false;
  for (const auto& call : backend.triangleCalls) {
    const auto& v = call.vertices;
    // The shade is one rectangle of two triangles, with vertex 0 at the top left and vertex 2 at
    // the bottom right. It has to reach the screen's corners, not the canvas', so that the bars
    // darken too.
    if (v.size() == 6 && v[0].color == PackColor({0, 0, 0, 0.8f}) && v[0].x == 0 && v[0].y == 0 &&
        v[2].x == 1080 && v[2].y == 1688) {
      shaded = true;
    }
  }
  EXPECT_TRUE(shaded);
}

TEST_F(FrameTest, TextsArePlacedWhereTheCanvasPointIsOnScreen) {
  renderer.RenderFrame(frame);
  ASSERT_EQ(backend.texts.size(), 1u);
  const Vec2 expected = renderer.GameToScreen(195, 68);
  EXPECT_FLOAT_EQ(backend.texts[0].cx, expected.x);
  EXPECT_FLOAT_EQ(backend.texts[0].cy, expected.y);
  // The font size follows the letterbox scale: 18 * 2 = 36.
  EXPECT_EQ(backend.texts[0].style.sizePx, 36);
  // The text layer comes after all geometry of the frame.
  EXPECT_EQ(backend.calls.back().kind, RecordingDrawBackend::CallKind::Clip);
  EXPECT_EQ(backend.calls[backend.calls.size() - 2].kind, RecordingDrawBackend::CallKind::Text);
}

TEST_F(FrameTest, TextLayerIsCutAtTheCanvasEdgeAndTheDebugOverlayHidesTheFinger) {
  TutorialFingerImage& finger = renderer.TutorialFinger();
  ASSERT_TRUE(finger.Exists);
  finger.Visible = true;
  finger.X = 300;
  finger.Y = 400;
  finger.W = 80;
  finger.H = 100;
  const TextureId fingerTex = renderer.Textures().tutorialFingerTex;
  for (const bool debug : {false, true}) {
    backend.Clear();
    backend.triangleCalls.clear();
    frame.DebugOverlayOpen = debug;
    renderer.RenderFrame(frame);
    // A box's number below the canvas' bottom edge must be cut like its box.
    ASSERT_FALSE(backend.texts.empty());
    PixelRect clip{};
    // Replays the calls in order and remembers the latest clip, so each text is checked against
    // the clip in force when it was drawn. A call's index points into the list of its own kind.
    for (const auto& call : backend.calls) {
      if (call.kind == RecordingDrawBackend::CallKind::Clip) clip = backend.clips[call.index];
      if (call.kind != RecordingDrawBackend::CallKind::Text) continue;
      EXPECT_EQ(clip.x, 150) << backend.texts[call.index].text;
      EXPECT_EQ(clip.w, 780) << backend.texts[call.index].text;
      EXPECT_EQ(clip.h, 1688) << backend.texts[call.index].text;
    }
    const bool fingerDrawn =
        std::any_of(backend.triangleCalls.begin(), backend.triangleCalls.end(),
                    [&](const CountingDrawBackend::TriangleCall& c) { return c.texture == fingerTex; });
    EXPECT_EQ(fingerDrawn, !debug) << "the debug overlay lies over the finger";
  }
}

// An exception in a drawing step must not leave RenderFrame. The steps after it are skipped, but
// the projection and the clip are put back, so the next frame draws normally.
TEST_F(FrameTest, AFailingStepStillRestoresProjectionAndFinishesTheFrame) {
  Log::SetStderrEnabled(false);
  renderer.failInCake = true;
  const CanvasProjection before = renderer.Projection();
  renderer.RenderFrame(frame);
  Log::SetStderrEnabled(true);
  EXPECT_EQ(renderer.Projection(), before);
  EXPECT_EQ(backend.clips.back().w, 0);
  EXPECT_TRUE(backend.texts.empty()) << "the HUD after the failing step did not run";
  renderer.failInCake = false;
  backend.Clear();
  renderer.RenderFrame(frame);
  EXPECT_EQ(ShownTexts(), std::vector<std::string>{"hud"});
}

TEST_F(GameRendererTest, QueueTextTakesAlphaFromItsArgument) {
  // The colour's own alpha of 0.9 is replaced by the argument 0.4. This shorter call passes one
  // flag and still yields bold text; the longer one below passes both flags and can turn bold off.
  renderer.QueueText(10, 20, "a", 14, 1.5f, Color{0.1f, 0.2f, 0.3f, 0.9f}, 0.4f, true, BLACK);
  renderer.QueueText(10, 20, "b", 14, 1.0f, WHITE, 1.0f, false, false, BLACK);
  ASSERT_EQ(renderer.TextQueue().size(), 2u);
  const TextItem& a = renderer.TextQueue()[0];
  EXPECT_EQ(a.Color, (Color{0.1f, 0.2f, 0.3f, 0.4f}));
  EXPECT_FLOAT_EQ(a.Alpha, 0.4f);
  EXPECT_TRUE(a.Bold);
  EXPECT_TRUE(a.HasOutline);
  EXPECT_FALSE(a.UseBoxFont);
  EXPECT_FALSE(renderer.TextQueue()[1].Bold);
  EXPECT_FALSE(renderer.TextQueue()[1].HasOutline);
}

TEST_F(GameRendererTest, StartLoadsEveryTextureAndTolerantOfMissingOnes) {
  backend.availableTextures = {"BoxWhite", "TutorialFinger"};
  renderer.Start();
  // All 16 load requests are recorded although only two can succeed; a missing image leaves its id
  // at 0 and does not stop the loading.
  EXPECT_EQ(backend.loadedTextures.size(), 16u);
  EXPECT_NE(renderer.Textures().boxTex, 0);
  EXPECT_EQ(renderer.Textures().antIconTex, 0);
  EXPECT_TRUE(renderer.TutorialFinger().Exists);
  EXPECT_FALSE(renderer.TutorialFinger().Visible);
}

TEST_F(GameRendererTest, ConfettiIsReproducibleForASeedAndFliesUp) {
  renderer.SpawnConfetti(195, 300);
  // The twin has its own generator with the fixture's seed 42 and a backend of its own, so equal
  // particles show that the burst depends on the seed and the position alone.
  Random again{42};
  CountingDrawBackend other;
  GameRenderer twin{other, again};
  twin.SpawnConfetti(195, 300);
  ASSERT_EQ(renderer.ConfettiParticles().size(), 40u);
  for (std::size_t i = 0; i < 40; ++i) {
    const DustParticle& p = renderer.ConfettiParticles()[i];
    EXPECT_EQ(p.X, twin.ConfettiParticles()[i].X);
    EXPECT_EQ(p.Col, twin.ConfettiParticles()[i].Col);
    // Canvas y grows downwards, so a negative speed means upwards.
    EXPECT_LE(p.Vy, -30.0f);
    EXPECT_NEAR(p.X, 195, 8.0f);
    EXPECT_GE(p.Life, 0.8f);
    EXPECT_LE(p.Life, 1.4f);
  }
}

}  // namespace
}  // namespace cakeants
