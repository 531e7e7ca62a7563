// The player's stored switches and counters. Every property reads the bound
// preference store on each access and every setter writes and saves at once, so
// nothing is cached here. Used by the front end, the audio, haptics and play scene.
#pragma once

#include <string_view>

#include "core/PreferenceStore.h"

namespace cakeants {

class GameSettings {
 public:
  GameSettings() = delete;

  static constexpr std::string_view PREFS_MUSIC_ON = "MusicOn";
  static constexpr std::string_view PREFS_SOUNDS_ON = "SoundsOn";
  static constexpr std::string_view PREFS_HAPTIC_ON = "HapticOn";
  static constexpr std::string_view PREFS_LIVES = "Lives";
  static constexpr std::string_view PREFS_COINS = "Coins";
  static constexpr std::string_view PREFS_GEMS = "Gems";
  static constexpr std::string_view PREFS_CURRENT_LEVEL = "CurrentLevel";
  // The play scene keeps its own keys in the same store (GameManager::PREFS_*).

  static constexpr int DEFAULT_LIVES = 5;

  // The process-wide store (the platform's file-backed one in the app, a memory
  // store in tests); not owned. nullptr falls back to an in-memory store.
  static void Bind(PreferenceStore* store);
  static PreferenceStore& Store();

  // Bools are stored as 1 or 0 and read true only for 1. With the key absent the
  // three switches follow the settings block's default* fields at the moment of reading.
  static bool MusicEnabled();
  static void SetMusicEnabled(bool enabled);
  static bool SoundsEnabled();
  static void SetSoundsEnabled(bool enabled);
  static bool HapticEnabled();
  static void SetHapticEnabled(bool enabled);

  static int Lives();
  static void SetLives(int value);
  static int Coins();
  static void SetCoins(int value);
  static int Gems();
  static void SetGems(int value);
  // Index in the level sequence of the level to play next.
  static int CurrentLevel();
  static void SetCurrentLevel(int value);
};

}  // namespace cakeants
