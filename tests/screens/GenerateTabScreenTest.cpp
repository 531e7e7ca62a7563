// The composer's Generate tab in the application's loop, headless: the tab,
// the Quilt button and "Generate Quilt" pressed where the panel draws them,
// and the picture that arrives in the composer. With CAKEANTS_DOCS_DIR set the
// frame is written there as the documentation's screenshot.
#include <gtest/gtest.h>
#include <unistd.h>  // Required for: getpid()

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
#include "model/ComposerBridge.h"
#include "platform/App.h"

namespace cakeants {
namespace {

namespace fs = std::filesystem;

TEST(GenerateTabScreenTest, PressingGenerateReplacesThePicture) {
  ComposerBridge() = ComposerBridgeState{};
  const fs::path dir = fs::temp_directory_path() / ("generate-tab-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  AppOptions options;
  options.headless = true;
  options.width = 1280;
  options.height = 720;
  options.mute = true;
  options.seed = 3;
  options.persistentDir = (dir / "persistent").string();
  options.dataDir = CAKEANTS_ASSETS_DIR;
  options.frames = 200;
  Log::SetStderrLevel(LogLevel::Error);
  App app(options);
  std::string error;
  ASSERT_TRUE(app.Init(error)) << error;
  ComposerScene* scene = nullptr;
  app.Scenes().Register("LevelComposer", [&](AppContext& c) {
    auto s = std::make_unique<ComposerScene>(c);
    scene = s.get();
    return s;
  });

  std::vector<std::function<void(InputState&)>> steps;
  auto wait = [&](int frames) {
    for (int i = 0; i < frames; ++i) steps.push_back([](InputState&) {});
  };
  // Rectangles of the panel are in units from the panel's top-left, 8 units
  // inside the scroll area.
  auto inPanel = [&](ScreenRect r) {
    r.x += scene->Layout().scrollArea.x + 8;
    r.y += scene->Layout().scrollArea.y + 8;
    return r;
  };
  auto panelLayout = [&] {
    return scene->Manager().GetGeneratePanel().Layout(scene->Layout().scrollArea.w - 16);
  };
  auto click = [&](std::function<ScreenRect()> rect) {
    for (bool down : {true, false})
      steps.push_back([&, rect, down](InputState& in) {
        const ComposerLayout& l = scene->Layout();
        const Vec2 at = TopLeftToScreen({l.Px(rect().CenterX()), l.Px(rect().CenterY())}, in.screenHeight);
        if (down)
          PressPointer(in.mouse, at);
        else
          ReleasePointer(in.mouse, at);
      });
    wait(2);
  };
  std::vector<std::string> failures;
  auto check = [&](std::string what, std::function<bool()> ok) {
    steps.push_back([&failures, what, ok](InputState&) {
      if (!ok()) failures.push_back(what);
    });
  };

  wait(8);
  click([&] { return scene->Layout().tabs[2]; });
  check("the Generate tab is open", [&] { return scene->Manager().ActiveTab() == TAB_GENERATE; });
  click([&] { return inPanel(panelLayout().generatorButtons[5]); });
  check("Quilt is selected",
        [&] { return scene->Manager().GetGeneratePanel().State().generatorType == GeneratorKind::Quilt; });
  click([&] { return inPanel(panelLayout().generate); });
  // Grid size 23 with blocks of 6: whole blocks make 18 rows.
  check("an 18 x 18 quilt arrived", [&] {
    return scene->Manager().GetGridRows() == 18 && scene->Manager().GetGridCols() == 18 &&
           scene->Manager().LevelId().rfind("quilt_", 0) == 0 &&
           scene->Manager().GetPaletteColors().size() == 10;
  });
  check("its cells hold palette keys", [&] {
    int cubes = 0;
    for (const auto& row : scene->Manager().GetGrid())
      for (const std::string& cell : row) cubes += cell.empty() ? 0 : 1;
    return cubes > 100;
  });

  // The frame with the quilt and the panel.
  const char* docs = std::getenv("CAKEANTS_DOCS_DIR");
  const fs::path shot = (docs ? fs::path(docs) : dir) / "composer_generate.png";
  Image frame;
  steps.push_back([&](InputState&) {
    app.Context().capture->RequestCapture(shot.string());
    app.Context().appRoutines->Start([](AppContext& c, Image& image) -> Routine {
      co_await EndOfFrame{};
      c.capture->CaptureFrame(image);
    }(app.Context(), frame));
  });
  wait(2);

  std::size_t next = 0;
  app.SetInputInjector([&](InputState& in, std::int64_t) {
    if (next < steps.size())
      steps[next++](in);
    else
      app.Context().RequestQuit();
  });
  EXPECT_EQ(app.Run("LevelComposer"), 0);
  Log::SetStderrLevel(LogLevel::Info);
  EXPECT_EQ(next, steps.size());
  for (const std::string& failure : failures) ADD_FAILURE() << failure;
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
  fs::remove_all(dir);
  ComposerBridge() = ComposerBridgeState{};
}

}  // namespace
}  // namespace cakeants
