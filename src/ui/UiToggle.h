// An on/off switch made of widgets: a pressable track holding a knob at one
// end and a state text, redrawn from its value. The screen that builds it owns
// it (its address must stay fixed: the track's action points back at it).
#pragma once

#include <functional>
#include <string>

#include "ui/UiWidget.h"

namespace cakeants {

struct UiToggleLook {
  Color onBackground{0.9f, 0.75f, 0.2f, 1.0f};
  Color offBackground{0.25f, 0.25f, 0.3f, 1.0f};
  Color onText{0.4f, 0.3f, 0.05f, 1.0f};
  Color offText{0.85f, 0.85f, 0.9f, 1.0f};
  Color knob = WHITE;
  std::string onLabel = "ON";
  std::string offLabel = "OFF";
  Vec2 knobSize{28.0f, 26.0f};
  float knobInset = 2.0f;  // from the track's end
  float fontSize = 14.0f;
  std::string font = "OpenSans";
};

class UiToggle {
 public:
  // Turns track (already placed and sized by the caller) into the switch:
  // gives it an action and adds the "Knob" and "State" children.
  UiToggle(UiWidget& track, bool initialValue, std::function<void(bool)> onToggle, UiToggleLook look = {});
  UiToggle(const UiToggle&) = delete;
  UiToggle& operator=(const UiToggle&) = delete;

  // What a press on the track does: flips the value, reports it, redraws.
  void Toggle();
  // Shows the current value (track colour, knob end, state text).
  void UpdateVisual();

 private:
  bool value = false;
  std::function<void(bool)> onToggle;
  UiToggleLook look;
  UiWidget* track = nullptr;
  UiWidget* knob = nullptr;
  UiWidget* state = nullptr;
};

}  // namespace cakeants
