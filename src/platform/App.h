// The application: opens the window (or the headless surface), owns every
// service a scene may use (drawing, input, clocks, preferences, audio, system
// info, capture, tool UI, the scene manager) and runs the frame loop:
//   clock, input -> frame update -> scene Update -> scene routines
//   -> AfterRender -> tool UI -> end-of-frame routines -> capture -> present
//   -> pending scene load.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/AppContext.h"
#include "core/AppOptions.h"
#include "core/Clock.h"
#include "core/Event.h"
#include "core/Input.h"
#include "core/Routine.h"
#include "core/SceneManager.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;

namespace cakeants {

class AudioDevice;
class ImGuiLayer;
class ImmediateUi;
class JsonFilePreferenceStore;
class SdlDrawBackend;
class SdlScreenCapture;
class SystemInfo;

class App {
 public:
  static constexpr double HEADLESS_FRAME_TIME = 1.0 / 60.0;
  static constexpr const char* PREFERENCES_FILE = "prefs.json";

  explicit App(AppOptions options);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Opens the window or the headless surface and creates the services. On
  // failure returns false with a one-line reason.
  bool Init(std::string& error);

  AppContext& Context() { return ctx; }
  // True when this process owns the preferences (no other instance does) and
  // may tidy the persistent folder.
  bool OwnsPreferences() const;
  SceneManager& Scenes() { return *scenes; }

  // Called every frame after the platform's input, to add presses in headless
  // runs and tests.
  void SetInputInjector(std::function<void(InputState&, std::int64_t frame)> injector) {
    inputInjector = std::move(injector);
  }

  // Loads the first scene and runs frames until a quit request, a closed
  // window or the --frames limit; returns the process exit code. In the
  // browser the page's frames run it instead: Run returns at once with 0
  // (the objects it uses must outlive main) and a quit request stops the frames.
  int Run(std::string_view firstScene);
  // One frame of the loop (Run calls it; tests may too).
  void RunFrame();

 private:
  void PollEvents();
  void Shutdown();
  void PageVisibilityChanged(bool hidden);

  AppOptions options;
  AppContext ctx;
  Clock clock;
  InputState input;
  Event<> frameUpdate;
  Event<bool> focusChanged;
  Event<bool> pauseChanged;
  RoutineRunner appRoutines;
  std::unique_ptr<SceneManager> scenes;

  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Surface* surface = nullptr;  // headless target
  bool sdlStarted = false;
  std::unique_ptr<SdlDrawBackend> draw;
  std::unique_ptr<SdlScreenCapture> capture;
  std::unique_ptr<JsonFilePreferenceStore> prefs;
  std::unique_ptr<AudioDevice> audio;
  std::unique_ptr<SystemInfo> system;
  // The tool UI (none on the web, where the level tools do not run).
  std::unique_ptr<ImmediateUi> ui;
  ImGuiLayer* imgui = nullptr;

  std::function<void(InputState&, std::int64_t)> inputInjector;
  std::uint64_t lastCounter = 0;
  bool screenshotFailed = false;
  std::string temporaryPersistentDir;  // removed at shutdown when set
  // SDL's log output before ours, restored at shutdown.
  void (*previousSdlLog)() = nullptr;
  void* previousSdlLogData = nullptr;
  bool sdlLogRedirected = false;
};

}  // namespace cakeants
