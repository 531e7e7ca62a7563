// The music player and the pool of sound-effect voices, one instance for the
// whole run (created by AutoCreate when the application loads). The static Play
// calls are safe before it exists: they then do nothing. Main thread only.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/AudioDevice.h"
#include "core/Random.h"

namespace cakeants {

class AudioManager {
 public:
  static constexpr int SFX_POOL_SIZE = 8;
  static constexpr float MUSIC_VOLUME = 0.5f;
  static constexpr std::string_view MUSIC_CLIP = "bgm_calm";
  static constexpr std::array<std::string_view, 9> SFX_NAMES = {
      "sfx_box_tap", "sfx_ant_pop",   "sfx_cube_eat",  "sfx_win",    "sfx_lose",
      "sfx_error",   "sfx_cube_land", "sfx_slot_done", "sfx_ui_tap",
  };

  // Creates the instance on device when none exists (device must outlive it).
  static void AutoCreate(AudioDevice& device);
  // Ends the instance at shutdown; Play does nothing afterwards.
  static void DestroyInstance();
  static AudioManager* Instance();

  // Plays a cached clip on the next voice, round-robin; with sounds off or the
  // clip missing nothing plays and the next voice stays the same.
  static void Play(std::string_view name, float volume, float pitch);
  // Play with pitch 1 + r, r uniform in [-pitchRange, pitchRange].
  static void PlayWithVariation(std::string_view name, float volume, float pitchRange);

  // Per frame: music plays while MusicEnabled and pauses while it is off.
  void Update();

  int SfxIndex() const { return sfxIndex; }
  VoiceId MusicSource() const { return musicSource; }
  const std::array<VoiceId, SFX_POOL_SIZE>& SfxSources() const { return sfxSources; }
  bool HasClip(std::string_view name) const;

  AudioManager(const AudioManager&) = delete;
  AudioManager& operator=(const AudioManager&) = delete;
  // Leaves the voices to the device, which owns them (and may already be gone at exit).
  ~AudioManager() = default;

 private:
  explicit AudioManager(AudioDevice& audioDevice);
  void Start();
  void PlayOnNextVoice(std::string_view name, float volume, float pitch);

  inline static std::unique_ptr<AudioManager> instance;

  AudioDevice& device;
  VoiceId musicSource = 0;
  ClipId musicClip = 0;
  bool musicPaused = false;
  std::array<VoiceId, SFX_POOL_SIZE> sfxSources = {};
  int sfxIndex = 0;
  std::unordered_map<std::string, ClipId> sfxCache;
  // Its own generator, so that sound pitch never shifts the game's shared random sequence.
  Random pitchRandom{0x50F7A11Dull};
};

}  // namespace cakeants
