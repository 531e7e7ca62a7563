// The composer's Generate tab in the application's loop, headless: the tab,
// the Quilt button and "Generate Quilt" pressed where the panel draws them,
// and the picture that arrives in the composer.
#include <gtest/gtest.h>
#include <unistd.h>  // Required for: getpid()

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "composer/screen/ComposerScene.h"
#include "core/Input.h"
#include "core/Log.h"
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
  fs::remove_all(dir);
  ComposerBridge() = ComposerBridgeState{};
}

}  // namespace
}  // namespace cakeants
