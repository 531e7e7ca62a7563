/*
 * Draws the buttons and notices over the play field, the win and lose overlays and the debug
 * overlay, and places the level label and the tutorial finger, reading what to show from PlayView.
 * Shapes and textures go straight to the renderer, while texts are queued for its text layer.
 * Drawing uses logical units with y downwards. The label and the finger are instead lasting
 * objects of the renderer, placed in pixels with y from the bottom; they keep their last state, so
 * they have to be cleared or hidden explicitly. Where a texture id is 0, a button is drawn from
 * plain shapes or left as its text alone.
 */
#include "render/HudDrawing.h"

#include <cmath>
#include <iterator>
#include <numbers>

#include "game/DebugOverlay.h"
#include "game/PlayLayout.h"
#include "game/PlayView.h"
#include "render/GameRenderer.h"
#include "sim/AntBoxSystem.h"
#include "sim/CakeSystem.h"
#include "sim/LevelManager.h"

namespace cakeants {

namespace {

constexpr Color TRANSLUCENT_BLACK{0.0f, 0.0f, 0.0f, 0.5f};
constexpr Color GHOST_FILL{1.0f, 1.0f, 1.0f, 0.06f};

// HUD buttons: drawn where the controller hit-tests them.
constexpr CanvasRect GEAR = PlayLayout::gearBtn;
constexpr CanvasRect SPEED = PlayLayout::speedBtn;
constexpr float PILL_R = 18.0f;
constexpr float OUTLINE_T = 1.5f;
// Centre line of the button, shared by its two captions and the countdown below it.
constexpr float SPEED_TEXT_X = SPEED.x + SPEED.w / 2.0f;
constexpr Color SPEED_ON_FILL{0.95f, 0.8f, 0.15f, 1.0f};
constexpr Color SPEED_ON_OUTLINE{0.6f, 0.5f, 0.05f, 1.0f};
constexpr Color SPEED_ON_TEXT{0.15f, 0.12f, 0.0f, 1.0f};
constexpr Color SPEED_OFF_TINT{1.0f, 1.0f, 1.0f, 0.6f};
constexpr Color SPEED_OFF_OUTLINE{1.0f, 1.0f, 1.0f, 0.45f};
constexpr Color AD_BADGE_FILL{0.7f, 0.3f, 0.8f, 1.0f};
constexpr Color COUNTDOWN_TEXT{0.6f, 0.45f, 0.1f, 1.0f};
constexpr Color BACK_FILL{0.5f, 0.35f, 0.6f, 0.75f};
// Half of the 390-unit canvas width, so the label is centred.
constexpr float LEVEL_LABEL_X = 195.0f;
constexpr float LEVEL_LABEL_Y = 68.0f;
constexpr int LEVEL_LABEL_SIZE = 18;

// Outcome overlays.
constexpr Color WIN_TITLE{1.0f, 0.85f, 0.1f, 1.0f};
constexpr Color WIN_TITLE_OUTLINE{0.4f, 0.3f, 0.0f, 1.0f};
constexpr Color WIN_REWARD_OUTLINE{0.3f, 0.2f, 0.0f, 1.0f};
constexpr Color CONTINUE_OUTLINE{0.1f, 0.35f, 0.05f, 1.0f};
constexpr Color LOSE_TITLE{0.95f, 0.3f, 0.15f, 1.0f};
constexpr Color LOSE_TITLE_OUTLINE{0.35f, 0.1f, 0.0f, 1.0f};
constexpr Color RESTART_OUTLINE{0.4f, 0.1f, 0.0f, 1.0f};
constexpr Color RESCUE_CAPTION_OUTLINE{0.15f, 0.15f, 0.15f, 1.0f};
constexpr Color RESCUE_LABEL_OUTLINE{0.4f, 0.3f, 0.0f, 1.0f};
constexpr int TITLE_SIZE = 42;
constexpr float RESTART_BUTTON_SCALE = 0.8f;

// Debug overlay.
constexpr Color DEBUG_SHADE{0.0f, 0.0f, 0.0f, 0.8f};
constexpr Color DEBUG_RED{0.6f, 0.35f, 0.35f, 1.0f};
constexpr Color DEBUG_GREEN{0.4f, 0.55f, 0.3f, 1.0f};
constexpr Color DEBUG_DARK_RED{0.7f, 0.2f, 0.2f, 1.0f};
constexpr Color DEBUG_ORANGE{0.9f, 0.55f, 0.2f, 1.0f};
constexpr Color DEBUG_BLUE{0.3f, 0.5f, 0.7f, 1.0f};
constexpr Color DEBUG_NO_BONUS{0.5f, 0.4f, 0.6f, 1.0f};
constexpr Color DEBUG_TEAL{0.3f, 0.55f, 0.65f, 1.0f};
constexpr Color DEBUG_AUTO_STOP{0.7f, 0.25f, 0.25f, 1.0f};
constexpr Color DEBUG_BROWN{0.6f, 0.45f, 0.2f, 1.0f};
constexpr Color DEBUG_SPEED_ON{0.3f, 0.6f, 0.3f, 1.0f};
constexpr Color DEBUG_SPEED_OFF{0.35f, 0.35f, 0.4f, 1.0f};
constexpr Color DEBUG_INFO_LIGHT{0.7f, 0.7f, 0.7f, 1.0f};
constexpr Color DEBUG_INFO{0.6f, 0.6f, 0.6f, 1.0f};
constexpr Color DEBUG_QUESTION{1.0f, 0.7f, 0.7f, 1.0f};
constexpr float DEBUG_BUTTON_H = 40.0f;
constexpr float DEBUG_BUTTON_R = 12.0f;
constexpr float SPEED_CHOICE_R = 8.0f;

// Tutorial finger: 48 units wide, the fingertip 30 % in from the left edge.
constexpr float FINGER_W = 48.0f;
// Seconds per tap. The finger moves during the first 40 % of them (0.48 s) and rests for the
// remainder.
constexpr float FINGER_TAP_PERIOD = 1.2f;
constexpr float FINGER_TAP_PART = 0.4f;
constexpr float FINGER_BOB = 8.0f;

Vec2 Centre(const CanvasRect& b) {
  return {b.x + b.w / 2.0f, b.y + b.h / 2.0f};
}

const char* OnOff(bool on) {
  return on ? "ON" : "OFF";
}

}  // namespace

// Whole seconds are rounded down, so 125.9 gives "2:05". Zero, negative and non-finite values all
// give "0:00". Minutes do not roll over into hours: 3600 gives "60:00".
std::string FormatCountdown(float secondsLeft) {
  const long long n = std::isfinite(secondsLeft) && secondsLeft > 0.0f
                          ? static_cast<long long>(std::floor(static_cast<double>(secondsLeft)))
                          : 0;
  const long long seconds = n % 60;
  return std::to_string(n / 60) + (seconds < 10 ? ":0" : ":") + std::to_string(seconds);
}

// The index counts from 0, the label from 1.
std::string LevelLabelText(int levelIndex) {
  return "LEVEL " + std::to_string(levelIndex + 1);
}

// Works in logical units and depends only on its arguments, so the same time always gives the same
// placement. `aspect` is the image's height divided by its width.
FingerPlacement PlaceTutorialFinger(float startX, float aspect, float time) {
  FingerPlacement p;
  float phase = std::fmod(time, FINGER_TAP_PERIOD);
  // fmod keeps the sign of `time`, so a negative clock is shifted back into 0..period.
  if (phase < 0.0f) phase += FINGER_TAP_PERIOD;
  const float a = phase / FINGER_TAP_PERIOD;
  // Half a sine wave: 0 at the start, the full 8 units at a = 0.2 and 0 again at a = 0.4, so the
  // finger joins its rest without a jump. It is added to y, so the movement is downwards and back.
  const float bob =
      a < FINGER_TAP_PART ? FINGER_BOB * std::sin(std::numbers::pi_v<float> * a / FINGER_TAP_PART) : 0.0f;
  const float e = FINGER_W * aspect;
  // The fingertip over the centre of column 0, the image's top over the
  // middle of that column's top box.
  const float columnCentre = startX + AntBoxSystem::BOX_WIDTH / 2.0f;
  const float topBoxMiddle = AntBoxSystem::AREA_TOP_Y + AntBoxSystem::BOX_HEIGHT / 2.0f;
  // The left edge lies 14.4 units left of the column's centre, which puts the image's centre 9.6
  // units to the right of it.
  p.CenterX = columnCentre - 0.3f * FINGER_W + FINGER_W / 2.0f;
  // At rest a tenth of the image reaches above the box's middle. With aspect 1 the height is 48,
  // and the centre sits 19.2 units below that middle.
  p.CenterY = topBoxMiddle - 0.1f * e + bob + e / 2.0f;
  p.W = FINGER_W;
  p.H = e;
  // The opacity swings between 0.7 and 1.0 on its own rhythm, independent of the tap.
  p.Tint = WithAlpha(WHITE, 0.85f + 0.15f * std::sin(3.0f * time));
  return p;
}

HudDrawing::HudDrawing(GameRenderer& renderer) : r(renderer) {}

void HudDrawing::Text(float cx, float cy, std::string_view text, int size, Color color) {
  // QueueText replaces the colour's own alpha, so it is passed again separately to keep
  // translucent colours translucent. The last argument is only a filler, as the outline is off.
  r.QueueText(cx, cy, text, size, 1.0f, color, color.a, true, false, BLACK);
}

// Fills the item by hand because QueueText has no parameter for the box font. As in Text, the
// alpha has to be carried over from the colour.
void HudDrawing::BoxText(float cx, float cy, const char* text, int size, Color color, Color outline) {
  TextItem item;
  item.GameX = cx;
  item.GameY = cy;
  item.Text = text;
  item.FontSize = size;
  item.Scale = 1.0f;
  item.Color = color;
  item.Alpha = color.a;
  item.Bold = true;
  item.HasOutline = true;
  item.OutlineColor = outline;
  item.UseBoxFont = true;
  r.QueueTextItem(item);
}

// (x, y) is the top-left corner. The height is fixed, so callers give only a width, and the label
// is centred on the button.
void HudDrawing::DebugButton(float x, float y, float w, Color color, std::string_view label, int size) {
  r.FillRoundRect(x, y, w, DEBUG_BUTTON_H, DEBUG_BUTTON_R, color);
  Text(x + w / 2.0f, y + DEBUG_BUTTON_H / 2.0f, label, size, WHITE);
}

// ---------------------------------------------------------------------------
// HUD

void HudDrawing::DrawHUD(const PlayView& play) {
  if (play.NotchSimulation) {
    // A status bar with a camera notch; only a mock-up, nothing moves for it.
    r.FillRect(0.0f, 0.0f, GameRenderer::LOGICAL_WIDTH, 59.0f, TRANSLUCENT_BLACK);
    r.FillRoundRect(132.0f, 11.0f, 126.0f, 37.0f, 18.0f, TRANSLUCENT_BLACK);
  }
  // Comes before the test for a hidden HUD, so the message shows even when the rest is switched
  // off. `Levels` must not be null here.
  if (!play.Levels->LevelLoaded()) {
    // Every level tried failed to load: the field is empty and nothing can happen.
    BoxText(195.0f, 248.0f, "NO LEVEL", TITLE_SIZE, LOSE_TITLE, LOSE_TITLE_OUTLINE);
    Text(195.0f, 300.0f, "The level could not be loaded", 18, WHITE);
  }
  // A hidden HUD leaves the level label as it was.
  if (play.UIHidden) return;

  DrawSettingsButton();
  DrawSpeedButton(play);

  // The countdown shows while a boost runs, also on a level without the button.
  const bool running = play.TimeScale > 1.0f;
  // Both are needed: the time scale says that a boost is running, the seconds that there is
  // something to count. A faster time scale with no seconds left shows no countdown.
  if (running && play.SpeedBoostSecondsLeft > 0.0f) {
    Text(SPEED_TEXT_X, SPEED.y + 48.0f, FormatCountdown(play.SpeedBoostSecondsLeft), 14, COUNTDOWN_TEXT);
  }

  if (play.FromComposer) {
    const CanvasRect& b = PlayLayout::backBtn;
    r.FillRoundRect(b.x, b.y, b.w, b.h, PILL_R, BACK_FILL);
    Text(Centre(b).x, Centre(b).y, "Back", 17, WHITE);
  }
  if (play.AutoSimulating) {
    const CanvasRect& b = PlayLayout::autoSpeedBtn;
    // Above speed 1 the pill is lit and takes dark text; at 1 it is a faint ghost with white text.
    r.FillRoundRect(b.x, b.y, b.w, b.h, PILL_R, play.AutoPlaySpeed > 1 ? SPEED_ON_FILL : GHOST_FILL);
    // The two escaped bytes are the multiplication sign in UTF-8. The number is appended as a
    // separate string, since a digit straight after the escape would be read as part of it.
    Text(Centre(b).x, Centre(b).y, "Auto \xC3\x97" + std::to_string(play.AutoPlaySpeed), 16,
         play.AutoPlaySpeed > 1 ? SPEED_ON_TEXT : WHITE);
  }

  UpdateLevelLabel(play);
}

void HudDrawing::DrawSettingsButton() {
  const RendererTextures& tex = r.Textures();
  // Both textures are required. With just one of them the button falls back to the drawn shape, so
  // a background never appears without its icon.
  if (tex.settingsBgTex != 0 && tex.settingsIconTex != 0) {
    r.DrawTexturedQuad(tex.settingsBgTex, GEAR.x, GEAR.y, GEAR.w, GEAR.h, WHITE);
    // The icon is inset by 4 units on each side.
    r.DrawTexturedQuad(tex.settingsIconTex, GEAR.x + 4.0f, GEAR.y + 4.0f, GEAR.w - 8.0f, GEAR.h - 8.0f,
                       WHITE);
    return;
  }
  r.FillRoundRect(GEAR.x, GEAR.y, GEAR.w, GEAR.h, PILL_R, GHOST_FILL);
  r.DrawRoundRectOutline(GEAR.x, GEAR.y, GEAR.w, GEAR.h, PILL_R, {1.0f, 1.0f, 1.0f, 0.35f}, OUTLINE_T);
  Text(GEAR.x + GEAR.w / 2.0f, GEAR.y + GEAR.h / 2.0f, "O", 22, WHITE);
}

void HudDrawing::DrawSpeedButton(const PlayView& play) {
  if (!play.SpeedButtonShown) return;

  const RendererTextures& tex = r.Textures();
  const bool running = play.TimeScale > 1.0f;
  // Returns before the badge code below, so the advert badge never appears while a boost runs.
  if (running) {
    if (tex.speedBgTex != 0) {
      r.DrawTexturedQuad(tex.speedBgTex, SPEED.x, SPEED.y, SPEED.w, SPEED.h, WHITE);
    } else {
      r.FillRoundRect(SPEED.x, SPEED.y, SPEED.w, SPEED.h, PILL_R, SPEED_ON_FILL);
      r.DrawRoundRectOutline(SPEED.x, SPEED.y, SPEED.w, SPEED.h, PILL_R, SPEED_ON_OUTLINE, OUTLINE_T);
    }
    Text(SPEED_TEXT_X, SPEED.y + 11.0f, "X2", 18, SPEED_ON_TEXT);
    Text(SPEED_TEXT_X, SPEED.y + 27.0f, "Speed", 11, SPEED_ON_TEXT);
    return;
  }

  if (tex.speedBgTex != 0) {
    // The same image as when running, dimmed to 60 % opacity to look inactive.
    r.DrawTexturedQuad(tex.speedBgTex, SPEED.x, SPEED.y, SPEED.w, SPEED.h, SPEED_OFF_TINT);
  } else {
    r.FillRoundRect(SPEED.x, SPEED.y, SPEED.w, SPEED.h, PILL_R, GHOST_FILL);
    r.DrawRoundRectOutline(SPEED.x, SPEED.y, SPEED.w, SPEED.h, PILL_R, SPEED_OFF_OUTLINE, OUTLINE_T);
  }
  Text(SPEED_TEXT_X, SPEED.y + 11.0f, "X2", 18, WHITE);
  Text(SPEED_TEXT_X, SPEED.y + 27.0f, "Speed", 11, WHITE);
  // From here on only the badge is drawn, so anything meant for every idle button belongs above
  // this line.
  if (!play.SpeedBoostNeedsAd) return;
  if (tex.speedAdIconTex != 0) {
    r.DrawTexturedQuad(tex.speedAdIconTex, SPEED.x + 70.0f, SPEED.y - 5.0f, 16.0f, 16.0f, WHITE);
  } else {
    // The badge's play sign in its middle.
    const float bx = SPEED.x + 64.0f;
    const float by = SPEED.y - 1.0f;
    r.FillRoundRect(bx, by, 20.0f, 16.0f, 4.0f, AD_BADGE_FILL);
    // The third and fourth corners coincide, which turns the quad into a triangle pointing right.
    r.FillQuad({bx + 8.0f, by + 12.0f}, {bx + 8.0f, by + 4.0f}, {bx + 14.0f, by + 8.0f},
               {bx + 14.0f, by + 8.0f}, WHITE);
  }
}

void HudDrawing::UpdateLevelLabel(const PlayView& play) {
  TextObject& label = r.Texts().LevelLabel();
  // The same condition as in DrawOverlayContent, so the label goes away in the frame in which the
  // outcome appears.
  const bool outcomeShown = play.State != GameState::Playing && play.OverlayReady;
  if (play.FromComposer || play.DebugOverlayOpen || outcomeShown) {
    // The label object keeps its text from frame to frame; merely returning would leave the old
    // one on screen.
    label.Text.clear();
    return;
  }
  const Letterbox& view = r.View();
  label.Text = LevelLabelText(play.Levels->CurrentLevelIndex());
  label.FontSizePx = r.ScaleFontSize(LEVEL_LABEL_SIZE, 1.0f);
  label.Color = WHITE;
  label.X = view.viewOffsetX + LEVEL_LABEL_X * view.viewScale;
  // Logical y runs down from the top and the label's y up from the bottom, hence the subtraction.
  // On a 780 x 1688 screen the scale is 2 and the offset 0, so y is 1688 - 136 = 1552.
  label.Y = static_cast<float>(r.EffectiveScreenH()) - (view.viewOffsetY + LEVEL_LABEL_Y * view.viewScale);
  label.BoxW = 600.0f;
  label.BoxH = 120.0f;
}

// ---------------------------------------------------------------------------
// Win and lose overlays

void HudDrawing::DrawOverlayContent(const PlayView& play) {
  // A finished level shows nothing until OverlayReady is set. After that, any state other than Won
  // gets the lose overlay.
  if (play.State == GameState::Playing || !play.OverlayReady) return;
  if (play.State == GameState::Won) {
    DrawWinOverlay();
  } else {
    DrawLoseOverlay(play);
  }
}

void HudDrawing::DrawWinOverlay() {
  const RendererTextures& tex = r.Textures();
  BoxText(195.0f, 200.0f, "LEVEL", TITLE_SIZE, WIN_TITLE, WIN_TITLE_OUTLINE);
  BoxText(195.0f, 248.0f, "COMPLETED!", TITLE_SIZE, WIN_TITLE, WIN_TITLE_OUTLINE);
  if (tex.coinTex != 0) r.DrawTexturedQuad(tex.coinTex, 150.0f, 380.0f, 70.0f, 70.0f, WHITE);
  // Fixed text; no reward amount is passed in here.
  BoxText(230.0f, 430.0f, "+50", 26, WIN_TITLE, WIN_REWARD_OUTLINE);
  const CanvasRect& b = GameRenderer::OverlayContinueBtn;
  // Only the button's image depends on the texture; its caption is queued either way and marks the
  // place to press.
  if (tex.btnGreenTex != 0) r.DrawTexturedQuad(tex.btnGreenTex, b.x, b.y, b.w, b.h, WHITE);
  BoxText(b.x + b.w / 2.0f, b.y + b.h / 2.0f, "CONTINUE", 26, WHITE, CONTINUE_OUTLINE);
}

void HudDrawing::DrawLoseOverlay(const PlayView& play) {
  const RendererTextures& tex = r.Textures();
  BoxText(195.0f, 200.0f, "LEVEL", TITLE_SIZE, LOSE_TITLE, LOSE_TITLE_OUTLINE);
  BoxText(195.0f, 248.0f, "FAILED!", TITLE_SIZE, LOSE_TITLE, LOSE_TITLE_OUTLINE);
  if (tex.sadAntTex != 0) r.DrawTexturedQuad(tex.sadAntTex, 105.0f, 330.0f, 180.0f, 110.0f, WHITE);

  // The rescue row: two extra slots, then one shuffle, then nothing.
  const int bonusSlots = play.Boxes->BonusSlots;
  // With 0 or 1 bonus slots the row offers "+1 SLOT", whether or not the shuffle is used. With 2
  // it offers "SHUFFLE" until that is used, and then the row disappears. Both offers share one
  // rectangle, so whatever handles the press has to decide by the same rule.
  if (bonusSlots < 2 || !play.ShuffleUsed) {
    const CanvasRect& s = GameRenderer::OverlaySlotBtn;
    BoxText(195.0f, 615.0f, "CONTINUE", 18, WHITE, RESCUE_CAPTION_OUTLINE);
    if (tex.btnYellowTex != 0) r.DrawTexturedQuad(tex.btnYellowTex, s.x, s.y, s.w, s.h, WHITE);
    // Centred 12 units right of the canvas middle, which leaves room for the icon at the button's
    // left end.
    BoxText(207.0f, s.y + s.h / 2.0f, bonusSlots < 2 ? "+1 SLOT" : "SHUFFLE", 24, WHITE,
            RESCUE_LABEL_OUTLINE);
    constexpr float ICON = 20.0f;
    if (tex.speedAdIconTex != 0) {
      r.DrawTexturedQuad(tex.speedAdIconTex, s.x + 12.0f, s.y + (s.h - ICON) / 2.0f, ICON, ICON, WHITE);
    }
  }

  // The red button is 80 % of the restart rectangle, centred on it.
  const CanvasRect& b = GameRenderer::OverlayRestartBtn;
  const float w = b.w * RESTART_BUTTON_SCALE;
  const float h = b.h * RESTART_BUTTON_SCALE;
  if (tex.btnRedTex != 0) {
    // Half of the saved size goes on each side: a width of 200 would be drawn as 160 with an inset
    // of 20. The caption needs no such shift, as both rectangles have the same centre.
    r.DrawTexturedQuad(tex.btnRedTex, b.x + (b.w - w) / 2.0f, b.y + (b.h - h) / 2.0f, w, h, WHITE);
  }
  BoxText(b.x + b.w / 2.0f, b.y + b.h / 2.0f, "RESTART", 20, WHITE, RESTART_OUTLINE);
}

// ---------------------------------------------------------------------------
// Debug overlay

void HudDrawing::DrawDebugOverlay(const PlayView& play) {
  if (!play.DebugOverlayOpen) return;
  const Letterbox& view = r.View();
  // The bars' pixels converted to logical units, so that the shade can be drawn in canvas
  // coordinates and still cover them. At scale 1 with bars of 55 pixels it starts at -55 and is
  // 390 + 110 = 500 wide. The scale must not be 0.
  const float barX = view.viewOffsetX / view.viewScale;
  const float barY = view.viewOffsetY / view.viewScale;
  r.FillRect(-barX, -barY, GameRenderer::LOGICAL_WIDTH + 2.0f * barX,
             GameRenderer::LOGICAL_HEIGHT + 2.0f * barY, DEBUG_SHADE);

  // These pointers are followed unchecked, so the play state has to be set up before the overlay
  // can be opened.
  const LevelManager& levels = *play.Levels;
  const AntBoxSystem& boxes = *play.Boxes;
  const CakeSystem& cake = *play.Cake;
  const int levelNumber = levels.CurrentLevelIndex() + 1;

  Text(195.0f, 80.0f, "Debug", 32, WHITE);
  {
    const CanvasRect& b = DebugOverlay::debugClose;
    DebugButton(b.x, b.y, b.w, DEBUG_RED, "X", 22);
  }
  DebugButton(DebugOverlay::debugRestart.x, DebugOverlay::debugRestart.y, DebugOverlay::debugRestart.w,
              DEBUG_ORANGE, "RESTART");
  DebugButton(DebugOverlay::debugLvlLeft.x, DebugOverlay::debugLvlLeft.y, DebugOverlay::debugLvlLeft.w,
              DEBUG_GREEN, "<", 22);
  // Shows the level number between the two arrows, counted from 1 like the level label. Its
  // position is written out here, so it has to be moved by hand if the arrows move.
  DebugButton(150.0f, 160.0f, 90.0f, DEBUG_BLUE, "Lv." + std::to_string(levelNumber), 20);
  DebugButton(DebugOverlay::debugLvlRight.x, DebugOverlay::debugLvlRight.y, DebugOverlay::debugLvlRight.w,
              DEBUG_GREEN, ">", 22);

  Text(195.0f, 220.0f, levels.CurrentLevelId(), 16, DEBUG_INFO_LIGHT);
  Text(195.0f, 245.0f, "Grid: " + std::to_string(cake.GridRows()) + "x" + std::to_string(cake.GridCols()), 14,
       DEBUG_INFO);
  // A cake without a palette counts as 0 colours.
  const std::size_t colours = cake.Palette() ? cake.Palette()->size() : 0;
  Text(195.0f, 267.0f, "Colors: " + std::to_string(colours), 14, DEBUG_INFO);

  // Takes the place and width from the rectangle but not its height: DebugButton always draws 40
  // units high, so a rectangle of another height would not match what is seen.
  const auto row = [this](const CanvasRect& b, Color color, std::string_view label) {
    DebugButton(b.x, b.y, b.w, color, label);
  };
  const bool adsOff = play.AdsDisabled;
  // The flag says "disabled" while the label says "Ads", so both the text and the colour are
  // inverted. The UI row does the same with UIHidden; the notch row reads its flag directly.
  row(DebugOverlay::debugAdsToggle, adsOff ? DEBUG_RED : DEBUG_GREEN, std::string("Ads: ") + OnOff(!adsOff));
  row(DebugOverlay::debugUIToggle, play.UIHidden ? DEBUG_RED : DEBUG_GREEN,
      std::string("UI: ") + OnOff(!play.UIHidden));
  row(DebugOverlay::debugNotchToggle, play.NotchSimulation ? DEBUG_GREEN : DEBUG_RED,
      std::string("Notch: ") + OnOff(play.NotchSimulation));
  row(DebugOverlay::debugSlotToggle, boxes.BonusSlots > 0 ? DEBUG_GREEN : DEBUG_NO_BONUS,
      "Bonus Slots: " + std::to_string(boxes.BonusSlots));
  row(DebugOverlay::debugScreenshot, DEBUG_TEAL, "SCREENSHOT");
  row(DebugOverlay::debugAutoPlay, play.AutoSimulating ? DEBUG_AUTO_STOP : DEBUG_BLUE,
      play.AutoSimulating ? "STOP AUTO PLAY" : "AUTO PLAY");
  row(DebugOverlay::debugShuffle, DEBUG_BROWN, "SHUFFLE");

  Text(195.0f, 611.0f, "Speed", 12, DEBUG_INFO);
  for (int i = 0; i < static_cast<int>(std::size(DebugOverlay::SimSpeeds)); ++i) {
    const int speed = DebugOverlay::SimSpeeds[i];
    const float x = DebugOverlay::SimSpeedButtonX(i);
    // The choice equal to the current speed is lit. If the speed is not in the list, none is.
    r.FillRoundRect(x, DebugOverlay::SIM_SPEED_BTN_Y, DebugOverlay::SIM_SPEED_BTN_W,
                    DebugOverlay::SIM_SPEED_BTN_H, SPEED_CHOICE_R,
                    speed == play.SimSpeed ? DEBUG_SPEED_ON : DEBUG_SPEED_OFF);
    Text(x + DebugOverlay::SIM_SPEED_BTN_W / 2.0f,
         DebugOverlay::SIM_SPEED_BTN_Y + DebugOverlay::SIM_SPEED_BTN_H / 2.0f, "x" + std::to_string(speed),
         14, WHITE);
  }

  // The question with its two answers replaces the CLEAR DATA button, so the button and the
  // answers are never on screen together.
  if (play.ClearDataConfirm) {
    Text(195.0f, 689.0f, "Are you sure?", 14, DEBUG_QUESTION);
    row(DebugOverlay::debugClearYes, DEBUG_DARK_RED, "YES");
    row(DebugOverlay::debugClearNo, DEBUG_GREEN, "NO");
  } else {
    row(DebugOverlay::debugClearData, DEBUG_DARK_RED, "CLEAR DATA");
  }
}

// ---------------------------------------------------------------------------
// Tutorial finger

void HudDrawing::UpdateTutorialHint(const PlayView& play, float time) {
  TutorialFingerImage& img = r.TutorialFinger();
  if (!img.Exists) return;
  const AntBoxSystem& boxes = *play.Boxes;
  // The finger points at column 0, so it hides once that column is empty. The order matters:
  // Stacks must be known to have an entry before its first one is looked at.
  img.Visible =
      play.ShowTutorialHint && boxes.NumCols > 0 && !boxes.Stacks.empty() && !boxes.Stacks[0].empty();
  // A hidden finger keeps its old position, which is computed afresh as soon as it shows again.
  if (!img.Visible) return;

  int texW = 0;
  int texH = 0;
  // The size counts only if the backend knows it and both sides are positive, which also rules out
  // a division by zero. Otherwise the finger is drawn square.
  const bool sized =
      r.Backend().TextureSize(r.Textures().tutorialFingerTex, texW, texH) && texW > 0 && texH > 0;
  const float aspect = sized ? static_cast<float>(texH) / static_cast<float>(texW) : 1.0f;
  const FingerPlacement p = PlaceTutorialFinger(boxes.StartX, aspect, time);
  const Letterbox& view = r.View();
  img.X = view.viewOffsetX + p.CenterX * view.viewScale;
  // Flipped to count from the bottom, as for the level label, but for the image's centre.
  img.Y = static_cast<float>(r.EffectiveScreenH()) - (view.viewOffsetY + p.CenterY * view.viewScale);
  img.W = p.W * view.viewScale;
  img.H = p.H * view.viewScale;
  img.Tint = p.Tint;
}

}  // namespace cakeants
