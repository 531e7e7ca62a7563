// The silent sound device: used when there is no sound device (CI, headless,
// --mute) and in tests. It hands out clip and voice ids and keeps whether each
// voice plays, so the game's audio code runs unchanged. A voice counts as
// playing only while a looped clip (music) is on it; one-shot sounds end at
// once.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "core/AudioDevice.h"

namespace cakeants {

class NullAudioDevice : public AudioDevice {
 public:
  struct VoiceState {
    bool loop = false;
    bool playing = false;
    bool paused = false;
  };

  ClipId LoadClip(std::string_view name) override;
  VoiceId CreateVoice() override;
  void Play(VoiceId voice, ClipId clip, float volume, float pitch, bool loop) override;
  void Pause(VoiceId voice) override;
  void Resume(VoiceId voice) override;
  void Stop(VoiceId voice) override;
  bool IsPlaying(VoiceId voice) const override;
  void SetVolume(VoiceId voice, float volume) override;

  const VoiceState* Voice(VoiceId voice) const;

 private:
  VoiceState* FindVoice(VoiceId voice);
  std::unordered_map<std::string, ClipId> clipIds;
  std::vector<VoiceState> voices;
};

}  // namespace cakeants
