/*
 * Plays one looping music clip on a voice of its own and short sounds on a pool of other voices
 * taken in turn. AutoCreate builds the instance and runs Start, which creates the voices and loads
 * the clips in advance. From then on the static calls reach the pool through the instance, while
 * Update brings the music in line with the stored setting. Clip id 0 means there is no clip to
 * play.
 */
#include "process/AudioManager.h"

#include "process/GameSettings.h"

namespace cakeants {

AudioManager::AudioManager(AudioDevice& audioDevice) : device(audioDevice) {}

void AudioManager::AutoCreate(AudioDevice& device) {
  if (instance) return;
  instance.reset(new AudioManager(device));
  instance->Start();
}

void AudioManager::DestroyInstance() {
  instance.reset();
}

AudioManager* AudioManager::Instance() {
  return instance.get();
}

void AudioManager::Start() {
  musicSource = device.CreateVoice();
  musicClip = device.LoadClip(MUSIC_CLIP);
  // With music off here musicPaused stays false, so Update later starts the clip instead of
  // resuming it.
  if (musicClip != 0 && GameSettings::MusicEnabled())
    device.Play(musicSource, musicClip, MUSIC_VOLUME, 1.0f, true);
  for (VoiceId& voice : sfxSources) voice = device.CreateVoice();
  for (const std::string_view name : SFX_NAMES) {
    const ClipId clip = device.LoadClip(name);
    if (clip != 0) sfxCache.emplace(std::string(name), clip);
  }
}

void AudioManager::Update() {
  if (musicClip == 0) return;
  const bool enabled = GameSettings::MusicEnabled();
  const bool playing = device.IsPlaying(musicSource);
  if (enabled && !playing) {
    // Switching music back on carries on where it was paused.
    if (musicPaused) {
      device.Resume(musicSource);
    } else {
      device.Play(musicSource, musicClip, MUSIC_VOLUME, 1.0f, true);
    }
    musicPaused = false;
  } else if (!enabled && playing) {
    device.Pause(musicSource);
    musicPaused = true;
  }
}

bool AudioManager::HasClip(std::string_view name) const {
  return sfxCache.find(std::string(name)) != sfxCache.end();
}

void AudioManager::PlayOnNextVoice(std::string_view name, float volume, float pitch) {
  const auto it = sfxCache.find(std::string(name));
  if (it == sfxCache.end()) return;
  const VoiceId voice = sfxSources[static_cast<std::size_t>(sfxIndex)];
  // Runs 0 to 7 and wraps to 0; it is reached only once a clip was found.
  sfxIndex = (sfxIndex + 1) % SFX_POOL_SIZE;
  // A voice still playing is cut off, so a ninth sound replaces the oldest.
  device.Play(voice, it->second, volume, pitch, false);
}

void AudioManager::Play(std::string_view name, float volume, float pitch) {
  if (!instance || !GameSettings::SoundsEnabled()) return;
  instance->PlayOnNextVoice(name, volume, pitch);
}

void AudioManager::PlayWithVariation(std::string_view name, float volume, float pitchRange) {
  if (!instance) return;
  // Drawn before Play checks the sounds setting, so the pitch sequence advances even while sounds
  // are off. A pitchRange of 0.1 gives pitches from 0.9 to 1.1.
  const float r = instance->pitchRandom.Range(-pitchRange, pitchRange);
  Play(name, volume, 1.0f + r);
}

}  // namespace cakeants
