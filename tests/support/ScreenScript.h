// A scene run in the application's loop for a test: the App's options
// (1280x720 unless given, mute, seeded, a scratch persistent folder, a frame
// bound) and a script of steps, one a frame (waits, presses at a point, keys
// with any modifiers or held, typed text, checks), which the input injector runs
// before it asks the App to quit. Presses, keys and text go in as SDL events
// in a real window and through the frame's input headless. The one scene
// harness of the tests: the tool screens' tests, the tool UI's and the text
// field's; the tool screens' App it runs in is ToolApp (support/ToolApp.h).
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/AppOptions.h"
#include "core/Image.h"
#include "core/Input.h"
#include "core/Log.h"
#include "core/Routine.h"
#include "core/ScreenCapture.h"
#include "levels/LevelFileStore.h"
#include "model/ComposerBridge.h"
#include "platform/App.h"
#include "process/GameSettings.h"
#include "services/Varnet.h"
#include "support/ProcessState.h"
#include "support/ScreenPointer.h"

namespace cakeants::test {

struct ToolAppSettings {
  std::filesystem::path persistentDir;
  std::optional<std::int64_t> frames;  // a bound; the script quits when it is done
  std::uint64_t seed = 3;
  bool window = false;  // a real window (needs a display) instead of headless
  int width = 1280;
  int height = 720;
};

inline AppOptions ToolAppOptions(const ToolAppSettings& s) {
  AppOptions options;
  options.headless = !s.window;
  options.width = s.width;
  options.height = s.height;
  options.mute = true;
  options.seed = s.seed;
  options.persistentDir = s.persistentDir.string();
  options.dataDir = CAKEANTS_ASSETS_DIR;
  options.frames = s.frames;
  return options;
}

// The active scene as a T when `name` is the active scene's name, else null.
template <class T>
T* ActiveAs(App& app, std::string_view name) {
  return app.Scenes().ActiveSceneName() == name ? static_cast<T*>(app.Scenes().ActiveScene()) : nullptr;
}

// Registers scene type T under `name`; `made` points at the last one made.
template <class T>
void RegisterKept(App& app, std::string name, T*& made) {
  app.Scenes().Register(std::move(name), [&made](AppContext& c) {
    auto s = std::make_unique<T>(c);
    made = s.get();
    return s;
  });
}

// Where a test writes its screenshots: CAKEANTS_DOCS_DIR when it is set (the
// documentation's images), else `scratch`. The folder is made.
inline std::filesystem::path ShotFolder(const std::filesystem::path& scratch) {
  const char* docs = std::getenv("CAKEANTS_DOCS_DIR");
  const std::filesystem::path out = docs ? std::filesystem::path(docs) : scratch;
  std::filesystem::create_directories(out);
  return out;
}

// The frame being drawn now is written to `file` and copied into `image` when it ends.
inline void CaptureThisFrame(AppContext& context, const std::filesystem::path& file, Image& image) {
  context.capture->RequestCapture(file.string());
  context.appRoutines->Start([](AppContext& c, Image& into) -> Routine {
    co_await EndOfFrame{};
    c.capture->CaptureFrame(into);
  }(context, image));
}

// The process-wide state the tool screens read and write, set clean for one
// test and put back after it (ProcessState); the log quiet meanwhile but for
// errors.
class ToolScreenState {
 public:
  ToolScreenState() { Log::SetStderrLevel(LogLevel::Error); }
  ~ToolScreenState() { Log::SetStderrLevel(LogLevel::Info); }
  ToolScreenState(const ToolScreenState&) = delete;
  ToolScreenState& operator=(const ToolScreenState&) = delete;

 private:
  ProcessState processState;
};

// A screen test run headless (false) and in a real window (true); the window
// run is skipped when there is no display.
class WindowOrHeadless : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    windowed = GetParam();
    if (windowed && !std::getenv("DISPLAY")) GTEST_SKIP() << "no display for a real window";
  }
  bool windowed = false;
};

inline std::string WindowOrHeadlessName(const ::testing::TestParamInfo<bool>& p) {
  return p.param ? "Window" : "Headless";
}

class ScreenScript {
 public:
  // Top-left pixels, worked out when the step runs.
  using Point = std::function<std::pair<float, float>()>;

  explicit ScreenScript(bool windowed = false) : windowed(windowed) {}

  Pointer& Input() { return windowed ? static_cast<Pointer&>(sdl) : state; }

  // A step of one frame.
  void Do(std::function<void(InputState&)> step) {
    steps.push_back([run = std::move(step)](InputState& in) {
      run(in);
      return true;
    });
  }
  // A step that holds the script until `done` holds, asked first in the
  // step's `atLeast`-th frame.
  void Until(std::function<bool()> done, int atLeast = 1) {
    steps.push_back([this, holds = std::move(done), atLeast](InputState&) {
      return ++framesInStep >= atLeast && holds();
    });
  }
  void Wait(int frames) {
    for (int i = 0; i < frames; ++i) Do([](InputState&) {});
  }
  void Move(Point at) {
    Do([this, at](InputState& in) {
      const auto [x, y] = at();
      Input().Move(in, x, y);
    });
  }
  void Down(Point at) {
    Do([this, at](InputState& in) {
      const auto [x, y] = at();
      Input().Down(in, x, y);
    });
  }
  void Up(Point at) {
    Do([this, at](InputState& in) {
      const auto [x, y] = at();
      Input().Up(in, x, y);
    });
  }
  // A press and release, then `settle` frames.
  void Tap(Point at, int settle = 2) {
    Down(at);
    Up(at);
    Wait(settle);
  }
  // The pointer moves there first, as a mouse does.
  void Click(Point at, int settle = 2) {
    Move(at);
    Tap(at, settle);
  }
  void Wheel(Point at, float steps) {
    Do([this, at, steps](InputState& in) {
      const auto [x, y] = at();
      Input().Wheel(in, x, y, steps);
    });
  }
  void Key(SDL_Keycode key) {
    Do([this, key](InputState& in) { Input().Key(in, key); });
  }
  void ControlKey(SDL_Keycode key, bool shift = false) {
    Do([this, key, shift](InputState& in) { Input().ControlKey(in, key, shift); });
  }
  // A key with any modifiers held: down in this step's frame, up with them
  // in the next.
  void Key(SDL_Keycode key, KeyModifiers mods) {
    Do([this, key, mods](InputState& in) { Input().KeyWith(in, key, mods); });
  }
  // A key held down from this step until KeyUp lets it go.
  void KeyDown(SDL_Keycode key) {
    Do([this, key](InputState& in) { Input().HoldKey(in, key, true); });
  }
  void KeyUp(SDL_Keycode key) {
    Do([this, key](InputState& in) { Input().HoldKey(in, key, false); });
  }
  // The middle or the right button down, and up, at a point.
  void ButtonDown(Uint8 button, Point at) { OtherButton(button, std::move(at), true); }
  void ButtonUp(Uint8 button, Point at) { OtherButton(button, std::move(at), false); }
  // Text typed in one frame (UTF-8), as the keyboard's text events give it.
  void Type(std::string text) {
    Do([this, typed = std::move(text)](InputState& in) { Input().Type(in, typed); });
  }
  // A check in one frame; Finished names the ones that failed.
  void Check(std::string what, std::function<bool()> ok) {
    Do([this, name = std::move(what), holds = std::move(ok)](InputState&) {
      if (!holds()) failures.push_back(name);
    });
  }

  // The App's input injector runs the script, a step a frame; after the last
  // step `atEnd` runs and the App is asked to quit.
  void Attach(App& app, std::function<void()> atEnd = {}) {
    app.SetInputInjector([this, &app, last = std::move(atEnd)](InputState& in, std::int64_t) {
      if (windowed)
        sdl.NextFrame();
      else
        state.NextFrame(in);
      if (next < steps.size()) {
        if (steps[next](in)) {
          ++next;
          framesInStep = 0;
        }
      } else {
        if (last) last();
        app.Context().RequestQuit();
      }
    });
  }

  // How many steps have run, of how many: a run the application ended by
  // itself stops short of the end.
  std::size_t StepsRun() const { return next; }
  std::size_t StepCount() const { return steps.size(); }

  // Every check that ran held (for a run that may end early).
  ::testing::AssertionResult ChecksHeld() const {
    std::string report;
    for (const std::string& f : failures) report += f + "\n";
    if (report.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << report;
  }

  // The script ran to its end and every check held.
  ::testing::AssertionResult Finished() const {
    std::string report;
    if (next < steps.size())
      report +=
          "the script stopped at step " + std::to_string(next) + " of " + std::to_string(steps.size()) + "\n";
    for (const std::string& f : failures) report += f + "\n";
    if (report.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << report;
  }

 private:
  void OtherButton(Uint8 button, Point at, bool down) {
    Do([this, button, at = std::move(at), down](InputState& in) {
      const auto [x, y] = at();
      Input().OtherButton(in, button, x, y, down);
    });
  }

  bool windowed;
  SdlEventPointer sdl;
  InputStatePointer state;
  std::vector<std::function<bool(InputState&)>> steps;
  std::size_t next = 0;
  int framesInStep = 0;
  std::vector<std::string> failures;
};

// The pixel centre of `rect()`, a rectangle in the units of `layout()` (a
// layout with Px), both asked when the step runs.
template <class LayoutFn, class RectFn>
ScreenScript::Point CentreOf(LayoutFn layout, RectFn rect) {
  return [layout, rect] {
    const auto& l = layout();
    const auto r = rect();
    return std::make_pair(l.Px(r.CenterX()), l.Px(r.CenterY()));
  };
}

}  // namespace cakeants::test
