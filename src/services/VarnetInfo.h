// The device and session facts of the publisher services as the game may read
// them (Varnet::info()); every property reads the manager's current value.
#pragma once

#include <string>

namespace cakeants {

class VarnetManager;

class VarnetInfo {
 public:
  explicit VarnetInfo(const VarnetManager* manager) : m(manager) {}

  std::string gameId() const;
  std::string deviceId() const;
  std::string deviceIDFA() const;
  std::string sessionId() const;
  std::string deviceOS() const;
  std::string deviceModel() const;
  std::string gameVersion() const;
  std::string buildVersionCode() const;
  std::string country() const;
  std::string countryCode() const;
  std::string liveVersion() const;
  int eventSeq() const;  // asked of the native layer each time

 private:
  const VarnetManager* m = nullptr;  // nullptr: services not running, every text empty
};

}  // namespace cakeants
