/*
 * Tests the loading of WAV files into 16-bit samples and two audio devices: a silent one that only
 * keeps track of voices, and the OpenAL one. The WAV files are built in memory by MakeWav and
 * written to a temporary folder, so no sound files are needed. Both devices are used in the same
 * order: load a clip, create a voice, play, then ask for its state. The OpenAL test is skipped
 * where no device opens.
 */
#include "platform/OpenAlAudioDevice.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/Log.h"
#include "core/NullAudioDevice.h"

namespace cakeants {
namespace {

namespace fs = std::filesystem;

// Appends the low bytes of v, least significant first, as WAV requires. With two bytes, 22050
// (0x5622) becomes 0x22 0x56.
void Put(std::string& s, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
}

// A WAV file of `frames` frames of the given sample format (1: integer PCM, 3: float).
std::string MakeWav(int format, int channels, int bits, int rate, int frames) {
  // Bytes in one frame over all channels: 6 channels of 16 bits take 12.
  const int block = channels * bits / 8;
  std::string data;
  for (int f = 0; f < frames; ++f) {
    for (int c = 0; c < channels; ++c) {
      if (format == 3) {
        // Each format holds the same half level: 0.5 as a float, 192 in 8 bits, which are unsigned
        // around 128, and 16384 out of 32768 in 16 bits.
        const float v = 0.5f;
        std::uint32_t u = 0;
        std::memcpy(&u, &v, 4);
        Put(data, u, 4);
      } else if (bits == 8) {
        data += static_cast<char>(192);
      } else {
        Put(data, 16384, 2);
      }
    }
  }
  std::string s = "RIFF";
  // The size leaves out the first 8 bytes of the file: 4 for WAVE, 24 for the format chunk and 8
  // for the data header make 36, plus the samples.
  Put(s, static_cast<std::uint32_t>(36 + data.size()), 4);
  s += "WAVEfmt ";
  // Length of the format fields that follow: 2 + 2 + 4 + 4 + 2 + 2 = 16 bytes.
  Put(s, 16, 4);
  Put(s, static_cast<std::uint32_t>(format), 2);
  Put(s, static_cast<std::uint32_t>(channels), 2);
  Put(s, static_cast<std::uint32_t>(rate), 4);
  Put(s, static_cast<std::uint32_t>(rate * block), 4);
  Put(s, static_cast<std::uint32_t>(block), 2);
  Put(s, static_cast<std::uint32_t>(bits), 2);
  s += "data";
  Put(s, static_cast<std::uint32_t>(data.size()), 4);
  return s + data;
}

TEST(WavPcmTest, ClipsBecomeSixteenBitMonoOrStereo) {
  struct Case {
    const char* name;
    int format, channels, bits, rate;
    int expectChannels;
  };
  // The rate is kept and the samples become 16-bit. One and two channels stay as they are, while
  // six are reduced to two.
  const Case cases[] = {
      {"8-bit mono", 1, 1, 8, 22050, 1},
      {"16-bit stereo", 1, 2, 16, 44100, 2},
      {"float stereo", 3, 2, 32, 48000, 2},
      {"16-bit 6 channels", 1, 6, 16, 44100, 2},
  };
  // The process id keeps test runs that share the temporary folder apart.
  const fs::path file = fs::path(::testing::TempDir()) / ("clip-" + std::to_string(::getpid()) + ".wav");
  for (const Case& c : cases) {
    {
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      out << MakeWav(c.format, c.channels, c.bits, c.rate, 100);
    }
    WavPcm pcm;
    std::string error;
    ASSERT_TRUE(LoadWavPcm(file.string(), pcm, error)) << c.name << ": " << error;
    EXPECT_EQ(pcm.channels, c.expectChannels) << c.name;
    EXPECT_EQ(pcm.rate, c.rate) << c.name;
    EXPECT_EQ(pcm.samples.size(), static_cast<std::size_t>(100 * c.expectChannels)) << c.name;
    // Half level is about 16384. The lower bound leaves room for the way six channels are mixed
    // but catches a wrong sign, such as 8-bit 192 read as -64.
    EXPECT_GT(pcm.samples[10], 4000) << c.name << ": a positive level stays positive";
  }
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << "RIFF....not a wave";
  }
  WavPcm pcm;
  std::string error;
  EXPECT_FALSE(LoadWavPcm(file.string(), pcm, error));
  EXPECT_FALSE(error.empty());
  fs::remove(file);
}

TEST(AudioDeviceTest, MutedOrWithoutADeviceEverythingRunsSilently) {
  Log::SetStderrEnabled(false);
  auto device = CreateAudioDevice("/nonexistent", true);
  Log::SetStderrEnabled(true);
  // The cast proves that the silent device was chosen, so the checks below are about its
  // bookkeeping.
  ASSERT_NE(dynamic_cast<NullAudioDevice*>(device.get()), nullptr);
  const VoiceId music = device->CreateVoice();
  const VoiceId sfx = device->CreateVoice();
  device->Play(music, device->LoadClip("music"), 0.5f, 1.0f, true);
  device->Play(sfx, device->LoadClip("sfx_pop"), 1.0f, 1.2f, false);
  EXPECT_TRUE(device->IsPlaying(music)) << "looped music keeps playing";
  EXPECT_FALSE(device->IsPlaying(sfx)) << "a one-shot sound ends at once";
  device->Pause(music);
  EXPECT_FALSE(device->IsPlaying(music));
  device->Resume(music);
  EXPECT_TRUE(device->IsPlaying(music));
  device->Stop(music);
  EXPECT_FALSE(device->IsPlaying(music));
  device->Play(99, 1, 1, 1, true);  // an unknown voice is ignored
}

TEST(AudioDeviceTest, OpenAlLoadsClipsByNameAndPlaysThem) {
  // OpenAL Soft's output-less backend, so this runs on machines without sound.
  ::setenv("ALSOFT_DRIVERS", "null", 0);
  const fs::path data = fs::path(::testing::TempDir()) / ("audio-" + std::to_string(::getpid()));
  fs::create_directories(data / "Audio");
  {
    std::ofstream out(data / "Audio" / "beep.wav", std::ios::binary);
    // 2205 frames at 22050 per second last a tenth of a second. The clip is looped below, so it
    // cannot run out before IsPlaying is asked.
    out << MakeWav(1, 1, 16, 22050, 2205);
  }
  Log::SetStderrEnabled(false);
  auto device = OpenAlAudioDevice::Open(data.string());
  if (!device) {
    // The skip leaves the test at once, so logging and the folder are restored before it.
    Log::SetStderrEnabled(true);
    fs::remove_all(data);
    GTEST_SKIP() << "OpenAL could not open a device";
  }
  const ClipId beep = device->LoadClip("beep");
  EXPECT_NE(beep, 0);
  // A name loaded before gives the same id again, and 0 stands for a clip that could not be
  // loaded.
  EXPECT_EQ(device->LoadClip("beep"), beep);
  EXPECT_EQ(device->LoadClip("missing"), 0);
  const VoiceId v = device->CreateVoice();
  device->Play(v, beep, 0.0f, 1.0f, true);
  EXPECT_TRUE(device->IsPlaying(v));
  device->Stop(v);
  EXPECT_FALSE(device->IsPlaying(v));
  Log::SetStderrEnabled(true);
  fs::remove_all(data);
}

}  // namespace
}  // namespace cakeants
