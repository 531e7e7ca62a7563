/*
 * Turns each setting into a keyed integer in whichever store Store() picks at that moment. Getters
 * pass along a default for an absent key, and setters go through WriteInt, which saves at once.
 * Counters are not range-checked on the way in or out.
 */
#include "process/GameSettings.h"

#include <string>

#include "core/Log.h"
#include "process/VarnetConfig.h"

namespace cakeants {
namespace {

PreferenceStore* boundStore = nullptr;

PreferenceStore& FallbackStore() {
  // Lives until the process ends, so values written while nothing is bound are still there if the
  // store is unbound again.
  static MemoryPreferenceStore store;
  return store;
}

bool ReadSwitch(std::string_view key, int defaultValue) {
  return GameSettings::Store().GetInt(key, defaultValue) == 1;
}

void WriteInt(std::string_view key, int value) {
  PreferenceStore& store = GameSettings::Store();
  store.SetInt(key, value);
  // A failed save is only logged; the setter's caller is not told.
  if (!store.Save()) Log::Warning("Could not save preferences after changing \"" + std::string(key) + "\"");
}

}  // namespace

void GameSettings::Bind(PreferenceStore* store) {
  // Values are not carried over between stores, and a bound store must stay alive until another
  // one or nullptr replaces it.
  boundStore = store;
}

PreferenceStore& GameSettings::Store() {
  return boundStore ? *boundStore : FallbackStore();
}

bool GameSettings::MusicEnabled() {
  // The default is not written back here, so a changed defaultMusicEnabled shows on the next read
  // as long as the key is absent.
  return ReadSwitch(PREFS_MUSIC_ON, VarnetConfig::remoteConfig.defaultMusicEnabled);
}
void GameSettings::SetMusicEnabled(bool enabled) {
  WriteInt(PREFS_MUSIC_ON, enabled ? 1 : 0);
}

bool GameSettings::SoundsEnabled() {
  return ReadSwitch(PREFS_SOUNDS_ON, VarnetConfig::remoteConfig.defaultSoundsEnabled);
}
void GameSettings::SetSoundsEnabled(bool enabled) {
  WriteInt(PREFS_SOUNDS_ON, enabled ? 1 : 0);
}

bool GameSettings::HapticEnabled() {
  return ReadSwitch(PREFS_HAPTIC_ON, VarnetConfig::remoteConfig.defaultHapticEnabled);
}
void GameSettings::SetHapticEnabled(bool enabled) {
  WriteInt(PREFS_HAPTIC_ON, enabled ? 1 : 0);
}

int GameSettings::Lives() {
  return Store().GetInt(PREFS_LIVES, DEFAULT_LIVES);
}
void GameSettings::SetLives(int value) {
  WriteInt(PREFS_LIVES, value);
}

int GameSettings::Coins() {
  return Store().GetInt(PREFS_COINS, 0);
}
void GameSettings::SetCoins(int value) {
  WriteInt(PREFS_COINS, value);
}

int GameSettings::Gems() {
  return Store().GetInt(PREFS_GEMS, 0);
}
void GameSettings::SetGems(int value) {
  WriteInt(PREFS_GEMS, value);
}

int GameSettings::CurrentLevel() {
  return Store().GetInt(PREFS_CURRENT_LEVEL, 0);
}
void GameSettings::SetCurrentLevel(int value) {
  WriteInt(PREFS_CURRENT_LEVEL, value);
}

}  // namespace cakeants
