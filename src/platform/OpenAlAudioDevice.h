// Sound output through OpenAL: WAV clips from <dataDir>/Audio/<name>.wav
// (converted to 16-bit mono or stereo), one OpenAL source per voice. Create
// it with CreateAudioDevice, which falls back to the silent device when no
// sound device can be opened or sound is switched off.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/AudioDevice.h"

namespace cakeants {

class OpenAlAudioDevice : public AudioDevice {
 public:
  // Opens the default output device; nullptr (logged) when there is none.
  static std::unique_ptr<OpenAlAudioDevice> Open(std::string dataDir);
  ~OpenAlAudioDevice() override;
  OpenAlAudioDevice(const OpenAlAudioDevice&) = delete;
  OpenAlAudioDevice& operator=(const OpenAlAudioDevice&) = delete;

  ClipId LoadClip(std::string_view name) override;
  VoiceId CreateVoice() override;
  void Play(VoiceId voice, ClipId clip, float volume, float pitch, bool loop) override;
  void Pause(VoiceId voice) override;
  void Resume(VoiceId voice) override;
  void Stop(VoiceId voice) override;
  bool IsPlaying(VoiceId voice) const override;
  void SetVolume(VoiceId voice, float volume) override;

 private:
  OpenAlAudioDevice(void* device, void* context, std::string dataDir);
  unsigned SourceOf(VoiceId voice) const;

  void* device = nullptr;   // ALCdevice
  void* context = nullptr;  // ALCcontext
  std::string dataDir;
  std::unordered_map<std::string, ClipId> clipIds;  // 0 for missing clips
  std::vector<unsigned> buffers;                    // ClipId - 1
  std::vector<unsigned> sources;                    // VoiceId - 1
};

// 16-bit PCM samples of a WAV file, interleaved, with one or two channels.
struct WavPcm {
  std::vector<std::int16_t> samples;
  int channels = 0;
  int rate = 0;
};
// Reads any WAV SDL understands and converts it to 16-bit mono or stereo
// (more channels are mixed down to stereo); false with a reason otherwise.
bool LoadWavPcm(const std::string& file, WavPcm& out, std::string& error);

// The OpenAL device, or the silent one when muted or when no device opens.
std::unique_ptr<AudioDevice> CreateAudioDevice(const std::string& dataDir, bool mute);

}  // namespace cakeants
