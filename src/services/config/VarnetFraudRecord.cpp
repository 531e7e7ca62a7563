/*
 * Keeps the fraud verdict as 1 or 0, and the sent markers as keys whose mere presence counts.
 */
#include "services/config/VarnetFraudRecord.h"

#include "core/PreferenceStore.h"

namespace cakeants {

bool VarnetFraudRecord::Flagged(const PreferenceStore& prefs) {
  return prefs.GetInt(FLAG_KEY) == 1;
}

void VarnetFraudRecord::SetFlagged(PreferenceStore& prefs, bool flagged) {
  prefs.SetInt(FLAG_KEY, flagged ? 1 : 0);
}

// The markers are deleted, not zeroed, because MarkSentOnce tests HasKey. Nothing is flushed here,
// so the caller calls Save().
void VarnetFraudRecord::Clear(PreferenceStore& prefs) {
  prefs.SetInt(FLAG_KEY, 0);
  prefs.DeleteKey(APP_START_SENT_KEY);
  prefs.DeleteKey(APP_STORE_SENT_KEY);
}

bool VarnetFraudRecord::MarkSentOnce(PreferenceStore& prefs, std::string_view eventName) {
  std::string_view marker;
  if (eventName == "app_start") marker = APP_START_SENT_KEY;
  if (eventName == "app_store") marker = APP_STORE_SENT_KEY;
  if (marker.empty() || prefs.HasKey(marker)) return false;
  prefs.SetInt(marker, 1);
  prefs.Save();
  return true;
}

}  // namespace cakeants
