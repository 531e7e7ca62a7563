/*
 * Answers the backend calls with log lines and negative results, showing no ads. Init must come
 * before the level reports, which are dropped until then; the other calls do not depend on it.
 */
#include "services/VarnetStandIn.h"

#include <string>
#include <utility>

#include "core/Log.h"

namespace cakeants {

VarnetStandIn::VarnetStandIn(std::string appVersionText) : appVersion(std::move(appVersionText)) {}

void VarnetStandIn::Init(std::string_view gameIdText, IRemoteGameConfig* remoteGameConfig) {
  // The first call wins: a later one with another game id or remote config changes nothing.
  if (initStarted) return;
  initStarted = true;
  gameId = std::string(gameIdText);
  // Only the pointer is kept and it is not deleted here, so the object must outlive its use
  // through RemoteConfig.
  remoteConfig = remoteGameConfig;
  initialized = true;
  Log::Info("[Varnet] Started without publisher services (game " + gameId + ", version " + appVersion + ")");
}

// Builds lines such as: [Varnet] level_start level=3 context="map".
void VarnetStandIn::ReportLevel(std::string_view eventName, int level, std::string_view context) const {
  if (!initialized) return;
  std::string line = "[Varnet] ";
  line += eventName;
  line += " level=" + std::to_string(level) + " context=\"";
  line += context;
  line += "\"";
  Log::Info(line);
}

void VarnetStandIn::LevelStart(int level, std::string_view context) {
  ReportLevel("level_start", level, context);
}

void VarnetStandIn::LevelComplete(int level, std::string_view context) {
  ReportLevel("level_complete", level, context);
}

void VarnetStandIn::LevelFail(int level, std::string_view context) {
  ReportLevel("level_fail", level, context);
}

bool VarnetStandIn::ShowInterstitial(std::string_view, bool) {
  return false;
}

void VarnetStandIn::ShowRewarded(std::string_view placement, RewardedCallback onResult) {
  Log::Info("[Varnet] No rewarded ad for placement \"" + std::string(placement) + "\"");
  // Runs before ShowRewarded returns, so the caller must be ready for the result already. An empty
  // callback is allowed.
  if (onResult) onResult(false);
}

void VarnetStandIn::ShowRatePopup() {
  Log::Info("[Varnet] Rate request skipped: no store on this build");
}

void VarnetStandIn::LogGameLoadTime() {
  if (isLoadTimeAlreadySent) return;
  isLoadTimeAlreadySent = true;
  // Counts from the construction of this object, not from Init, on a clock that changes to the
  // system time do not affect.
  const auto elapsed = std::chrono::steady_clock::now() - createdAt;
  const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
  Log::Info("[Varnet] game_start load_time=" + std::to_string(ms) + "ms");
}

}  // namespace cakeants
