// The game's process from the window to the end of the run, for the desktop
// executable and the web page. The constructor starts it in the order each
// step needs the ones before it; the destructor undoes the steps that bind
// something in reverse, so a refused play run, an unknown first scene and the
// end of the run all leave the same way:
//   1. the window (or the headless surface) and play's context over the
//      process-wide objects; destroyed last, after everything that uses it;
//   2. the level store on the build's, the data and the persistent folders:
//      the sequence file and every level are read through it;
//   3. the level sequence file read into the configuration block: the shipped
//      default, which the stored or fetched remote configuration replaces when
//      the services start, so it is read before them;
//   4. the settings block bound to the preferences: the play run reads the
//      stored level through it and the audio manager the music switch;
//   5. the publisher services made: they install their manager on the facade;
//   6. VarnetConfig::init: it starts that manager, which applies the stored
//      remote configuration;
//   7. a level maker's play run checked against the sequence now in force and
//      handed to play (a refusal ends the start-up with its exit status);
//   8. the audio manager over the window's audio device, stepped every frame;
//   9. haptics bound to the platform's device;
//  10. the scenes registered; Run loads the first one.
// Undone in reverse: haptics unbound (then its device freed), the audio
// manager unsubscribed and destroyed, the services destroyed (then their HTTP
// client), the settings block unbound, the window closed.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "PublisherServices.h"
#include "core/AppOptions.h"
#include "core/Event.h"
#include "core/HapticsDevice.h"
#include "core/HttpClient.h"
#include "core/SceneManager.h"
#include "frontend/GameplayScene.h"
#include "platform/App.h"

namespace cakeants {

// Exit status of a headless --autoplay or --taps run whose level was not won.
inline constexpr int EXIT_NOT_WON = 3;
// Exit status of a headless run that skipped a level of the sequence it could not load.
inline constexpr int EXIT_LEVEL_SKIPPED = 4;

// What the desktop executable and the web page start differently.
struct GameProcessParts {
  // The level folder shipped with the build.
  std::string packagedLevels;
  // Logs the level folder the run reads.
  bool logLevelFolder = true;
  // The services' HTTP client, made when the services are.
  std::function<std::unique_ptr<HttpClient>()> makeHttp;
  AdsMode ads = AdsMode::Player;
  // False: the ads and the consent popup run without being drawn.
  bool drawAds = true;
  // False on a platform without threads: the services are stepped every frame.
  bool workerThreads = true;
  // Shows the consent popup once the services have started.
  bool consentPopup = false;
  // Checks a level maker's play run and hands it to play: 0, or the exit
  // status that refuses the run. Empty: no such run.
  std::function<int(const AppOptions&)> preparePlayRun;
  // The platform's haptics device, made once the window is open.
  std::function<std::unique_ptr<HapticsDevice>()> makeHaptics;
  // Registers the scenes; the play scene fills in the report.
  std::function<void(SceneManager&, AppContext&, const AppOptions&, GameplayReport*)> registerScenes;
};

class GameProcess {
 public:
  GameProcess(AppOptions options, GameProcessParts parts);
  ~GameProcess();
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  // 0 when every step started; else the exit status of the step that
  // stopped it (1: no window, 2: a refused play run), its reason printed.
  int StartStatus() const { return startStatus; }

  // Runs the scenes from `first` and returns the exit status: 2 for a scene
  // that is not registered (the known ones printed); a headless --autoplay or
  // --taps run that did not win gives EXIT_NOT_WON, one that skipped a level
  // EXIT_LEVEL_SKIPPED. The --press presses are injected.
  int Run(const std::string& first);

  App& Application() { return app; }
  // The play scene's state (--summary and the web page's state).
  const GameplayReport& Report() const { return report; }

 private:
  // Step 4: the settings block reads and writes the run's preferences.
  struct SettingsBinding {
    explicit SettingsBinding(PreferenceStore* prefs);
    ~SettingsBinding();
  };
  // Step 8: the audio manager of the run, stepped every frame.
  struct AudioInstance {
    explicit AudioInstance(AppContext& ctx);
    ~AudioInstance();
    AppContext& ctx;
    Event<>::Token frameToken = 0;
  };
  // Step 9: haptics reach the platform's device.
  struct HapticsBinding {
    explicit HapticsBinding(std::unique_ptr<HapticsDevice> device);
    ~HapticsBinding();
    std::unique_ptr<HapticsDevice> device;
  };

  void Start();
  void InjectPresses();

  const AppOptions options;
  GameProcessParts parts;
  int startStatus = 0;
  // Outlives the scenes that write it.
  GameplayReport report;
  App app;
  std::optional<SettingsBinding> settings;
  std::unique_ptr<HttpClient> http;
  std::optional<PublisherServices> services;
  std::optional<AudioInstance> audio;
  std::optional<HapticsBinding> haptics;
  // --press: the next press to inject and whether the last one is still down.
  std::size_t nextPress = 0;
  bool pressHeld = false;
};

}  // namespace cakeants
