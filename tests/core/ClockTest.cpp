/*
 * Advances a Clock by fixed frame lengths and checks its scaled, unscaled and real times. Nothing
 * waits for real time to pass, and only the last check reads the system clock.
 */
#include "core/Clock.h"

#include <gtest/gtest.h>

namespace cakeants {
namespace {

TEST(ClockTest, TimeScaleAppliesToFrameAndGameTimeOnly) {
  struct Case {
    float scale;
    double frame;
    float delta;
    float unscaled;
    double gameAfterTwo;
    double realAfterTwo;
  };
  // With scale 2 and two frames of 0.25, each delta is 0.5, game time reaches 1.0 and real time
  // 0.5.
  const Case cases[] = {
      {1.0f, 0.25, 0.25f, 0.25f, 0.5, 0.5},
      {2.0f, 0.25, 0.5f, 0.25f, 1.0, 0.5},
      {0.5f, 0.25, 0.125f, 0.25f, 0.25, 0.5},
      {0.0f, 0.25, 0.0f, 0.25f, 0.0, 0.5},
      {-3.0f, 0.25, 0.0f, 0.25f, 0.0, 0.5},  // negative scales stop time rather than reverse it
      // A stalled frame counts as at most a third of a second; real time keeps the truth.
      {1.0f, 2.0, static_cast<float>(Clock::MAX_FRAME_TIME), static_cast<float>(Clock::MAX_FRAME_TIME),
       2.0 * Clock::MAX_FRAME_TIME, 4.0},
  };
  for (const Case& c : cases) {
    Clock clock;
    clock.SetTimeScale(c.scale);
    clock.Advance(c.frame);
    clock.Advance(c.frame);
    EXPECT_FLOAT_EQ(clock.DeltaTime(), c.delta) << c.scale << " " << c.frame;
    EXPECT_FLOAT_EQ(clock.UnscaledDeltaTime(), c.unscaled) << c.scale << " " << c.frame;
    EXPECT_DOUBLE_EQ(clock.Time(), c.gameAfterTwo) << c.scale << " " << c.frame;
    EXPECT_DOUBLE_EQ(clock.RealTime(), c.realAfterTwo) << c.scale << " " << c.frame;
    EXPECT_EQ(clock.FrameCount(), 2);
  }
}

// The scale applies to each frame as it is added: 0.25 * 1 + 0.25 * 2 = 0.75. Multiplying the
// total real time by the current scale would give 1.0.
TEST(ClockTest, ChangingTheScaleMidwayKeepsTheGameTimeSoFar) {
  Clock clock;
  clock.Advance(0.25);
  clock.SetTimeScale(2.0f);
  clock.Advance(0.25);
  EXPECT_DOUBLE_EQ(clock.Time(), 0.75);
  EXPECT_DOUBLE_EQ(clock.RealTime(), 0.5);
}

TEST(ClockTest, UnixTimeComesFromTheInjectedSourceUntilReset) {
  Clock clock;
  clock.SetUnixTimeSource([] { return 1700000000.5; });
  EXPECT_DOUBLE_EQ(clock.UnixTime(), 1700000000.5);
  // An empty function removes the injected source. The system time differs on each run, so only a
  // lower bound is checked.
  clock.SetUnixTimeSource({});
  EXPECT_GT(clock.UnixTime(), 1.6e9) << "back on the system clock";
}

}  // namespace
}  // namespace cakeants
