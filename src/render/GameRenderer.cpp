/*
 * Draws a frame as a series of passes: backdrop, play field, an outcome overlay when the level is
 * over and the overlay is ready, and finally the text. Start comes first, as it loads the textures
 * and prepares the trig tables and the text pool. RenderFrame recomputes the letterbox in `view`,
 * which the passes share to map the logical canvas to pixels. Texts queued while drawing wait in
 * textQueue until the last pass, so they end up above the shapes.
 */
#include "render/GameRenderer.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <numbers>
#include <string>

#include "core/Log.h"
#include "core/Rounding.h"

namespace cakeants {

namespace {

constexpr Color OUTCOME_SHADE{0.0f, 0.0f, 0.0f, 0.8f};

constexpr Color CONFETTI_COLORS[] = {
    {1.0f, 0.3f, 0.3f, 1.0f}, {1.0f, 0.85f, 0.1f, 1.0f}, {0.3f, 0.85f, 0.4f, 1.0f}, {0.3f, 0.6f, 1.0f, 1.0f},
    {1.0f, 0.5f, 0.1f, 1.0f}, {0.8f, 0.3f, 1.0f, 1.0f},  {1.0f, 0.4f, 0.7f, 1.0f},
};

// Restores the projection and the clip when a pass ends, also when one of its
// drawing steps throws.
class PassScope {
 public:
  explicit PassScope(ImmediateCanvas& canvas) : canvas(canvas), saved(canvas.Projection()) {}
  ~PassScope() {
    canvas.SetProjection(saved);
    canvas.Backend().ClearClipRect();
  }
  PassScope(const PassScope&) = delete;
  PassScope& operator=(const PassScope&) = delete;

 private:
  ImmediateCanvas& canvas;
  CanvasProjection saved;
};

// A failing pass loses its own drawing but not the rest of the frame.
template <typename Pass>
void RunPass(ImmediateCanvas& canvas, const char* name, Pass&& pass) {
  try {
    const PassScope scope(canvas);
    pass();
  } catch (const std::exception& e) {
    // The scope has already restored the projection and clip here. Geometry the pass left
    // unflushed is dropped so that it does not leak into the next pass.
    canvas.DiscardBatch();
    Log::Warning(std::string("Renderer pass '") + name + "' failed: " + e.what());
  }
}

}  // namespace

Letterbox ComputeLetterboxFor(float screenW, float screenH) {
  Letterbox box;
  // The smaller ratio lets the whole canvas fit, and the spare space is split evenly into two
  // bars. Were the canvas 400 by 800 on a 1000 by 1600 screen, the ratios would be 2.5 and 2,
  // giving scale 2, a view 800 wide and a horizontal offset of 100.
  const float s = std::min(screenW / GameRenderer::LOGICAL_WIDTH, screenH / GameRenderer::LOGICAL_HEIGHT);
  box.viewScale = s;
  box.viewW = GameRenderer::LOGICAL_WIDTH * s;
  box.viewH = GameRenderer::LOGICAL_HEIGHT * s;
  box.viewOffsetX = (screenW - box.viewW) / 2.0f;
  box.viewOffsetY = (screenH - box.viewH) / 2.0f;
  return box;
}

GameRenderer::GameRenderer(DrawBackend& backend, Random& rng) : ImmediateCanvas(backend), random(rng) {}

void GameRenderer::Start() {
  DrawBackend& b = Backend();
  textures.antIconTex = b.LoadTexture("AntIcon");
  textures.holeIconTex = b.LoadTexture("HoleIcon");
  textures.boxTex = b.LoadTexture("BoxWhite");
  textures.boxHighlightTex = b.LoadTexture("BoxHighlight");
  textures.slotBgTex = b.LoadTexture("SlotBg");
  textures.settingsBgTex = b.LoadTexture("SettingsBg");
  textures.settingsIconTex = b.LoadTexture("SettingsIcon");
  textures.speedBgTex = b.LoadTexture("SpeedBg");
  textures.speedAdIconTex = b.LoadTexture("SpeedAdIcon");
  textures.coinTex = b.LoadTexture("UICoin");
  textures.btnGreenTex = b.LoadTexture("BtnGreen");
  textures.btnOrangeTex = b.LoadTexture("BtnOrange");
  textures.btnYellowTex = b.LoadTexture("BtnYellow");
  textures.btnRedTex = b.LoadTexture("BtnRed");
  textures.sadAntTex = b.LoadTexture("SadAnt");
  textures.tutorialFingerTex = b.LoadTexture("TutorialFinger");
  InitTrigTables();
  SetupTextCanvas();
}

void GameRenderer::SetupTextCanvas() {
  textPool.Setup(Backend().HasFont(TextPool::BOX_FONT));
  tutorialFingerImg = TutorialFingerImage{};
  // Reads the texture id, so the textures must be loaded before this runs; an id of 0 means there
  // is no finger image.
  tutorialFingerImg.Exists = textures.tutorialFingerTex != 0;
}

int GameRenderer::EffectiveScreenW() const {
  return OverrideScreenW > 0 ? OverrideScreenW : Backend().ScreenWidth();
}

int GameRenderer::EffectiveScreenH() const {
  return OverrideScreenH > 0 ? OverrideScreenH : Backend().ScreenHeight();
}

void GameRenderer::ComputeLetterbox() {
  view = ComputeLetterboxFor(static_cast<float>(EffectiveScreenW()), static_cast<float>(EffectiveScreenH()));
}

Vec2 GameRenderer::ScreenToGame(Vec2 screen) {
  // Recomputed here so that a touch handled before the next frame uses the current screen size.
  // With scale 2, offsets 100 and 0 and a height of 1600, screen point (300, 1200) becomes game
  // point (100, 200).
  ComputeLetterbox();
  // Touches count from the bottom of the real screen, even when a size is
  // overridden.
  const float realH = static_cast<float>(Backend().ScreenHeight());
  return {(screen.x - view.viewOffsetX) / view.viewScale,
          (realH - screen.y - view.viewOffsetY) / view.viewScale};
}

Vec2 GameRenderer::GameToScreen(float gx, float gy) const {
  // The resulting y counts down from the top, so this is not the exact inverse of ScreenToGame,
  // which takes y from the bottom.
  return {view.viewOffsetX + view.viewScale * gx, view.viewOffsetY + view.viewScale * gy};
}

PixelRect GameRenderer::LetterboxRect() const {
  // The edges are rounded and the size is taken from them, so the far edge does not drift. An
  // offset of 10.4 and a width of 100.3 give edges 10 and 111, hence 101 pixels, where rounding
  // the width alone would give 100.
  const int left = RoundToInt(view.viewOffsetX);
  const int top = RoundToInt(view.viewOffsetY);
  const int right = RoundToInt(view.viewOffsetX + view.viewW);
  const int bottom = RoundToInt(view.viewOffsetY + view.viewH);
  return {left, top, right - left, bottom - top};
}

void GameRenderer::QueueText(float cx, float cy, std::string_view text, int fontSize, float scale,
                             Color color, float alpha, bool bold, bool outline, Color outlineColor) {
  TextItem& item = textQueue.emplace_back();
  item.GameX = cx;
  item.GameY = cy;
  item.Text.assign(text);
  item.FontSize = fontSize;
  item.Scale = scale;
  item.Color = WithAlpha(color, alpha);
  item.Alpha = alpha;
  item.Bold = bold;
  item.HasOutline = outline;
  item.OutlineColor = outlineColor;
  item.UseBoxFont = false;
}

void GameRenderer::QueueText(float cx, float cy, std::string_view text, int fontSize, float scale,
                             Color color, float alpha, bool outline, Color outlineColor) {
  QueueText(cx, cy, text, fontSize, scale, color, alpha, true, outline, outlineColor);
}

int GameRenderer::ScaleFontSize(int gameSize, float extraScale) const {
  return cakeants::ScaleFontSize(view.viewScale, gameSize, extraScale);
}

void GameRenderer::UpdateTextObjects() {
  if (!textPool.IsBuilt()) return;
  textPool.Assign(textRenderQueue, {view.viewScale, view.viewOffsetX, view.viewOffsetY, EffectiveScreenH()});
}

void GameRenderer::SpawnConfetti(float hx, float hy) {
  constexpr int COUNT = 40;
  constexpr int COLOR_COUNT = static_cast<int>(std::size(CONFETTI_COLORS));
  for (int i = 0; i < COUNT; ++i) {
    // The random values are drawn in a fixed order into locals; reordering these lines changes the
    // confetti a given random sequence produces.
    const float u1 = random.Value();
    const float u2 = random.Value();
    const float jx = random.Range(-8.0f, 8.0f);
    const float jy = random.Range(-8.0f, 8.0f);
    const float u3 = random.Value();
    const float u4 = random.Value();
    const int colorIndex = random.Range(0, COLOR_COUNT);
    const float angle = 2.0f * std::numbers::pi_v<float> * u1;
    const float speed = 60.0f + 120.0f * u2;
    DustParticle& p = confettiParticles.emplace_back();
    p.X = hx + jx;
    p.Y = hy + jy;
    p.Vx = std::cos(angle) * speed;
    // With speeds from 60 to 180, Vy lies between -30 and -210; y grows downwards, so negative
    // values rise.
    p.Vy = -30.0f - std::fabs(std::sin(angle) * speed);  // always upwards
    // Between 0.8 and 1.4, which makes MaxLife the upper bound rather than this particle's own
    // starting life.
    p.Life = 0.8f + 0.6f * u3;
    p.MaxLife = 1.4f;
    p.Size = 3.0f + 4.0f * u4;
    p.Col = CONFETTI_COLORS[colorIndex];
  }
}

void GameRenderer::RenderFrame(const FrameInput& frame) {
  if (!frame.Initialized) return;
  // The passes below read `view`, so it must be current before the first one.
  ComputeLetterbox();
  RunPass(*this, "backdrop", [&] { DrawBackdrop(); });
  RunPass(*this, "play field", [&] { DrawPlayField(frame); });
  if (frame.LevelOver && frame.OverlayReady) {
    RunPass(*this, "outcome overlay", [&] { DrawOutcomeOverlay(); });
  }
  RunPass(*this, "text layer", [&] {
    // The render queue takes this frame's texts, while textQueue receives the previous ones and is
    // emptied for the next frame. Running last, this pass sees the queue after the overlays have
    // cleared what they hide.
    textRenderQueue.swap(textQueue);
    textQueue.clear();
    UpdateTextObjects();
    UpdateTutorialHint(frame.Time);
    // The debug overlay hides the finger like every text queued before it.
    DrawTextLayer(!frame.DebugOverlayOpen);
  });
}

void GameRenderer::DrawBackdrop() {
  // Whole screen in pixels, so the bars continue the two background bands.
  const float w = static_cast<float>(EffectiveScreenW());
  const float h = static_cast<float>(EffectiveScreenH());
  // The pixel row where the two bands meet. If BOTTOM_Y_VISUAL were three quarters of the logical
  // height, a view 1600 high with no offset would split at 1200.
  const float d = view.viewOffsetY + BOTTOM_Y_VISUAL / LOGICAL_HEIGHT * view.viewH;
  SetProjection(PixelProjection());
  FillOpaqueRect(0.0f, 0.0f, w, d, UPPER_BACKGROUND);
  FillOpaqueRect(0.0f, d, w, h - d, LOWER_BACKGROUND);
  FlushBatch();
}

void GameRenderer::DrawPlayField(const FrameInput& frame) {
  const float dt = frame.DeltaTime;
  SetProjection(CanvasToScreen());
  Backend().SetClipRect(LetterboxRect());
  DrawBackground();
  DrawHole();
  DrawWater(dt);
  DrawCake();
  DrawSlots(dt);
  FlushBatch();
  DrawAnts(dt);
  FlushBatch();
  DrawAntBoxes();
  FlushBatch();
  DrawGroupConnectors();
  FlushBatch();
  UpdateAndDrawConfetti(dt);
  DrawHUD();
  if (frame.DebugOverlayOpen) {
    // The debug overlay hides every text queued before it, and its backdrop
    // reaches over the bars, so it is not clipped to the canvas.
    textQueue.clear();
    // Geometry batched so far must be drawn while the canvas clip still applies.
    FlushBatch();
    Backend().ClearClipRect();
    DrawDebugOverlay();
  }
  FlushBatch();
}

void GameRenderer::DrawOutcomeOverlay() {
  // The outcome overlay hides every text queued before it, debug texts included.
  textQueue.clear();
  SetProjection(PixelProjection());
  FillRect(0.0f, 0.0f, static_cast<float>(EffectiveScreenW()), static_cast<float>(EffectiveScreenH()),
           OUTCOME_SHADE);
  // The shade covers the bars too, so it has to be drawn before the projection and clip change to
  // the canvas.
  FlushBatch();
  SetProjection(CanvasToScreen());
  Backend().SetClipRect(LetterboxRect());
  // Texts queued from here on come after the clear above and therefore reach the text layer.
  DrawOverlayContent();
  FlushBatch();
}

void GameRenderer::DrawTextLayer(bool showFinger) {
  // The text layer lies over all immediate-mode drawing, cut at the canvas'
  // edge like the boxes and slots it labels.
  FlushBatch();
  Backend().SetClipRect(LetterboxRect());
  textPool.Draw(Backend(), EffectiveScreenH());
  if (showFinger) DrawTutorialFingerImage();
  FlushBatch();
  // FlushBatch empties the canvas' batch into the backend, which may itself hold back short lists;
  // this sends those on to SDL.
  Backend().Flush();
}

void GameRenderer::DrawTutorialFingerImage() {
  const TutorialFingerImage& img = tutorialFingerImg;
  if (!img.Exists || !img.Visible) return;
  SetProjection(PixelProjection());
  // The image's Y is its centre, counted from the bottom. A screen 1600 high with Y 400 and H 100
  // puts the top edge at 1600 - 400 - 50 = 1150.
  const float top = static_cast<float>(EffectiveScreenH()) - img.Y - img.H / 2.0f;
  DrawTexturedQuad(textures.tutorialFingerTex, img.X - img.W / 2.0f, top, img.W, img.H, img.Tint);
}

}  // namespace cakeants
