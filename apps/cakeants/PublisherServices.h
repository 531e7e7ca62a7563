// The publisher services of the game executable: the build settings (with the
// data folder's file and the environment over them), the desktop native layer,
// the curl HTTP client and the services' manager installed on Varnet.
#pragma once

#include <memory>
#include <string>

#include "core/AppContext.h"
#include "core/Random.h"
#include "platform/CurlHttpClient.h"
#include "services/DesktopVarnetNative.h"
#include "services/VarnetBuildSettings.h"
#include "services/VarnetEventOutbox.h"
#include "services/VarnetManager.h"

namespace cakeants {

class PublisherServices {
 public:
  // Reads the settings and installs the manager as the facade's backend;
  // Varnet::Init then starts it.
  PublisherServices(AppContext& ctx, std::string gameId, std::string appVersion);
  ~PublisherServices();
  PublisherServices(const PublisherServices&) = delete;
  PublisherServices& operator=(const PublisherServices&) = delete;

 private:
  AppContext& ctx;
  CurlHttpClient http;
  // The services' own generator: the engine's shared one drives play, and a
  // request id or a first device id must not shift it.
  Random random;
  std::unique_ptr<VarnetEventOutbox> outbox;
  std::unique_ptr<DesktopVarnetNative> native;
  VarnetManager* manager = nullptr;  // owned by the facade
  int frameToken = 0;
  int focusToken = 0;
  int pauseToken = 0;
};

}  // namespace cakeants
