/*
 * Does the bookkeeping of a sound device without making a sound. Clip names map to ids, and a
 * voice id is its place in the vector plus one, so 0 is free to mean no clip or no voice. Calls
 * with an unknown voice id change nothing.
 */
#include "core/NullAudioDevice.h"

namespace cakeants {

ClipId NullAudioDevice::LoadClip(std::string_view name) {
  if (name.empty()) return 0;
  const std::string key(name);
  auto it = clipIds.find(key);
  if (it != clipIds.end()) return it->second;
  // Entries are not removed, so size + 1 is unused: the third distinct name gets 3.
  const ClipId id = static_cast<ClipId>(clipIds.size() + 1);
  clipIds.emplace(key, id);
  return id;
}

VoiceId NullAudioDevice::CreateVoice() {
  voices.push_back({});
  return static_cast<VoiceId>(voices.size());
}

// The pointer goes into the vector, so a later CreateVoice can invalidate it.
NullAudioDevice::VoiceState* NullAudioDevice::FindVoice(VoiceId voice) {
  if (voice <= 0 || voice > static_cast<VoiceId>(voices.size())) return nullptr;
  return &voices[static_cast<std::size_t>(voice - 1)];
}

const NullAudioDevice::VoiceState* NullAudioDevice::Voice(VoiceId voice) const {
  return const_cast<NullAudioDevice*>(this)->FindVoice(voice);
}

void NullAudioDevice::Play(VoiceId voice, ClipId clip, float, float, bool loop) {
  VoiceState* v = FindVoice(voice);
  if (!v) return;
  v->loop = loop;
  // Clip 0, which LoadClip gives for an empty name, leaves the voice stopped.
  v->playing = clip != 0;
  v->paused = false;
}

void NullAudioDevice::Pause(VoiceId voice) {
  if (VoiceState* v = FindVoice(voice); v && v->playing) v->paused = true;
}

void NullAudioDevice::Resume(VoiceId voice) {
  if (VoiceState* v = FindVoice(voice)) v->paused = false;
}

void NullAudioDevice::Stop(VoiceId voice) {
  if (VoiceState* v = FindVoice(voice)) {
    v->playing = false;
    v->paused = false;
  }
}

bool NullAudioDevice::IsPlaying(VoiceId voice) const {
  const VoiceState* v = Voice(voice);
  return v && v->playing && v->loop && !v->paused;
}

void NullAudioDevice::SetVolume(VoiceId, float) {}

}  // namespace cakeants
