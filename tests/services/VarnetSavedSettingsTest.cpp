// The JSON backup of the services' saved keys: what a wiped store gets back
// from the file, key by key, with the type each key is stored as.
#include "services/VarnetSavedSettings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/PreferenceStore.h"
#include "support/ScratchDir.h"

namespace cakeants::testing {
namespace {

// Every key the backup keeps, as the saved stores of earlier versions hold
// them, each with a value other than its default.
const PreferenceMap MIRRORED = {
    {"varnet_deviceId", std::string("dev-7")},
    {"varnet_source", std::string("Unity Ads")},
    {"varnet_campaign", std::string("Summer_Sale")},
    {"varnet_creative", std::string("cr7")},
    {"varnet_tracker", std::string("tk42")},
    {"varnet_externalDeviceId", std::string("adid-77")},
    {"varnet_sourceAppId", std::string("com.example.source")},
    {"varnet_offlineTime", 12.5f},
    {"varnet_level", 7},
    {"varnet_stage", 3},
    {"varnet_trackingPopupShown", 1},
    {"varnet_registeredSKAD", 1},
    {"varnet_noads", 1},
};

TEST(VarnetSavedSettingsTest, AWipedStoreGetsEveryMirroredKeyBackFromTheFile) {
  test::ScratchDir scratch{"cakeants_saved_settings"};
  const std::string path = (scratch / "VarnetSettings.json").string();
  MemoryPreferenceStore prefs;
  prefs.ReplaceValues(MIRRORED);
  // Saved keys the backup leaves to the store alone.
  prefs.SetInt("varnet_game_start_count", 4);
  prefs.SetInt("varnet_fraud", 1);
  prefs.SetString("varnet_country", "DE");

  std::string error;
  ASSERT_TRUE(VarnetSavedSettings::FromStore(prefs).SaveFile(path, &error)) << error;
  EXPECT_EQ(
      test::ReadText(path),
      "{\"deviceId\":\"dev-7\",\"source\":\"Unity Ads\",\"campaign\":\"Summer_Sale\",\"creative\":\"cr7\","
      "\"tracker\":\"tk42\",\"externalDeviceId\":\"adid-77\",\"sourceAppId\":\"com.example.source\","
      "\"offlineTime\":12.5,\"level\":7,\"stage\":3,\"trackingPopupShown\":true,\"registeredSKAD\":true,"
      "\"noads\":true}");

  prefs.DeleteAll();
  const std::optional<VarnetSavedSettings> loaded = VarnetSavedSettings::LoadFile(path, &error);
  ASSERT_TRUE(loaded) << error;
  loaded->ToStore(prefs);
  EXPECT_EQ(prefs.Values(), MIRRORED);
}

TEST(VarnetSavedSettingsTest, AStoreWithoutTheKeysIsMirroredAsDefaultsAndRestoresThem) {
  MemoryPreferenceStore empty;
  const VarnetSavedSettings copy = VarnetSavedSettings::FromStore(empty);
  EXPECT_EQ(copy.ToJsonText(),
            "{\"deviceId\":\"\",\"source\":\"\",\"campaign\":\"\",\"creative\":\"\",\"tracker\":\"\","
            "\"externalDeviceId\":\"\",\"sourceAppId\":\"\",\"offlineTime\":0.0,\"level\":0,\"stage\":0,"
            "\"trackingPopupShown\":false,\"registeredSKAD\":false,\"noads\":false}");
  // Restoring writes every key, the flags as 0.
  MemoryPreferenceStore restored;
  copy.ToStore(restored);
  ASSERT_EQ(restored.Values().size(), MIRRORED.size());
  for (const auto& [key, value] : MIRRORED) {
    ASSERT_TRUE(restored.HasKey(key)) << key;
    EXPECT_EQ(restored.Values().at(key).index(), value.index()) << key;
  }
  EXPECT_EQ(restored.GetInt("varnet_noads", -1), 0);
}

}  // namespace
}  // namespace cakeants::testing
