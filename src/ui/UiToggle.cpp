/*
 * Sets up a track widget as a switch and keeps its look in step with a bool. The constructor sets
 * what stays fixed, while UpdateVisual sets what depends on the value, so it runs last there and
 * again after each Toggle.
 */
#include "ui/UiToggle.h"

#include <utility>

namespace cakeants {

UiToggle::UiToggle(UiWidget& trackWidget, bool initialValue, std::function<void(bool)> onToggleChanged,
                   UiToggleLook toggleLook)
    : value(initialValue),
      onToggle(std::move(onToggleChanged)),
      look(std::move(toggleLook)),
      track(&trackWidget) {
  track->shape = UiShape::Rounded;
  track->radius = track->size.y * 0.5f;
  track->onClick = [this] { Toggle(); };

  state = &track->Add("State");
  state->Fill();
  state->font = look.font;
  state->fontSize = look.fontSize;

  knob = &track->Add("Knob");
  knob->size = look.knobSize;
  knob->shape = UiShape::Rounded;
  knob->radius = look.knobSize.y * 0.5f;
  knob->color = look.knob;
  knob->shadowBlur = 3.0f;
  knob->shadowOffset = {0.0f, -1.5f};
  knob->shadowColor = {0.0f, 0.0f, 0.0f, 0.3f};
  UpdateVisual();
}

void UiToggle::Toggle() {
  value = !value;
  // The callback sees the new value, and the redraw comes after it, so a change made inside the
  // callback is shown too.
  if (onToggle) onToggle(value);
  UpdateVisual();
}

void UiToggle::UpdateVisual() {
  track->color = value ? look.onBackground : look.offBackground;
  if (value) {
    // Anchor and pivot share the same end, so the inset is negative here to move the knob inwards.
    knob->Place(UI_MIDDLE_RIGHT, UI_MIDDLE_RIGHT, {-look.knobInset, 0.0f}, look.knobSize);
  } else {
    knob->Place(UI_MIDDLE_LEFT, UI_MIDDLE_LEFT, {look.knobInset, 0.0f}, look.knobSize);
  }
  state->text = value ? look.onLabel : look.offLabel;
  state->textColor = value ? look.onText : look.offText;
}

}  // namespace cakeants
