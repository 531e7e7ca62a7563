/*
 * Pins down how the static settings accessors resolve and keep a value. A stored key wins,
 * otherwise the default from the remote block applies, and a setter writes its key to the bound
 * store and saves in the same call. The tests look into the fixture's `store` directly to see what
 * the accessors did to it. The binding is static, so a test that binds a local store must bind
 * `store` again before it ends.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "process/GameSettings.h"
#include "support/GameTestFixture.h"

namespace cakeants {
namespace {

using GameSettingsTest = GameTestFixture;

TEST_F(GameSettingsTest, FreshInstallHasMusicOffSoundsOnHapticsOn) {
  EXPECT_FALSE(GameSettings::MusicEnabled());
  EXPECT_TRUE(GameSettings::SoundsEnabled());
  EXPECT_TRUE(GameSettings::HapticEnabled());
  EXPECT_EQ(GameSettings::Lives(), 5);
  EXPECT_EQ(GameSettings::Coins(), 0);
  EXPECT_EQ(GameSettings::Gems(), 0);
  EXPECT_EQ(GameSettings::CurrentLevel(), 0);
  // Reading never writes: the defaults stay defaults until the player chooses.
  EXPECT_TRUE(store.Values().empty());
  EXPECT_EQ(store.SaveCount(), 0);
}

TEST_F(GameSettingsTest, StoredChoiceBeatsTheRemoteDefault) {
  struct Case {
    // Absent is not the same as 0: with a remote default of 1, an absent key reads as on, while a
    // stored 0 reads as off.
    std::optional<int> stored;  // "MusicOn" in the store, or absent
    int remoteDefault;          // defaultMusicEnabled after the remote fill
    bool expected;
  };
  const Case cases[] = {
      {std::nullopt, 0, false},
      {std::nullopt, 1, true},
      {1, 0, true},
      {0, 1, false},
      {1, 1, true},
      {0, 0, false},
      {2, 1, false},  // only 1 reads as on
      {std::nullopt, 2, false},
  };
  for (const Case& c : cases) {
    // Needed because the absent rows write nothing. Without it the last row would still find the
    // stored 2 of the row before and pass without testing the remote value 2.
    store.DeleteAll();
    if (c.stored) store.SetInt("MusicOn", *c.stored);
    VarnetConfig::remoteConfig.ApplyJson({{"defaultMusicEnabled", c.remoteDefault}});
    EXPECT_EQ(GameSettings::MusicEnabled(), c.expected)
        << "stored " << (c.stored ? std::to_string(*c.stored) : "none") << ", remote " << c.remoteDefault;
  }
}

TEST_F(GameSettingsTest, SwitchingMusicOnSurvivesALaterRemoteDefault) {
  GameSettings::SetMusicEnabled(true);
  // Music's default is 0 already, so the sounds member proves the document was applied: it drops
  // from 1 to 0, while music stays on through its stored 1.
  VarnetConfig::remoteConfig.ApplyJson({{"defaultMusicEnabled", 0}, {"defaultSoundsEnabled", 0}});
  EXPECT_TRUE(GameSettings::MusicEnabled());
  // Sounds were never chosen, so they follow the new default.
  EXPECT_FALSE(GameSettings::SoundsEnabled());
}

TEST_F(GameSettingsTest, EverySetterWritesItsKeyAndSavesAtOnce) {
  struct Case {
    const char* key;
    std::function<void()> set;
    int storedValue;
    std::function<bool()> readsBack;
  };
  // Each value differs from what a fresh install reads, such as lives 2 against 5 or sounds off
  // against on, so a setter that did nothing fails its read-back.
  const Case cases[] = {
      {"MusicOn", [] { GameSettings::SetMusicEnabled(true); }, 1,
       [] { return GameSettings::MusicEnabled(); }},
      {"SoundsOn", [] { GameSettings::SetSoundsEnabled(false); }, 0,
       [] { return !GameSettings::SoundsEnabled(); }},
      {"HapticOn", [] { GameSettings::SetHapticEnabled(false); }, 0,
       [] { return !GameSettings::HapticEnabled(); }},
      {"Lives", [] { GameSettings::SetLives(2); }, 2, [] { return GameSettings::Lives() == 2; }},
      {"Coins", [] { GameSettings::SetCoins(120); }, 120, [] { return GameSettings::Coins() == 120; }},
      {"Gems", [] { GameSettings::SetGems(7); }, 7, [] { return GameSettings::Gems() == 7; }},
      {"CurrentLevel", [] { GameSettings::SetCurrentLevel(12); }, 12,
       [] { return GameSettings::CurrentLevel() == 12; }},
  };
  for (const Case& c : cases) {
    // The store is not cleared between rows, so the save count is compared with the one just
    // before the call.
    const int savesBefore = store.SaveCount();
    c.set();
    EXPECT_EQ(store.SaveCount(), savesBefore + 1) << c.key;
    // The fallback -99 matches no expected value, so a missing key fails here instead of passing
    // as 0.
    EXPECT_EQ(store.GetInt(c.key, -99), c.storedValue) << c.key;
    EXPECT_TRUE(c.readsBack()) << c.key;
  }
}

TEST_F(GameSettingsTest, ValuesPersistThroughTheStoreNotThisClass) {
  GameSettings::SetCurrentLevel(9);
  GameSettings::SetSoundsEnabled(false);
  // A second run: a new store loaded with what the first one saved.
  MemoryPreferenceStore nextRun;
  nextRun.ReplaceValues(store.Values());
  GameSettings::Bind(&nextRun);
  EXPECT_EQ(GameSettings::CurrentLevel(), 9);
  EXPECT_FALSE(GameSettings::SoundsEnabled());
  // `nextRun` dies with this test but the static binding does not, so it must stop pointing there
  // first.
  GameSettings::Bind(&store);
}

// Overrides nothing but the save, so values still land in memory and can be read back.
class FailingSaveStore : public MemoryPreferenceStore {
 public:
  bool Save() override { return false; }
};

TEST_F(GameSettingsTest, FailedSaveIsLoggedWithTheKey) {
  FailingSaveStore failing;
  GameSettings::Bind(&failing);
  GameSettings::SetCoins(3);
  EXPECT_EQ(CountLogged(LogLevel::Warning, "\"Coins\""), 1);
  // A failed save does not undo the write: the new value counts for the rest of the run.
  EXPECT_EQ(GameSettings::Coins(), 3);
  GameSettings::Bind(&store);
}

}  // namespace
}  // namespace cakeants
