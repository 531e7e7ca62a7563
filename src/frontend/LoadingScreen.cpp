/*
 * Shows a fixed picture with a growing bar and asks for the next scene when the timing says so.
 * Build creates the widgets and keeps a pointer to the bar's fill; Update measures the time, steps
 * the LoadSequence and copies its fill into that widget. Drawing is separate and can be off while
 * the timing runs on.
 */
#include "frontend/LoadingScreen.h"

#include <string>

#include "core/Clock.h"
#include "core/DrawBackend.h"
#include "core/Log.h"
#include "core/SceneManager.h"
#include "game/PlayContext.h"

namespace cakeants {

LoadingScreen::LoadingScreen(AppContext& context) : Scene(context), canvas({1280.0f, 720.0f}, 0.5f) {}

void LoadingScreen::Start() {
  Build();
}

void LoadingScreen::Build() {
  canvas.Clear();
  UiWidget& root = canvas.Root();

  UiWidget& bg = root.Add("BG");
  bg.Fill();
  bg.color = {0.81f, 0.77f, 0.71f, 1.0f};

  // A missing picture draws nothing (its fallback shape is none).
  UiWidget& art = root.Add("LoadingArt");
  art.Fill();
  art.texture = "loading_art";
  art.shape = UiShape::None;
  art.aspect = UiAspect::HeightControlsWidth;

  UiWidget& version = root.Add("Version");
  version.Place({0.5f, 0.04f}, UI_CENTER, {}, {200.0f, 20.0f});
  MenuServices* menu = ctx.play ? ctx.play->menu : nullptr;
  version.text = "v" + (menu ? menu->AppVersion() : std::string());
  version.font = "OpenSans";
  version.fontSize = 13.0f;
  version.textColor = {0.45f, 0.42f, 0.38f, 0.8f};

  UiWidget& barBg = root.Add("BarBG");
  barBg.Place({0.5f, 0.1f}, UI_CENTER, {}, {barWidth, 10.0f});
  barBg.color = {0.65f, 0.61f, 0.55f, 1.0f};

  // Pinned to the bar's left edge over its full height, so size.x alone is the visible width: a
  // fill of 0.5 gives 150 of the 300 units.
  UiWidget& fill = barBg.Add("Fill");
  fill.anchorMin = {0.0f, 0.0f};
  fill.anchorMax = {0.0f, 1.0f};
  fill.pivot = {0.0f, 0.5f};
  fill.size = {0.0f, 0.0f};
  fill.color = {0.35f, 0.3f, 0.25f, 1.0f};
  barFillRt = &fill;
}

void LoadingScreen::Update() {
  if (!barFillRt) Build();
  const float dt = ctx.clock ? ctx.clock->DeltaTime() : 0.0f;
  // Wall time from the injected clock: the limits hold however slow the frames are.
  const double wallNow = wallClock ? wallClock() : (ctx.clock ? ctx.clock->UnixTime() : 0.0);
  // The first update is time zero, however long ago the scene was constructed.
  if (!wallStart) wallStart = wallNow;
  MenuServices* menu = ctx.play ? ctx.play->menu : nullptr;
  // Without a menu the services count as not started, so only the time limit ends the loading.
  const bool due = sequence.Step(dt, menu && menu->ServicesStarted(), wallNow - *wallStart);
  barFillRt->size.x = sequence.Fill() * barWidth;
  if (due && !sceneRequested) {
    sceneRequested = true;
    if (ctx.scenes)
      ctx.scenes->LoadScene(NEXT_SCENE);
    else
      Log::Error(std::string("No scene manager to load ") + NEXT_SCENE);
  }
}

void LoadingScreen::AfterRender() {
  if (ctx.draw && drawing) canvas.Draw(*ctx.draw);
}

}  // namespace cakeants
