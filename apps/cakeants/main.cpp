// The game executable: parses the command line, checks a level maker's play
// run, starts the game's process (GameProcess: the window, the services and
// the scenes, in their order) and runs the first scene.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "GameProcess.h"
#include "Scenes.h"
#include "core/AppOptions.h"
#include "levels/LevelFileStore.h"
#include "levels/LevelJsonSerializer.h"
#include "model/ComposerBridge.h"
#include "platform/AppPaths.h"
#include "platform/CurlHttpClient.h"
#include "platform/SdlRumbleHaptics.h"
#include "process/GameSettings.h"
#include "process/VarnetConfig.h"
#include "services/analytics/VarnetEventOutbox.h"
#include "sim/LevelManager.h"

namespace {

using namespace cakeants;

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

  GameProcessParts parts;
  parts.packagedLevels = CAKEANTS_PACKAGED_DIR;
  parts.makeHttp = [] { return std::make_unique<CurlHttpClient>(); };
  parts.ads = options.ads.value_or(options.headless ? AdsMode::None : AdsMode::Player);
  parts.drawAds = !options.noRender;
  parts.consentPopup = options.consentPopup;
  parts.preparePlayRun = [](const AppOptions& run) {
    if (const int refused = PreparePlayRun(run); refused != 0) return refused;
    if (!run.browseFolder.empty()) ComposerBridge().BrowseFolder = run.browseFolder;
    return 0;
  };
  parts.makeHaptics = [] { return std::make_unique<SdlRumbleHaptics>(); };
  parts.registerScenes = RegisterScenes;
  GameProcess game(options, std::move(parts));
  if (game.StartStatus() != 0) return game.StartStatus();

  // Runs for level makers go straight to play; everyone else, a plain
  // --autoplay run included, starts with the loading screen and so plays the
  // current level of the sequence the remote configuration may have changed.
  const bool playRun = !options.level.empty() || !options.levelFile.empty() || !options.taps.empty() ||
                       options.debugOverlay || options.debugScreenshotAt.has_value();
  const std::string first = !options.scene.empty() ? options.scene
                            : playRun              ? "Gameplay"
                                                   : DEFAULT_FIRST_SCENE;
  const int exitCode = game.Run(first);
  if (options.summary && game.Report().valid) std::printf("%s\n", game.Report().ToJson().c_str());
  return exitCode;
}
