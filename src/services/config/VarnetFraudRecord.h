// The fraud verdict the remote configuration keeps between starts, and the
// markers that let a flagged installation report its start and its store once
// ever. The remote configuration reads, sets and clears the verdict; the
// services' manager marks the two events as it sends them.
#pragma once

#include <string_view>

namespace cakeants {

class PreferenceStore;

struct VarnetFraudRecord {
  static constexpr std::string_view FLAG_KEY = "varnet_fraud";
  static constexpr std::string_view APP_START_SENT_KEY = "varnet_send_fraud_app_start";
  static constexpr std::string_view APP_STORE_SENT_KEY = "varnet_send_fraud_app_store";

  static bool Flagged(const PreferenceStore& prefs);
  static void SetFlagged(PreferenceStore& prefs, bool flagged);
  // Not flagged, and both events may be reported once again.
  static void Clear(PreferenceStore& prefs);
  // For a flagged installation: true the first time "app_start" or
  // "app_store" is asked for (the marker is stored and flushed), false after
  // that and for every other event.
  static bool MarkSentOnce(PreferenceStore& prefs, std::string_view eventName);
};

}  // namespace cakeants
