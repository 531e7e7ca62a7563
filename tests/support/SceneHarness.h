// Runs a scene headless (or in a window) for a test, in the App the game runs (software
// surface, fixed 1/60 s frames, a seeded generator, a scratch persistent
// folder): pointer, wheel, key and text events are scheduled at given frames,
// pointer positions in reference-canvas units, and after any frame the test
// reads the scene's state or a screenshot. The canvas is fitted into the
// surface as the play renderer fits its canvas: as large as fits, centred.
// Frames count from 0, the first frame run after Start.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "core/AppOptions.h"
#include "core/Image.h"
#include "core/Input.h"
#include "core/ScreenCapture.h"
#include "core/Vec2.h"
#include "platform/App.h"
#include "support/ScratchDir.h"
#include "wiring/ProcessPlay.h"

namespace cakeants::test {

struct SceneHarnessOptions {
  int width = 390;  // surface pixels
  int height = 844;
  float canvasWidth = 390.0f;  // the reference canvas positions are given in
  float canvasHeight = 844.0f;
  std::uint64_t seed = 1;
  // A real window instead of the headless surface (needs a display; the
  // frames still advance by 1/60 s each only when headless).
  bool window = false;
};

// Modifiers held while a key goes down.
struct KeyMods {
  bool control = false;
  bool shift = false;
  bool alt = false;
  bool command = false;
};

class SceneHarness {
 public:
  using Options = SceneHarnessOptions;
  using Mods = KeyMods;

  explicit SceneHarness(Options o = {}) : options(o), app(MakeAppOptions(o, scratch)) {}

  // Opens the headless surface; false with the reason in error.
  bool Init(std::string& error) {
    if (!app.Init(error)) return false;
    app.Context().play = &ProcessPlayContext();
    app.SetInputInjector([this](InputState& input, std::int64_t) {
      auto [first, last] = events.equal_range(frame);
      for (auto it = first; it != last; ++it) it->second(input);
    });
    return true;
  }
  void Register(std::string name, SceneFactory factory) {
    app.Scenes().Register(std::move(name), std::move(factory));
  }
  // Loads the scene (its Start runs now); false when it is not registered.
  bool Start(std::string_view scene) {
    return app.Scenes().LoadScene(scene) && app.Scenes().ApplyPendingLoad();
  }

  // A press at `frame` and its release one frame later, at a canvas point.
  void Tap(std::int64_t at, Vec2 canvas) {
    PointerDown(at, canvas);
    PointerUp(at + 1, canvas);
  }
  void PointerDown(std::int64_t at, Vec2 canvas) {
    On(at, [this, canvas](InputState& in) { PressPointer(in.mouse, CanvasToScreen(canvas)); });
  }
  void PointerUp(std::int64_t at, Vec2 canvas) {
    On(at, [this, canvas](InputState& in) { ReleasePointer(in.mouse, CanvasToScreen(canvas)); });
  }
  void PointerMove(std::int64_t at, Vec2 canvas) {
    On(at, [this, canvas](InputState& in) { in.mouse.position = CanvasToScreen(canvas); });
  }
  void Wheel(std::int64_t at, float stepsY) {
    On(at, [stepsY](InputState& in) { in.wheelY += stepsY; });
  }
  // Text typed at `frame` (UTF-8), as a keyboard's text events give it.
  void Type(std::int64_t at, std::string text) {
    On(at, [text = std::move(text)](InputState& in) { in.typedText += text; });
  }
  // A named key ("Backspace", "Return", "Left", "Z" ...) goes down at `frame`
  // with the modifiers held, and comes up with them one frame later.
  void Key(std::int64_t at, std::string name, Mods mods = {}) {
    On(at, [name, mods](InputState& in) {
      SetMods(in, mods);
      PressKey(in, name);
    });
    On(at + 1, [name](InputState& in) {
      ReleaseKey(in, name);
      SetMods(in, Mods{});
    });
  }
  // Anything else the test wants to do to the input at `frame`.
  void On(std::int64_t at, std::function<void(InputState&)> change) { events.emplace(at, std::move(change)); }

  // Runs `count` frames.
  void Run(int count) {
    for (int i = 0; i < count && !app.Context().quitRequested; ++i) {
      app.RunFrame();
      ++frame;
    }
  }
  // Runs frames until `frame` frames have run in all.
  void RunTo(std::int64_t frames) { Run(static_cast<int>(std::max<std::int64_t>(0, frames - frame))); }
  std::int64_t FramesRun() const { return frame; }

  AppContext& Context() { return app.Context(); }
  Scene* ActiveScene() { return app.Scenes().ActiveScene(); }
  template <class T>
  T* Active() {
    return dynamic_cast<T*>(ActiveScene());
  }
  // The last drawn frame.
  Image Screenshot() {
    Image image;
    if (app.Context().capture) app.Context().capture->CaptureFrame(image);
    return image;
  }

  // A canvas point as the platform reports a pointer there: surface pixels
  // with the origin at the bottom left.
  Vec2 CanvasToScreen(Vec2 canvas) const {
    const float w = static_cast<float>(options.width);
    const float h = static_cast<float>(options.height);
    const float s = std::min(w / options.canvasWidth, h / options.canvasHeight);
    const float left = (w - options.canvasWidth * s) / 2.0f;
    const float top = (h - options.canvasHeight * s) / 2.0f;
    return TopLeftToScreen({left + canvas.x * s, top + canvas.y * s}, options.height);
  }

 private:
  static AppOptions MakeAppOptions(const Options& o, const ScratchDir& dir) {
    AppOptions a;
    a.headless = !o.window;
    a.width = o.width;
    a.height = o.height;
    a.seed = o.seed;
    a.mute = true;
    a.dataDir = CAKEANTS_ASSETS_DIR;
    a.persistentDir = (dir / "persistent").string();
    return a;
  }
  static void SetMods(InputState& in, const Mods& mods) {
    in.controlHeld = mods.control;
    in.shiftHeld = mods.shift;
    in.altHeld = mods.alt;
    in.commandHeld = mods.command;
  }

  Options options;
  ScratchDir scratch{"cakeants_scene"};
  App app;
  std::multimap<std::int64_t, std::function<void(InputState&)>> events;
  std::int64_t frame = 0;
};

}  // namespace cakeants::test
