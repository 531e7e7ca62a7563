/*
 * Runs the play scene from level load to outcome. Start builds the simulation objects, subscribes
 * to their events and loads a handed-over or stored level; until it has finished, Update does
 * nothing. Each Update then checks the boost clock, routes at most one press, runs one or more
 * simulation steps and counts down to the outcome overlay. LevelManager's State gates the
 * simulation and, with OverlayReady, decides whether a press reaches the boxes or the outcome
 * buttons. Rewarded ads answer through a callback that first checks that this object still exists.
 */
#include "game/GameManager.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "core/Clock.h"
#include "core/Image.h"
#include "core/Input.h"
#include "core/Log.h"
#include "core/Numbers.h"
#include "core/PreferenceStore.h"
#include "core/Rounding.h"
#include "core/ScreenCapture.h"
#include "core/Strings.h"
#include "game/DebugOverlay.h"
#include "game/Screenshots.h"
#include "model/ComposerBridge.h"

namespace cakeants {

namespace {

// Play without an effects port: nothing sounds, no ad shows (a rewarded ad is
// declined), nothing is reported, the current level is 0.
class NoPlayEffects final : public PlayEffects {
 public:
  void PlaySound(std::string_view, float, float) override {}
  void PlaySoundWithVariation(std::string_view, float, float) override {}
  void LightImpact() override {}
  void ShowInterstitial(std::string_view) override {}
  // Answers at once with false, so a caller waiting for the result is still called back and grants
  // nothing.
  void ShowRewarded(std::string_view, std::function<void(bool)> onResult) override {
    if (onResult) onResult(false);
  }
  void ShowRatePopup() override {}
  void LevelStart(int) override {}
  void LevelComplete(int) override {}
  void LevelFail(int) override {}
  int CurrentLevel() override { return 0; }
  void SetCurrentLevel(int) override {}
};

}  // namespace

// After this, effects, handOff and random are never null and are used without a test. Input,
// clock, prefs, routines and config may stay null, so code that uses them has to check.
GameManager::GameManager(Services servicesIn, Hooks hooksIn)
    : services(std::move(servicesIn)), hooks(std::move(hooksIn)) {
  if (!services.effects) {
    ownEffects = std::make_unique<NoPlayEffects>();
    services.effects = ownEffects.get();
  }
  if (!services.handOff) {
    ownHandOff = std::make_unique<ComposerBridgeState>();
    services.handOff = ownHandOff.get();
  }
  if (!services.random) {
    ownRandom = std::make_unique<Random>();
    services.random = ownRandom.get();
  }
}

// Clearing the flag matters even though the shared pointer goes away too: a screenshot job holds
// its own copy of it, which keeps the flag allocated after this object is gone.
GameManager::~GameManager() {
  *alive = false;
}

// The fallback is a function-local static, so the returned reference stays valid after the call.
const RemoteGameConfig& GameManager::Config() const {
  static const RemoteGameConfig defaults;
  return services.config ? *services.config : defaults;
}

// The pointers are borrowed from this object and stay null until Start has finished. The remaining
// fields are filled either way, so the helpers called here must cope with a missing level manager.
PlayView GameManager::View() const {
  PlayView view;
  view.Initialized = initialized;
  if (initialized) {
    view.Cake = cake.get();
    view.Hole = hole.get();
    view.Ants = antManager.get();
    view.Boxes = antBoxSystem.get();
    view.Levels = levelManager.get();
    view.State = levelManager->State;
  }
  view.FromComposer = fromComposer;
  view.TimeScale = timeScale;
  view.SpeedBoostSecondsLeft = speedBoostSecondsLeft;
  view.SpeedButtonShown = SpeedButtonShown();
  view.SpeedBoostNeedsAd = SpeedBoostNeedsAd();
  view.ShowTutorialHint = ShowTutorialHint;
  view.OverlayReady = OverlayReady;
  view.ShuffleUsed = lossOffers.ShuffleUsed;
  view.DebugOverlayOpen = debugTools.DebugOverlayOpen;
  view.UIHidden = debugTools.UIHidden;
  view.NotchSimulation = debugTools.NotchSimulation;
  view.ClearDataConfirm = debugTools.ClearDataConfirm;
  view.AutoSimulating = autoPlay.Simulating;
  view.AutoPlaySpeed = autoPlay.Speed();
  view.AdsDisabled = AdsDisabled();
  view.SimSpeed = debugTools.SimSpeed;
  return view;
}

bool GameManager::SpeedButtonShown() const {
  return levelManager && levelManager->LevelNumber() >= Config().speedBoostMinLevel;
}

// Without a clock the time stands at 0, so a granted boost ends at 0 plus its duration and never
// runs out.
double GameManager::Now() const {
  return services.clock ? services.clock->UnixTime() : 0.0;
}

void GameManager::PlaySound(std::string_view name, float volume) {
  services.effects->PlaySound(name, volume, 1.0f);
}

void GameManager::Start(std::optional<int> startLevelIndex) {
  // The simulation objects live as long as the scene and are refilled per level.
  Random& rng = Rng();
  cake = std::make_unique<CakeSystem>(rng);
  hole = std::make_unique<HoleSystem>();
  antManager = std::make_unique<AntManager>(*cake, *hole, rng);
  antBoxSystem = std::make_unique<AntBoxSystem>(*cake);

  LevelManagerHooks levelHooks;
  levelHooks.LoadLevelFile = services.loadLevel;
  PlayEffects& effects = *services.effects;
  levelHooks.StoreCurrentLevel = [&effects](int index) { effects.SetCurrentLevel(index); };
  levelHooks.ReportLevelStart = [&effects](int n) { effects.LevelStart(n); };
  levelHooks.ReportLevelComplete = [&effects](int n) { effects.LevelComplete(n); };
  levelHooks.ReportLevelFail = [&effects](int n) { effects.LevelFail(n); };
  levelManager = std::make_unique<LevelManager>(*cake, *antBoxSystem, *antManager, *hole,
                                                Config().levelSequence, std::move(levelHooks));

  antBoxSystem->OnRelease.Subscribe(
      [this](const std::string& color, int count, float x, float y, Cube* cube,
             const std::vector<Vec2>& path) { OnRelease(color, count, x, y, cube, path); });
  antBoxSystem->OnPlaySound.Subscribe([&effects](const BoxSound& sound) {
    if (sound.PitchRange > 0.0f)
      effects.PlaySoundWithVariation(sound.Name, sound.Volume, sound.PitchRange);
    else
      effects.PlaySound(sound.Name, sound.Volume, 1.0f);
  });
  antManager->OnCubeTaken.Subscribe([this] { OnCubeTaken(); });

  // Read before the first level load, because SetupSpecialAnts walks unlockedAnts when a level has
  // loaded.
  const std::string unlocked =
      services.prefs ? services.prefs->GetString(PREFS_UNLOCKED_ANTS, "YOU") : std::string("YOU");
  for (std::string& name : Split(unlocked, ',')) unlockedAnts.push_back(std::move(name));

  // These subscriptions have to be in place before the load further down, or the first level would
  // start without its special ants and hints.
  levelManager->OnLevelLoaded.Subscribe([this] { SetupSpecialAnts(); });
  levelManager->OnLevelLoaded.Subscribe([this] { CheckTutorialHint(); });
  levelManager->OnLevelLoaded.Subscribe([this] { SetupIdleHint(); });
  levelManager->OnLevelLoaded.Subscribe([this] { lossOffers.Reset(); });
  // A tap queue belongs to the level it was made for.
  levelManager->OnLevelLoaded.Subscribe([this] { ClearAutoPlay(); });

  ComposerBridgeState& bridge = *services.handOff;
  fromComposer = bridge.CameFromComposer;
  if (bridge.CustomLevel) {
    // The level is moved out and the slot emptied before loading, so a later start of the scene
    // does not pick up the same custom level again.
    const LevelDef level = std::move(*bridge.CustomLevel);
    bridge.CustomLevel.reset();
    levelManager->LoadCustomLevel(level);
  } else {
    // An index outside the sequence, whether passed in or stored, falls back to the first level.
    int index = startLevelIndex.value_or(effects.CurrentLevel());
    if (index < 0 || index >= levelManager->TotalLevels()) index = 0;
    levelManager->LoadLevel(index);
  }
  bridge.CameFromComposer = false;
  if (!bridge.AutoPlayPath.empty()) {
    // Has to come after the load: loading clears the tap queue, so a path started earlier would be
    // lost.
    StartAutoPlay(bridge.AutoPlayPath);
    bridge.AutoPlayPath.clear();
  }

  // A boost bought earlier runs on in wall-clock time but starts switched off.
  if (services.prefs && services.prefs->HasKey(PREFS_BOOST_END)) {
    // An end time that cannot be parsed or has already passed is deleted from the store. A valid
    // one only restores speedBoostEndTime; timeScale stays 1 until the player presses the speed
    // button.
    const std::optional<double> end = ParseNumber(services.prefs->GetString(PREFS_BOOST_END));
    if (end && *end > Now()) {
      speedBoostEndTime = *end;
    } else {
      services.prefs->DeleteKey(PREFS_BOOST_END);
      services.prefs->Save();
    }
  }
  initialized = true;
}

void GameManager::Update() {
  if (!initialized) return;
  StepSpeedBoostClock();

  // Both factors are read before the input is handled, so a boost or simulation speed chosen by
  // this frame's press changes the simulation step from the next frame on. An open debug overlay
  // holds the debug factor at 1.
  const int k = debugTools.DebugOverlayOpen ? 1 : debugTools.SimSpeed;
  const float scale = timeScale;
  HandleInput();

  const float frameTime = services.clock ? services.clock->DeltaTime() : 1.0f / 60.0f;
  const float unscaledFrameTime = services.clock ? services.clock->UnscaledDeltaTime() : 1.0f / 60.0f;
  if (!levelManager->LevelLoaded()) ClearAutoPlay();
  // Fixed before the loop: if auto-play ends during the second of 4 steps, the other two still
  // run. Once the level is won or lost they no longer move the simulation.
  const int steps = autoPlay.Simulating ? autoPlay.Speed() : 1;
  for (int i = 0; i < steps; ++i) StepPlay(frameTime, k, scale);
  StepOutcomeOverlay(unscaledFrameTime);

  if (debugTools.PendingScreenshot) {
    // Cleared first, so one press starts one capture; without a routine runner the request is
    // dropped.
    debugTools.PendingScreenshot = false;
    if (services.routines) {
      Screenshots::Job job;
      // The job keeps a pointer into debugTools and a callback on this manager, so it is given the
      // alive flag to tell whether they still exist.
      job.alive = alive;
      job.uiHidden = &debugTools.UIHidden;
      job.capture = services.capture;
      job.persistentDir = services.persistentDir;
      job.levelId = [this] { return levelManager->CurrentLevelId(); };
      job.localTimeStamp = hooks.LocalTimeStamp;
      job.savePng = hooks.SavePng;
      services.routines->Start(Screenshots::CaptureScreenshots(std::move(job)));
    }
  }
}

void GameManager::StepPlay(float frameTime, int k, float scale) {
  if (levelManager->State == GameState::Playing && levelManager->LevelLoaded()) {
    // The frame is clamped before it is scaled. A 0.1 s hitch at debug speed 2 with the boost on
    // gives 2 * 2 * 1/30, about 0.133 s, so a step can exceed MAX_DT by those factors.
    const float dt = static_cast<float>(k) * scale * std::min(frameTime, MAX_DT);
    cake->Update(dt);
    antBoxSystem->Update(dt);
    antManager->Update(dt);
    simSeconds += dt;
    levelManager->CheckWinLose();
    // The block runs only while Playing, so sound and delay are set once, in the step that ends
    // the level. The delay holds back the overlay and the ad.
    if (levelManager->State == GameState::Lost) {
      PlaySound("sfx_lose", 0.7f);
      OverlayDelayTimer = 0.8f;
      OverlayReady = false;
    } else if (levelManager->State == GameState::Won) {
      PlaySound("sfx_win", 0.8f);
      OverlayReady = false;
      OverlayDelayTimer = 1.2f;
      if (hooks.SpawnConfetti) hooks.SpawnConfetti(hole->X, hole->Y);
    }
  }
  // Auto-play gets the raw frame time and the debug speed, without the clamp or the boost scale.
  // It is called after an outcome too, which is how it learns that the level is over.
  autoPlay.Step(frameTime, debugTools.SimSpeed, debugTools.DebugOverlayOpen, levelManager->State,
                *antBoxSystem, *antManager, [this](int col) { return PassColumnTapToBoxes(col); });
}

// OverlayReady acts as a latch: ad and rating prompt are tried once per outcome, when the delay
// runs out. The delay counts unscaled time.
void GameManager::StepOutcomeOverlay(float unscaledFrameTime) {
  if (levelManager->State == GameState::Playing || OverlayReady) return;
  OverlayDelayTimer -= unscaledFrameTime;
  if (OverlayDelayTimer > 0.0f) return;
  OverlayReady = true;
  // While a bonus slot can still be offered, a loss shows no ad.
  if (!(levelManager->State == GameState::Lost && antBoxSystem->BonusSlots < 2)) TryShowInterstitial();
  if (levelManager->State == GameState::Won) TryShowRatePopup();
}

Vec2 GameManager::ScreenToGame(Vec2 screenPoint) const {
  if (hooks.ScreenToGame) return hooks.ScreenToGame(screenPoint);
  // Without a renderer: stretch the canvas over a screen of the canvas' shape.
  const float h = services.input && services.input->screenHeight > 0
                      ? static_cast<float>(services.input->screenHeight)
                      : LOGICAL_HEIGHT;
  // On a screen 1688 pixels high the canvas is taken as 780 wide, so the pixel (390, 844) becomes
  // (195, 422). The y axis flips because screen points start at the bottom.
  const float w = h * LOGICAL_WIDTH / LOGICAL_HEIGHT;
  return {screenPoint.x / w * LOGICAL_WIDTH, (1.0f - screenPoint.y / h) * LOGICAL_HEIGHT};
}

void GameManager::LeaveForReturnScene() {
  const std::string& target = services.handOff->ReturnScene;
  if (hooks.LoadScene) hooks.LoadScene(target.empty() ? std::string_view("LevelComposer") : target);
}

// Taps from the player and from auto-play both count in tapsPassed and dismiss the tutorial
// finger.
void GameManager::PassTapToBoxes(Vec2 p) {
  ShowTutorialHint = false;
  ++tapsPassed;
  antBoxSystem->HandleTap(p.x, p.y);
}

bool GameManager::PassColumnTapToBoxes(int col) {
  ShowTutorialHint = false;
  ++tapsPassed;
  return antBoxSystem->TapColumn(col);
}

// The first match takes the press, so the order of the tests is the priority. Escape beats
// everything, an open debug overlay swallows every press, and open settings block all that follows
// them. When mouse and touch both report a press, the mouse wins.
void GameManager::HandleInput() {
  if (!services.input) return;
  const InputState& input = *services.input;
  if (input.escapePressed) {
    LeaveForReturnScene();
    return;
  }
  std::optional<Vec2> press;
  if (input.mouse.pressed)
    press = input.mouse.position;
  else if (input.touch.pressed)
    press = input.touch.position;
  if (!press) return;
  const Vec2 p = ScreenToGame(*press);
  const RemoteGameConfig& config = Config();

  if (debugTools.DebugOverlayOpen) {
    debugTools.HandlePress(p, DebugActions());
    return;
  }
  if (config.debugEnabled == 1 && debugBtn.Contains(p)) {
    debugTools.DebugOverlayOpen = true;
    return;
  }
  if (hooks.IsSettingsOpen && hooks.IsSettingsOpen()) return;
  if (autoPlay.Simulating && !debugTools.UIHidden && autoSpeedBtn.Contains(p)) {
    autoPlay.NextSpeed();
    return;
  }
  if (SpeedButtonShown() && speedBtn.Contains(p)) {
    ToggleSpeedBoost();
    return;
  }
  if (gearBtn.Contains(p)) {
    OpenSettings();
    return;
  }
  if (fromComposer && backBtn.Contains(p)) {
    LeaveForReturnScene();
    return;
  }
  const GameState state = levelManager->State;
  // During the delay after a win or loss, presses still go to the boxes; the outcome buttons react
  // only once the overlay is ready.
  if (state == GameState::Playing || !OverlayReady) {
    PassTapToBoxes(p);
    return;
  }
  if (state == GameState::Won) {
    if (OverlayContinueBtn.Contains(p)) levelManager->NextLevel();
    return;
  }
  if (OverlayRestartBtn.Contains(p)) {
    TryShowInterstitial();
    levelManager->Restart();
  } else if (OverlaySlotBtn.Contains(p)) {
    TakeLossScreenOffer();
  }
}

void GameManager::OnRelease(const std::string& color, int count, float spawnX, float spawnY, Cube* cube,
                            const std::vector<Vec2>& path) {
  // Ants are numbered from 0 across all releases of a level, and the number is looked up before it
  // is incremented. Ordinary ants get an empty name. A draw of 0.9 shifts the ant 4 units right of
  // spawnX, so a group does not start in one spot.
  for (int i = 0; i < count; ++i) {
    std::string name;
    if (auto it = specialAtIndex.find(antsReleasedCount); it != specialAtIndex.end()) name = it->second;
    ++antsReleasedCount;
    const float r = Rng().Value();
    antManager->SpawnAnt(color, spawnX + (r - 0.5f) * 10.0f, spawnY, 0.0f, cube, path, std::move(name));
  }
}

void GameManager::OnCubeTaken() {
  services.effects->LightImpact();
  services.effects->PlaySoundWithVariation("sfx_cube_eat", 0.25f, 0.15f);
}

void GameManager::SetupSpecialAnts() {
  specialAtIndex.clear();
  antsReleasedCount = 0;
  const std::int64_t total = antBoxSystem->TotalAntsRemaining();
  if (total <= 0) return;
  // Release numbers are ints: a level of billions of ants keeps its special
  // ants within the first 2147483646 released.
  const auto releaseNumber = [](double share) {
    // Capping at INT_MAX - 1 leaves room for the lo + 1 below, which would otherwise overflow when
    // both shares hit the cap.
    return static_cast<int>(std::min(RoundHalfEven(share), static_cast<double>(INT_MAX - 1)));
  };
  // With 100 ants the range is 10 to 90: "YOU" gets number 89 and the others draw between the
  // bounds, so special ants avoid the very start and end of the level.
  const int lo = releaseNumber(static_cast<double>(total) * 0.1);
  int hi = releaseNumber(static_cast<double>(total) * 0.9);
  if (lo >= hi) hi = lo + 1;
  for (const std::string& name : unlockedAnts) {
    int number = hi - 1;
    if (name != "YOU") {
      number = Rng().Range(lo, hi);
      // Draws again while the number is taken, up to 100 draws in all, so a level with fewer
      // numbers than names cannot loop forever. After that the later name replaces the earlier
      // one.
      for (int draws = 1; draws < 100 && specialAtIndex.count(number) != 0; ++draws)
        number = Rng().Range(lo, hi);
    }
    specialAtIndex[number] = name;
  }
}

void GameManager::TryShowInterstitial() {
  if (AdsDisabled()) return;
  if (levelManager->LevelNumber() >= Config().interstitialMinLevel)
    services.effects->ShowInterstitial("LevelEnd");
}

// Tests for equality, so the prompt belongs to a single level number; 0 or less turns it off.
void GameManager::TryShowRatePopup() {
  const int after = Config().ratePopupAfterLevel;
  if (after > 0 && after == levelManager->LevelNumber()) services.effects->ShowRatePopup();
}

void GameManager::OpenSettings() {
  if (hooks.IsSettingsOpen && hooks.IsSettingsOpen()) return;
  if (hooks.ShowSettings) hooks.ShowSettings();
}

// ---- Auto-play ----

void GameManager::StartDebugAutoPlay() {
  std::string info;
  if (const std::optional<std::vector<int>> path = SolveFromHere(*cake, *antBoxSystem, &info)) {
    StartAutoPlay(*path);
  } else {
    Log::Info("Auto Play: not solvable \u2014 " + info);
  }
}

// ---- Speed boost ----

float GameManager::SPEED_BOOST_DURATION() const {
  return static_cast<float>(Config().simulationBoostTimeSec);
}

// Without a preference store the use cannot be recorded, so the boost stays free.
bool GameManager::SpeedBoostFreeAvailable() const {
  return !services.prefs || services.prefs->GetInt(PREFS_SPEED_BOOST_USED, 0) == 0;
}

bool GameManager::SpeedBoostNeedsAd() const {
  return !SpeedBoostFreeAvailable() && speedBoostEndTime <= Now();
}

bool GameManager::AdsDisabled(const PreferenceStore& prefs) {
  return prefs.GetInt(PREFS_DEBUG_ADS_OFF, 0) == 1;
}

bool GameManager::AdsDisabled() const {
  return services.prefs && AdsDisabled(*services.prefs);
}

void GameManager::SetAdsDisabled(bool disabled) {
  if (!services.prefs) return;
  services.prefs->SetInt(PREFS_DEBUG_ADS_OFF, disabled ? 1 : 0);
  services.prefs->Save();
}

// An end time of 0 means no boost is owned. One that expires while switched off is only forgotten
// here; its stored key goes at the next Start, or is overwritten by the next grant.
void GameManager::StepSpeedBoostClock() {
  if (speedBoostEndTime <= 0.0) return;
  const double left = speedBoostEndTime - Now();
  if (left <= 0.0) {
    if (timeScale > 1.0f) DisableSpeedBoost();
    speedBoostSecondsLeft = 0.0f;
    speedBoostEndTime = 0.0;
  } else {
    // The cap keeps the display within the full duration if the wall clock is set back.
    speedBoostSecondsLeft = std::min(SPEED_BOOST_DURATION(), static_cast<float>(left));
  }
}

void GameManager::DisableSpeedBoost() {
  speedBoostEndTime = 0.0;
  timeScale = 1.0f;
  speedBoostSecondsLeft = 0.0f;
  if (services.prefs) {
    services.prefs->DeleteKey(PREFS_BOOST_END);
    services.prefs->Save();
  }
}

// The time starts afresh instead of being added to what is left. The end is stored as text, which
// Start parses back.
void GameManager::GrantSpeedBoost() {
  timeScale = 2.0f;
  speedBoostEndTime = Now() + SPEED_BOOST_DURATION();
  speedBoostSecondsLeft = SPEED_BOOST_DURATION();
  if (services.prefs) {
    services.prefs->SetString(PREFS_BOOST_END, ShortestDecimal(speedBoostEndTime));
    services.prefs->Save();
  }
}

// Tries the cheapest way first: switch off, resume time already owned, use the free boost, grant
// without an ad when ads are disabled, and only then show one. Switching off does not stop the
// countdown.
void GameManager::ToggleSpeedBoost() {
  if (timeScale > 1.0f) {
    timeScale = 1.0f;
    return;
  }
  if (speedBoostEndTime > Now()) {
    timeScale = 2.0f;
    return;
  }
  if (SpeedBoostFreeAvailable()) {
    if (services.prefs) {
      services.prefs->SetInt(PREFS_SPEED_BOOST_USED, 1);
      services.prefs->Save();
    }
    GrantSpeedBoost();
    return;
  }
  if (AdsDisabled()) {
    GrantSpeedBoost();
    return;
  }
  ShowRewarded("SimulationBoost", [this] { GrantSpeedBoost(); });
}

void GameManager::ShowRewarded(std::string_view placement, std::function<void()> onWatched) {
  std::weak_ptr<bool> stillHere = alive;
  services.effects->ShowRewarded(placement, [stillHere, onWatched = std::move(onWatched)](bool success) {
    // Both tests are needed: the flag may be freed, or still held by a screenshot job but already
    // false. Running onWatched then would touch a destroyed manager.
    if (success && !stillHere.expired() && *stillHere.lock()) onWatched();
  });
}

// ---- Loss-screen offers ----

void GameManager::TakeLossScreenOffer() {
  LossOffers::Play play;
  play.boxes = antBoxSystem.get();
  play.random = &Rng();
  play.adsDisabled = AdsDisabled();
  // Puts the same level back into play without loading it, so the OnLevelLoaded subscribers do not
  // run and the record of offers is not reset by them.
  play.resume = [this] {
    levelManager->State = GameState::Playing;
    OverlayReady = false;
  };
  play.showRewarded = [this](std::string_view placement, std::function<void()> onWatched) {
    ShowRewarded(placement, std::move(onWatched));
  };
  lossOffers.Take(play);
}

void GameManager::ShuffleTopBoxes() {
  // The qualification is required: inside the class the plain name finds this member and hides the
  // free function.
  cakeants::ShuffleTopBoxes(*antBoxSystem, Rng());
}

// ---- Hints ----

void GameManager::CheckTutorialHint() {
  ShowTutorialHint = levelManager->CurrentLevelIndex() == 0 && Config().tutorialFingerEnabled == 1;
}

void GameManager::SetupIdleHint() {
  const RemoteGameConfig& config = Config();
  antBoxSystem->SetIdleHintDelay(config.idleHintEnabled == 1 ? config.idleHintDelaySec : 0.0f);
}

// ---- Debug overlay ----

static_assert(DebugOverlay::CANVAS_WIDTH == GameManager::LOGICAL_WIDTH);

// Built anew for each press, so the captured index and total are current when the action runs.
DebugTools::Actions GameManager::DebugActions() {
  LevelManager& levels = *levelManager;
  const int total = levels.TotalLevels();
  const int index = levels.CurrentLevelIndex();
  DebugTools::Actions actions;
  actions.Restart = [&levels] { levels.Restart(); };
  actions.PreviousLevel = [&levels, total, index] {
    // Wraps around: from index 0 of 50 levels, (50 + 0 - 1) % 50 gives 49. Adding total again
    // keeps the result from going negative, since % keeps the sign of its left operand.
    levels.LoadLevel(((total + index - 1) % total + total) % total, -1);
  };
  actions.NextLevel = [&levels, total, index] { levels.LoadLevel(((index + 1) % total + total) % total); };
  actions.ToggleAds = [this] { SetAdsDisabled(!AdsDisabled()); };
  // Cycles 0, 1, 2 and back to 0; below 2, a loss shows no interstitial.
  actions.CycleBonusSlots = [this] { antBoxSystem->BonusSlots = (antBoxSystem->BonusSlots + 1) % 3; };
  actions.Shuffle = [this] { ShuffleTopBoxes(); };
  actions.ClearData = [&levels, &effects = *services.effects] {
    effects.SetCurrentLevel(0);
    levels.LoadLevel(0);
  };
  actions.AutoPlaying = [this] { return autoPlay.Simulating; };
  actions.StartAutoPlay = [this] { StartDebugAutoPlay(); };
  actions.StopAutoPlay = [this] { autoPlay.Stop(); };
  return actions;
}

}  // namespace cakeants
