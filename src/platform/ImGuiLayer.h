// Dear ImGui for the tool screens, drawn with the same SDL_Renderer as the
// game (window or headless). Created lazily the first time a scene switches
// it on through AppContext::ui. With a window, SDL events drive it; headless,
// the frame's InputState does (pointer and typed text).
#pragma once

#include <SDL.h>

#include "core/ImmediateUi.h"

namespace cakeants {

class Clock;
struct InputState;

class ImGuiLayer : public ImmediateUi {
 public:
  // window may be null (headless).
  ImGuiLayer(SDL_Window* window, SDL_Renderer* renderer, const InputState& input, const Clock& clock);
  ~ImGuiLayer() override;
  ImGuiLayer(const ImGuiLayer&) = delete;
  ImGuiLayer& operator=(const ImGuiLayer&) = delete;

  void SetActive(bool active) override;
  bool IsActive() const override { return active; }
  bool WantsPointer() const override;
  bool WantsKeyboard() const override;

  // The App's steps: every SDL event, then BeginFrame before the scene's
  // Update and Render after its AfterRender.
  void ProcessEvent(const SDL_Event& event);
  void BeginFrame();
  void Render();
  bool FrameOpen() const { return frameOpen; }

 private:
  bool EnsureInitialised();
  void Shutdown();

  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  const InputState& input;
  const Clock& clock;
  bool active = false;
  bool initialised = false;
  bool frameOpen = false;
};

}  // namespace cakeants
