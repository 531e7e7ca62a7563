/*
 * Runs the application from start to exit. Init brings up SDL, a window or a plain surface, the
 * devices and the stores, and hands them to the scenes as raw pointers in ctx. Run loads the first
 * scene and repeats RunFrame, which advances the clock, takes in events, steps the scene and the
 * routines, draws, and applies a pending scene change near its end. Shutdown undoes this in order
 * of dependence and also cleans up after an Init that stopped halfway. Headless runs use a fixed
 * time step; on the web the page drives the frames.
 */
#include "platform/App.h"

#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "core/AudioDevice.h"
#include "core/Log.h"
#include "core/Random.h"
#include "platform/AppPaths.h"
#include "platform/ImGuiLayer.h"
#include "platform/JsonFilePreferenceStore.h"
#include "platform/OpenAlAudioDevice.h"
#include "platform/SdlDrawBackend.h"
#include "platform/SdlInput.h"
#include "platform/SdlScreenCapture.h"
#include "platform/SdlSystemInfo.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "platform/web/WebPage.h"
#endif

namespace cakeants {
namespace {

// SDL's own messages go to the application log.
void SdlLogToLog(void*, int, SDL_LogPriority priority, const char* message) {
  const std::string text = std::string("SDL: ") + (message ? message : "");
  // SDL's priorities rise with severity, so this takes in critical messages too; verbose and debug
  // ones end up as Info below.
  if (priority >= SDL_LOG_PRIORITY_ERROR)
    Log::Error(text);
  else if (priority == SDL_LOG_PRIORITY_WARN)
    Log::Warning(text);
  else
    Log::Info(text);
}

}  // namespace

App::App(AppOptions opts) : options(std::move(opts)), appRoutines(&clock) {
  // The pointers in ctx are filled in later by Init, so no scene can be loaded before that.
  scenes = std::make_unique<SceneManager>(ctx);
}

App::~App() {
  Shutdown();
}

// On failure this returns false with the reason in `error` and leaves what was already made in the
// members; Shutdown frees that much.
bool App::Init(std::string& error) {
  SDL_LogOutputFunction previous = nullptr;
  SDL_LogGetOutputFunction(&previous, &previousSdlLogData);
  // Kept as a plain function pointer type; Shutdown must cast it back to SDL_LogOutputFunction
  // before it is used.
  previousSdlLog = reinterpret_cast<void (*)()>(previous);
  SDL_LogSetOutputFunction(SdlLogToLog, nullptr);
  sdlLogRedirected = true;
  const bool headless = options.headless;
  // SDL picks its video driver inside SDL_Init, so the hint has to be set first.
  if (headless) SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = headless ? std::string("could not start SDL: ") + SDL_GetError()
                     : std::string("no display available (") + SDL_GetError() +
                           "); use --headless to run without a window";
    return false;
  }
  sdlStarted = true;
  if (!headless) {
    // Without a display SDL falls back to drivers that show nothing; a window
    // nobody can see is no window.
    const std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (driver == "offscreen" || driver == "dummy") {
      error = "no display available (only SDL's \"" + std::string(driver) +
              "\" video driver); use --headless to run without a window";
      return false;
    }
  }

  const AppPaths paths = ResolveAppPaths(options, [](const char* name) { return std::getenv(name); });
  // Noted before the error check, so that Shutdown removes the folder even when Init gives up
  // further down.
  if (paths.persistentIsTemporary) temporaryPersistentDir = paths.persistentDir;
  if (!paths.error.empty()) {
    error = paths.error;
    return false;
  }

  const int width =
      options.width > 0 ? options.width : (headless ? DEFAULT_HEADLESS_WIDTH : DEFAULT_WINDOW_WIDTH);
  const int height =
      options.height > 0 ? options.height : (headless ? DEFAULT_HEADLESS_HEIGHT : DEFAULT_WINDOW_HEIGHT);
  if (headless) {
    // ARGB8888: SDL's software renderer has fast blitters for tinted,
    // blended textures onto it (three times faster than onto RGBA32).
    surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    // A failed surface leaves the renderer null as well, so the one test below catches both
    // failures.
    renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!renderer) {
      error = std::string("could not create the headless surface: ") + SDL_GetError();
      return false;
    }
  } else {
#ifdef __EMSCRIPTEN__
    // The canvas takes the page's game area in CSS pixels, at the device's
    // pixel density; the page tells when that area changes.
    const PageSize page = WebPage::Size();
    window = SDL_CreateWindow("Cake Ants", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, page.width,
                              page.height, SDL_WINDOW_ALLOW_HIGHDPI);
#else
    window = SDL_CreateWindow("Cake Ants", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
#endif
    if (!window) {
      error = std::string("no display available (") + SDL_GetError() +
              "); use --headless to run without a window";
      return false;
    }
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) {
      Log::Warning(std::string("No accelerated renderer (") + SDL_GetError() +
                   "); using the software renderer");
      renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer) {
      error = std::string("could not create a renderer: ") + SDL_GetError();
      return false;
    }
  }

  // The screen capture below holds on to this backend, and the backend uses the renderer; Shutdown
  // releases them in the opposite order.
  draw = std::make_unique<SdlDrawBackend>(renderer, paths.dataDir);
  if (surface) draw->SetSoftwareTarget(surface);
  capture = std::make_unique<SdlScreenCapture>(*draw);
  prefs = std::make_unique<JsonFilePreferenceStore>(
      (std::filesystem::path(paths.persistentDir) / PREFERENCES_FILE).string());
  // Headless runs are silent so that they behave the same on every machine.
  audio = CreateAudioDevice(paths.dataDir, options.mute || headless);
  system = std::make_unique<SdlSystemInfo>();
#ifndef __EMSCRIPTEN__
  auto layer = std::make_unique<ImGuiLayer>(window, renderer, draw.get(), input, clock);
  // A second, non-owning pointer to the layer that `ui` owns, kept for the per-frame calls; it
  // must be cleared before `ui` is reset.
  imgui = layer.get();
  ui = std::move(layer);
#endif

  // Without a given seed the clock supplies one. It is also stored in ctx, so a run's seed can be
  // read back and passed in again.
  const std::uint64_t seed =
      options.seed ? *options.seed
                   : static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  EngineRandom().Seed(seed);

  ctx.draw = draw.get();
  ctx.input = &input;
  ctx.clock = &clock;
  ctx.prefs = prefs.get();
  ctx.audio = audio.get();
  ctx.system = system.get();
  ctx.capture = capture.get();
  ctx.ui = ui.get();
  ctx.scenes = scenes.get();
  ctx.appRoutines = &appRoutines;
  ctx.frameUpdate = &frameUpdate;
  ctx.focusChanged = &focusChanged;
  ctx.pauseChanged = &pauseChanged;
  ctx.dataDir = paths.dataDir;
  ctx.persistentDir = paths.persistentDir;
  ctx.ownsPersistentDir = OwnsPreferences();
  ctx.headless = headless;
#ifdef __EMSCRIPTEN__
  WebPage::OnResize([this] {
    const PageSize page = WebPage::Size();
    if (window) SDL_SetWindowSize(window, page.width, page.height);
  });
  WebPage::OnVisibilityChange([this](bool hidden) { PageVisibilityChanged(hidden); });
#else
  // Stays unset without a window, as in headless runs.
  if (window)
    ctx.resizeWindow = [this](int w, int h) {
      SDL_SetWindowSize(window, w, h);
      SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    };
#endif
  ctx.seed = seed;
  Log::Info("Data folder: " + paths.dataDir + "; persistent data folder: " + paths.persistentDir);
  return true;
}

bool App::OwnsPreferences() const {
  return prefs && prefs->CanSave();
}

void App::PollEvents() {
  SdlInputScale scale;
  if (window) SDL_GetWindowSize(window, &scale.windowWidth, &scale.windowHeight);
  scale.outputWidth = draw->ScreenWidth();
  scale.outputHeight = draw->ScreenHeight();
  // Without a window both sizes are equal, so positions need no scaling. With one they can differ:
  // on a high-density display a window 800 wide may have an output 1600 wide.
  if (!window) {
    scale.windowWidth = scale.outputWidth;
    scale.windowHeight = scale.outputHeight;
  }
  input.screenHeight = scale.outputHeight;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // An active scene can refuse to close by returning false from OnCloseRequested; with no scene
    // active the quit goes through.
    if (e.type == SDL_QUIT && (!scenes->ActiveScene() || scenes->ActiveScene()->OnCloseRequested()))
      ctx.RequestQuit();
    if (e.type == SDL_WINDOWEVENT) {
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: focusChanged.Invoke(true); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: focusChanged.Invoke(false); break;
        case SDL_WINDOWEVENT_MINIMIZED: pauseChanged.Invoke(true); break;
        case SDL_WINDOWEVENT_RESTORED: pauseChanged.Invoke(false); break;
        default: break;
      }
    }
    ApplySdlEvent(input, e, scale);
  }
}

// One frame, in fixed order: time, input, scene and routines, drawing, capture, present, scene
// change.
void App::RunFrame() {
  if (options.headless) {
    // The same step each frame, however long the frame really took, so game time depends on the
    // number of frames alone.
    clock.Advance(HEADLESS_FRAME_TIME);
  } else {
    const std::uint64_t now = SDL_GetPerformanceCounter();
    // A lastCounter of 0 means there is no earlier frame to measure from, so the fixed step stands
    // in. Otherwise ticks become seconds: 160,000 ticks at 10,000,000 per second give 0.016.
    const double dt = lastCounter == 0 ? HEADLESS_FRAME_TIME
                                       : static_cast<double>(now - lastCounter) /
                                             static_cast<double>(SDL_GetPerformanceFrequency());
    lastCounter = now;
    clock.Advance(dt);
  }

  draw->BeginFrame();
  input.BeginFrame();
  PollEvents();
  // Runs after the real events, so injected input is applied on top of them and is seen by the
  // same frame's update.
  if (inputInjector) inputInjector(input, clock.FrameCount());

  // --no-render runs only advance the scene: clearing a large software
  // surface would be most of their cost.
  if (!options.noRender) {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_RenderClear(renderer);
  }

#ifndef __EMSCRIPTEN__
  if (imgui) imgui->BeginFrame();
#endif
  frameUpdate.Invoke();
  scenes->Update();
  scenes->StepRoutines();
  appRoutines.StepFrame();
  scenes->AfterRender();
  // The scene's drawing goes out before the ImGui layer renders, which puts the layer on top.
  draw->Flush();
  draw->ClearClipRect();
#ifndef __EMSCRIPTEN__
  if (imgui) imgui->Render();
#endif

  scenes->StepEndOfFrame();
  appRoutines.StepEndOfFrame();
  // A second flush, so that what the end-of-frame steps drew is on the target before the capture.
  draw->Flush();

  // The frame limit is tested the same way at the end of this function, so the screenshot is asked
  // for in the very frame that ends the run.
  const bool lastFrame = ctx.quitRequested || (options.frames && clock.FrameCount() >= *options.frames);
  if (lastFrame && !options.screenshotPath.empty()) {
    capture->RequestCapture(options.screenshotPath, [this](bool ok, const std::string& path) {
      if (ok)
        Log::Info("Screenshot written: " + path);
      else
        screenshotFailed = true;
    });
  }
  // Must come before the present: SDL does not promise that the back buffer keeps its contents
  // afterwards.
  capture->ServeRequests();
  draw->EndFrame();

  if (!options.noRender) SDL_RenderPresent(renderer);
  // Presenting may not wait for the display while minimized; the 16 ms sleep keeps the loop to
  // about 60 frames a second instead of spinning.
  if (window && (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED)) SDL_Delay(16);

  // Left until the scene's update and routines have returned, so a scene is not replaced while its
  // own code is still running.
  scenes->ApplyPendingLoad();
  if (options.frames && clock.FrameCount() >= *options.frames) ctx.RequestQuit();
}

// Gives the exit code: 0 for success, 1 when Init has not succeeded or the screenshot failed, 2
// when the first scene could not be loaded.
int App::Run(std::string_view firstScene) {
  if (!draw) {
    Log::Error("The application was not initialised");
    return 1;
  }
  if (!scenes->LoadScene(firstScene)) return 2;
  // Applied here so that the first frame already has its scene.
  scenes->ApplyPendingLoad();
#ifdef __EMSCRIPTEN__
  // One frame per animation frame of the page; nothing here ever waits.
  emscripten_set_main_loop_arg(
      [](void* self) {
        App& app = *static_cast<App*>(self);
        // Read before RunFrame, which advances the clock.
        const bool first = app.clock.FrameCount() == 0;
        app.RunFrame();
        if (first) WebPage::FirstFrameShown();
        // Run has long returned by now, so the closing steps of the desktop loop are done here.
        if (app.ctx.quitRequested) {
          emscripten_cancel_main_loop();
          app.scenes->UnloadActive();
          app.prefs->Save();
          WebPage::SaveFilesSoon();
        }
      },
      this, 0, 0);
  // Reached at once, while the page goes on calling the loop with `this`; the App must therefore
  // outlive Run.
  return 0;
#endif
  while (!ctx.quitRequested) RunFrame();
  scenes->UnloadActive();
  if (!prefs->Save()) Log::Error("The preferences could not be saved");
  return screenshotFailed ? 1 : 0;
}

// The page went to the background (or away) or came back: the browser runs
// no frames while it is hidden, so the pause is told, the preferences saved
// and the saved files written back to the browser's storage right away.
void App::PageVisibilityChanged(bool hidden) {
  if (hidden) focusChanged.Invoke(false);
  // Hiding reports lost focus and then the pause; coming back reports them in reverse, with the
  // pause lifted before focus returns.
  pauseChanged.Invoke(hidden);
  if (!hidden) {
    focusChanged.Invoke(true);
    // The time spent in the background is no frame's time.
    lastCounter = 0;
    return;
  }
  if (prefs) prefs->Save();
#ifdef __EMSCRIPTEN__
  WebPage::SaveFilesSoon();
#endif
}

// Users go before what they use: the scene first, then routines, UI and devices, then the renderer
// ahead of the surface or window it draws to, and SDL after them. The checks let it run after a
// partial Init.
void App::Shutdown() {
  if (scenes) scenes->UnloadActive();
  appRoutines.StopAll();
  imgui = nullptr;
  ui.reset();
  audio.reset();
  capture.reset();
  draw.reset();
  if (renderer) SDL_DestroyRenderer(renderer);
  renderer = nullptr;
  if (surface) SDL_FreeSurface(surface);
  surface = nullptr;
  if (window) SDL_DestroyWindow(window);
  window = nullptr;
  if (sdlStarted) {
    IMG_Quit();
    SDL_Quit();
    sdlStarted = false;
  }
  if (!temporaryPersistentDir.empty()) {
    // Nothing may write there any more: the stores go first.
    prefs.reset();
    // With an error code a failed removal becomes a warning; an exception here could escape the
    // destructor and end the program.
    std::error_code ec;
    std::filesystem::remove_all(temporaryPersistentDir, ec);
    if (ec)
      Log::Warning("The temporary folder " + temporaryPersistentDir +
                   " could not be removed: " + ec.message());
    temporaryPersistentDir.clear();
  }
  // Restored last, so messages from SDL's own shutdown still reach the application log.
  if (sdlLogRedirected) {
    SDL_LogSetOutputFunction(reinterpret_cast<SDL_LogOutputFunction>(previousSdlLog), previousSdlLogData);
    sdlLogRedirected = false;
  }
}

}  // namespace cakeants
