/*
 * Turns a canvas point into a debug action: the fixed buttons are tried first, then the speed row,
 * then the clear-data buttons, and the first hit wins. No state is kept here, so the caller passes
 * in whether the clear-data question is showing.
 */
#include "game/DebugOverlay.h"

namespace cakeants {
float DebugOverlay::SimSpeedButtonX(int i) {
  constexpr int L = SIM_SPEED_COUNT;
  const float total = SIM_SPEED_BTN_W * L + 6.0f * (L - 1);
  // Centres the row: four buttons of 36 with gaps of 6 take 162, so the left edges fall at 114,
  // 156, 198 and 240.
  return (CANVAS_WIDTH - total) / 2.0f + SIM_SPEED_BTN_PITCH * static_cast<float>(i);
}

std::optional<int> DebugOverlay::SimSpeedAt(Vec2 p) {
  for (int i = 0; i < SIM_SPEED_COUNT; ++i) {
    const float x = SimSpeedButtonX(i);
    if (p.x >= x && p.x <= x + SIM_SPEED_BTN_W && p.y >= SIM_SPEED_BTN_Y &&
        p.y <= SIM_SPEED_BTN_Y + SIM_SPEED_BTN_H)
      return SimSpeeds[i];
  }
  return std::nullopt;
}

DebugOverlay::Press DebugOverlay::PressAt(Vec2 p, bool clearDataConfirm) {
  struct Button {
    const CanvasRect& rect;
    Action action;
  };
  static constexpr Button ORDER[] = {
      {debugClose, Action::Close},
      {debugRestart, Action::Restart},
      {debugLvlLeft, Action::PreviousLevel},
      {debugLvlRight, Action::NextLevel},
      {debugAdsToggle, Action::ToggleAds},
      {debugUIToggle, Action::ToggleUI},
      {debugNotchToggle, Action::ToggleNotch},
      {debugSlotToggle, Action::CycleBonusSlots},
      {debugScreenshot, Action::Screenshot},
      {debugAutoPlay, Action::AutoPlay},
      {debugShuffle, Action::Shuffle},
  };
  for (const Button& button : ORDER)
    if (button.rect.Contains(p)) return {button.action};
  if (const std::optional<int> speed = SimSpeedAt(p)) return {Action::SimSpeed, *speed};
  // The answer buttons lie inside the clear-data button's rectangle, so the flag decides which of
  // them a press can reach.
  if (!clearDataConfirm && debugClearData.Contains(p)) return {Action::AskClearData};
  if (clearDataConfirm && debugClearYes.Contains(p)) return {Action::ClearData};
  if (clearDataConfirm && debugClearNo.Contains(p)) return {Action::KeepData};
  return {};
}

}  // namespace cakeants
