// The game in a web page: the same scenes as the desktop game (the level
// tools stay on the desktop) over the web platform, started by the same
// GameProcess in the same order. The page's script mounts the saved files'
// folder from the browser's storage before main runs and passes the page's
// address query (seed, level) as flags. The process lives as long as the
// page, so it is made once and never freed.
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "GameProcess.h"
#include "GameScenes.h"
#include "core/AppOptions.h"
#include "core/Log.h"
#include "platform/web/FetchHttpClient.h"
#include "platform/web/WebHaptics.h"
#include "platform/web/WebPage.h"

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

  GameProcessParts parts;
  parts.packagedLevels = std::string(CAKEANTS_WEB_DATA_DIR) + "/Resources";
  parts.logLevelFolder = false;
  parts.makeHttp = [] { return std::make_unique<FetchHttpClient>(); };
  parts.ads = options.ads.value_or(AdsMode::Player);
  // The page has one thread: the services' background work is stepped per frame.
  parts.workerThreads = false;
  parts.makeHaptics = [] { return std::make_unique<WebHaptics>(); };
  parts.registerScenes = [](SceneManager& scenes, AppContext&, const AppOptions& run,
                            GameplayReport* report) { RegisterGameScenes(scenes, run, report); };
  auto* game = new GameProcess(options, std::move(parts));
  if (game->StartStatus() != 0) return game->StartStatus();

  // The scene and the play state, for the page's scripts and the browser tests.
  App* app = &game->Application();
  const GameplayReport* report = &game->Report();
  app->Context().frameUpdate->Subscribe([app, report, last = std::string()]() mutable {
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
  return game->Run(first);
}
