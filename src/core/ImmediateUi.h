// The switch by which a tool scene opts into the immediate-mode tool UI (Dear
// ImGui, driven by the platform). While active, the platform starts a UI frame
// before the scene's Update and draws it over the frame after AfterRender.
// The UI's input is the frame's InputState in window and headless runs alike,
// so tests drive it by filling that state.
#pragma once

#include "core/DrawBackend.h"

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

  // What ImGui::Image takes (an ImTextureID) for a texture of the drawing
  // backend, e.g. one made with DrawBackend::CreateTexture; null when the id
  // names no texture.
  virtual void* ImageHandle(TextureId texture) const = 0;
};

}  // namespace cakeants
