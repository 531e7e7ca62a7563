// The JSON mirror of the services' saved state ("VarnetSettings.json" in the
// persistent data folder): a backup of the saved device id, attribution
// fields, offline time, level, stage and no-ads state that restores them when
// the preference store has been wiped. Each key is read and written through
// the type that owns it; the two tracking flags are kept only here. The
// services' manager loads and saves it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace cakeants {

class PreferenceStore;

struct VarnetSavedSettings {
  static constexpr std::string_view FILE_NAME = "VarnetSettings.json";
  // Mirrored only: nothing in this build sets them.
  static constexpr std::string_view TRACKING_POPUP_SHOWN_KEY = "varnet_trackingPopupShown";
  static constexpr std::string_view REGISTERED_SKAD_KEY = "varnet_registeredSKAD";
  // Larger files are refused (a saved copy is about a kilobyte).
  static constexpr std::size_t MAX_FILE_BYTES = std::size_t{1} << 20;

  std::string deviceId, source, campaign, creative, tracker, externalDeviceId, sourceAppId;
  float offlineTime = 0.0f;
  int level = 0;
  int stage = 0;
  bool trackingPopupShown = false;
  bool registeredSKAD = false;
  bool noads = false;

  // Members in the order above.
  std::string ToJsonText() const;
  // nullopt with the reason when the text is not an object; wrong members are
  // logged and keep their defaults.
  static std::optional<VarnetSavedSettings> FromJsonText(std::string_view text, std::string* error);

  // Copies every key of the store into the record (missing keys give the defaults).
  static VarnetSavedSettings FromStore(const PreferenceStore& prefs);
  // Writes every field into its key.
  void ToStore(PreferenceStore& prefs) const;

  // The copy in the file at path: nothing when there is none; nothing and
  // the reason in error when it cannot be read.
  static std::optional<VarnetSavedSettings> LoadFile(const std::string& path, std::string* error);
  // Writes the copy durably; false with the reason in error.
  bool SaveFile(const std::string& path, std::string* error) const;
};

}  // namespace cakeants
