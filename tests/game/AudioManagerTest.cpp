/*
 * Runs the audio manager against a recording device that keeps the voices, loaded clips and plays
 * it is asked for, so the tests can read them back. The manager is one static instance: Create
 * makes it, the static Play calls go through it, and TearDown destroys it. The tests follow the
 * effect voices as they are used in turn, the music voice as its setting changes, the pitch
 * spread, and the silence when a clip or the instance is missing. A test about creation sets up
 * its clips and settings before Create.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "process/AudioManager.h"
#include "support/GameTestFixture.h"
#include "support/RecordingAudioDevice.h"

namespace cakeants {
namespace {

std::set<std::string, std::less<>> AllClips() {
  std::set<std::string, std::less<>> names(AudioManager::SFX_NAMES.begin(), AudioManager::SFX_NAMES.end());
  names.emplace(AudioManager::MUSIC_CLIP);
  return names;
}

class AudioManagerTest : public GameTestFixture {
 protected:
  // The instance goes first: it is static and works with device, a member of this fixture, so
  // leaving it would hand the next test a manager tied to a dead device.
  void TearDown() override {
    AudioManager::DestroyInstance();
    GameTestFixture::TearDown();
  }
  // AutoCreate keeps an instance that is already there, so a test that wants a second start has to
  // call DestroyInstance before this.
  AudioManager& Create() {
    AudioManager::AutoCreate(device);
    return *AudioManager::Instance();
  }

  // Declared before any instance is made, so it outlives the instance until TearDown.
  RecordingAudioDevice device{AllClips()};
  // Index into the effect pool of the voice a recorded play used.
  static int PoolIndex(const AudioManager& audio, VoiceId voice) {
    // A voice outside the pool, such as the music voice, gives the pool's size, 8, which matches
    // none of the expected indexes 0 to 7.
    const auto& pool = audio.SfxSources();
    return static_cast<int>(std::find(pool.begin(), pool.end(), voice) - pool.begin());
  }
};

TEST_F(AudioManagerTest, StartMakesOneMusicVoiceAndEightEffectVoicesAndCachesExistingClips) {
  device.availableClips.erase("sfx_lose");
  AudioManager& audio = Create();

  EXPECT_EQ(device.VoiceCount(), 9);
  const auto& pool = audio.SfxSources();
  EXPECT_EQ(std::set<VoiceId>(pool.begin(), pool.end()).size(), 8u);
  EXPECT_EQ(std::count(pool.begin(), pool.end(), audio.MusicSource()), 0);
  for (const std::string_view name : AudioManager::SFX_NAMES)
    EXPECT_EQ(audio.HasClip(name), name != "sfx_lose") << name;
  // Music is off on a fresh install, so nothing starts on its own.
  EXPECT_TRUE(device.plays.empty());

  // The missing clip is skipped without using up a voice.
  AudioManager::Play("sfx_lose", 0.7f, 1.0f);
  AudioManager::Play("no_such_sound", 1.0f, 1.0f);
  EXPECT_TRUE(device.plays.empty());
  EXPECT_EQ(audio.SfxIndex(), 0);
}

TEST_F(AudioManagerTest, TenSoundsUseVoicesZeroToSevenThenZeroAndOne) {
  AudioManager& audio = Create();
  for (int i = 0; i < 10; ++i) AudioManager::Play("sfx_box_tap", 0.6f, 1.0f);

  ASSERT_EQ(device.plays.size(), 10u);
  const int expected[] = {0, 1, 2, 3, 4, 5, 6, 7, 0, 1};
  for (int i = 0; i < 10; ++i) {
    const auto& call = device.plays[static_cast<std::size_t>(i)];
    EXPECT_EQ(PoolIndex(audio, call.voice), expected[i]) << "sound " << i;
    EXPECT_EQ(device.ClipName(call.clip), "sfx_box_tap");
    EXPECT_FLOAT_EQ(call.volume, 0.6f);
    EXPECT_FALSE(call.loop);
  }
  // Ten plays on eight voices: the next index is 10 % 8 = 2.
  EXPECT_EQ(audio.SfxIndex(), 2);
}

TEST_F(AudioManagerTest, SoundsOffPlaysNothingAndKeepsTheNextVoice) {
  AudioManager& audio = Create();
  AudioManager::Play("sfx_win", 0.8f, 1.0f);
  AudioManager::Play("sfx_win", 0.8f, 1.0f);
  // Starts from 2 rather than 0, so both a reset and an advance of the index while sounds are off
  // would show.
  ASSERT_EQ(audio.SfxIndex(), 2);

  GameSettings::SetSoundsEnabled(false);
  AudioManager::Play("sfx_error", 0.4f, 1.0f);
  AudioManager::PlayWithVariation("sfx_ant_pop", 0.075f, 0.3f);
  EXPECT_EQ(device.plays.size(), 2u);
  EXPECT_EQ(audio.SfxIndex(), 2);

  GameSettings::SetSoundsEnabled(true);
  AudioManager::Play("sfx_error", 0.4f, 1.0f);
  ASSERT_EQ(device.plays.size(), 3u);
  EXPECT_EQ(PoolIndex(audio, device.plays.back().voice), 2);
}

TEST_F(AudioManagerTest, MusicFollowsTheSettingWithinOneUpdate) {
  AudioManager& audio = Create();
  const VoiceId music = audio.MusicSource();

  struct Step {
    bool musicOn;
    bool playingAfterUpdate;
    int plays;    // music Play calls so far
    int resumes;  // Resume calls so far
  };
  // Off at start; on starts it; off pauses; on again resumes rather than restarts.
  const Step steps[] = {
      {false, false, 0, 0}, {true, true, 1, 0}, {true, true, 1, 0}, {false, false, 1, 0}, {true, true, 1, 1},
  };
  // The steps share one instance and the counts add up; the repeated step with music on catches a
  // restart on each update.
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    GameSettings::SetMusicEnabled(steps[i].musicOn);
    audio.Update();
    EXPECT_EQ(device.IsPlaying(music), steps[i].playingAfterUpdate) << "step " << i;
    const auto musicPlays = std::count_if(device.plays.begin(), device.plays.end(),
                                          [music](const auto& p) { return p.voice == music; });
    EXPECT_EQ(musicPlays, steps[i].plays) << "step " << i;
    EXPECT_EQ(device.resumeCount, steps[i].resumes) << "step " << i;
  }
  const auto& first = device.plays.front();
  EXPECT_EQ(device.ClipName(first.clip), "bgm_calm");
  EXPECT_TRUE(first.loop);
  EXPECT_FLOAT_EQ(first.volume, 0.5f);
}

TEST_F(AudioManagerTest, MusicStartsAtCreationWhenAlreadyOnAndNeverWithoutItsClip) {
  GameSettings::SetMusicEnabled(true);
  EXPECT_TRUE(device.IsPlaying(Create().MusicSource()));
  AudioManager::DestroyInstance();

  // The old instance is gone before its device is replaced. The new device knows just sfx_win
  // while music stays switched on, so an update that ignored the missing music clip would record a
  // play.
  device = RecordingAudioDevice({"sfx_win"});
  AudioManager& audio = Create();
  for (int frame = 0; frame < 3; ++frame) audio.Update();
  EXPECT_TRUE(device.plays.empty());
  AudioManager::Play("sfx_win", 0.8f, 1.0f);
  EXPECT_EQ(device.plays.size(), 1u);
}

TEST_F(AudioManagerTest, PlayWithVariationStaysInsideThePitchRange) {
  Create();
  struct Case {
    float range;
  };
  for (const Case c : {Case{0.3f}, Case{0.15f}, Case{0.0f}}) {
    device.plays.clear();
    // If pitches are spread evenly, a tenth of them fall at or below 1 - 0.8 * range and a tenth
    // at the other end, so 400 draws miss an end with a chance of about 0.9^400. For range 0.3 the
    // lowest must lie between 0.7 and 0.76; for range 0 the pitch must stay at 1.
    for (int i = 0; i < 400; ++i) AudioManager::PlayWithVariation("sfx_cube_eat", 0.25f, c.range);
    float lo = 10.0f, hi = -10.0f;
    for (const auto& p : device.plays) {
      lo = std::min(lo, p.pitch);
      hi = std::max(hi, p.pitch);
      EXPECT_FLOAT_EQ(p.volume, 0.25f);
    }
    EXPECT_GE(lo, 1.0f - c.range - 1e-6f) << c.range;
    EXPECT_LE(hi, 1.0f + c.range + 1e-6f) << c.range;
    // The spread covers most of the range on both sides of 1.
    EXPECT_LE(lo, 1.0f - 0.8f * c.range) << c.range;
    EXPECT_GE(hi, 1.0f + 0.8f * c.range) << c.range;
  }
}

TEST_F(AudioManagerTest, NoInstanceMeansSilenceAndAutoCreateMakesOnlyOne) {
  AudioManager::Play("sfx_win", 0.8f, 1.0f);
  AudioManager::PlayWithVariation("sfx_win", 0.8f, 0.1f);

  EXPECT_EQ(AudioManager::Instance(), nullptr);

  RecordingAudioDevice second(AllClips());
  AudioManager* const made = &Create();
  // The second call must return before it touches its device: no voices made, no clips loaded.
  AudioManager::AutoCreate(second);
  EXPECT_EQ(AudioManager::Instance(), made);
  EXPECT_EQ(second.VoiceCount(), 0);
  EXPECT_TRUE(second.loadedNames.empty());
}

}  // namespace
}  // namespace cakeants
