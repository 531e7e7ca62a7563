// The play scene's debug tools: the overlay's own state (open, simulation
// speed, hidden UI, notch mock-up, the clear-data question, a screenshot
// asked for) and what a press on the overlay does. Owned by GameManager,
// which routes presses here while the overlay is open and supplies the
// actions that reach into play.
#pragma once

#include <functional>

#include "core/Vec2.h"

namespace cakeants {

class DebugTools {
 public:
  // The actions on play behind the overlay's buttons; an empty one does nothing.
  struct Actions {
    std::function<void()> Restart;
    std::function<void()> PreviousLevel;
    std::function<void()> NextLevel;
    std::function<void()> ToggleAds;
    std::function<void()> CycleBonusSlots;
    std::function<void()> Shuffle;
    std::function<void()> ClearData;
    // Auto Play: whether it runs, start it (from the field as it stands), stop it.
    std::function<bool()> AutoPlaying;
    std::function<void()> StartAutoPlay;
    std::function<void()> StopAutoPlay;
  };

  // A press at p (canvas units) while the overlay is open.
  void HandlePress(Vec2 p, const Actions& actions);
  // Picks the simulation speed whose button holds p; false when none does.
  bool TryTapSimSpeed(Vec2 p);
  // Closes the overlay; the clear-data question is asked afresh next time.
  void Close();

  int SimSpeed = 1;
  bool DebugOverlayOpen = false;
  bool UIHidden = false;
  bool NotchSimulation = false;
  bool ClearDataConfirm = false;
  // The screenshot button was pressed; the controller starts the capture.
  bool PendingScreenshot = false;
};

}  // namespace cakeants
