// The offline time the services report: stretches without an answer from the
// time server, once at least the wait long, add up in the saved sum (KEY);
// back online the sum is reported once as whole seconds and cleared. The
// services' manager feeds it the offline tracker's samples; the JSON backup
// (VarnetSavedSettings) mirrors the sum.
#pragma once

#include <optional>
#include <string_view>

namespace cakeants {

class PreferenceStore;

class VarnetOfflineTime {
 public:
  static constexpr std::string_view KEY = "varnet_offlineTime";

  // One sample at real time now. The seconds to report when back online with
  // offline time saved (then call Reported after sending), else nothing.
  std::optional<long long> Step(PreferenceStore& prefs, double now, bool offline, double waitForSeconds);
  void Reported(PreferenceStore& prefs);

  // The saved offline seconds not reported yet (0 when none).
  static float Saved(const PreferenceStore& prefs);
  static void SetSaved(PreferenceStore& prefs, float seconds);

 private:
  double offlineStartTime = 0.0;  // steady seconds the current offline stretch began; 0: none
};

}  // namespace cakeants
