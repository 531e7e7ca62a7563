// What the renderer may know of play: a read-only view of the simulation
// systems and of the controller's HUD, outcome and debug state, built by the
// play controller (GameManager) for each frame. Drawing reads only this.
#pragma once

#include "model/GameState.h"

namespace cakeants {

class AntBoxSystem;
class AntManager;
class CakeSystem;
class HoleSystem;
class LevelManager;

struct PlayView {
  // The systems; null before the controller has started.
  const CakeSystem* Cake = nullptr;
  const HoleSystem* Hole = nullptr;
  const AntManager* Ants = nullptr;
  const AntBoxSystem* Boxes = nullptr;
  const LevelManager* Levels = nullptr;

  bool Initialized = false;
  bool FromComposer = false;
  GameState State = GameState::Playing;

  // HUD.
  float TimeScale = 1.0f;
  float SpeedBoostSecondsLeft = 0.0f;
  bool SpeedButtonShown = false;
  bool SpeedBoostNeedsAd = false;
  bool ShowTutorialHint = false;

  // Outcome overlays.
  bool OverlayReady = false;
  bool ShuffleUsed = false;

  // Debug overlay.
  bool DebugOverlayOpen = false;
  bool UIHidden = false;
  bool NotchSimulation = false;
  bool ClearDataConfirm = false;
  bool AutoSimulating = false;
  int AutoPlaySpeed = 1;
  bool AdsDisabled = false;
  int SimSpeed = 1;
};

// Anything that can show play to a renderer.
class PlayViewSource {
 public:
  virtual ~PlayViewSource() = default;
  virtual PlayView View() const = 0;
};

}  // namespace cakeants
