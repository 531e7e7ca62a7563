/*
 * Turns WAV files into OpenAL buffers and plays them through one OpenAL source per voice. Clip and
 * voice ids are positions in the buffers and sources tables plus one, which leaves 0 for
 * "nothing": a clip that failed to load, or a voice that could not be made. The playback calls
 * check the id first and ignore one outside the table, so callers can pass on a 0 without testing
 * it. Buffers and sources are kept until the device is destroyed.
 */
#include "platform/OpenAlAudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "core/Log.h"
#include "core/NullAudioDevice.h"

namespace cakeants {
namespace {

namespace fs = std::filesystem;

}  // namespace

// Loads the file, converts it in a work buffer and copies the result to out, which is written only
// on success. On failure error holds SDL's reason.
bool LoadWavPcm(const std::string& file, WavPcm& out, std::string& error) {
  SDL_AudioSpec wavFormat{};
  Uint8* data = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(file.c_str(), &wavFormat, &data, &length)) {
    error = SDL_GetError();
    return false;
  }
  // One channel stays mono and anything above two becomes stereo: a 6-channel file gives 2.
  const int channels = std::clamp<int>(wavFormat.channels, 1, 2);
  SDL_AudioCVT cvt{};
  // The rate is the same on both sides, so sample format and channel count are all that can
  // change; the device resamples at playback from the rate passed to alBufferData.
  if (SDL_BuildAudioCVT(&cvt, wavFormat.format, wavFormat.channels, wavFormat.freq, AUDIO_S16SYS,
                        static_cast<Uint8>(channels), wavFormat.freq) < 0) {
    error = SDL_GetError();
    SDL_FreeWAV(data);
    return false;
  }
  // SDL converts in place, so the buffer must hold the largest intermediate size: 8-bit input, for
  // example, doubles when it becomes 16-bit.
  std::vector<Uint8> work(static_cast<std::size_t>(length) *
                          static_cast<std::size_t>(std::max(1, cvt.len_mult)));
  std::copy(data, data + length, work.begin());
  SDL_FreeWAV(data);
  std::size_t bytes = length;
  if (cvt.needed) {
    cvt.buf = work.data();
    cvt.len = static_cast<int>(length);
    if (SDL_ConvertAudio(&cvt) != 0) {
      error = SDL_GetError();
      return false;
    }
    // The converted length replaces the loaded one; without a conversion the bytes are used as
    // they were.
    bytes = static_cast<std::size_t>(cvt.len_cvt);
  }
  out.channels = channels;
  out.rate = wavFormat.freq;
  // Integer division drops an incomplete last sample: 5 bytes give 2 samples.
  out.samples.resize(bytes / sizeof(std::int16_t));
  std::memcpy(out.samples.data(), work.data(), out.samples.size() * sizeof(std::int16_t));
  return true;
}

// The result is never null, so callers need no separate path for running without sound.
std::unique_ptr<AudioDevice> CreateAudioDevice(const std::string& dataDir, bool mute) {
  if (!mute) {
    if (auto device = OpenAlAudioDevice::Open(dataDir)) return device;
  }
  return std::make_unique<NullAudioDevice>();
}

std::unique_ptr<OpenAlAudioDevice> OpenAlAudioDevice::Open(std::string dataDir) {
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) {
    Log::Warning("No sound device could be opened; running without sound");
    return nullptr;
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  // Either step can fail, so the context is destroyed only if it exists, and before the device it
  // belongs to is closed.
  if (!context || !alcMakeContextCurrent(context)) {
    Log::Warning("The sound device could not be set up; running without sound");
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    return nullptr;
  }
  // The constructor is private, which rules out std::make_unique here. The new object takes
  // ownership of device and context.
  return std::unique_ptr<OpenAlAudioDevice>(new OpenAlAudioDevice(device, context, std::move(dataDir)));
}

OpenAlAudioDevice::OpenAlAudioDevice(void* dev, void* ctx, std::string data)
    : device(dev), context(ctx), dataDir(std::move(data)) {}

// Sources go first because OpenAL refuses to delete a buffer still attached to one. The context
// must no longer be current when it is destroyed, and the device closes last.
OpenAlAudioDevice::~OpenAlAudioDevice() {
  for (unsigned s : sources) {
    alSourceStop(s);
    alDeleteSources(1, &s);
  }
  for (unsigned b : buffers) alDeleteBuffers(1, &b);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(static_cast<ALCcontext*>(context));
  alcCloseDevice(static_cast<ALCdevice*>(device));
}

ClipId OpenAlAudioDevice::LoadClip(std::string_view name) {
  const std::string key(name);
  if (auto it = clipIds.find(key); it != clipIds.end()) return it->second;
  const fs::path file = fs::path(dataDir) / "Audio" / (key + ".wav");
  ClipId id = 0;
  std::error_code ec;
  WavPcm pcm;
  std::string error;
  if (!fs::is_regular_file(file, ec)) {
    Log::Warning("Audio clip '" + key + "' is missing: " + file.string());
  } else if (!LoadWavPcm(file.string(), pcm, error)) {
    Log::Warning("Audio clip '" + key + "' could not be read from " + file.string() + ": " + error);
  } else {
    ALuint buffer = 0;
    // Clears an earlier error, so the check below reports on these calls alone.
    alGetError();
    alGenBuffers(1, &buffer);
    alBufferData(buffer, pcm.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.samples.data(),
                 static_cast<ALsizei>(pcm.samples.size() * sizeof(std::int16_t)), pcm.rate);
    if (alGetError() == AL_NO_ERROR) {
      buffers.push_back(buffer);
      // Taken after the push, so the first clip gets id 1 and lies at buffers[0].
      id = static_cast<ClipId>(buffers.size());
    } else {
      alDeleteBuffers(1, &buffer);
      Log::Warning("Audio clip '" + key + "' could not be loaded into the sound device");
    }
  }
  // Failures are stored as 0 as well, so a missing clip is looked up and logged once.
  clipIds.emplace(key, id);
  return id;
}

VoiceId OpenAlAudioDevice::CreateVoice() {
  ALuint source = 0;
  alGetError();
  alGenSources(1, &source);
  if (alGetError() != AL_NO_ERROR) {
    Log::Warning("No more sound voices are available");
    return 0;
  }
  sources.push_back(source);
  return static_cast<VoiceId>(sources.size());
}

// Returns 0, which is no valid source name, for a voice outside 1 to sources.size().
unsigned OpenAlAudioDevice::SourceOf(VoiceId voice) const {
  if (voice <= 0 || voice > static_cast<VoiceId>(sources.size())) return 0;
  return sources[static_cast<std::size_t>(voice - 1)];
}

void OpenAlAudioDevice::Play(VoiceId voice, ClipId clip, float volume, float pitch, bool loop) {
  const ALuint s = SourceOf(voice);
  if (!s || clip <= 0 || clip > static_cast<ClipId>(buffers.size())) return;
  // OpenAL rejects a new AL_BUFFER on a source that is playing or paused, so it is stopped first.
  alSourceStop(s);
  alSourcei(s, AL_BUFFER, static_cast<ALint>(buffers[static_cast<std::size_t>(clip - 1)]));
  alSourcef(s, AL_GAIN, std::max(0.0f, volume));
  // OpenAL needs a pitch above zero and a gain of at least zero, hence the two lower limits.
  alSourcef(s, AL_PITCH, std::max(0.01f, pitch));
  alSourcei(s, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  alSourcePlay(s);
}

void OpenAlAudioDevice::Pause(VoiceId voice) {
  if (const ALuint s = SourceOf(voice)) alSourcePause(s);
}

void OpenAlAudioDevice::Resume(VoiceId voice) {
  const ALuint s = SourceOf(voice);
  if (!s) return;
  ALint state = 0;
  alGetSourcei(s, AL_SOURCE_STATE, &state);
  // Only a paused source is continued; alSourcePlay would restart one that is playing or has
  // stopped from the beginning.
  if (state == AL_PAUSED) alSourcePlay(s);
}

void OpenAlAudioDevice::Stop(VoiceId voice) {
  if (const ALuint s = SourceOf(voice)) alSourceStop(s);
}

// A paused voice counts as not playing, and so does an unknown one.
bool OpenAlAudioDevice::IsPlaying(VoiceId voice) const {
  const ALuint s = SourceOf(voice);
  if (!s) return false;
  ALint state = 0;
  alGetSourcei(s, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

void OpenAlAudioDevice::SetVolume(VoiceId voice, float volume) {
  if (const ALuint s = SourceOf(voice)) alSourcef(s, AL_GAIN, std::max(0.0f, volume));
}

}  // namespace cakeants
