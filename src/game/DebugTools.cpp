/*
 * Turns a press on the debug overlay into its effect. HandlePress asks DebugOverlay::PressAt which
 * action lies under the point, then either changes this object's own flags or runs a callback
 * supplied by the owner. ClearDataConfirm feeds back into PressAt, so clearing data takes two
 * presses.
 */
#include "game/DebugTools.h"

#include <optional>

#include "game/DebugOverlay.h"

namespace cakeants {

namespace {

// Calling an empty std::function throws std::bad_function_call, hence the test.
void Run(const std::function<void()>& action) {
  if (action) action();
}

}  // namespace

bool DebugTools::TryTapSimSpeed(Vec2 p) {
  const std::optional<int> speed = DebugOverlay::SimSpeedAt(p);
  if (speed) SimSpeed = *speed;
  return speed.has_value();
}

void DebugTools::Close() {
  DebugOverlayOpen = false;
  ClearDataConfirm = false;
}

void DebugTools::HandlePress(Vec2 p, const Actions& actions) {
  const DebugOverlay::Press press = DebugOverlay::PressAt(p, ClearDataConfirm);
  using Action = DebugOverlay::Action;
  switch (press.action) {
    case Action::None: break;
    case Action::Close: Close(); break;
    case Action::Restart:
      Close();
      Run(actions.Restart);
      break;
    case Action::PreviousLevel: Run(actions.PreviousLevel); break;
    case Action::NextLevel: Run(actions.NextLevel); break;
    case Action::ToggleAds: Run(actions.ToggleAds); break;
    case Action::ToggleUI: UIHidden = !UIHidden; break;
    case Action::ToggleNotch: NotchSimulation = !NotchSimulation; break;
    case Action::CycleBonusSlots: Run(actions.CycleBonusSlots); break;
    case Action::Screenshot:
      Close();
      PendingScreenshot = true;
      break;
    case Action::AutoPlay:
      // Stopping leaves the overlay open; starting closes it first, because auto-play waits while
      // it is open. Without an AutoPlaying callback the press counts as a start.
      if (actions.AutoPlaying && actions.AutoPlaying()) {
        Run(actions.StopAutoPlay);
      } else {
        Close();
        Run(actions.StartAutoPlay);
      }
      break;
    case Action::Shuffle: Run(actions.Shuffle); break;
    case Action::SimSpeed: SimSpeed = press.simSpeed; break;
    case Action::AskClearData: ClearDataConfirm = true; break;
    case Action::ClearData:
      Close();
      Run(actions.ClearData);
      break;
    case Action::KeepData: ClearDataConfirm = false; break;
  }
}

}  // namespace cakeants
