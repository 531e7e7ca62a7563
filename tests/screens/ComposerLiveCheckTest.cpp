// The composer's top bar shows the live solvability verdict of the document,
// drawn headless from a shipped level. With CAKEANTS_DOCS_DIR set the frame is
// written there as the documentation's screenshot.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "composer/ComposerDocument.h"
#include "composer/screen/ComposerScene.h"
#include "core/Image.h"
#include "levels/LevelAutoTester.h"
#include "levels/LevelJsonSerializer.h"
#include "model/ComposerBridge.h"
#include "support/ScratchDir.h"
#include "support/ScreenScript.h"
#include "support/ToolApp.h"

namespace cakeants {
namespace {

namespace fs = std::filesystem;

TEST(ComposerLiveCheckTest, TopBarShowsTheVerdictOfTheDocument) {
  test::ToolScreenState globals;
  std::string error;
  const std::optional<LevelDef> level =
      test::OpenInComposer(test::ShippedLevelFile("kw5_castle"), error, /*withSource=*/false);
  ASSERT_TRUE(level) << error;
  const std::string expected = LiveCheck::VerdictText(LevelAutoTester::Test(*level));
  ASSERT_EQ(expected.rfind("Solvable: ", 0), 0u) << expected;
  test::ScratchDir dir{"composer_live"};
  const fs::path out = test::ShotFolder(dir.Path());

  test::ToolApp app({.persistentDir = dir / "persistent", .frames = 100});
  ASSERT_TRUE(app.Start());
  app.RegisterComposer();
  auto scene = [&] { return app.Composer(); };

  test::ScreenScript script;
  std::string early;
  std::string shown;
  Image frame;
  script.Wait(3);
  script.Do([&](InputState&) { early = scene()->Check().Verdict(); });
  // Past the settling time (9 frames of 1/60 s), then until the worker is done.
  script.Wait(12);
  script.Do([&](InputState&) { scene()->Check().WaitIdle(); });
  script.Wait(1);
  script.Do([&](InputState&) {
    shown = scene()->Check().Verdict();
    test::CaptureThisFrame(app.Context(), out / "composer_live_check.png", frame);
  });
  script.Wait(2);

  script.Attach(app);
  EXPECT_EQ(app.Run("LevelComposer"), 0);
  EXPECT_TRUE(script.Finished());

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
}

// A level short of ants for one colour: the top bar names the key and draws
// the colour's swatch beside it.
TEST(ComposerLiveCheckTest, AShortVerdictShowsTheColoursSwatch) {
  test::ToolScreenState globals;
  ComposerDocument doc;
  doc.Rows = 2;
  doc.Cols = 2;
  doc.Grid = {{"red", "red"}, {"lime", "lime"}};
  doc.Palette = {{"red", "#C03030", "#902020", "#E05050"}, {"lime", "#20D040", "#109020", "#60F080"}};
  doc.Stacks = {{AntBoxEdit{"red", 2, false, 0}}, {AntBoxEdit{"lime", 1, false, 0}}};
  ComposerBridge().SavedComposerJson = LevelJsonSerializer::Serialize(BuildLevelDef(doc, "short_lime"));
  test::ScratchDir dir{"composer_live_short"};
  test::ToolApp app({.persistentDir = dir / "persistent", .frames = 100});
  ASSERT_TRUE(app.Start());
  app.RegisterComposer();
  auto scene = [&] { return app.Composer(); };

  test::ScreenScript script;
  std::string shown;
  Image frame;
  script.Wait(15);
  script.Do([&](InputState&) { scene()->Check().WaitIdle(); });
  script.Wait(1);
  script.Do([&](InputState&) {
    shown = scene()->Check().Verdict();
    test::CaptureThisFrame(app.Context(), dir / "short.png", frame);
  });
  script.Wait(2);
  script.Attach(app);
  EXPECT_EQ(app.Run("LevelComposer"), 0);
  EXPECT_TRUE(script.Finished());

  EXPECT_EQ(shown, "Short: lime");
  const ComposerLayout layout = ComputeComposerLayout(1280, 720);
  const float top = layout.autoTest.y + layout.autoTest.h + 6.0f;
  int swatch = 0;
  for (float uy = top; uy < top + layout.autoTest.h; uy += 0.5f)
    for (float ux = layout.redo.x; ux < layout.play.x + layout.play.w; ux += 0.5f) {
      const std::uint8_t* p = frame.Pixel(static_cast<int>(layout.Px(ux)), static_cast<int>(layout.Px(uy)));
      if (p[0] == 0x20 && p[1] == 0xD0 && p[2] == 0x40) ++swatch;
    }
  EXPECT_GT(swatch, 20);
}

}  // namespace
}  // namespace cakeants
