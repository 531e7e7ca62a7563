#include "services/Varnet.h"

#include <exception>
#include <string>
#include <utility>

#include "core/Log.h"
#include "services/VarnetAds.h"
#include "services/VarnetStandIn.h"

namespace cakeants {
namespace {

std::unique_ptr<VarnetBackend>& InstalledBackend() {
  static std::unique_ptr<VarnetBackend> backend;
  return backend;
}

// Runs one forwarded call; an exception from the backend is logged, never passed on.
template <typename Result, typename Call>
Result Guarded(std::string_view callName, Result fallback, Call&& call) {
  try {
    return call(Varnet::Backend());
  } catch (const std::exception& e) {
    Log::Error("[Varnet] " + std::string(callName) + " failed: " + e.what());
  } catch (...) {
    Log::Error("[Varnet] " + std::string(callName) + " failed");
  }
  return fallback;
}

template <typename Call>
void Guarded(std::string_view callName, Call&& call) {
  Guarded(callName, 0, [&](VarnetBackend& b) {
    call(b);
    return 0;
  });
}

}  // namespace

VarnetBackend& Varnet::Backend() {
  std::unique_ptr<VarnetBackend>& backend = InstalledBackend();
  if (!backend) backend = std::make_unique<VarnetStandIn>();
  return *backend;
}

void Varnet::SetBackend(std::unique_ptr<VarnetBackend> backend) {
  InstalledBackend() = std::move(backend);
}

void Varnet::Init(std::string_view gameId, IRemoteGameConfig* remoteGameConfig) {
  Guarded("Init", [&](VarnetBackend& b) { b.Init(gameId, remoteGameConfig); });
}

void Varnet::LevelStart(int level, std::string_view context) {
  Guarded("LevelStart", [&](VarnetBackend& b) { b.LevelStart(level, context); });
}

void Varnet::LevelComplete(int level, std::string_view context) {
  Guarded("LevelComplete", [&](VarnetBackend& b) { b.LevelComplete(level, context); });
}

void Varnet::LevelFail(int level, std::string_view context) {
  Guarded("LevelFail", [&](VarnetBackend& b) { b.LevelFail(level, context); });
}

bool Varnet::ShowInterstitial(std::string_view placement, bool showAlways) {
  return Guarded("ShowInterstitial", false,
                 [&](VarnetBackend& b) { return b.ShowInterstitial(placement, showAlways); });
}

void Varnet::ShowRewarded(std::string_view placement, std::function<void(bool)> onResult) {
  VarnetAds::ShowRewarded(placement, std::move(onResult));
}

void Varnet::ShowRatePopup() {
  Guarded("ShowRatePopup", [](VarnetBackend& b) { b.ShowRatePopup(); });
}

void Varnet::LogGameLoadTime() {
  Guarded("LogGameLoadTime", [](VarnetBackend& b) { b.LogGameLoadTime(); });
}

bool Varnet::initialized() {
  return Guarded("initialized", false, [](VarnetBackend& b) { return b.Initialized(); });
}

std::string Varnet::appVersion() {
  return Guarded("appVersion", std::string(), [](VarnetBackend& b) { return b.AppVersion(); });
}

IRemoteGameConfig* Varnet::remoteConfig() {
  return Guarded("remoteConfig", static_cast<IRemoteGameConfig*>(nullptr),
                 [](VarnetBackend& b) { return b.RemoteConfig(); });
}

}  // namespace cakeants
