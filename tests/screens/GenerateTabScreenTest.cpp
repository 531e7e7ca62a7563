// The composer's Generate tab in the application's loop, headless: the tab,
// the Quilt button and "Generate Quilt" pressed where the panel draws them,
// and the picture that arrives in the composer. With CAKEANTS_DOCS_DIR set the
// frame is written there as the documentation's screenshot.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "composer/screen/ComposerScene.h"
#include "core/Image.h"
#include "support/ScratchDir.h"
#include "support/ScreenScript.h"
#include "support/ToolApp.h"

namespace cakeants {
namespace {

namespace fs = std::filesystem;

TEST(GenerateTabScreenTest, PressingGenerateReplacesThePicture) {
  test::ToolScreenState globals;
  test::ScratchDir dir{"generate_tab"};
  test::ToolApp app({.persistentDir = dir / "persistent", .frames = 200});
  ASSERT_TRUE(app.Start());
  app.RegisterComposer();
  auto scene = [&] { return app.Composer(); };

  test::ScreenScript script;
  // Rectangles of the panel are in units from the panel's top-left, 8 units
  // inside the scroll area.
  auto inPanel = [&](ScreenRect r) {
    r.x += scene()->Layout().scrollArea.x + 8;
    r.y += scene()->Layout().scrollArea.y + 8;
    return r;
  };
  auto panelLayout = [&] {
    return scene()->Manager().GetGeneratePanel().Layout(scene()->Layout().scrollArea.w - 16);
  };

  script.Wait(8);
  script.Tap(app.At([&] { return scene()->Layout().tabs[2]; }));
  script.Check("the Generate tab is open", [&] { return scene()->Manager().ActiveTab() == TAB_GENERATE; });
  script.Tap(app.At([&] { return inPanel(panelLayout().generatorButtons[5]); }));
  script.Check("Quilt is selected", [&] {
    return scene()->Manager().GetGeneratePanel().State().generatorType == GeneratorKind::Quilt;
  });
  script.Tap(app.At([&] { return inPanel(panelLayout().generate); }));
  // Grid size 23 with blocks of 6: whole blocks make 18 rows.
  script.Check("an 18 x 18 quilt arrived", [&] {
    return scene()->Manager().GetGridRows() == 18 && scene()->Manager().GetGridCols() == 18 &&
           scene()->Manager().LevelId().rfind("quilt_", 0) == 0 &&
           scene()->Manager().GetPaletteColors().size() == 10;
  });
  script.Check("its cells hold palette keys", [&] {
    int cubes = 0;
    for (const auto& row : scene()->Manager().GetGrid())
      for (const std::string& cell : row) cubes += cell.empty() ? 0 : 1;
    return cubes > 100;
  });

  // The frame with the quilt and the panel.
  const fs::path shot = test::ShotFolder(dir.Path()) / "composer_generate.png";
  Image frame;
  script.Do([&](InputState&) { test::CaptureThisFrame(app.Context(), shot, frame); });
  script.Wait(2);

  script.Attach(app);
  EXPECT_EQ(app.Run("LevelComposer"), 0);
  EXPECT_TRUE(script.Finished());
  EXPECT_TRUE(fs::exists(shot));
  // "Randomize" is drawn where the panel's layout puts it, in its colour (the
  // generate button under the pointer is lit up).
  const ComposerLayout layout = ComputeComposerLayout(1280, 720);
  GeneratePanel quilt;
  quilt.SelectGenerator(GeneratorKind::Quilt);
  const ScreenRect button = quilt.Layout(layout.scrollArea.w - 16).randomize;
  ASSERT_GT(frame.width, 0);
  const std::uint8_t* p =
      frame.Pixel(static_cast<int>(layout.Px(layout.scrollArea.x + 8 + 6)),
                  static_cast<int>(layout.Px(layout.scrollArea.y + 8 + button.CenterY() - 8)));
  EXPECT_NEAR(p[0] / 255.0f, RANDOMIZE_BUTTON.r, 0.03f);
  EXPECT_NEAR(p[1] / 255.0f, RANDOMIZE_BUTTON.g, 0.03f);
  EXPECT_NEAR(p[2] / 255.0f, RANDOMIZE_BUTTON.b, 0.03f);
}

}  // namespace
}  // namespace cakeants
