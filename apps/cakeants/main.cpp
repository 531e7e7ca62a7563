// The game executable: parses the command line, opens the window (or the
// headless surface), starts the game's services, registers the scenes and
// runs the first one.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "PublisherServices.h"
#include "Scenes.h"
#include "core/AppOptions.h"
#include "core/Clock.h"
#include "core/DrawBackend.h"
#include "core/Input.h"
#include "core/Log.h"
#include "frontend/GameplayScene.h"
#include "levels/LevelFileStore.h"
#include "levels/LevelJsonSerializer.h"
#include "levels/LevelSequenceFile.h"
#include "model/ComposerBridge.h"
#include "platform/App.h"
#include "platform/AppPaths.h"
#include "platform/CurlHttpClient.h"
#include "platform/SdlRumbleHaptics.h"
#include "process/AudioManager.h"
#include "process/GameSettings.h"
#include "process/Haptics.h"
#include "process/VarnetConfig.h"
#include "services/Varnet.h"
#include "services/analytics/VarnetEventOutbox.h"
#include "sim/LevelManager.h"
#include "wiring/ProcessPlay.h"

namespace {

using namespace cakeants;

// Exit status of a headless --autoplay or --taps run whose level was not won.
constexpr int EXIT_NOT_WON = 3;
// Exit status of a headless run that skipped a level of the sequence it could not load.
constexpr int EXIT_LEVEL_SKIPPED = 4;

int Refuse(const std::string& problem) {
  std::fprintf(stderr, "cakeants: %s\n", problem.c_str());
  return 2;
}

// Reads the level a play run for level makers starts with and checks the
// flags against it before anything runs; a problem gives exit status 2.
// Hands a level file and a tap sequence to the play scene the way the level
// composer's Play and Auto Play do. Returns 0 or the exit status.
int PreparePlayRun(const AppOptions& options) {
  std::optional<LevelDef> played;
  if (!options.levelFile.empty()) {
    std::string error;
    played = LevelFileStore::LoadFromPath(options.levelFile, &error);
    if (!played) return Refuse(error);
    if (!LevelManager::HasGrid(*played)) return Refuse(options.levelFile + ": the level has no grid");
    if (options.scene == "LevelComposer") {
      // Opened for editing as the level browser's "Edit" does: Save writes back to the file.
      ComposerBridge().SavedComposerJson = LevelJsonSerializer::Serialize(*played);
      ComposerBridge().SourceFilePath = std::filesystem::absolute(options.levelFile).string();
      return 0;
    }
  }

  const std::vector<std::string> ids = LevelManager::SplitSequence(VarnetConfig::remoteConfig.levelSequence);
  if (!options.level.empty()) {
    if (std::find(ids.begin(), ids.end(), options.level) == ids.end())
      return Refuse("level '" + options.level + "' is not in the level sequence (" + ids.front() + " ... " +
                    ids.back() + ", " + std::to_string(ids.size()) + " levels)");
    // Play reads the level folder the tools write, so the file is the one they saved.
    const std::string path = LevelFileStore::PlayFilePath(options.level);
    std::error_code ec;
    if (path.empty() || !std::filesystem::exists(path, ec))
      return Refuse("level '" + options.level + "' has no level file (" +
                    (path.empty() ? std::string("no level folder") : path) + ")");
    std::optional<LevelDef> level = LevelFileStore::LoadFromFile(options.level);
    if (!level || !LevelManager::HasGrid(*level))
      return Refuse("level '" + options.level + "' cannot be read (" + path + ")");
    if (!played) played = std::move(level);
  }

  if (!options.taps.empty()) {
    // Without --level or --level-file the stored current level is played.
    if (!played) {
      const int index = GameSettings::CurrentLevel();
      if (index >= 0 && index < static_cast<int>(ids.size()))
        played = LevelFileStore::LoadFromFile(ids[static_cast<std::size_t>(index)]);
    }
    const int columns = played ? static_cast<int>(played->AntStacks.size()) : -1;
    for (int column : options.taps)
      if (columns >= 0 && column >= columns)
        return Refuse("--taps: column " + std::to_string(column) + " does not exist (the level has " +
                      std::to_string(columns) + (columns == 1 ? " column" : " columns") +
                      ", numbered from 0)");
  }

  if (!options.levelFile.empty()) {
    ComposerBridge().CustomLevel = std::move(*played);
    ComposerBridge().CameFromComposer = true;
  }
  if (!options.taps.empty()) ComposerBridge().AutoPlayPath = options.taps;
  return 0;
}

// --print-outbox: what waits in the persistent folder's event outbox.
int PrintOutbox(const AppOptions& options) {
  const AppPaths paths = ResolveAppPaths(options, [](const char* name) { return std::getenv(name); });
  if (!paths.error.empty()) {
    std::fprintf(stderr, "cakeants: %s\n", paths.error.c_str());
    return 2;
  }
  std::size_t skipped = 0;
  const std::vector<OutboxRecord> records = VarnetEventOutbox::ReadFolder(paths.persistentDir, &skipped);
  for (const OutboxRecord& r : records) std::printf("%s\n", r.line.c_str());
  std::fprintf(stderr, "cakeants: %zu events waiting in %s%s\n", records.size(), paths.persistentDir.c_str(),
               skipped ? (" (" + std::to_string(skipped) + " torn or broken lines skipped)").c_str() : "");
  // A fresh temporary folder (CAKEANTS_NO_USER_DATA) is this run's own.
  std::error_code ec;
  if (paths.persistentIsTemporary) std::filesystem::remove_all(paths.persistentDir, ec);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const AppOptionsResult parsed = ParseAppOptions(args);
  if (!parsed.Ok()) {
    std::fprintf(stderr, "cakeants: %s\nRun 'cakeants --help' to see the flags.\n", parsed.error.c_str());
    return 2;
  }
  AppOptions options = parsed.options;
  if (IsToolScene(options.scene) && options.width == 0) {
    options.width = TOOL_WINDOW_WIDTH;
    options.height = TOOL_WINDOW_HEIGHT;
  }
  if (options.help) {
    std::fputs(AppOptionsUsage("cakeants").c_str(), stdout);
    return 0;
  }

  if (options.printOutbox) return PrintOutbox(options);

  App app(options);
  std::string error;
  if (!app.Init(error)) {
    std::fprintf(stderr, "cakeants: %s\n", error.c_str());
    return 1;
  }
  AppContext& ctx = app.Context();
  ctx.play = &ProcessPlayContext();

  LevelStorePaths levelPaths;
  levelPaths.PackagedRoot = CAKEANTS_PACKAGED_DIR;
  levelPaths.DataDir = ctx.dataDir;
  levelPaths.PersistentDir = ctx.persistentDir;
  LevelFileStore::Configure(levelPaths);
  Log::Info(
      "Level files are read from " + LevelFileStore::ReadRoot().string() +
      (LevelFileStore::ReadsPackagedCopy() ? " (the packaged copy: the data folder has no Resources)" : ""));
  if (app.OwnsPreferences()) LevelFileStore::RemoveLeftoverTemporaryFiles();
  // The shipped level sequence is the settings block's default; a remote
  // configuration may still replace it.
  // The sequence comes from the same level folder tree as the levels it names.
  if (std::optional<std::string> sequence = LevelSequenceFile::ReadAtStart(
          (LevelFileStore::ReadRoot() / LevelSequenceFile::FILE_NAME).string()))
    VarnetConfig::remoteConfig.levelSequence = *sequence;

  // Application-load hooks, once, before the first scene.
  GameSettings::Bind(ctx.prefs);
  CurlHttpClient http;
  PublisherServices services(ctx, CAKEANTS_GAME_ID, CAKEANTS_VERSION,
                             options.ads.value_or(options.headless ? AdsMode::None : AdsMode::Player),
                             !options.noRender, http);
  if (options.consentPopup) services.ShowConsentPopupWhenStarted();
  VarnetConfig::init(CAKEANTS_GAME_ID);
  if (const int refused = PreparePlayRun(options); refused != 0) {
    GameSettings::Bind(nullptr);
    return refused;
  }
  if (!options.browseFolder.empty()) ComposerBridge().BrowseFolder = options.browseFolder;
  AudioManager::AutoCreate(*ctx.audio);
  SdlRumbleHaptics rumble;
  Haptics::Bind(&rumble);
  const auto audioToken = ctx.frameUpdate->Subscribe([] {
    if (AudioManager* audio = AudioManager::Instance()) audio->Update();
  });

  GameplayReport report;
  RegisterScenes(app.Scenes(), ctx, options, &report);

  // Runs for level makers go straight to play; everyone else, a plain
  // --autoplay run included, starts with the loading screen and so plays the
  // current level of the sequence the remote configuration may have changed.
  const bool playRun = !options.level.empty() || !options.levelFile.empty() || !options.taps.empty() ||
                       options.debugOverlay || options.debugScreenshotAt.has_value();
  const std::string first = !options.scene.empty() ? options.scene
                            : playRun              ? "Gameplay"
                                                   : DEFAULT_FIRST_SCENE;
  if (!app.Scenes().HasScene(first)) {
    std::string known;
    for (const std::string& name : app.Scenes().SceneNames()) known += (known.empty() ? "" : ", ") + name;
    std::fprintf(stderr, "cakeants: unknown scene '%s' (known scenes: %s)\n", first.c_str(), known.c_str());
    return 2;
  }
  // --press: each press goes down on the first frame at or after its time and up on the next.
  std::size_t nextPress = 0;
  bool pressHeld = false;
  app.SetInputInjector([&](InputState& input, std::int64_t) {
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

  ctx.frameUpdate->Unsubscribe(audioToken);
  AudioManager::DestroyInstance();
  Haptics::Bind(nullptr);
  GameSettings::Bind(nullptr);
  if (options.summary && report.valid) std::printf("%s\n", report.ToJson().c_str());
  return exitCode;
}
