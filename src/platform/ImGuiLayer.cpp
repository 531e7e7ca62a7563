#include "platform/ImGuiLayer.h"

#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>

#include <filesystem>

#include "core/Clock.h"
#include "core/Input.h"
#include "core/Log.h"

namespace cakeants {

ImGuiLayer::ImGuiLayer(SDL_Window* w, SDL_Renderer* r, const InputState& in, const Clock& c)
    : window(w), renderer(r), input(in), clock(c) {}

ImGuiLayer::~ImGuiLayer() {
  Shutdown();
}

bool ImGuiLayer::EnsureInitialised() {
  if (initialised) return true;
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no imgui.ini in the working folder
  // The tools' face, from the fonts-open-sans package; ImGui's built-in font
  // when it is missing. Screens scale it to their text size.
  const char* toolFont = "/usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf";
  std::error_code ec;
  // Latin-1, dashes and quotes, arrows and the small triangles.
  static const ImWchar ranges[] = {0x0020, 0x00FF, 0x2010, 0x2027, 0x2190, 0x2193, 0x25B2, 0x25BC, 0};
  const char* toolBold = "/usr/share/fonts/truetype/open-sans/OpenSans-Bold.ttf";
  if (std::filesystem::exists(toolFont, ec)) {
    io.Fonts->AddFontFromFileTTF(toolFont, 16.0f, nullptr, ranges);
    // Font 1: headings.
    if (std::filesystem::exists(toolBold, ec)) io.Fonts->AddFontFromFileTTF(toolBold, 16.0f, nullptr, ranges);
  }
  ImGui::StyleColorsDark();
  const bool platformOk = window ? ImGui_ImplSDL2_InitForSDLRenderer(window) : true;
  if (!platformOk || !ImGui_ImplSDLRenderer_Init(renderer)) {
    Log::Error("The tool UI could not be started");
    if (platformOk && window) ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    return false;
  }
  initialised = true;
  return true;
}

void ImGuiLayer::Shutdown() {
  if (!initialised) return;
  ImGui_ImplSDLRenderer_Shutdown();
  if (window) ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
  initialised = false;
  frameOpen = false;
}

void ImGuiLayer::SetActive(bool on) {
  if (on && !EnsureInitialised()) return;
  active = on;
}

bool ImGuiLayer::WantsPointer() const {
  return initialised && active && ImGui::GetIO().WantCaptureMouse;
}

bool ImGuiLayer::WantsKeyboard() const {
  return initialised && active && (ImGui::GetIO().WantCaptureKeyboard || ImGui::GetIO().WantTextInput);
}

void ImGuiLayer::ProcessEvent(const SDL_Event& event) {
  if (initialised && window) ImGui_ImplSDL2_ProcessEvent(&event);
}

void ImGuiLayer::BeginFrame() {
  if (!active || !initialised) return;
  if (frameOpen) ImGui::EndFrame();
  ImGui_ImplSDLRenderer_NewFrame();
  ImGuiIO& io = ImGui::GetIO();
  if (window) {
    ImGui_ImplSDL2_NewFrame();
    // The pointer comes from the frame's input like the game's, so every
    // mouse event in the queue (also one a test pushed) reaches the tool UI.
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_GetRendererOutputSize(renderer, &ow, &oh);
    if (ow > 0 && oh > 0) {
      const Vec2 p = ScreenToTopLeft(input.mouse.position, oh);
      io.MousePos = ImVec2(p.x * static_cast<float>(ww) / static_cast<float>(ow),
                           p.y * static_cast<float>(wh) / static_cast<float>(oh));
    }
    io.MouseDown[0] = input.mouse.held || input.mouse.pressed;
  } else {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    io.DisplaySize = ImVec2(static_cast<float>(w), static_cast<float>(h));
    io.DisplayFramebufferScale = ImVec2(1.0f, 1.0f);
    io.DeltaTime = clock.UnscaledDeltaTime() > 0.0f ? clock.UnscaledDeltaTime() : 1.0f / 60.0f;
    const Vec2 p = ScreenToTopLeft(input.mouse.position, h);
    io.MousePos = ImVec2(p.x, p.y);
    io.MouseDown[0] = input.mouse.held || input.mouse.pressed;
    io.MouseWheel += input.wheelY;
    if (!input.typedText.empty()) io.AddInputCharactersUTF8(input.typedText.c_str());
  }
  ImGui::NewFrame();
  frameOpen = true;
}

void ImGuiLayer::Render() {
  if (!frameOpen) return;
  frameOpen = false;
  ImGui::Render();
  ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace cakeants
