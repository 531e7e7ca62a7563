/*
 * Keeps the device id under one preference key; Write replaces any saved id, so callers check
 * IsSaved first to keep it.
 */
#include "services/common/VarnetDeviceId.h"

#include "core/PreferenceStore.h"

namespace cakeants {

bool VarnetDeviceId::IsSaved(const PreferenceStore& prefs) {
  return prefs.HasKey(KEY);
}

std::string VarnetDeviceId::Read(const PreferenceStore& prefs) {
  return prefs.GetString(KEY);
}

void VarnetDeviceId::Write(PreferenceStore& prefs, std::string_view id) {
  prefs.SetString(KEY, id);
}

}  // namespace cakeants
