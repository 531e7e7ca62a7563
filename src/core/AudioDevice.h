// Sound output as the game sees it: clips loaded by resource name and voices
// that play one clip at a time with a volume and pitch. The platform backs it
// with OpenAL; with no sound device it runs silently; tests use a recorder.
#pragma once

#include <string_view>

namespace cakeants {

using ClipId = int;   // 0: no clip (missing or not loaded)
using VoiceId = int;  // 0: no voice

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;

  // Loads "Audio/<name>.wav" from the application data folder; 0 when missing.
  virtual ClipId LoadClip(std::string_view name) = 0;
  virtual VoiceId CreateVoice() = 0;

  virtual void Play(VoiceId voice, ClipId clip, float volume, float pitch, bool loop) = 0;
  virtual void Pause(VoiceId voice) = 0;
  virtual void Resume(VoiceId voice) = 0;
  virtual void Stop(VoiceId voice) = 0;
  virtual bool IsPlaying(VoiceId voice) const = 0;
  virtual void SetVolume(VoiceId voice, float volume) = 0;
};

}  // namespace cakeants
