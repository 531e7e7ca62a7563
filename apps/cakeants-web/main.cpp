// The game in a web page: the same scenes as the desktop game (the level
// tools stay on the desktop) over the web platform. The page's script mounts
// the saved files' folder from the browser's storage before main runs and
// passes the page's address query (seed, level) as flags. Everything made
// here lives as long as the page, so it is made once and never freed.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "GameScenes.h"
#include "PublisherServices.h"
#include "core/AppOptions.h"
#include "core/Log.h"
#include "frontend/GameplayScene.h"
#include "levels/LevelFileStore.h"
#include "levels/LevelSequenceFile.h"
#include "platform/App.h"
#include "platform/web/FetchHttpClient.h"
#include "platform/web/WebHaptics.h"
#include "platform/web/WebPage.h"
#include "process/AudioManager.h"
#include "process/GameSettings.h"
#include "process/Haptics.h"
#include "process/VarnetConfig.h"
#include "wiring/ProcessPlay.h"

using namespace cakeants;

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const AppOptionsResult parsed = ParseAppOptions(args);
  if (!parsed.Ok()) {
    std::fprintf(stderr, "cakeants: %s\n", parsed.error.c_str());
    return 2;
  }
  AppOptions options = parsed.options;
  // What the page runs is always a window on the packaged data.
  options.headless = false;
  options.noRender = false;
  options.dataDir = CAKEANTS_WEB_DATA_DIR;
  if (options.persistentDir.empty()) options.persistentDir = CAKEANTS_WEB_PERSISTENT_DIR;

  App* app = new App(options);
  std::string error;
  if (!app->Init(error)) {
    std::fprintf(stderr, "cakeants: %s\n", error.c_str());
    return 1;
  }
  AppContext& ctx = app->Context();
  ctx.play = &ProcessPlayContext();

  LevelStorePaths levelPaths;
  levelPaths.PackagedRoot = std::string(CAKEANTS_WEB_DATA_DIR) + "/Resources";
  levelPaths.DataDir = ctx.dataDir;
  levelPaths.PersistentDir = ctx.persistentDir;
  LevelFileStore::Configure(levelPaths);
  if (app->OwnsPreferences()) LevelFileStore::RemoveLeftoverTemporaryFiles();
  if (std::optional<std::string> sequence = LevelSequenceFile::ReadAtStart(
          (LevelFileStore::ReadRoot() / LevelSequenceFile::FILE_NAME).string()))
    VarnetConfig::remoteConfig.levelSequence = *sequence;

  GameSettings::Bind(ctx.prefs);
  auto* http = new FetchHttpClient;
  // The page has one thread: the services' background work is stepped per frame.
  new PublisherServices(ctx, CAKEANTS_GAME_ID, CAKEANTS_VERSION, options.ads.value_or(AdsMode::Player), true,
                        *http, false);
  VarnetConfig::init(CAKEANTS_GAME_ID);
  AudioManager::AutoCreate(*ctx.audio);
  Haptics::Bind(new WebHaptics);
  ctx.frameUpdate->Subscribe([] {
    if (AudioManager* audio = AudioManager::Instance()) audio->Update();
  });

  // The scene and the play state, for the page's scripts and the browser tests.
  auto* report = new GameplayReport;
  RegisterGameScenes(app->Scenes(), options, report);
  ctx.frameUpdate->Subscribe([app, report, last = std::string()]() mutable {
    std::string state = "{\"scene\": \"" + std::string(app->Scenes().ActiveSceneName()) + "\"";
    if (report->valid && app->Scenes().ActiveSceneName() == "Gameplay")
      state += ", \"play\": " + report->ToJson();
    state += "}";
    if (state == last) return;
    last = state;
    WebPage::PublishState(state);
  });
  const std::string first = !options.level.empty() ? "Gameplay" : "Loading";
  Log::Info("Web build: first scene " + first);
  return app->Run(first);
}
