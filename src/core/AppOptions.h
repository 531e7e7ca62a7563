// The command line of the game executable, parsed by a pure function so that
// every flag and its errors can be tested. To add a flag: add a field here and
// one row to the table in AppOptions.cpp.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cakeants {

// A press for headless runs: at this many seconds of the run, at a point of
// the 390 × 844 play canvas (letterboxed onto the surface like the play field).
struct ScriptedPress {
  float x = 0.0f;
  float y = 0.0f;
  double atSeconds = 0.0;
  friend bool operator==(const ScriptedPress&, const ScriptedPress&) = default;
};

// How the test ads are answered: by the player (the window's default), watched
// to the end, closed at once, or not shown at all (the headless default).
enum class AdsMode { Player, Watch, Close, None };

struct AppOptions {
  bool headless = false;
  int width = 0;  // 0: the mode's default size
  int height = 0;
  std::optional<std::int64_t> frames;  // stop after this many frames
  std::string screenshotPath;          // write the last frame here as PNG
  std::optional<std::uint64_t> seed;   // none: seeded from the clock
  std::string dataDir;
  std::string persistentDir;
  std::string scene;  // "": the default first scene
  bool mute = false;
  bool help = false;

  // Play-scene runs for level makers and automated checks.
  std::string level;                        // start this id of the level sequence
  std::string levelFile;                    // play this level file as a custom level
  std::vector<int> taps;                    // auto-play this tap sequence
  bool autoplay = false;                    // debug auto-play once the level is loaded
  int autoplaySpeed = 1;                    // simulation steps per drawn frame while auto-playing
  std::optional<double> maxSeconds;         // stop after this much simulation time
  bool noRender = false;                    // headless only: advance without drawing
  bool summary = false;                     // print one JSON line when the run ends
  std::optional<double> debugScreenshotAt;  // take the debug screenshots at this game time
  bool debugOverlay = false;                // open the debug overlay at start
  bool consentPopup = false;                // show the services' consent popup once they have started
  std::optional<AdsMode> ads;               // none given: Player in a window, None headless
  std::vector<ScriptedPress> presses;       // every --press, in order
  bool printOutbox = false;                 // list the undelivered analytics events and exit
  bool autotest = false;                    // the composer presses Auto Test once built

  // Level browser runs.
  std::string browseFolder;  // "Levels", "Generated" or "Deleted"; "": as the hand-off record says
  bool autoTestAll = false;  // press "Auto Test All" once the browser is built
};

inline constexpr int DEFAULT_WINDOW_WIDTH = 390;
inline constexpr int DEFAULT_WINDOW_HEIGHT = 844;
inline constexpr int DEFAULT_HEADLESS_WIDTH = 1080;
// Tool scenes (the level composer and browser) are landscape, window or headless.
inline constexpr int TOOL_WINDOW_WIDTH = 1280;
inline constexpr int TOOL_WINDOW_HEIGHT = 720;
inline constexpr int DEFAULT_HEADLESS_HEIGHT = 2340;

struct AppOptionsResult {
  AppOptions options;
  std::string error;  // empty when the command line was valid
  bool Ok() const { return error.empty(); }
};

// Parses the arguments after the program name. Flags take their value as the
// next argument or after "=" (--size=300x600).
AppOptionsResult ParseAppOptions(std::span<const std::string_view> args);
// The --help text.
std::string AppOptionsUsage(std::string_view program);

}  // namespace cakeants
