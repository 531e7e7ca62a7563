// The controller of the play scene "Gameplay": owns the simulation objects for
// the life of the scene, loads the level (handed over by a tool or the
// player's current one), routes one press per frame, advances the simulation
// by a clamped, scaled step, and runs the outcome flow, the speed boost and the
// hints; auto-play (AutoPlay), the loss-screen offers (LossOffers), the debug
// tools (DebugTools) and the store screenshots (Screenshots) are its parts.
// The renderer reads the PlayView it builds; the scene wires it to the
// platform through Hooks.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/CanvasRect.h"
#include "core/Random.h"
#include "core/Routine.h"
#include "core/Vec2.h"
#include "game/AutoPlay.h"
#include "game/DebugTools.h"
#include "game/LossOffers.h"
#include "game/PlayContext.h"
#include "game/PlayLayout.h"
#include "game/PlayView.h"
#include "game/RemoteGameConfig.h"
#include "sim/AntBoxSystem.h"
#include "sim/AntManager.h"
#include "sim/CakeSystem.h"
#include "sim/HoleSystem.h"
#include "sim/LevelManager.h"

namespace cakeants {

class Clock;
struct ComposerBridgeState;
class PreferenceStore;
class ScreenCapture;
struct Image;
struct InputState;

class GameManager : public PlayViewSource {
 public:
  static constexpr float LOGICAL_WIDTH = 390.0f;
  static constexpr float LOGICAL_HEIGHT = 844.0f;
  static constexpr float MAX_DT = 1.0f / 30.0f;
  // The play scene's keys in the preference store (the settings block's are
  // GameSettings::PREFS_*).
  static constexpr std::string_view PREFS_BOOST_END = "SpeedBoostEndTime";      // string
  static constexpr std::string_view PREFS_UNLOCKED_ANTS = "UnlockedAnts";       // string, "YOU" when absent
  static constexpr std::string_view PREFS_SPEED_BOOST_USED = "SpeedBoostUsed";  // int
  static constexpr std::string_view PREFS_DEBUG_ADS_OFF = "debug_ads_off";      // int

  // HUD and outcome overlay buttons, where the renderer draws them.
  static constexpr CanvasRect gearBtn = PlayLayout::gearBtn;
  static constexpr CanvasRect speedBtn = PlayLayout::speedBtn;
  static constexpr CanvasRect debugBtn = PlayLayout::debugBtn;
  static constexpr CanvasRect autoSpeedBtn = PlayLayout::autoSpeedBtn;
  static constexpr CanvasRect backBtn = PlayLayout::backBtn;
  static constexpr CanvasRect OverlayContinueBtn = PlayLayout::OverlayContinueBtn;
  static constexpr CanvasRect OverlayRestartBtn = PlayLayout::OverlayRestartBtn;
  static constexpr CanvasRect OverlaySlotBtn = PlayLayout::OverlaySlotBtn;

  // What the controller needs from the scene around it. Every hook may be
  // empty; the controller then does without (tests fill only what they need).
  struct Hooks {
    // Screen point (pixels, origin bottom-left) to the logical canvas; empty:
    // a plain stretch over the whole screen.
    std::function<Vec2(Vec2)> ScreenToGame;
    std::function<void(float, float)> SpawnConfetti;
    std::function<void(std::string_view)> LoadScene;
    std::function<bool()> IsSettingsOpen;
    std::function<void()> ShowSettings;
    // Writes a PNG; false when that failed.
    std::function<bool(const Image&, const std::string&)> SavePng;
    // Local time as "yyyyMMdd_HHmmss" for screenshot names.
    std::function<std::string()> LocalTimeStamp;
  };

  // The collaborators; a null one is left out (see PlayContext).
  struct Services {
    InputState* input = nullptr;
    Clock* clock = nullptr;  // none: a frame of 1/60 s and a wall clock standing at 0
    PreferenceStore* prefs = nullptr;
    ScreenCapture* capture = nullptr;   // screenshots
    RoutineRunner* routines = nullptr;  // the scene's routines (screenshots)
    const RemoteGameConfig* config = nullptr;
    Random* random = nullptr;
    PlayEffects* effects = nullptr;
    ComposerBridgeState* handOff = nullptr;
    std::string persistentDir;
    std::function<std::optional<LevelDef>(const std::string& id)> loadLevel;
  };

  GameManager(Services services, Hooks hooks);
  ~GameManager() override;
  GameManager(const GameManager&) = delete;
  GameManager& operator=(const GameManager&) = delete;

  // Scene start. `startLevelIndex`, when given and in range, replaces the
  // stored current level for this start only (level makers' --level flag).
  void Start(std::optional<int> startLevelIndex = std::nullopt);
  // Per-frame step; nothing before Start.
  void Update();
  void HandleInput();
  Vec2 ScreenToGame(Vec2 screenPoint) const;

  void TryShowInterstitial();
  void TryShowRatePopup();
  void OpenSettings();

  // Auto-play.
  void StartAutoPlay(const std::vector<int>& path) { autoPlay.Start(path); }
  // Auto-play of a solution from the field as it stands (the debug overlay's).
  void StartDebugAutoPlay();
  // Stops auto-play and forgets its taps (every level load does this).
  void ClearAutoPlay() { autoPlay.Clear(); }
  bool AutoSimulating() const { return autoPlay.Simulating; }
  // Auto-play's fast-forward (AutoPlay::SetSpeed).
  void SetAutoPlaySpeed(int speed) { autoPlay.SetSpeed(speed); }
  int AutoPlaySpeed() const { return autoPlay.Speed(); }

  // Boosts, offers, hints, debug.
  void ToggleSpeedBoost();
  void DisableSpeedBoost();
  void ShuffleTopBoxes();
  void SetupIdleHint();
  void CheckTutorialHint();
  void TakeLossScreenOffer();

  float TimeScale() const { return timeScale; }
  float SpeedBoostSecondsLeft() const { return speedBoostSecondsLeft; }
  float SPEED_BOOST_DURATION() const;
  bool SpeedBoostFreeAvailable() const;
  bool SpeedBoostNeedsAd() const;
  static bool AdsDisabled(const PreferenceStore& prefs);
  bool AdsDisabled() const;
  void SetAdsDisabled(bool disabled);

  // The configuration in force: the injected one, else the process-wide one.
  const RemoteGameConfig& Config() const;
  // The HUD's speed button is there (drawn and pressable) from a level on.
  bool SpeedButtonShown() const;

  bool IsInitialized() const { return initialized; }
  bool FromComposer() const { return fromComposer; }
  int AntsReleasedCount() const { return antsReleasedCount; }
  const std::map<int, std::string>& SpecialAtIndex() const { return specialAtIndex; }
  const std::vector<int>& AutoSimPath() const { return autoPlay.Path(); }
  // Presses passed on to the box system (the player's and auto-play's).
  int TapsPassed() const { return tapsPassed; }
  // Simulation seconds advanced in this scene.
  double SimSeconds() const { return simSeconds; }

  CakeSystem& Cake() { return *cake; }
  HoleSystem& Hole() { return *hole; }
  AntManager& AntManagerSystem() { return *antManager; }
  AntBoxSystem& Boxes() { return *antBoxSystem; }
  LevelManager& LevelManagerSystem() { return *levelManager; }
  const CakeSystem& Cake() const { return *cake; }
  const HoleSystem& Hole() const { return *hole; }
  const AntManager& AntManagerSystem() const { return *antManager; }
  const AntBoxSystem& Boxes() const { return *antBoxSystem; }
  const LevelManager& LevelManagerSystem() const { return *levelManager; }
  GameState State() const { return levelManager->State; }
  // What the renderer draws this frame.
  PlayView View() const override;

  // The parts.
  AutoPlay& AutoPlayer() { return autoPlay; }
  const AutoPlay& AutoPlayer() const { return autoPlay; }
  DebugTools& Debug() { return debugTools; }
  const DebugTools& Debug() const { return debugTools; }
  LossOffers& Offers() { return lossOffers; }
  const LossOffers& Offers() const { return lossOffers; }

  // Outcome and hint state.
  float OverlayDelayTimer = 0.0f;
  bool OverlayReady = false;
  bool ShowTutorialHint = false;

 private:
  void OnRelease(const std::string& color, int count, float spawnX, float spawnY, Cube* cube,
                 const std::vector<Vec2>& path);
  void OnCubeTaken();
  void SetupSpecialAnts();
  void StepSpeedBoostClock();
  void StepOutcomeOverlay(float unscaledFrameTime);
  // One simulation step of frameTime (times the debug speed k and the boost
  // scale) and the auto-play's look at the field.
  void StepPlay(float frameTime, int k, float scale);
  DebugTools::Actions DebugActions();
  void PassTapToBoxes(Vec2 p);
  bool PassColumnTapToBoxes(int col);
  void LeaveForReturnScene();
  void GrantSpeedBoost();
  // Shows a rewarded ad; onWatched runs for an ad watched to the end while this
  // manager is still there.
  void ShowRewarded(std::string_view placement, std::function<void()> onWatched);
  double Now() const;
  void PlaySound(std::string_view name, float volume);
  Random& Rng() const { return *services.random; }

  Services services;
  Hooks hooks;
  // Stand-ins for the collaborators a caller left out.
  std::unique_ptr<PlayEffects> ownEffects;
  std::unique_ptr<ComposerBridgeState> ownHandOff;
  std::unique_ptr<Random> ownRandom;
  std::unique_ptr<CakeSystem> cake;
  std::unique_ptr<HoleSystem> hole;
  std::unique_ptr<AntManager> antManager;
  std::unique_ptr<AntBoxSystem> antBoxSystem;
  std::unique_ptr<LevelManager> levelManager;

  bool initialized = false;
  bool fromComposer = false;
  float timeScale = 1.0f;
  double speedBoostEndTime = 0.0;
  float speedBoostSecondsLeft = 0.0f;
  std::vector<std::string> unlockedAnts;
  std::map<int, std::string> specialAtIndex;
  int antsReleasedCount = 0;
  AutoPlay autoPlay;
  DebugTools debugTools;
  LossOffers lossOffers;
  int tapsPassed = 0;
  double simSeconds = 0.0;
  // Ad callbacks may arrive after the scene is gone; they check this first.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

}  // namespace cakeants
