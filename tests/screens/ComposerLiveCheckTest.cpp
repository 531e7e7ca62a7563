// The composer's top bar shows the live solvability verdict of the document,
// drawn headless from a shipped level. With CAKEANTS_DOCS_DIR set the frame is
// written there as the documentation's screenshot.
#include <gtest/gtest.h>
#include <unistd.h>  // Required for: getpid()

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "composer/screen/ComposerScene.h"
#include "core/Image.h"
#include "core/Input.h"
#include "core/Log.h"
#include "core/Routine.h"
#include "core/ScreenCapture.h"
#include "levels/LevelAutoTester.h"
#include "levels/LevelFileStore.h"
#include "levels/LevelJsonSerializer.h"
#include "model/ComposerBridge.h"
#include "platform/App.h"

namespace cakeants {
namespace {

namespace fs = std::filesystem;

TEST(ComposerLiveCheckTest, TopBarShowsTheVerdictOfTheDocument) {
  ComposerBridge() = ComposerBridgeState{};
  const fs::path shipped = fs::path(CAKEANTS_ASSETS_DIR) / "Resources" / "Levels" / "kw5_castle.json";
  std::string error;
  const std::optional<LevelDef> level = LevelFileStore::LoadFromPath(shipped, &error);
  ASSERT_TRUE(level) << error;
  const std::string expected = LiveCheck::VerdictText(LevelAutoTester::Test(*level));
  ASSERT_EQ(expected.rfind("Solvable: ", 0), 0u) << expected;
  ComposerBridge().SavedComposerJson = LevelJsonSerializer::Serialize(*level);
  const char* docs = std::getenv("CAKEANTS_DOCS_DIR");
  const fs::path out =
      docs ? fs::path(docs) : fs::temp_directory_path() / ("composer-live-" + std::to_string(::getpid()));
  fs::create_directories(out);

  AppOptions options;
  options.headless = true;
  options.width = 1280;
  options.height = 720;
  options.mute = true;
  options.seed = 3;
  options.persistentDir = (out / "persistent").string();
  options.dataDir = CAKEANTS_ASSETS_DIR;
  options.frames = 100;
  Log::SetStderrLevel(LogLevel::Error);
  App app(options);
  ASSERT_TRUE(app.Init(error)) << error;
  ComposerScene* scene = nullptr;
  app.Scenes().Register("LevelComposer", [&](AppContext& c) {
    auto s = std::make_unique<ComposerScene>(c);
    scene = s.get();
    return s;
  });

  std::vector<std::function<void()>> steps;
  auto wait = [&](int frames) {
    for (int i = 0; i < frames; ++i) steps.push_back([] {});
  };
  std::string early;
  std::string shown;
  Image frame;
  wait(3);
  steps.push_back([&] { early = scene->Check().Verdict(); });
  // Past the settling time (9 frames of 1/60 s), then until the worker is done.
  wait(12);
  steps.push_back([&] { scene->Check().WaitIdle(); });
  wait(1);
  steps.push_back([&] {
    shown = scene->Check().Verdict();
    app.Context().capture->RequestCapture((out / "composer_live_check.png").string());
    app.Context().appRoutines->Start([](AppContext& c, Image& image) -> Routine {
      co_await EndOfFrame{};
      c.capture->CaptureFrame(image);
    }(app.Context(), frame));
  });
  wait(2);

  std::size_t next = 0;
  app.SetInputInjector([&](InputState&, std::int64_t) {
    if (next < steps.size())
      steps[next++]();
    else
      app.Context().RequestQuit();
  });
  EXPECT_EQ(app.Run("LevelComposer"), 0);
  Log::SetStderrLevel(LogLevel::Info);

  EXPECT_EQ(early, "Checking...");
  EXPECT_EQ(shown, expected);
  EXPECT_TRUE(fs::exists(out / "composer_live_check.png"));
  // Text is drawn where the verdict goes: some light pixels on the dark bar.
  const ComposerLayout layout = ComputeComposerLayout(1280, 720);
  const float top = layout.autoTest.y + layout.autoTest.h + 6.0f;
  int light = 0;
  for (float uy = top; uy < top + layout.autoTest.h; uy += 0.5f)
    for (float ux = layout.redo.x; ux < layout.redo.x + 120.0f; ux += 0.5f) {
      const std::uint8_t* p = frame.Pixel(static_cast<int>(layout.Px(ux)), static_cast<int>(layout.Px(uy)));
      if (p[0] > 180 && p[1] > 180 && p[2] > 180) ++light;
    }
  EXPECT_GT(light, 10);
  if (!docs) fs::remove_all(out);
  ComposerBridge() = ComposerBridgeState{};
}

}  // namespace
}  // namespace cakeants
