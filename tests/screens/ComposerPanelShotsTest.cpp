// The composer's stack panel at five stacks and its unsaved-changes question,
// drawn headless from a shipped level: every box shows its swatch, its whole
// count and its S, G and X buttons side by side, small text comes from faces
// of its own size, and Back with a stroke not saved asks first. With
// CAKEANTS_DOCS_DIR set the two frames are written there as the
// documentation's screenshots.
#include <gtest/gtest.h>

#include <cfloat>
#include <filesystem>
#include <string>

#include "composer/screen/ComposerScene.h"
#include "composer/screen/ToolFonts.h"
#include "support/ScratchDir.h"
#include "support/ScreenScript.h"
#include "support/ToolApp.h"

namespace cakeants {
namespace {

namespace fs = std::filesystem;

TEST(ComposerPanelShotsTest, FiveStacksShowWholeCountsAndBackAsksFirst) {
  test::ToolScreenState globals;
  std::string error;
  ASSERT_TRUE(test::OpenInComposer(test::ShippedLevelFile("kw5_castle"), error)) << error;
  test::ScratchDir dir{"composer_panel_shots"};
  const fs::path out = test::ShotFolder(dir / "shots");

  test::ToolApp app({.persistentDir = dir / "persistent", .frames = 200});
  ASSERT_TRUE(app.Start());
  app.RegisterComposer();
  auto scene = [&] { return app.Composer(); };
  auto shoot = [&](test::ScreenScript& script, const char* name) {
    script.Do([&, name](InputState&) { app.Context().capture->RequestCapture((out / name).string()); });
    script.Wait(1);
  };

  test::ScreenScript script;
  script.Until([&] { return scene() && scene()->Manager().GetGridEditor().Built(); }, 6);
  // Five stacks with counts of up to four digits, secret boxes and groups.
  std::vector<std::string> keys;
  script.Do([&](InputState&) {
    for (const PaletteColor& pc : scene()->Manager().GetPaletteColors()) keys.push_back(pc.Key);
    std::vector<AntStackEdit> stacks(5);
    const int counts[] = {736, 1024, 12, 88, 5, 250, 3};
    for (int s = 0; s < 5; ++s)
      for (int b = 0; b < 4 + s % 2; ++b)
        stacks[s].push_back({keys[static_cast<std::size_t>((s + b) % keys.size())], counts[(s * 3 + b) % 7],
                             (s + b) % 3 == 1, b == 1 ? s % 3 + 1 : 0});
    scene()->Manager().SetStacks(std::move(stacks));
  });
  script.Wait(2);
  shoot(script, "composer_stacks_5.png");
  // The widest count fits its field in the face the rows are drawn with.
  bool countsFit = false;
  script.Do([&](InputState&) {
    const StacksTabLayout tab = ComputeStacksTabLayout(scene()->Layout().scrollArea.w, 5);
    const float px = scene()->Layout().Px(10.0f * 16.0f / 12.0f);
    const float text = ToolFont(px)->CalcTextSizeA(px, FLT_MAX, 0.0f, "1024").x;
    countsFit = text + scene()->Layout().Px(2.0f) <= scene()->Layout().Px(tab.BoxRow(4, 0).count.w);
  });
  // Small text is drawn from a face rasterised at its size, not one of 16
  // pixels scaled down (which loses "_" and "." at 1280 x 720).
  std::vector<float> faces;
  bool boldFace = false;
  script.Do([&](InputState&) {
    for (float px : {11.0f, 13.3f, 16.0f, 19.0f}) faces.push_back(ToolFont(px)->FontSize);
    boldFace = std::string(ToolFont(14.0f, true)->GetDebugName()).find("Bold") != std::string::npos;
  });

  // A stroke not saved, then Back.
  script.Do([&](InputState&) { scene()->Manager().GetGridEditor().PaintCell(0, 0); });
  script.Do([&](InputState&) { scene()->Manager().EndStroke(); });
  script.Click(app.At([&] { return scene()->Layout().back; }));
  script.Check("Back asks", [&] { return scene()->Manager().Question().has_value(); });
  shoot(script, "composer_unsaved.png");

  script.Attach(app);
  EXPECT_EQ(app.Run("LevelComposer"), 0);
  EXPECT_TRUE(script.Finished());
  EXPECT_TRUE(countsFit);
  EXPECT_EQ(faces, (std::vector<float>{11.0f, 14.0f, 16.0f, 20.0f}));
  EXPECT_TRUE(boldFace);
  EXPECT_TRUE(fs::exists(out / "composer_stacks_5.png"));
  EXPECT_TRUE(fs::exists(out / "composer_unsaved.png"));
}

}  // namespace
}  // namespace cakeants
