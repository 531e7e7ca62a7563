// Everything a scene may use, handed to every scene factory. The application
// owns all of it and outlives every scene; tests fill in only what they need
// (a null pointer is a service the test does not provide).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/Event.h"

namespace cakeants {

class AudioDevice;
class Clock;
class DrawBackend;
class ImmediateUi;
class PreferenceStore;
class RoutineRunner;
class SceneManager;
class ScreenCapture;
class SystemInfo;
struct PlayContext;
struct InputState;

struct AppContext {
  DrawBackend* draw = nullptr;
  InputState* input = nullptr;
  Clock* clock = nullptr;
  PreferenceStore* prefs = nullptr;
  AudioDevice* audio = nullptr;
  SystemInfo* system = nullptr;
  ScreenCapture* capture = nullptr;
  ImmediateUi* ui = nullptr;
  SceneManager* scenes = nullptr;
  // What play needs from outside the game (game/PlayContext.h); null: play
  // does without.
  PlayContext* play = nullptr;
  // Routines of objects that outlive scene loads (they are not stopped when a
  // scene unloads).
  RoutineRunner* appRoutines = nullptr;
  // Runs every frame before the scene's Update, for objects that outlive scenes.
  Event<>* frameUpdate = nullptr;
  // The window gained (true) or lost (false) the input focus; it was minimised
  // (paused true) or restored (false). Raised while the frame's events are read.
  Event<bool>* focusChanged = nullptr;
  Event<bool>* pauseChanged = nullptr;
  // Asks the desktop window for a new size in pixels (tool scenes are
  // landscape, play portrait). Empty headless and in tests.
  std::function<void(int width, int height)> resizeWindow;

  std::string dataDir;        // application data: Textures/, Audio/, Fonts/, Resources/
  std::string persistentDir;  // saved files of the player and the services
  // False when another instance owns persistentDir (or it cannot be written):
  // this run then writes nothing there but its own event outbox.
  bool ownsPersistentDir = true;
  bool headless = false;
  std::uint64_t seed = 0;

  // Set by anyone to end the application after the current frame.
  bool quitRequested = false;
  void RequestQuit() { quitRequested = true; }
};

}  // namespace cakeants
