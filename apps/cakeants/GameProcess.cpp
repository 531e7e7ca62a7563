#include "GameProcess.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "core/Clock.h"
#include "core/DrawBackend.h"
#include "core/Input.h"
#include "core/Log.h"
#include "levels/LevelFileStore.h"
#include "levels/LevelSequenceFile.h"
#include "process/AudioManager.h"
#include "process/GameSettings.h"
#include "process/Haptics.h"
#include "process/VarnetConfig.h"
#include "wiring/ProcessPlay.h"

namespace cakeants {

GameProcess::SettingsBinding::SettingsBinding(PreferenceStore* prefs) {
  GameSettings::Bind(prefs);
}
GameProcess::SettingsBinding::~SettingsBinding() {
  GameSettings::Bind(nullptr);
}

GameProcess::AudioInstance::AudioInstance(AppContext& context) : ctx(context) {
  AudioManager::AutoCreate(*ctx.audio);
  frameToken = ctx.frameUpdate->Subscribe([] {
    if (AudioManager* instance = AudioManager::Instance()) instance->Update();
  });
}
GameProcess::AudioInstance::~AudioInstance() {
  ctx.frameUpdate->Unsubscribe(frameToken);
  AudioManager::DestroyInstance();
}

GameProcess::HapticsBinding::HapticsBinding(std::unique_ptr<HapticsDevice> haptics)
    : device(std::move(haptics)) {
  Haptics::Bind(device.get());
}
GameProcess::HapticsBinding::~HapticsBinding() {
  Haptics::Bind(nullptr);
}

GameProcess::GameProcess(AppOptions runOptions, GameProcessParts processParts)
    : options(std::move(runOptions)), parts(std::move(processParts)), app(options) {
  Start();
}

void GameProcess::Start() {
  // 1. The window and play's context.
  std::string error;
  if (!app.Init(error)) {
    std::fprintf(stderr, "cakeants: %s\n", error.c_str());
    startStatus = 1;
    return;
  }
  AppContext& ctx = app.Context();
  ctx.play = &ProcessPlayContext();

  // 2. The level store.
  LevelStorePaths levelPaths;
  levelPaths.PackagedRoot = parts.packagedLevels;
  levelPaths.DataDir = ctx.dataDir;
  levelPaths.PersistentDir = ctx.persistentDir;
  LevelFileStore::Configure(levelPaths);
  if (parts.logLevelFolder)
    Log::Info("Level files are read from " + LevelFileStore::ReadRoot().string() +
              (LevelFileStore::ReadsPackagedCopy() ? " (the packaged copy: the data folder has no Resources)"
                                                   : ""));
  if (app.OwnsPreferences()) LevelFileStore::RemoveLeftoverTemporaryFiles();

  // 3. The shipped level sequence, from the same level folder tree as the
  // levels it names, is the settings block's default.
  if (std::optional<std::string> sequence = LevelSequenceFile::ReadAtStart(
          (LevelFileStore::ReadRoot() / LevelSequenceFile::FILE_NAME).string()))
    VarnetConfig::remoteConfig.levelSequence = *sequence;

  // 4.-6. The settings block, then the services, then their start.
  settings.emplace(ctx.prefs);
  http = parts.makeHttp();
  services.emplace(ctx, CAKEANTS_GAME_ID, CAKEANTS_VERSION, parts.ads, parts.drawAds, *http,
                   parts.workerThreads);
  if (parts.consentPopup) services->ShowConsentPopupWhenStarted();
  VarnetConfig::init(CAKEANTS_GAME_ID);

  // 7. A level maker's play run.
  if (parts.preparePlayRun) {
    if (const int refused = parts.preparePlayRun(options); refused != 0) {
      startStatus = refused;
      return;
    }
  }

  // 8.-10. Sound, haptics, the scenes.
  audio.emplace(ctx);
  haptics.emplace(parts.makeHaptics());
  parts.registerScenes(app.Scenes(), ctx, options, &report);
}

GameProcess::~GameProcess() {
  // The start-up in reverse; the window goes last, with the members.
  haptics.reset();
  audio.reset();
  services.reset();
  http.reset();
  settings.reset();
}

void GameProcess::InjectPresses() {
  // Each press goes down on the first frame at or after its time and up on the next.
  AppContext& ctx = app.Context();
  app.SetInputInjector([this, &ctx](InputState& input, std::int64_t) {
    if (pressHeld) {
      ReleasePointer(input.mouse, input.mouse.position);
      pressHeld = false;
    }
    if (nextPress >= options.presses.size() || ctx.clock->RealTime() < options.presses[nextPress].atSeconds)
      return;
    const ScriptedPress& press = options.presses[nextPress++];
    const float w = static_cast<float>(ctx.draw->ScreenWidth());
    const float h = static_cast<float>(ctx.draw->ScreenHeight());
    const float scale = std::min(w / 390.0f, h / 844.0f);
    const Vec2 topLeft{(w - 390.0f * scale) * 0.5f + press.x * scale,
                       (h - 844.0f * scale) * 0.5f + press.y * scale};
    input.screenHeight = static_cast<int>(h);
    PressPointer(input.mouse, TopLeftToScreen(topLeft, static_cast<int>(h)));
    pressHeld = true;
  });
}

int GameProcess::Run(const std::string& first) {
  if (startStatus != 0) return startStatus;
  if (!app.Scenes().HasScene(first)) {
    std::string known;
    for (const std::string& name : app.Scenes().SceneNames()) known += (known.empty() ? "" : ", ") + name;
    std::fprintf(stderr, "cakeants: unknown scene '%s' (known scenes: %s)\n", first.c_str(), known.c_str());
    return 2;
  }
  if (!options.presses.empty()) InjectPresses();
  int exitCode = app.Run(first);
  // A headless auto-play or tap run is a level check by its exit status.
  const bool levelCheck = options.headless && (options.autoplay || !options.taps.empty());
  if (exitCode == 0 && levelCheck && !(report.valid && report.state == GameState::Won))
    exitCode = EXIT_NOT_WON;
  // A level maker's run must not pass on another level than the one asked for.
  if ((exitCode == 0 || exitCode == EXIT_NOT_WON) && options.headless && !report.skippedLevels.empty()) {
    std::string names;
    for (const std::string& id : report.skippedLevels) names += (names.empty() ? "" : ", ") + id;
    std::fprintf(stderr, "cakeants: a level of the sequence could not be loaded: %s\n", names.c_str());
    exitCode = EXIT_LEVEL_SKIPPED;
  }
  return exitCode;
}

}  // namespace cakeants
