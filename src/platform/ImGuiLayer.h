// Dear ImGui for the tool screens, drawn with the same SDL_Renderer as the
// game (window or headless). Created lazily the first time a scene switches
// it on through AppContext::ui. Its input is the frame's InputState in both
// modes (pointer, wheel, typed text, named keys and modifiers), so whatever
// fills that state, SDL's events or a test, drives the UI the same way.
#pragma once

#include <SDL.h>

#include "core/ImmediateUi.h"

namespace cakeants {

class Clock;
class SdlDrawBackend;
struct InputState;

class ImGuiLayer : public ImmediateUi {
 public:
  // window may be null (headless); draw gives the textures ImageHandle names.
  ImGuiLayer(SDL_Window* window, SDL_Renderer* renderer, const SdlDrawBackend* draw, const InputState& input,
             const Clock& clock);
  ~ImGuiLayer() override;
  ImGuiLayer(const ImGuiLayer&) = delete;
  ImGuiLayer& operator=(const ImGuiLayer&) = delete;

  void SetActive(bool active) override;
  bool IsActive() const override { return active; }
  bool WantsPointer() const override;
  bool WantsKeyboard() const override;
  void* ImageHandle(TextureId texture) const override;

  // The App's steps: BeginFrame before the scene's Update (after the frame's
  // input is complete) and Render after its AfterRender.
  void BeginFrame();
  void Render();

 private:
  bool EnsureInitialised();
  void Shutdown();
  void FeedInput(int outputHeight);

  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  const SdlDrawBackend* draw = nullptr;
  const InputState& input;
  const Clock& clock;
  bool active = false;
  bool initialised = false;
  bool frameOpen = false;
};

}  // namespace cakeants
