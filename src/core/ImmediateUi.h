// The switch by which a tool scene opts into the immediate-mode tool UI (Dear
// ImGui, driven by the platform). While active, the platform starts a UI frame
// before the scene's Update and draws it over the frame after AfterRender.
#pragma once

namespace cakeants {

class ImmediateUi {
 public:
  virtual ~ImmediateUi() = default;

  virtual void SetActive(bool active) = 0;
  virtual bool IsActive() const = 0;
  // True while the UI uses the pointer or the keyboard (a window is hovered or
  // a text field has focus), so the scene can leave those presses alone.
  virtual bool WantsPointer() const = 0;
  virtual bool WantsKeyboard() const = 0;
};

}  // namespace cakeants
