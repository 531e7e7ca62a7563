#include "platform/ImGuiLayer.h"

#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>

#include <filesystem>

#include "core/Clock.h"
#include "core/Input.h"
#include "core/Log.h"
#include "platform/SdlDrawBackend.h"

namespace cakeants {
namespace {

// The keys ImGui's widgets use, by the key names InputState carries. Each
// ImGui key is its own index into io.KeysDown.
struct NamedKey {
  ImGuiKey key;
  const char* name;
};
constexpr NamedKey NAMED_KEYS[] = {
    {ImGuiKey_Tab, "Tab"},
    {ImGuiKey_LeftArrow, "Left"},
    {ImGuiKey_RightArrow, "Right"},
    {ImGuiKey_UpArrow, "Up"},
    {ImGuiKey_DownArrow, "Down"},
    {ImGuiKey_PageUp, "PageUp"},
    {ImGuiKey_PageDown, "PageDown"},
    {ImGuiKey_Home, "Home"},
    {ImGuiKey_End, "End"},
    {ImGuiKey_Insert, "Insert"},
    {ImGuiKey_Delete, "Delete"},
    {ImGuiKey_Backspace, "Backspace"},
    {ImGuiKey_Space, "Space"},
    {ImGuiKey_Enter, "Return"},
    {ImGuiKey_Escape, "Escape"},
    {ImGuiKey_KeyPadEnter, "Keypad Enter"},
    {ImGuiKey_A, "A"},
    {ImGuiKey_C, "C"},
    {ImGuiKey_V, "V"},
    {ImGuiKey_X, "X"},
    {ImGuiKey_Y, "Y"},
    {ImGuiKey_Z, "Z"},
};

}  // namespace

ImGuiLayer::ImGuiLayer(SDL_Window* w, SDL_Renderer* r, const SdlDrawBackend* d, const InputState& in,
                       const Clock& c)
    : window(w), renderer(r), draw(d), input(in), clock(c) {}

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
    const bool bold = std::filesystem::exists(toolBold, ec);
    io.Fonts->AddFontFromFileTTF(toolFont, 16.0f, nullptr, ranges);
    // Font 1: headings.
    if (bold) io.Fonts->AddFontFromFileTTF(toolBold, 16.0f, nullptr, ranges);
    // The same faces rasterised at the other sizes the screens draw text at:
    // a face scaled down from 16 pixels loses its thin strokes ("_", ".").
    for (float size : {10.0f, 11.0f, 12.0f, 13.0f, 14.0f, 15.0f, 18.0f, 20.0f, 24.0f, 28.0f})
      io.Fonts->AddFontFromFileTTF(toolFont, size, nullptr, ranges);
    if (bold)
      for (float size : {12.0f, 13.0f, 14.0f, 18.0f, 20.0f, 24.0f})
        io.Fonts->AddFontFromFileTTF(toolBold, size, nullptr, ranges);
  }
  ImGui::StyleColorsDark();
  const bool platformOk = window ? ImGui_ImplSDL2_InitForSDLRenderer(window) : true;
  if (!platformOk || !ImGui_ImplSDLRenderer_Init(renderer)) {
    Log::Error("The tool UI could not be started");
    if (platformOk && window) ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    return false;
  }
  // Keys come from InputState by name, in the window too (SDL's events are
  // not handed to ImGui), so the key map is ours rather than SDL's scancodes.
  for (const NamedKey& k : NAMED_KEYS) io.KeyMap[k.key] = k.key;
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

void* ImGuiLayer::ImageHandle(TextureId texture) const {
  return draw ? static_cast<void*>(draw->NativeTexture(texture)) : nullptr;
}

void ImGuiLayer::FeedInput(int outputHeight) {
  ImGuiIO& io = ImGui::GetIO();
  // A finger counts as the left button; positions are renderer pixels, which
  // ImGui sees divided by the framebuffer scale (window points).
  const bool touching = input.touch.held || input.touch.pressed || input.touch.released;
  const PointerState& pointer = touching ? input.touch : input.mouse;
  const Vec2 p = ScreenToTopLeft(pointer.position, outputHeight);
  const float sx = io.DisplayFramebufferScale.x > 0.0f ? io.DisplayFramebufferScale.x : 1.0f;
  const float sy = io.DisplayFramebufferScale.y > 0.0f ? io.DisplayFramebufferScale.y : 1.0f;
  io.MousePos = ImVec2(p.x / sx, p.y / sy);
  // A press and release within one frame still shows as one frame down.
  io.MouseDown[0] = pointer.held || pointer.pressed;
  io.MouseDown[1] = input.mouseRight.held || input.mouseRight.pressed;
  io.MouseDown[2] = input.mouseMiddle.held || input.mouseMiddle.pressed;
  io.MouseWheel += input.wheelY;
  io.MouseWheelH += input.wheelX;
  if (!input.typedText.empty()) io.AddInputCharactersUTF8(input.typedText.c_str());
  // A key that went down and up within one frame still shows as one frame down.
  for (const NamedKey& k : NAMED_KEYS) io.KeysDown[k.key] = input.KeyHeld(k.name) || input.KeyPressed(k.name);
  // Held now, or held when a key of this frame went down: a shortcut pressed
  // and released within one frame keeps its modifiers.
  KeyModifiers mods = input.HeldModifiers();
  for (const KeyPress& press : input.keyPresses) {
    mods.control = mods.control || press.modifiers.control;
    mods.shift = mods.shift || press.modifiers.shift;
    mods.alt = mods.alt || press.modifiers.alt;
    mods.command = mods.command || press.modifiers.command;
  }
  io.KeyCtrl = mods.control;
  io.KeyShift = mods.shift;
  io.KeyAlt = mods.alt;
  io.KeySuper = mods.command;
}

void ImGuiLayer::BeginFrame() {
  if (!active || !initialised) return;
  if (frameOpen) ImGui::EndFrame();
  ImGui_ImplSDLRenderer_NewFrame();
  ImGuiIO& io = ImGui::GetIO();
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer, &w, &h);
  if (window) {
    // Display size, framebuffer scale, time step and mouse cursor.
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
    io.DisplaySize = ImVec2(static_cast<float>(w), static_cast<float>(h));
    io.DisplayFramebufferScale = ImVec2(1.0f, 1.0f);
    io.DeltaTime = clock.UnscaledDeltaTime() > 0.0f ? clock.UnscaledDeltaTime() : 1.0f / 60.0f;
  }
  FeedInput(h);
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
