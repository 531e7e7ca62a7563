// The play scene's immediate-mode renderer: letterboxes the 390 x 844 logical
// canvas onto the screen, owns the textures, the text layer, its particles and
// the frame order, and draws every frame again from the play state. It changes
// no game state. Used by the play scene (taps go through ScreenToGame).
#pragma once

#include <string_view>
#include <vector>

#include "core/CanvasRect.h"
#include "core/Color.h"
#include "core/DrawBackend.h"
#include "core/Random.h"
#include "core/Vec2.h"
#include "game/PlayLayout.h"
#include "render/ImmediateCanvas.h"
#include "render/TextPool.h"

namespace cakeants {

// Where the canvas sits on a screen: as large as fits, centred.
struct Letterbox {
  float viewScale = 1.0f;
  float viewOffsetX = 0.0f;  // pixels
  float viewOffsetY = 0.0f;  // pixels from the top
  float viewW = 0.0f;        // pixels
  float viewH = 0.0f;        // pixels
};

Letterbox ComputeLetterboxFor(float screenW, float screenH);

// One particle of the landing dust, hole puffs or win confetti.
struct DustParticle {
  float X = 0.0f;
  float Y = 0.0f;
  float Vx = 0.0f;
  float Vy = 0.0f;
  float Life = 0.0f;
  float MaxLife = 0.0f;
  float Size = 0.0f;
  Color Col = WHITE;
};

// Textures by resource name; 0 where the file is missing.
struct RendererTextures {
  TextureId antIconTex = 0;
  TextureId holeIconTex = 0;
  TextureId boxTex = 0;
  TextureId boxHighlightTex = 0;
  TextureId slotBgTex = 0;
  TextureId settingsBgTex = 0;
  TextureId settingsIconTex = 0;
  TextureId speedBgTex = 0;
  TextureId speedAdIconTex = 0;
  TextureId coinTex = 0;
  TextureId btnGreenTex = 0;
  TextureId btnOrangeTex = 0;
  TextureId btnYellowTex = 0;
  TextureId btnRedTex = 0;
  TextureId sadAntTex = 0;
  TextureId tutorialFingerTex = 0;
};

// The tutorial-finger image on the text layer; hidden until the HUD shows it.
// Position is the centre in pixels with y from the bottom, like the texts.
struct TutorialFingerImage {
  bool Exists = false;
  bool Visible = false;
  float X = 0.0f;
  float Y = 0.0f;
  float W = 0.0f;
  float H = 0.0f;
  Color Tint = WHITE;
};

// What one frame needs from the play scene. The play controller fills it.
struct FrameInput {
  bool Initialized = false;  // the play controller exists and has set up its level
  float DeltaTime = 0.0f;    // this frame's time step, seconds
  float Time = 0.0f;         // engine clock, seconds
  bool DebugOverlayOpen = false;
  bool LevelOver = false;  // the level state is not Playing
  bool OverlayReady = false;
};

class GameRenderer : public ImmediateCanvas {
 public:
  static constexpr float LOGICAL_WIDTH = 390.0f;
  static constexpr float LOGICAL_HEIGHT = 844.0f;
  static constexpr float GROUND_Y_VISUAL = 360.0f;  // declared ground line; the drawing does not use it
  // The slot row's top (586) plus a box height and a margin: where the light
  // upper background meets the darker lower one.
  static constexpr float BOTTOM_Y_VISUAL = 586.0f + 52.0f + 10.0f;
  static constexpr int TEXT_POOL_SIZE = TextPool::TEXT_POOL_SIZE;
  static constexpr int BOX_TEXT_POOL_SIZE = TextPool::BOX_TEXT_POOL_SIZE;

  // The outcome overlay's buttons; the play controller tests presses on them.
  static constexpr CanvasRect OverlayContinueBtn = PlayLayout::OverlayContinueBtn;
  static constexpr CanvasRect OverlayRestartBtn = PlayLayout::OverlayRestartBtn;
  static constexpr CanvasRect OverlaySlotBtn = PlayLayout::OverlaySlotBtn;

  static constexpr Color UPPER_BACKGROUND{0.851f, 0.816f, 0.769f, 1.0f};
  static constexpr Color LOWER_BACKGROUND{0.769f, 0.722f, 0.659f, 1.0f};

  // `random` supplies the particles' draws; it must outlive the renderer.
  GameRenderer(DrawBackend& backend, Random& random);

  // Loads textures and fonts, fills the trigonometric tables and builds the
  // text layer. Call once before the first frame.
  void Start();

  // When positive, used instead of the real screen width / height.
  int OverrideScreenW = 0;
  int OverrideScreenH = 0;
  int EffectiveScreenW() const;
  int EffectiveScreenH() const;

  void ComputeLetterbox();
  const Letterbox& View() const { return view; }
  // Screen pixels with the origin at the bottom-left (as touches arrive) to
  // logical units; points in the bars land outside the canvas, unclamped.
  Vec2 ScreenToGame(Vec2 screen);
  // Logical units to pixels from the top-left.
  Vec2 GameToScreen(float gx, float gy) const;

  // Text. The colour's own alpha is replaced by `alpha`.
  void QueueText(float cx, float cy, std::string_view text, int fontSize, float scale, Color color,
                 float alpha, bool bold, bool outline, Color outlineColor);
  void QueueText(float cx, float cy, std::string_view text, int fontSize, float scale, Color color,
                 float alpha, bool outline, Color outlineColor);
  // Queues a prepared item as it is (box counts and overlay texts).
  void QueueTextItem(const TextItem& item) { textQueue.push_back(item); }
  int ScaleFontSize(int gameSize, float extraScale) const;
  // Hands the render queue to the pooled text objects; nothing before Start.
  void UpdateTextObjects();

  // Called by the play controller when a level is won, at the hole.
  void SpawnConfetti(float hx, float hy);

  // Draws one frame in the fixed order: backdrop bands, play field, outcome
  // overlay, text layer. Skipped entirely until the play state is initialised.
  void RenderFrame(const FrameInput& frame);

  const RendererTextures& Textures() const { return textures; }
  TextPool& Texts() { return textPool; }
  const TextPool& Texts() const { return textPool; }
  const std::vector<TextItem>& TextQueue() const { return textQueue; }
  const std::vector<TextItem>& TextRenderQueue() const { return textRenderQueue; }
  TutorialFingerImage& TutorialFinger() { return tutorialFingerImg; }
  const std::vector<DustParticle>& ConfettiParticles() const { return confettiParticles; }
  // The particle lists and the water clock, for the play-field drawing steps
  // that advance them.
  std::vector<DustParticle>& DustParticles() { return dustParticles; }
  std::vector<DustParticle>& PuffParticles() { return puffParticles; }
  std::vector<DustParticle>& Confetti() { return confettiParticles; }
  float& WaterTime() { return waterTime; }

 protected:
  // The drawing steps of the frame, in their order. The play-field and HUD
  // steps draw nothing until the play controller provides their state.
  virtual void DrawBackground() {}
  virtual void DrawHole() {}
  virtual void DrawWater(float /*dt*/) {}
  virtual void DrawCake() {}
  virtual void DrawSlots(float /*dt*/) {}
  virtual void DrawAnts(float /*dt*/) {}
  virtual void DrawAntBoxes() {}
  virtual void DrawGroupConnectors() {}
  virtual void UpdateAndDrawConfetti(float /*dt*/) {}
  virtual void DrawHUD() {}
  virtual void DrawDebugOverlay() {}
  virtual void DrawOverlayContent() {}
  virtual void UpdateTutorialHint(float /*time*/) {}

  // Projections of the two kinds of pass.
  CanvasProjection PixelProjection() const { return {}; }
  CanvasProjection CanvasToScreen() const { return {view.viewScale, view.viewOffsetX, view.viewOffsetY}; }
  PixelRect LetterboxRect() const;

  Random& random;
  RendererTextures textures;
  TutorialFingerImage tutorialFingerImg;
  Letterbox view;
  TextPool textPool;
  std::vector<DustParticle> dustParticles;
  std::vector<DustParticle> puffParticles;
  std::vector<DustParticle> confettiParticles;
  float waterTime = 0.0f;
  std::vector<TextItem> textQueue;
  std::vector<TextItem> textRenderQueue;

 private:
  void SetupTextCanvas();
  void DrawBackdrop();
  void DrawPlayField(const FrameInput& frame);
  void DrawOutcomeOverlay();
  void DrawTextLayer(bool showFinger);
  void DrawTutorialFingerImage();
};

}  // namespace cakeants
