/*
 * Reads the manager's fields at the moment of each call and returns copies, so a value may change
 * between calls as startup fills it in; without a manager the answer is an empty text or 0.
 */
#include "services/VarnetInfo.h"

#include "services/VarnetManager.h"
#include "services/common/VarnetNativeLayer.h"

namespace cakeants {

std::string VarnetInfo::gameId() const {
  return m ? m->gameId : std::string();
}
std::string VarnetInfo::deviceId() const {
  return m ? m->deviceId : std::string();
}
std::string VarnetInfo::deviceIDFA() const {
  return m ? m->deviceIDFA : std::string();
}
std::string VarnetInfo::sessionId() const {
  return m ? m->sessionId : std::string();
}
std::string VarnetInfo::deviceOS() const {
  return m ? m->deviceOS : std::string();
}
std::string VarnetInfo::deviceModel() const {
  return m ? m->device : std::string();
}
std::string VarnetInfo::gameVersion() const {
  return m ? m->appVersion : std::string();
}
std::string VarnetInfo::buildVersionCode() const {
  return m ? m->buildVersionCode : std::string();
}
std::string VarnetInfo::country() const {
  return m ? m->country : std::string();
}
std::string VarnetInfo::countryCode() const {
  return m ? m->countryCode : std::string();
}
std::string VarnetInfo::liveVersion() const {
  return m ? m->liveVersion : std::string();
}

// The count lives in the native layer, which may be absent even when the manager exists; both
// cases give 0. The cast only serves to reach Environment(), and nothing is changed through it.
int VarnetInfo::eventSeq() const {
  if (!m) return 0;
  const VarnetNativeLayer* native = const_cast<VarnetManager*>(m)->Environment().native;
  return native ? native->GetEventSeq() : 0;
}

}  // namespace cakeants
