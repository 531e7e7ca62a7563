/*
 * Builds the menu as one widget tree when the scene starts, then lays it out, feeds it presses and
 * draws it frame after frame. Start connects the settings popup to the shared services and slot
 * before Build reads the player's numbers and adds the sections. The gear and the Play button lead
 * back into OpenSettings and Play through their click actions. An open popup is asked first in
 * Update and drawn last, so it lies over the menu for both input and picture.
 */
#include "frontend/MainMenuScreen.h"

#include <string>

#include "core/DrawBackend.h"
#include "core/Input.h"
#include "core/SceneManager.h"
#include "game/PlayContext.h"
#include "model/ComposerBridge.h"

namespace cakeants {

namespace {

constexpr Color INK{0.15f, 0.15f, 0.2f, 1.0f};
constexpr Color GOLD{0.95f, 0.78f, 0.15f, 1.0f};

// Takes the radius from the widget's current height, so the size must be set before the call: the
// 36 high lives counter gets a radius of 18 and fully round ends.
void Pill(UiWidget& w) {
  w.shape = UiShape::Rounded;
  w.radius = w.size.y * 0.5f;
  w.color = {1.0f, 0.98f, 0.95f, 0.92f};
  w.shadowBlur = 6.0f;
  w.shadowOffset = {0.0f, -2.0f};
  w.shadowColor = {0.35f, 0.25f, 0.15f, 0.25f};
}

}  // namespace

MainMenuScreen::MainMenuScreen(AppContext& context, bool openSettings)
    : Scene(context), canvasTransform({390.0f, 844.0f}, 1.0f), openSettingsAtStart(openSettings) {}

void MainMenuScreen::Start() {
  // Services and slot have to be in place before OpenSettings below, because the popup reads the
  // switch states while it is being built and claims the slot on opening.
  settings.SetServices(Menu());
  settings.SetSlot(ctx.play ? ctx.play->popupSlot : nullptr);
  if (Menu()) Menu()->ReportGameLoaded();
  Build();
  if (openSettingsAtStart) OpenSettings();
}

// Without a draw backend the size falls back to the canvas's own 390 x 844, so layout and presses
// still work in a run that draws nothing.
void MainMenuScreen::ScreenSize(int& width, int& height) const {
  width = ctx.draw ? ctx.draw->ScreenWidth() : 390;
  height = ctx.draw ? ctx.draw->ScreenHeight() : 844;
}

// A texture id of 0 counts as missing. Without a draw backend the answer is false too, so Build
// then uses the fallback shapes.
bool MainMenuScreen::HasTexture(const char* name) const {
  return ctx.draw && ctx.draw->LoadTexture(name) != 0;
}

void MainMenuScreen::Update() {
  if (!ctx.input) return;
  int width = 0;
  int height = 0;
  ScreenSize(width, height);
  // The popup lays itself out with this size inside its Update, so it has to be passed on first.
  settings.SetScreenSize(width, height);
  // The open popup covers the menu and takes every press.
  if (settings.Update(*ctx.input)) return;
  // Laid out before the press is handled, so that the press is matched against widgets placed for
  // this frame's screen size.
  canvasTransform.Layout(width, height);
  canvasTransform.HandlePress(*ctx.input);
}

void MainMenuScreen::AfterRender() {
  if (!ctx.draw) return;
  canvasTransform.Draw(*ctx.draw);
  settings.Draw(*ctx.draw);
}

void MainMenuScreen::OpenSettings() {
  // Show refuses while another popup holds the slot; the press on the gear then has no effect.
  settings.Show(false, {}, font);
}

// Empties the hand-off before asking for the scene, so that a custom level left there by the
// composer is not carried into a game started from the menu.
void MainMenuScreen::Play() {
  if (ctx.play && ctx.play->handOff) {
    ctx.play->handOff->CameFromComposer = false;
    ctx.play->handOff->CustomLevel.reset();
  }
  if (ctx.scenes) ctx.scenes->LoadScene(PLAY_SCENE);
}

// With fill off, the label keeps its default placement and the caller has to place it. The
// returned reference lets callers replace the plain fill with one that has insets, as the button
// captions do.
UiWidget& MainMenuScreen::CreateLabel(UiWidget& parent, const std::string& text, float fontSize,
                                      const std::string& style, Color colour, bool fill) {
  UiWidget& label = parent.Add("Label");
  if (fill) label.Fill();
  label.shape = UiShape::None;
  label.text = text;
  label.font = style;
  label.fontSize = fontSize;
  label.textColor = colour;
  return label;
}

// The counters and the level number are copied into texts here, so a later change in the services
// shows only after another Build.
void MainMenuScreen::Build() {
  canvasTransform.Clear();
  UiWidget& root = canvasTransform.Root();

  UiWidget& bg = root.Add("BG");
  bg.Fill();
  bg.color = BACKGROUND_TOP;
  bg.gradientBottom = BACKGROUND_BOTTOM;

  // The cake picture, framed like a card, between the counters and the level
  // number; without the picture there is no card.
  if (HasTexture("loading_art")) {
    UiWidget& card = root.Add("ArtCard");
    card.Place(UI_CENTER, UI_CENTER, {0.0f, 78.0f}, {212.0f, 440.0f});
    card.shape = UiShape::Rounded;
    card.radius = 18.0f;
    card.color = {1.0f, 0.99f, 0.97f, 1.0f};
    card.shadowBlur = 16.0f;
    card.shadowOffset = {0.0f, -5.0f};
    card.shadowColor = {0.35f, 0.25f, 0.15f, 0.3f};
    UiWidget& art = card.Add("Art");
    art.Fill(7.0f, 7.0f, 7.0f, 7.0f);
    art.texture = "loading_art";
    art.shape = UiShape::None;
    art.aspect = UiAspect::Fit;
  }

  BuildTopResourceBar(root);
  BuildLevelDisplay(root);
  BuildPlayButton(root);
  BuildBottomNavBar(root);
}

void MainMenuScreen::BuildTopResourceBar(UiWidget& root) {
  // Lives.
  UiWidget& lives = root.Add("Lives");
  lives.Place(UI_TOP_CENTER, UI_TOP_CENTER, {0.0f, -50.0f}, {100.0f, 36.0f});
  Pill(lives);
  UiWidget& heart = lives.Add("Heart");
  heart.Place(UI_MIDDLE_LEFT, UI_MIDDLE_LEFT, {8.0f, 0.0f}, {28.0f, 28.0f});
  if (HasTexture("UIHeart")) {
    heart.texture = "UIHeart";
    heart.color = WHITE;  // the texture has its own colours
  } else {
    heart.color = {0.9f, 0.2f, 0.25f, 1.0f};
    heart.shape = UiShape::Heart;
    CreateLabel(heart, "H", 16.0f, font, WHITE, true).Fill(0.0f, 3.0f, 0.0f, 0.0f);
  }
  // The inset clears the icon: the heart starts at 8 and is 28 wide, so it ends at 36 and the
  // number begins 4 further on, at 40. Without services the count reads 0.
  UiWidget& livesCount =
      CreateLabel(lives, std::to_string(Menu() ? Menu()->Lives() : 0), 20.0f, font, INK, true);
  livesCount.align = UiTextAlign::Left;
  livesCount.textInset = 40.0f;

  // Gems.
  UiWidget& gems = root.Add("Gems");
  gems.Place(UI_TOP_RIGHT, UI_TOP_RIGHT, {-12.0f, -50.0f}, {80.0f, 30.0f});
  Pill(gems);
  UiWidget& gem = gems.Add("Gem");
  gem.Place(UI_MIDDLE_LEFT, UI_MIDDLE_LEFT, {2.0f, 0.0f}, {22.0f, 22.0f});
  gem.color = {0.6f, 0.3f, 0.85f, 1.0f};
  if (HasTexture("UIGem")) {
    gem.texture = "UIGem";
    gem.color = WHITE;
  } else {
    // The square turned by 45 degrees.
    gem.shape = UiShape::Diamond;
    // Grows to the right only, as the widget is held at its left edge: from 2 to 28, which is just
    // where the count's text begins.
    gem.size = {26.0f, 26.0f};
    UiWidget& shine = gem.Add("Shine");
    shine.Place(UI_CENTER, UI_CENTER, {-2.0f, 2.0f}, {8.0f, 8.0f});
    shine.shape = UiShape::Diamond;
    shine.color = {1.0f, 1.0f, 1.0f, 0.45f};
  }
  UiWidget& gemsCount =
      CreateLabel(gems, std::to_string(Menu() ? Menu()->Gems() : 0), 16.0f, font, INK, true);
  gemsCount.align = UiTextAlign::Left;
  gemsCount.textInset = 28.0f;

  // Coins.
  UiWidget& coins = root.Add("Coins");
  // Sits right under the gems: those start 50 below the top and are 30 high, so they end at 80 and
  // leave a gap of 2.
  coins.Place(UI_TOP_RIGHT, UI_TOP_RIGHT, {-12.0f, -82.0f}, {80.0f, 30.0f});
  Pill(coins);
  UiWidget& coin = coins.Add("Coin");
  coin.Place(UI_MIDDLE_LEFT, UI_MIDDLE_LEFT, {2.0f, 0.0f}, {22.0f, 22.0f});
  if (HasTexture("UICoin")) {
    coin.texture = "UICoin";
    coin.color = WHITE;
  } else {
    coin.shape = UiShape::Circle;
    coin.color = GOLD;
    CreateLabel(coin, "$", 14.0f, font, {0.6f, 0.45f, 0.0f, 1.0f}, true);
  }
  UiWidget& coinsCount =
      CreateLabel(coins, std::to_string(Menu() ? Menu()->Coins() : 0), 16.0f, font, INK, true);
  coinsCount.align = UiTextAlign::Left;
  coinsCount.textInset = 28.0f;

  // The settings gear.
  UiWidget& gear = root.Add("GearBtn");
  gear.Place(UI_TOP_LEFT, UI_TOP_LEFT, {12.0f, -50.0f}, {40.0f, 40.0f});
  gear.shape = UiShape::Rounded;
  gear.radius = 11.0f;
  gear.color = {0.3f, 0.35f, 0.45f, 1.0f};
  gear.bevel = 4.0f;
  gear.gloss = 0.15f;
  gear.shadowBlur = 5.0f;
  gear.shadowOffset = {0.0f, -2.0f};
  gear.shadowColor = {0.2f, 0.15f, 0.1f, 0.3f};
  gear.onClick = [this] { OpenSettings(); };
  if (HasTexture("SettingsIcon")) {
    UiWidget& icon = gear.Add("Icon");
    // The second inset is the common 7 plus the gear's bevel of 4, which centres the icon on the
    // button's face rather than on its whole height.
    icon.Fill(7.0f, 11.0f, 7.0f, 7.0f);
    icon.texture = "SettingsIcon";
    icon.aspect = UiAspect::Fit;
    icon.color = WHITE;
    icon.shape = UiShape::None;
  } else {
    CreateLabel(gear, "O", 24.0f, RegularFont(font), WHITE, true).Fill(0.0f, 4.0f, 0.0f, 0.0f);
  }
}

void MainMenuScreen::BuildLevelDisplay(UiWidget& root) {
  UiWidget& level = root.Add("LevelLabel");
  // Stacked upwards from the bottom edge: the navigation bar ends at 80, the Play button covers
  // 130 to 190, and this label starts at 200.
  level.Place(UI_BOTTOM_CENTER, UI_BOTTOM_CENTER, {0.0f, 200.0f}, {300.0f, 60.0f});
  level.shape = UiShape::None;
  // The stored number is shown one higher, so 0 reads "Level 1"; the same text appears without
  // services.
  level.text = "Level " + std::to_string((Menu() ? Menu()->CurrentLevel() : 0) + 1);
  level.font = font;
  level.fontSize = 38.0f;
  level.textColor = INK;
}

void MainMenuScreen::BuildPlayButton(UiWidget& root) {
  UiWidget& play = root.Add("PlayBtn");
  play.Place(UI_BOTTOM_CENTER, UI_BOTTOM_CENTER, {0.0f, 130.0f}, {220.0f, 60.0f});
  play.shape = UiShape::Rounded;
  play.radius = 20.0f;
  play.color = GOLD;
  play.bevelColor = Color{0.78f, 0.55f, 0.08f, 1.0f};
  play.bevel = 6.0f;
  play.gloss = 0.2f;
  play.shadowBlur = 10.0f;
  play.shadowOffset = {0.0f, -4.0f};
  play.shadowColor = {0.35f, 0.22f, 0.05f, 0.35f};
  play.onClick = [this] { Play(); };
  // Reads play.bevel, so the bevel must be set before this line for the caption to sit on the
  // button's face.
  CreateLabel(play, "Play", 28.0f, font, {0.15f, 0.12f, 0.0f, 1.0f}, true).Fill(0.0f, play.bevel, 0.0f, 0.0f);
}

void MainMenuScreen::BuildBottomNavBar(UiWidget& root) {
  UiWidget& bar = root.Add("NavBar");
  // The anchors span the whole width, so a size.x of 0 means exactly as wide as the screen.
  bar.anchorMin = {0.0f, 0.0f};
  bar.anchorMax = {1.0f, 0.0f};
  bar.pivot = {0.5f, 0.0f};
  bar.size = {0.0f, 80.0f};
  bar.color = {0.1f, 0.1f, 0.13f, 1.0f};
  bar.shadowBlur = 12.0f;
  bar.shadowOffset = {0.0f, 2.0f};
  bar.shadowColor = {0.0f, 0.0f, 0.0f, 0.25f};

  UiWidget& tab = bar.Add("StartTab");
  tab.Place(UI_BOTTOM_CENTER, UI_BOTTOM_CENTER, {0.0f, 4.0f}, {80.0f, 68.0f});
  tab.shape = UiShape::Rounded;
  tab.radius = 14.0f;
  tab.color = {0.2f, 0.22f, 0.28f, 1.0f};
  UiWidget& mark = tab.Add("Mark");
  mark.Place(UI_TOP_CENTER, UI_TOP_CENTER, {0.0f, -6.0f}, {28.0f, 4.0f});
  mark.shape = UiShape::Rounded;
  mark.radius = 2.0f;
  mark.color = GOLD;
  CreateLabel(tab, "Start", 14.0f, font, GOLD, true);
}

}  // namespace cakeants
