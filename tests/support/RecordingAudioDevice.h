// A sound device for tests: clips exist for the names it is told about, voices
// keep a playing/paused state, and every Play is recorded in order.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/AudioDevice.h"

namespace cakeants {

// Makes no sound: calls only update public records that a test can read. LoadClip and CreateVoice
// hand out the ids that Play logs, while Play, Pause, Resume and Stop set the state IsPlaying
// reports. No time passes here, so a voice played without loop stays Playing until Pause or Stop.
class RecordingAudioDevice : public AudioDevice {
 public:
  struct PlayCall {
    VoiceId voice = 0;
    ClipId clip = 0;
    float volume = 0.0f;
    float pitch = 0.0f;
    bool loop = false;
  };
  // Stopped must stay first: states[voice] on an unknown voice inserts the zero value.
  enum class VoiceState { Stopped, Playing, Paused };

  explicit RecordingAudioDevice(std::set<std::string, std::less<>> available)
      : availableClips(std::move(available)) {}

  ClipId LoadClip(std::string_view name) override {
    loadedNames.emplace_back(name);
    if (availableClips.find(name) == availableClips.end()) return 0;
    // Ids start at 1 because 0 reports an unavailable name; id 1 is clipNames[0]. Loading a name
    // again gives a new id.
    const ClipId id = static_cast<ClipId>(clipNames.size()) + 1;
    clipNames.emplace_back(name);
    return id;
  }
  VoiceId CreateVoice() override {
    const VoiceId id = nextVoice++;
    states[id] = VoiceState::Stopped;
    return id;
  }
  void Play(VoiceId voice, ClipId clip, float volume, float pitch, bool loop) override {
    plays.push_back({voice, clip, volume, pitch, loop});
    states[voice] = VoiceState::Playing;
  }
  void Pause(VoiceId voice) override {
    // Counts the call even when the voice is not playing and keeps its state.
    ++pauseCount;
    if (states[voice] == VoiceState::Playing) states[voice] = VoiceState::Paused;
  }
  void Resume(VoiceId voice) override {
    ++resumeCount;
    if (states[voice] == VoiceState::Paused) states[voice] = VoiceState::Playing;
  }
  void Stop(VoiceId voice) override { states[voice] = VoiceState::Stopped; }
  bool IsPlaying(VoiceId voice) const override {
    const auto it = states.find(voice);
    return it != states.end() && it->second == VoiceState::Playing;
  }
  void SetVolume(VoiceId, float) override {}

  std::string ClipName(ClipId clip) const {
    return clip >= 1 && clip <= static_cast<ClipId>(clipNames.size()) ? clipNames[clip - 1] : std::string();
  }
  // After two CreateVoice calls nextVoice is 3, so this gives 2.
  int VoiceCount() const { return nextVoice - 1; }

  std::set<std::string, std::less<>> availableClips;
  std::vector<std::string> loadedNames;
  std::vector<std::string> clipNames;
  std::vector<PlayCall> plays;
  std::map<VoiceId, VoiceState> states;
  int pauseCount = 0;
  int resumeCount = 0;
  VoiceId nextVoice = 1;
};

}  // namespace cakeants
