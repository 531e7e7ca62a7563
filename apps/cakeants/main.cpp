// The game executable: parses the command line, opens the window (or the
// headless surface), starts the game's services, registers the scenes and
// runs the first one.
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Scenes.h"
#include "core/AppOptions.h"
#include "core/Log.h"
#include "frontend/GameplayScene.h"
#include "game/AudioManager.h"
#include "game/GameSettings.h"
#include "game/Haptics.h"
#include "game/LevelSequenceFile.h"
#include "game/VarnetConfig.h"
#include "levels/LevelJsonSerializer.h"
#include "model/ComposerBridge.h"
#include "platform/App.h"
#include "platform/SdlRumbleHaptics.h"
#include "services/Varnet.h"
#include "services/VarnetStandIn.h"

namespace {

using namespace cakeants;

// Hands a level file and a tap sequence to the play scene the way the level
// composer's Play and Auto Play do.
bool HandOverLevelFile(const AppOptions& options) {
  if (!options.levelFile.empty()) {
    std::string error;
    std::optional<LevelDef> level = LevelJsonSerializer::LoadFromPath(options.levelFile, &error);
    if (!level) {
      std::fprintf(stderr, "cakeants: %s\n", error.c_str());
      return false;
    }
    ComposerBridge().CustomLevel = std::move(*level);
    ComposerBridge().CameFromComposer = true;
  }
  if (!options.taps.empty()) ComposerBridge().AutoPlayPath = options.taps;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const AppOptionsResult parsed = ParseAppOptions(args);
  if (!parsed.Ok()) {
    std::fprintf(stderr, "cakeants: %s\nRun 'cakeants --help' to see the flags.\n", parsed.error.c_str());
    return 2;
  }
  const AppOptions& options = parsed.options;
  if (options.help) {
    std::fputs(AppOptionsUsage("cakeants").c_str(), stdout);
    return 0;
  }

  App app(options);
  std::string error;
  if (!app.Init(error)) {
    std::fprintf(stderr, "cakeants: %s\n", error.c_str());
    return 1;
  }
  AppContext& ctx = app.Context();

  LevelStorePaths levelPaths;
  levelPaths.PackagedRoot = CAKEANTS_PACKAGED_DIR;
  levelPaths.DataDir = ctx.dataDir;
  levelPaths.PersistentDir = ctx.persistentDir;
  LevelJsonSerializer::Configure(levelPaths);
  // The shipped level sequence is the settings block's default; a remote
  // configuration may still replace it.
  if (std::optional<std::string> sequence = LevelSequenceFile::Read(LevelSequenceFile::PathIn(ctx.dataDir)))
    VarnetConfig::remoteConfig.levelSequence = *sequence;
  if (!HandOverLevelFile(options)) return 2;
  if (!options.browseFolder.empty()) ComposerBridge().BrowseFolder = options.browseFolder;

  // Application-load hooks, once, before the first scene.
  GameSettings::Bind(ctx.prefs);
  Varnet::SetBackend(std::make_unique<VarnetStandIn>(CAKEANTS_VERSION));
  VarnetConfig::init(CAKEANTS_GAME_ID);
  AudioManager::AutoCreate(*ctx.audio);
  SdlRumbleHaptics rumble;
  Haptics::Bind(&rumble);
  const auto audioToken = ctx.frameUpdate->Subscribe([] {
    if (AudioManager* audio = AudioManager::Instance()) audio->Update();
  });

  GameplayReport report;
  RegisterScenes(app.Scenes(), ctx, options, options.summary ? &report : nullptr);

  // Runs for level makers go straight to play; everyone else starts with the
  // loading screen.
  const bool playRun = !options.level.empty() || !options.levelFile.empty() || !options.taps.empty() ||
                       options.autoplay || options.debugOverlay || options.debugScreenshotAt.has_value();
  const std::string first = !options.scene.empty() ? options.scene
                            : playRun              ? "Gameplay"
                                                   : DEFAULT_FIRST_SCENE;
  if (!app.Scenes().HasScene(first)) {
    std::string known;
    for (const std::string& name : app.Scenes().SceneNames()) known += (known.empty() ? "" : ", ") + name;
    std::fprintf(stderr, "cakeants: unknown scene '%s' (known scenes: %s)\n", first.c_str(), known.c_str());
    return 2;
  }
  const int exitCode = app.Run(first);

  ctx.frameUpdate->Unsubscribe(audioToken);
  AudioManager::DestroyInstance();
  Haptics::Bind(nullptr);
  GameSettings::Bind(nullptr);
  if (options.summary && report.valid) std::printf("%s\n", report.ToJson().c_str());
  return exitCode;
}
