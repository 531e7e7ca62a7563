// The play scene's debug overlay: where its buttons sit and which action a
// press on it picks. HudDrawing draws from these rectangles and GameManager
// hit-tests the same ones, then carries the action out.
#pragma once

#include <iterator>
#include <optional>

#include "core/CanvasRect.h"
#include "core/Vec2.h"

namespace cakeants {

struct DebugOverlay {
  // The play canvas' width the speed row is centred in (GameManager::LOGICAL_WIDTH).
  static constexpr float CANVAS_WIDTH = 390.0f;
  // Buttons, tested in this order.
  static constexpr CanvasRect debugClose{325, 60, 50, 40};
  static constexpr CanvasRect debugRestart{110, 110, 170, 40};
  static constexpr CanvasRect debugLvlLeft{80, 160, 60, 40};
  static constexpr CanvasRect debugLvlRight{250, 160, 60, 40};
  static constexpr CanvasRect debugAdsToggle{110, 282, 170, 40};
  static constexpr CanvasRect debugUIToggle{110, 327, 170, 40};
  static constexpr CanvasRect debugNotchToggle{110, 372, 170, 40};
  static constexpr CanvasRect debugSlotToggle{110, 417, 170, 40};
  static constexpr CanvasRect debugScreenshot{110, 462, 170, 40};
  static constexpr CanvasRect debugAutoPlay{110, 507, 170, 40};
  static constexpr CanvasRect debugShuffle{110, 552, 170, 40};
  static constexpr CanvasRect debugClearData{110, 699, 170, 40};
  static constexpr CanvasRect debugClearYes{110, 699, 80, 40};
  static constexpr CanvasRect debugClearNo{200, 699, 80, 40};
  // The row of simulation speeds between the shuffle and clear-data buttons.
  static constexpr int SimSpeeds[4] = {1, 2, 3, 4};
  static constexpr int SIM_SPEED_COUNT = static_cast<int>(std::size(SimSpeeds));
  static constexpr float SIM_SPEED_BTN_W = 36.0f;
  static constexpr float SIM_SPEED_BTN_H = 32.0f;
  static constexpr float SIM_SPEED_BTN_PITCH = 42.0f;
  static constexpr float SIM_SPEED_BTN_Y = 623.0f;

  enum class Action {
    None,
    Close,
    Restart,
    PreviousLevel,
    NextLevel,
    ToggleAds,
    ToggleUI,
    ToggleNotch,
    CycleBonusSlots,
    Screenshot,
    AutoPlay,
    Shuffle,
    SimSpeed,
    AskClearData,
    ClearData,
    KeepData,
  };
  struct Press {
    Action action = Action::None;
    int simSpeed = 0;  // the chosen speed for Action::SimSpeed
  };

  // What a press at canvas point p picks; the clear-data buttons depend on
  // whether the confirmation is showing.
  static Press PressAt(Vec2 p, bool clearDataConfirm);
  // The speed whose button holds p (both ends included, unlike the other
  // buttons), if any.
  static std::optional<int> SimSpeedAt(Vec2 p);
  // x of the left edge of sim-speed button i.
  static float SimSpeedButtonX(int i);
};

}  // namespace cakeants
