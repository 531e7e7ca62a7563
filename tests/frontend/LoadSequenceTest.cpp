#include "frontend/LoadSequence.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/Clock.h"
#include "core/RecordingDrawBackend.h"
#include "core/SceneManager.h"
#include "frontend/LoadingScreen.h"
#include "support/FrontendTest.h"
#include "wiring/ProcessPlay.h"

namespace cakeants {
namespace {

constexpr float FRAME = 1.0f / 60.0f;

// Steps at 60 frames a second with the services ready from readyAt on; returns
// the time of the frame on which the next scene is due (or -1).
float RunUntilDue(LoadSequence& sequence, float readyAt, float limit = 30.0f) {
  float now = 0.0f;
  for (int frame = 1; now < limit; ++frame) {
    now = static_cast<float>(frame) * FRAME;
    if (sequence.Step(FRAME, now >= readyAt)) return now;
  }
  return -1.0f;
}

TEST(LoadSequenceTest, LastsAtLeastTheMinimumAndAtMostTheBarDurationPlusThePause) {
  struct Case {
    float readyAt;
    float dueAt;
  };
  const Case cases[] = {
      {0.0f, 2.3f},  // ready at once: the minimum time still holds
      {0.5f, 2.3f},
      {5.0f, 5.3f},   // ready in between: from the first ready frame
      {1e9f, 10.3f},  // never ready: the bar runs out, one more frame, then the pause
  };
  for (const Case& c : cases) {
    LoadSequence sequence;
    EXPECT_NEAR(RunUntilDue(sequence, c.readyAt), c.dueAt, 2.5f * FRAME) << "ready at " << c.readyAt;
    EXPECT_EQ(sequence.CurrentPhase(), LoadSequence::Phase::Done);
  }
}

TEST(LoadSequenceTest, BarFillsAtATenthPerSecondThenJumpsToFull) {
  LoadSequence sequence;
  for (int frame = 0; frame < 60; ++frame) sequence.Step(FRAME, false);
  EXPECT_NEAR(sequence.Fill(), 0.1f, 1e-3f);
  for (int frame = 0; frame < 60; ++frame) sequence.Step(FRAME, false);
  EXPECT_NEAR(sequence.Fill(), 0.2f, 1e-3f);
  // Ready now, with more than the minimum time gone: full at once, due after the pause.
  EXPECT_FALSE(sequence.Step(FRAME, true));
  EXPECT_FLOAT_EQ(sequence.Fill(), 1.0f);
  EXPECT_EQ(sequence.CurrentPhase(), LoadSequence::Phase::Pausing);
  int pauseFrames = 0;
  while (!sequence.Step(FRAME, true)) ++pauseFrames;
  EXPECT_NEAR((pauseFrames + 1) * FRAME, LoadSequence::FINISH_PAUSE, 1.5f * FRAME);
  // Due exactly once.
  EXPECT_FALSE(sequence.Step(FRAME, true));
}

class LoadingScreenTest : public FrontendTest {
 protected:
  void SetUp() override {
    FrontendTest::SetUp();
    ctx.clock = &clock;
    ctx.draw = &backend;
    ctx.scenes = &scenes;
    ctx.play = &ProcessPlayContext();
    scenes.Register("Gameplay", [](AppContext& c) { return std::make_unique<Scene>(c); });
  }
  // Runs frames until the scene asks for the next one; returns the elapsed time.
  double RunUntilLoadRequested(LoadingScreen& screen, double readyAt) {
    screen.SetWallClock([this] { return clock.RealTime(); });
    screen.Start();
    for (int frame = 0; frame < 60 * 20; ++frame) {
      clock.Advance(FRAME);
      services.initialized = clock.Time() >= readyAt;
      screen.Update();
      if (scenes.LoadPending()) return clock.Time();
    }
    return -1.0;
  }

  Clock clock;
  RecordingDrawBackend backend{1080, 2340};
  AppContext ctx;
  SceneManager scenes{ctx};
};

TEST_F(LoadingScreenTest, OpensGameplayOnceTheServicesHaveStarted) {
  LoadingScreen screen(ctx);
  EXPECT_NEAR(RunUntilLoadRequested(screen, 0.5), 2.3, 2.5 * FRAME);
  EXPECT_FLOAT_EQ(screen.BarFill()->size.x, LoadingScreen::BAR_WIDTH);
}

TEST_F(LoadingScreenTest, OpensGameplayAfterTheTimeLimitWhenTheServicesNeverStart) {
  LoadingScreen screen(ctx);
  EXPECT_NEAR(RunUntilLoadRequested(screen, 1e9), 10.3, 2.5 * FRAME);
}

// A headless run's frames outrun the wall clock: the limit waits for real
// seconds (the network is slow in real time), the minimum counts game time.
TEST_F(LoadingScreenTest, TheTimeLimitIsRealTimeAndTheMinimumIsGameTime) {
  struct Case {
    double readyAt;       // game time the services report started
    double wallPerFrame;  // real seconds per frame
    double finishWall;    // real time the bar jumps to full (-1: not within 60 s of game time)
  };
  const Case cases[] = {
      {1e9, 0.0, -1.0},         // the wall clock stands: never gives up
      {1e9, 1.0 / 120, 10.0},   // twice as fast as real time: gives up at 10 s of real time
      {0.5, 1.0 / 6000, 0.02},  // ready early: 2 s of game time, however little real time
  };
  for (const Case& c : cases) {
    clock = Clock{};
    LoadingScreen screen(ctx);
    double wall = 0.0;
    screen.SetWallClock([&wall] { return wall; });
    screen.Start();
    double dueWall = -1.0;
    for (int frame = 0; frame < 60 * 60 && dueWall < 0.0; ++frame) {
      clock.Advance(FRAME);
      wall += c.wallPerFrame;
      services.initialized = clock.Time() >= c.readyAt;
      screen.Update();
      if (screen.Sequence().CurrentPhase() == LoadSequence::Phase::Done) dueWall = wall;
    }
    if (c.finishWall < 0.0) {
      EXPECT_LT(dueWall, 0.0) << "ready at " << c.readyAt;
    } else {
      // The pause after the jump is game time: FINISH_PAUSE * 60 frames.
      const double pauseWall = LoadSequence::FINISH_PAUSE * 60.0 * c.wallPerFrame;
      EXPECT_NEAR(dueWall, c.finishWall + pauseWall, 3 * c.wallPerFrame + 1e-9) << "ready at " << c.readyAt;
    }
  }
}

TEST_F(LoadingScreenTest, DrawsBackgroundVersionAndBarAndTheArtOnlyWhenItExists) {
  for (const bool withArt : {false, true}) {
    backend.Clear();
    backend.availableTextures.clear();
    if (withArt) backend.availableTextures.insert("loading_art");
    LoadingScreen screen(ctx);
    screen.Start();
    clock.Advance(FRAME);
    screen.Update();
    screen.AfterRender();
    ASSERT_EQ(backend.texts.size(), 1u);
    EXPECT_EQ(backend.texts[0].text, "v1.2.3");
    int texturedBatches = 0;
    for (const RecordingDrawBackend::Batch& batch : backend.batches) texturedBatches += batch.texture != 0;
    EXPECT_EQ(texturedBatches, withArt ? 1 : 0);
    // Background and the two bar rectangles (the fill is 0 wide at first but
    // still queued) are plain triangles.
    EXPECT_GE(backend.TriangleCount(), 4);
  }
}

}  // namespace
}  // namespace cakeants
