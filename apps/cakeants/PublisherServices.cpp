#include "PublisherServices.h"

#include <cstdlib>
#include <string>
#include <utility>

#include "core/Log.h"
#include "core/Random.h"
#include "core/SceneManager.h"
#include "core/SystemInfo.h"
#include "services/Varnet.h"
#include "services/VarnetLocalization.h"

namespace cakeants {
namespace {

// The language part of LANG ("de_DE.UTF-8" gives "de"); "" when unset.
std::string LanguageCode() {
  const char* lang = std::getenv("LANG");
  std::string code = lang ? lang : "";
  code = code.substr(0, code.find_first_of("_.@"));
  if (code == "C" || code == "POSIX") return "en";
  return code;
}

}  // namespace

PublisherServices::PublisherServices(AppContext& context, std::string gameId, std::string appVersion)
    : ctx(context), random(context.seed ^ 0x5A17C0DEull) {
  VarnetBuildSettings build;
  build.gameId = std::move(gameId);
  build.appToken = CAKEANTS_APP_TOKEN;
  build.mediationKey = CAKEANTS_MEDIATION_KEY;
  build.configEndpoint = CAKEANTS_CONFIG_ENDPOINT;
  build.serverTimeEndpoint = CAKEANTS_SERVER_TIME_ENDPOINT;
  build.eventsEndpoint = CAKEANTS_EVENTS_ENDPOINT;
  build.Override(ctx.dataDir, [](const char* name) { return std::getenv(name); });

  const std::string language = LanguageCode();
  VarnetEventOutbox::Settings outboxSettings;
  outboxSettings.dir = ctx.persistentDir;
  outboxSettings.endpoint = build.eventsEndpoint;
  outboxSettings.token = build.appToken;
  outboxSettings.http = &http;
  outbox = std::make_unique<VarnetEventOutbox>(std::move(outboxSettings));
  native = std::make_unique<DesktopVarnetNative>(build, ctx.seed, language);
  native->SetEventSink([this](std::string_view name, std::string_view payload, std::string_view fps) {
    outbox->Append(name, payload, fps);
  });

  VarnetEnvironment env;
  env.prefs = ctx.prefs;
  env.native = native.get();
  env.http = &http;
  env.routines = ctx.appRoutines;
  env.clock = ctx.clock;
  env.random = &random;
  env.persistentDir = ctx.persistentDir;
  env.dataDir = ctx.dataDir;
  env.applicationVersion = std::move(appVersion);
  if (ctx.system) {
    env.deviceModel = ctx.system->DeviceModel();
    env.deviceOS = ctx.system->OperatingSystem();
  }
  env.systemLanguage = SystemLanguageFromCode(language);
  env.build = std::move(build);
  env.activeSceneName = [&context] {
    return context.scenes ? std::string(context.scenes->ActiveSceneName()) : std::string();
  };

  auto owned = std::make_unique<VarnetManager>(std::move(env));
  manager = owned.get();
  Varnet::SetBackend(std::move(owned));
  if (ctx.frameUpdate) {
    frameToken = ctx.frameUpdate->Subscribe([this] {
      if (manager) manager->Update();
    });
  }
  if (ctx.focusChanged) {
    focusToken = ctx.focusChanged->Subscribe([this](bool focused) {
      if (manager) manager->OnApplicationFocus(focused);
    });
  }
  if (ctx.pauseChanged) {
    pauseToken = ctx.pauseChanged->Subscribe([this](bool paused) {
      if (manager) manager->OnApplicationPause(paused);
    });
  }
}

PublisherServices::~PublisherServices() {
  if (ctx.frameUpdate) ctx.frameUpdate->Unsubscribe(frameToken);
  if (ctx.focusChanged) ctx.focusChanged->Unsubscribe(focusToken);
  if (ctx.pauseChanged) ctx.pauseChanged->Unsubscribe(pauseToken);
  // The manager's routines live on the application's runner; end them first.
  Varnet::SetBackend(nullptr);
  manager = nullptr;
  native.reset();
  outbox.reset();
}

}  // namespace cakeants
