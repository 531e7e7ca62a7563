/*
 * Checks the coroutine runner: when waits resume, how routines nest, and what happens when they
 * are stopped or throw. Start runs a routine up to its first real wait; after that the runner's
 * two steps, one for the frame and one for its end, resume it as the clock advances. Most tests
 * log the frame number at each resume and compare the whole log, so both order and timing are
 * covered. Counted guards inside the routines show when their coroutine frames are destroyed.
 */
#include "core/Routine.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/Clock.h"
#include "core/Log.h"

namespace cakeants {
namespace {

// Drives a runner the way the frame loop does: a new frame on the clock, the
// scene's update (where routines are usually started), the frame step, then
// the end-of-frame step.
class RoutineFixture : public ::testing::Test {
 protected:
  static constexpr double FRAME = 0.125;  // exact in binary, so time sums are exact

  void Frame() {
    clock.Advance(FRAME);
    if (onUpdate) onUpdate();
    runner.StepFrame();
    runner.StepEndOfFrame();
  }
  // Runs frames until the predicate holds; returns the frame it held on, or -1.
  std::int64_t FramesUntil(const std::function<bool()>& done, int maxFrames = 40) {
    // The cap makes a condition that never holds fail the test instead of hanging it.
    for (int i = 0; i < maxFrames; ++i) {
      Frame();
      if (done()) return clock.FrameCount();
    }
    return -1;
  }

  // Declared before the runner that is given its address, so it is built first and destroyed after
  // it.
  Clock clock;
  RoutineRunner runner{&clock};
  std::function<void()> onUpdate;
  std::vector<std::string> log;
};

// Counts live objects so tests can see that stopped routines free their frames.
struct Alive {
  explicit Alive(int& n) : count(n) { ++count; }
  ~Alive() { --count; }
  // The counter belongs to the test and must outlive every routine that holds a guard.
  int& count;
};

TEST_F(RoutineFixture, FrameAndEndOfFrameWaitsResumeInLoopOrder) {
  // The lambda is kept in a named variable because the coroutine reaches its captures through the
  // lambda object. A temporary lambda would be gone by the time the routine resumes.
  auto routine = [&]() -> Routine {
    log.push_back("start " + std::to_string(clock.FrameCount()));
    co_await EndOfFrame{};
    log.push_back("end " + std::to_string(clock.FrameCount()));
    co_await NextFrame{};
    log.push_back("next " + std::to_string(clock.FrameCount()));
    co_await NextFrame{};
    log.push_back("next " + std::to_string(clock.FrameCount()));
    co_await EndOfFrame{};
    log.push_back("end " + std::to_string(clock.FrameCount()));
    co_await EndOfFrame{};
    log.push_back("end " + std::to_string(clock.FrameCount()));
  };
  // Started during the update of frame 1.
  onUpdate = [&] {
    // onUpdate runs every frame, so without this check a new routine would start each time.
    if (clock.FrameCount() == 1) runner.Start(routine());
  };
  for (int i = 0; i < 6; ++i) Frame();
  // The end wait begun during frame 3's frame step is met by the same frame's end step. The next
  // one begins inside that end step and so waits for frame 4.
  EXPECT_EQ(log, (std::vector<std::string>{"start 1", "end 1", "next 2", "next 3", "end 3", "end 4"}));
  EXPECT_EQ(runner.RunningCount(), 0);
}

TEST_F(RoutineFixture, TimeWaitsFollowOrIgnoreTheTimeScale) {
  struct Case {
    const char* name;
    float timeScale;
    bool realTime;
    double seconds;
    std::int64_t resumeFrame;  // -1: not within the test's frames
  };
  // Started on frame 1; each frame lasts 0.125 s of real time.
  const Case cases[] = {
      {"game time at scale 1", 1.0f, false, 0.5, 5},
      {"game time at scale 2", 2.0f, false, 0.5, 3},
      {"game time at scale 0.5", 0.5f, false, 0.5, 9},
      {"game time stands still at scale 0", 0.0f, false, 0.5, -1},
      {"real time ignores scale 2", 2.0f, true, 0.5, 5},
      {"real time ignores scale 0", 0.0f, true, 0.5, 5},
      {"zero seconds still waits for the next frame", 1.0f, false, 0.0, 2},
      {"zero real seconds still waits for the next frame", 1.0f, true, 0.0, 2},
  };
  // At scale 1 a frame adds 0.125 s, so 0.5 s takes 4 frames and ends on frame 5. At scale 2 it
  // takes 2 frames and ends on 3, and at 0.5 it takes 8 and ends on 9.
  for (const Case& c : cases) {
    // A clock and runner of its own for each case, so every wait begins on frame 1 at its own
    // scale.
    Clock caseClock;
    caseClock.SetTimeScale(c.timeScale);
    RoutineRunner caseRunner(&caseClock);
    // Stays -1 if the routine never resumes, which is what the scale 0 game time case expects.
    std::int64_t resumedOn = -1;
    auto routine = [&]() -> Routine {
      if (c.realTime)
        co_await WaitRealSeconds{c.seconds};
      else
        co_await WaitSeconds{c.seconds};
      resumedOn = caseClock.FrameCount();
    };
    caseClock.Advance(FRAME);
    caseRunner.Start(routine());
    // The wait began on this very frame, so this step must not end it even when it is for zero
    // seconds.
    caseRunner.StepFrame();
    caseRunner.StepEndOfFrame();
    for (int i = 0; i < 30 && resumedOn < 0; ++i) {
      caseClock.Advance(FRAME);
      caseRunner.StepFrame();
      caseRunner.StepEndOfFrame();
    }
    EXPECT_EQ(resumedOn, c.resumeFrame) << c.name;
  }
}

TEST_F(RoutineFixture, ConditionWaitGoesOnAtOnceOrOnTheFrameItHolds) {
  bool flag = true;
  bool passed = false;
  auto routine = [&]() -> Routine {
    co_await WaitUntil{[&] { return flag; }};
    log.push_back("first " + std::to_string(clock.FrameCount()));
    // Cleared inside the routine so that the second wait really has to suspend.
    flag = false;
    co_await WaitUntil{[&] { return flag; }};
    passed = true;
    log.push_back("second " + std::to_string(clock.FrameCount()));
  };
  Frame();
  runner.Start(routine());
  EXPECT_EQ(log, std::vector<std::string>{"first 1"}) << "a condition that already holds does not wait";
  // The flag is set before the frame step of frame 4, so the wait sees it on that same frame.
  onUpdate = [&] {
    if (clock.FrameCount() == 4) flag = true;
  };
  EXPECT_EQ(FramesUntil([&] { return passed; }), 4);
  EXPECT_EQ(log.back(), "second 4");
}

TEST_F(RoutineFixture, StoppingDestroysTheRoutineAndTheRoutinesItAwaits) {
  int alive = 0;
  bool reachedEnd = false;
  auto child = [&]() -> Routine {
    // The guard lives in the coroutine frame, so its destructor runs when the frame is destroyed,
    // even though the loop never ends.
    Alive guard(alive);
    for (;;) co_await NextFrame{};
  };
  auto parent = [&]() -> Routine {
    Alive guard(alive);
    co_await child();
    reachedEnd = true;
  };
  const RoutineHandle h = runner.Start(parent());
  Frame();
  // The parent is suspended on the child, and both frames are held.
  EXPECT_EQ(alive, 2);
  EXPECT_TRUE(runner.IsRunning(h));
  runner.Stop(h);
  EXPECT_EQ(alive, 0) << "both frames are gone";
  EXPECT_FALSE(runner.IsRunning(h));
  EXPECT_EQ(runner.RunningCount(), 0);
  Frame();
  // Stopping destroys the parent without resuming it, so the line after its co_await is not
  // reached.
  EXPECT_FALSE(reachedEnd);
  runner.Stop(h);  // stopping again is harmless
}

TEST_F(RoutineFixture, ARoutineCanStopItselfOrOthersWhileRunning) {
  int alive = 0;
  // Both handles are filled only after Start returns, and Start already runs the body up to its
  // first wait. The stopper therefore waits one frame before it reads them.
  RoutineHandle self;
  RoutineHandle other;
  int otherSteps = 0;
  auto victim = [&]() -> Routine {
    Alive guard(alive);
    for (;;) {
      ++otherSteps;
      co_await NextFrame{};
    }
  };
  auto stopper = [&]() -> Routine {
    Alive guard(alive);
    co_await NextFrame{};
    runner.Stop(other);
    // Stopping itself does not cut the routine off at once. It runs on to its next co_await and is
    // not resumed from there.
    runner.Stop(self);
    log.push_back("after stop");
    co_await NextFrame{};
    log.push_back("never");
  };
  other = runner.Start(victim());
  self = runner.Start(stopper());
  EXPECT_EQ(runner.RunningCount(), 2);
  Frame();
  EXPECT_EQ(alive, 0);
  EXPECT_EQ(runner.RunningCount(), 0);
  EXPECT_EQ(log, std::vector<std::string>{"after stop"});
  Frame();
  EXPECT_EQ(log.size(), 1u);
  // One step comes from Start. A second is possible if the victim is resumed before the stopper in
  // that frame, and either order is accepted.
  EXPECT_LE(otherSteps, 2);
}

TEST_F(RoutineFixture, StopAllEndsEveryRoutine) {
  int alive = 0;
  auto forever = [&]() -> Routine {
    Alive guard(alive);
    // Longer than the single frame run below, so all three are still waiting when StopAll is
    // called.
    for (;;) co_await WaitSeconds{1.0};
  };
  for (int i = 0; i < 3; ++i) runner.Start(forever());
  Frame();
  EXPECT_EQ(runner.RunningCount(), 3);
  runner.StopAll();
  EXPECT_EQ(runner.RunningCount(), 0);
  EXPECT_EQ(alive, 0);
}

TEST_F(RoutineFixture, NestedRoutinesReturnToTheParentOnTheFrameTheyEnd) {
  auto child = [&](int frames) -> Routine {
    for (int i = 0; i < frames; ++i) co_await NextFrame{};
    log.push_back("child done " + std::to_string(clock.FrameCount()));
  };
  auto parent = [&]() -> Routine {
    co_await child(2);
    log.push_back("parent " + std::to_string(clock.FrameCount()));
    co_await child(0);  // a child that never waits
    log.push_back("parent again " + std::to_string(clock.FrameCount()));
    co_await WaitSeconds{0.25};
    log.push_back("parent end " + std::to_string(clock.FrameCount()));
  };
  Frame();
  const RoutineHandle h = runner.Start(parent());
  for (int i = 0; i < 5; ++i) Frame();
  // Started on frame 1, child(2) waits through frames 2 and 3. child(0) ends without waiting, so
  // the parent goes on within frame 3, and 0.25 s is two more frames, which gives 5.
  EXPECT_EQ(log, (std::vector<std::string>{"child done 3", "parent 3", "child done 3", "parent again 3",
                                           "parent end 5"}));
  EXPECT_FALSE(runner.IsRunning(h));
}

TEST_F(RoutineFixture, AFailingRoutineIsLoggedAndEndsWithoutTouchingOthers) {
  std::vector<std::string> errors;
  const auto listener = Log::AddListener([&](LogLevel level, std::string_view m) {
    if (level == LogLevel::Error) errors.emplace_back(m);
  });
  // Listeners and the stderr switch are shared by the whole program. Both are put back before the
  // first ASSERT, which could leave the test early, and before the errors vector the listener
  // writes to is gone.
  Log::SetStderrEnabled(false);
  bool caughtInParent = false;
  int survivorSteps = 0;
  auto failing = [&]() -> Routine {
    // Waits first, so the error is thrown during a runner step and not inside Start.
    co_await NextFrame{};
    throw std::runtime_error("boom");
  };
  auto catching = [&]() -> Routine {
    try {
      co_await failing();
    } catch (const std::runtime_error&) {
      caughtInParent = true;
    }
  };
  auto survivor = [&]() -> Routine {
    for (;;) {
      ++survivorSteps;
      co_await NextFrame{};
    }
  };
  runner.Start(failing());
  runner.Start(catching());
  runner.Start(survivor());
  Frame();
  Frame();
  Log::SetStderrEnabled(true);
  Log::RemoveListener(listener);
  EXPECT_TRUE(caughtInParent) << "a child's error reaches the awaiting parent";
  // Two routines fail, but the one awaited by the catching parent is handled there, so only the
  // one started directly is logged.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("boom"), std::string::npos);
  EXPECT_EQ(runner.RunningCount(), 1);
  // One step from Start and one from each of the two frames.
  EXPECT_EQ(survivorSteps, 3);
}

TEST_F(RoutineFixture, RoutinesStartedFromRoutinesRunAtOnceAndWaitForTheNextStep) {
  auto inner = [&]() -> Routine {
    log.push_back("inner " + std::to_string(clock.FrameCount()));
    co_await NextFrame{};
    log.push_back("inner " + std::to_string(clock.FrameCount()));
  };
  auto outer = [&]() -> Routine {
    co_await NextFrame{};
    runner.Start(inner());
    log.push_back("outer " + std::to_string(clock.FrameCount()));
  };
  Frame();
  runner.Start(outer());
  for (int i = 0; i < 3; ++i) Frame();
  // Start runs the inner routine up to its wait before it returns, so its line comes before the
  // outer one. That wait began during frame 2's step and is not resumed until frame 3.
  EXPECT_EQ(log, (std::vector<std::string>{"inner 2", "outer 2", "inner 3"}));
}

TEST(RoutineRunnerTest, DestroyingTheRunnerFreesSuspendedRoutines) {
  // Declared outside the block because the guard still writes to it while the runner is being
  // destroyed.
  int alive = 0;
  {
    RoutineRunner runner;
    auto forever = [&]() -> Routine {
      Alive guard(alive);
      for (;;) co_await EndOfFrame{};
    };
    runner.Start(forever());
    runner.StepFrame();
    runner.StepEndOfFrame();
    EXPECT_EQ(alive, 1);
  }
  EXPECT_EQ(alive, 0);
}

}  // namespace
}  // namespace cakeants
