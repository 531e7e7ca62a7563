/*
 * Runs the play screen by tying a GameManager, an optional PlayRenderer and the settings popup to
 * the application's services. Start builds them in dependency order, and the manager reaches back
 * into the scene through hooks that look up their targets only when called. Each Update feeds
 * input to the popup first, then to the manager, refreshes the report and checks the reasons to
 * quit. AfterRender draws the result. Without a draw backend there is no renderer and the game
 * still advances.
 */
#include "frontend/GameplayScene.h"

#include <algorithm>
#include <cstdio>

#include "core/Clock.h"
#include "core/DrawBackend.h"
#include "core/Input.h"
#include "core/Log.h"
#include "core/SceneManager.h"
#include "core/ScreenCapture.h"
#include "game/PlayContext.h"
#include "render/PlayRenderer.h"

namespace cakeants {

std::string GameplayReport::ToJson() const {
  char numbers[200] = {};
  std::snprintf(numbers, sizeof numbers,
                "\"simSeconds\": %.3f, \"frames\": %lld, \"taps\": %d, \"cubesLeft\": %d, \"antsReleased\": "
                "%d, \"boxesLeft\": %d",
                simSeconds, frames, taps, cubesLeft, antsReleased, boxesLeft);
  std::string escaped;
  for (char ch : level) {
    // A quote or backslash gets a backslash in front, so a"b is written as a\"b and doesn't end
    // the JSON string early.
    if (ch == '"' || ch == '\\') escaped += '\\';
    escaped += ch;
  }
  return std::string("{\"level\": \"") + escaped + "\", \"state\": \"" + GameStateName(state) + "\", " +
         numbers + "}";
}

GameplayScene::GameplayScene(AppContext& context, GameplayOptions runOptions, GameplayReport* runReport)
    : Scene(context),
      options(std::move(runOptions)),
      report(runReport),
      particleRandom(context.seed ^ 0x5EEDull) {}

GameplayScene::~GameplayScene() = default;

void GameplayScene::Start() {
  GameManager::Services services;
  services.input = ctx.input;
  services.clock = ctx.clock;
  services.prefs = ctx.prefs;
  services.capture = ctx.capture;
  services.routines = &routines;
  // Without a play context a default-constructed one stands in, so the lines below need no null
  // checks.
  const PlayContext play = ctx.play ? *ctx.play : PlayContext{};
  settings.SetServices(play.menu);
  settings.SetSlot(play.popupSlot);
  services.config = play.config;
  services.random = play.random;
  services.effects = play.effects;
  services.handOff = play.handOff;
  services.persistentDir = ctx.persistentDir;
  services.loadLevel = play.loadLevel;

  GameManager::Hooks hooks;
  // Both drawing hooks dereference renderer, which is still null while the manager is being
  // constructed, so they must not be called before it is set below.
  if (ctx.draw) {
    // The renderer is made right after the controller it reads.
    hooks.ScreenToGame = [this](Vec2 p) { return renderer->ScreenToGame(p); };
    hooks.SpawnConfetti = [this](float x, float y) { renderer->SpawnConfetti(x, y); };
  }
  // The scene manager swaps scenes only at the end of the frame, so this scene and its manager
  // survive the call that asks for another level or screen.
  hooks.LoadScene = [this](std::string_view name) {
    if (ctx.scenes) ctx.scenes->LoadScene(name);
  };
  hooks.IsSettingsOpen = [this] { return settings.IsOpen(); };
  // uiFont is chosen further down. The lambda captures this and reads the member when the popup
  // opens, so it sees the final value.
  hooks.ShowSettings = [this] {
    settings.Show(
        true, [this] { manager->LevelManagerSystem().Restart(); }, uiFont);
  };
  if (ctx.capture)
    hooks.SavePng = [this](const Image& image, const std::string& path) {
      return ctx.capture->SavePng(image, path);
    };
  manager = std::make_unique<GameManager>(std::move(services), std::move(hooks));
  // The drawing's particles draw from their own generator, so a seeded run
  // plays the same with and without drawing.
  if (ctx.draw) renderer = std::make_unique<PlayRenderer>(*ctx.draw, *manager, particleRandom);

  std::optional<int> startIndex;
  if (!options.startLevelId.empty()) {
    // The level makers' flag names a level of the sequence; an unknown id is
    // reported and the stored level is played instead.
    const std::vector<std::string> ids = LevelManager::SplitSequence(manager->Config().levelSequence);
    // The loop doesn't stop at a match, so an id that occurs twice starts at its last place: for
    // "a", the ids a, b, a give index 2.
    for (std::size_t i = 0; i < ids.size(); ++i)
      if (ids[i] == options.startLevelId) startIndex = static_cast<int>(i);
    if (!startIndex) Log::Error("Level not in the level sequence: " + options.startLevelId);
  }
  if (renderer) renderer->Start();
  if (ctx.draw) {
    uiFont = ctx.draw->HasFont("LilitaOne") ? "LilitaOne" : "OpenSans";
    settings.SetScreenSize(ctx.draw->ScreenWidth(), ctx.draw->ScreenHeight());
  }
  manager->Start(startIndex);
  manager->SetAutoPlaySpeed(options.autoplaySpeed);
  if (options.autoplay) manager->StartDebugAutoPlay();
  if (options.debugOverlay) manager->Debug().DebugOverlayOpen = true;
  // Time spent in the setup above is left out of the screenshot delay and the run limit, as both
  // are measured from here.
  startTime = ctx.clock ? ctx.clock->Time() : 0.0;
  FillReport();
}

void GameplayScene::Update() {
  // screenshotRequested makes this fire once, on the first update at or past the chosen time.
  if (options.debugScreenshotAt && !screenshotRequested && ctx.clock &&
      ctx.clock->Time() - startTime >= *options.debugScreenshotAt) {
    screenshotRequested = true;
    manager->Debug().PendingScreenshot = true;
  }
  // The open popup takes the press before the play field sees it, also the
  // press that closes it.
  if (ctx.input && settings.IsOpen() && settings.Update(*ctx.input)) {
    ctx.input->mouse.pressed = false;
    ctx.input->touch.pressed = false;
  }
  manager->Update();
  ++frames;
  // The report is refreshed before the quit checks, so it already holds this frame's values when
  // one of them ends the run.
  FillReport();
  const bool overlayShown = manager->State() != GameState::Playing && manager->OverlayReady;
  if (options.quitWhenOverlayShown && overlayShown) ctx.RequestQuit();
  // Auto-play that ended without a verdict (nothing left to tap, not
  // solvable) would otherwise leave a headless run waiting for its limit.
  if (options.quitWhenOverlayShown && !manager->AutoSimulating() && manager->State() == GameState::Playing &&
      NothingLeftToHappen())
    ctx.RequestQuit();
  // The limit counts play time also after the outcome, when the simulation
  // itself stands still.
  const double elapsed = ctx.clock ? ctx.clock->Time() - startTime : manager->SimSeconds();
  // Whichever time is further along counts: with a limit of 30, a clock at 12 and a simulation at
  // 30 end the run.
  if (options.maxSimSeconds && std::max(elapsed, manager->SimSeconds()) >= *options.maxSimSeconds)
    ctx.RequestQuit();
}

// True when no ant is active, no slot is jumping, and no active slot with a count above zero finds
// an available cube of its colour. One such slot is enough for play to go on.
bool GameplayScene::NothingLeftToHappen() {
  if (manager->AntManagerSystem().ActiveAnts() > 0 || manager->Boxes().AnySlotJumping()) return false;
  const AntBoxSystem& boxes = manager->Boxes();
  for (int i = 0; i < boxes.ActiveSlotCount(); ++i) {
    const Slot& slot = boxes.Slots[static_cast<std::size_t>(i)];
    // Only whether a cube is found matters here, so the search point 0, 0 is arbitrary.
    if (slot.Active && slot.Count > 0 && manager->Cake().FindNearestAvailable(slot.Color, 0.0f, 0.0f))
      return false;
  }
  return true;
}

void GameplayScene::AfterRender() {
  if (options.noRender || !renderer) return;
  // Without a clock the renderer gets a fixed step of a sixtieth of a second, with its time
  // staying at 0.
  renderer->Render(ctx.clock ? ctx.clock->DeltaTime() : 1.0f / 60.0f,
                   ctx.clock ? static_cast<float>(ctx.clock->Time()) : 0.0f);
  // Drawn after the play field so that the popup lies on top of it.
  if (settings.IsOpen() && ctx.draw) settings.Draw(*ctx.draw);
}

// Called at the end of Start and in each Update, so the report is valid even if the run ends
// before the first update. A null report means nobody wants one.
void GameplayScene::FillReport() {
  if (!report) return;
  report->valid = true;
  report->level = manager->LevelManagerSystem().CurrentLevelId();
  report->state = manager->State();
  report->simSeconds = manager->SimSeconds();
  report->frames = frames;
  report->taps = manager->TapsPassed();
  report->cubesLeft = manager->Cake().RemainingCubes();
  report->antsReleased = manager->AntsReleasedCount();
  // Reset first because the loop adds to it, and the same report is filled again each frame:
  // stacks of 3, 0 and 2 give 5 every time.
  report->boxesLeft = 0;
  for (const AntStack& stack : manager->Boxes().Stacks) report->boxesLeft += static_cast<int>(stack.size());
  report->skippedLevels = manager->LevelManagerSystem().SkippedLevels();
}

}  // namespace cakeants
