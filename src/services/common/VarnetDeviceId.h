// The device id the services saved at their first start: the manager reads
// it at start and sets it once when there is none; the JSON backup
// (VarnetSavedSettings) mirrors it and restores the store only when it lacks one.
#pragma once

#include <string>
#include <string_view>

namespace cakeants {

class PreferenceStore;

struct VarnetDeviceId {
  static constexpr std::string_view KEY = "varnet_deviceId";

  static bool IsSaved(const PreferenceStore& prefs);
  // Empty when none is saved.
  static std::string Read(const PreferenceStore& prefs);
  static void Write(PreferenceStore& prefs, std::string_view id);
};

}  // namespace cakeants
