/*
 * Checks when the scene manager switches scenes and what the old scene gets to do first. LoadScene
 * only notes a request, and ApplyPendingLoad carries it out at the end of a frame. The fixture
 * registers two scenes that log their callbacks and keep an endless routine running, so the tests
 * can compare the order of calls and see whether the old routines were freed.
 */
#include "core/SceneManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Clock.h"
#include "core/Log.h"

namespace cakeants {
namespace {

class RecordingScene : public Scene {
 public:
  RecordingScene(AppContext& c, std::string name, std::vector<std::string>& log, int& aliveRoutines)
      : Scene(c), name(std::move(name)), log(log), aliveRoutines(aliveRoutines) {}
  void Start() override {
    log.push_back(name + ".Start");
    routines.Start(Forever());
  }
  void Update() override { log.push_back(name + ".Update"); }
  void OnUnload() override { log.push_back(name + ".OnUnload"); }

 private:
  Routine Forever() {
    ++aliveRoutines;
    // The loop below never ends, so the count goes down only when the suspended coroutine is
    // destroyed.
    struct Guard {
      int& n;
      ~Guard() { --n; }
    } guard{aliveRoutines};
    for (;;) co_await NextFrame{};
  }
  std::string name;
  std::vector<std::string>& log;
  int& aliveRoutines;
};

class SceneManagerFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx.clock = &clock;
    for (const char* name : {"A", "B"}) {
      // The name is copied into the factory because it is called later, when the loop variable no
      // longer exists.
      manager.Register(name, [this, n = std::string(name)](AppContext& c) {
        return std::make_unique<RecordingScene>(c, n, log, aliveRoutines);
      });
    }
  }
  // One frame of the loop.
  void Frame() {
    // The pending load comes last, so a scene requested during a frame starts after that frame's
    // other steps and gets its first Update on the next one.
    clock.Advance(1.0 / 60.0);
    manager.Update();
    manager.StepRoutines();
    manager.AfterRender();
    manager.StepEndOfFrame();
    manager.ApplyPendingLoad();
  }

  // Declared before the manager, which unloads its scene (and logs) when destroyed.
  std::vector<std::string> log;
  int aliveRoutines = 0;
  Clock clock;
  AppContext ctx;
  SceneManager manager{ctx};
};

TEST_F(SceneManagerFixture, ALoadTakesEffectAtTheEndOfTheFrameAndStopsTheOldRoutines) {
  ASSERT_TRUE(manager.LoadScene("A"));
  EXPECT_EQ(manager.ActiveSceneName(), "") << "nothing loads before the end of the frame";
  Frame();
  EXPECT_EQ(manager.ActiveSceneName(), "A");
  EXPECT_EQ(aliveRoutines, 1);

  log.clear();
  // The frame is spelled out here so that the request can be made halfway through it.
  clock.Advance(1.0 / 60.0);
  manager.Update();
  manager.LoadScene("B");
  EXPECT_EQ(manager.ActiveSceneName(), "A") << "the old scene finishes its frame";
  manager.StepRoutines();
  manager.StepEndOfFrame();
  EXPECT_EQ(aliveRoutines, 1);
  manager.ApplyPendingLoad();
  EXPECT_EQ(manager.ActiveSceneName(), "B");
  // B has no Update yet because it started at the end of the frame.
  EXPECT_EQ(log, (std::vector<std::string>{"A.Update", "A.OnUnload", "B.Start"}));
  EXPECT_EQ(aliveRoutines, 1) << "A's routine is gone, B's runs";
  manager.UnloadActive();
  EXPECT_EQ(aliveRoutines, 0);
}

TEST_F(SceneManagerFixture, TheLastRequestOfAFrameWinsAndReloadingRestartsTheScene) {
  manager.LoadScene("A");
  manager.LoadScene("B");
  Frame();
  EXPECT_EQ(manager.ActiveSceneName(), "B");
  // The second request replaced the first, so A was never started.
  EXPECT_EQ(log, (std::vector<std::string>{"B.Start"}));
  log.clear();
  manager.LoadScene("B");
  Frame();
  // Asking for the active scene is not ignored: it finishes its frame, is unloaded and starts
  // anew.
  EXPECT_EQ(log, (std::vector<std::string>{"B.Update", "B.OnUnload", "B.Start"}));
}

TEST_F(SceneManagerFixture, AnUnknownSceneIsLoggedAndIgnored) {
  std::vector<std::string> errors;
  const auto listener = Log::AddListener([&](LogLevel level, std::string_view m) {
    if (level == LogLevel::Error) errors.emplace_back(m);
  });
  Log::SetStderrEnabled(false);
  manager.LoadScene("A");
  Frame();
  EXPECT_FALSE(manager.LoadScene("Gameplay"));
  Frame();
  Log::SetStderrEnabled(true);
  Log::RemoveListener(listener);
  // The refused request leaves the running scene in place.
  EXPECT_EQ(manager.ActiveSceneName(), "A");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Gameplay"), std::string::npos);
}

}  // namespace
}  // namespace cakeants
