// The level browser in the application's loop, in a real window (when there
// is a display) and headless: a sequence row dragged down and saved rewrites
// the sequence file, a card's Edit opens the composer with that level, and
// the composer's Back returns to the browser with the new order.
#include "browser/LevelBrowserManager.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "composer/ComposerLayout.h"
#include "composer/screen/ComposerScene.h"
#include "core/DrawBackend.h"
#include "core/Log.h"
#include "game/GameSettings.h"
#include "game/LevelSequenceFile.h"
#include "game/VarnetConfig.h"
#include "levels/LevelFileStore.h"
#include "model/ComposerBridge.h"
#include "platform/App.h"
#include "services/Varnet.h"
#include "services/VarnetStandIn.h"
#include "support/ScratchDir.h"
#include "support/ScreenPointer.h"

namespace cakeants {
namespace {

namespace fs = std::filesystem;
using test::InputStatePointer;
using test::Pointer;
using test::SdlEventPointer;

class LevelBrowserSceneTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    windowed = GetParam();
    if (windowed && !std::getenv("DISPLAY")) GTEST_SKIP() << "no display for a real window";
    const fs::path shipped = fs::path(CAKEANTS_ASSETS_DIR) / "Resources" / "Levels";
    fs::create_directories(dir / "Resources" / "Levels");
    for (const char* name : {"heart", "castle", "pizza"})
      fs::copy_file(shipped / (std::string(name) + ".json"),
                    dir / "Resources" / "Levels" / (std::string(name) + ".json"));
    sequenceFile = LevelSequenceFile::PathIn(dir.Path().string());
    test::WriteText(sequenceFile, "levelSequence = \"heart,castle\"\n");
    savedPaths = LevelFileStore::Paths();
    LevelStorePaths paths;
    paths.DataDir = dir.Path();
    LevelFileStore::Configure(paths);
    savedSequence = VarnetConfig::remoteConfig.levelSequence;
    VarnetConfig::remoteConfig.levelSequence = *LevelSequenceFile::Read(sequenceFile);
    ComposerBridge() = ComposerBridgeState{};
    Log::SetStderrLevel(LogLevel::Error);
  }
  void TearDown() override {
    Log::SetStderrLevel(LogLevel::Info);
    LevelFileStore::Configure(savedPaths);
    VarnetConfig::remoteConfig.levelSequence = savedSequence;
    ComposerBridge() = ComposerBridgeState{};
    Varnet::SetBackend(nullptr);
    GameSettings::Bind(nullptr);
  }

  bool windowed = false;
  test::ScratchDir dir{"browser_screen"};
  std::string sequenceFile;
  LevelStorePaths savedPaths;
  std::string savedSequence;
};

TEST_P(LevelBrowserSceneTest, DragSaveEditAndBack) {
  AppOptions options;
  options.headless = !windowed;
  options.width = 1280;
  options.height = 720;
  options.mute = true;
  options.seed = 3;
  options.persistentDir = (dir / "persistent").string();
  options.dataDir = CAKEANTS_ASSETS_DIR;
  options.frames = 300;  // a bound; the script quits when it is done
  App app(options);
  std::string error;
  ASSERT_TRUE(app.Init(error)) << error;
  GameSettings::Bind(app.Context().prefs);
  Varnet::SetBackend(std::make_unique<VarnetStandIn>("test"));
  app.Scenes().Register(LevelBrowserManager::SCENE_NAME, [](AppContext& c) {
    return std::make_unique<LevelBrowserManager>(c, LevelBrowserManager::Options{});
  });
  app.Scenes().Register("LevelComposer", [](AppContext& c) { return std::make_unique<ComposerScene>(c); });

  auto browser = [&]() -> LevelBrowserManager* {
    return app.Scenes().ActiveSceneName() == LevelBrowserManager::SCENE_NAME
               ? static_cast<LevelBrowserManager*>(app.Scenes().ActiveScene())
               : nullptr;
  };
  auto composer = [&]() -> ComposerScene* {
    return app.Scenes().ActiveSceneName() == "LevelComposer"
               ? static_cast<ComposerScene*>(app.Scenes().ActiveScene())
               : nullptr;
  };
  // Reference units of the browser's canvas to top-left pixels.
  auto px = [&](float x, float y) {
    const float s = BrowserCanvasScale(static_cast<float>(app.Context().draw->ScreenWidth()),
                                       static_cast<float>(app.Context().draw->ScreenHeight()));
    return std::make_pair(x * s, y * s);
  };
  auto canvasW = [&] {
    const float sw = static_cast<float>(app.Context().draw->ScreenWidth());
    return sw / BrowserCanvasScale(sw, static_cast<float>(app.Context().draw->ScreenHeight()));
  };
  auto canvasH = [&] {
    const float sh = static_cast<float>(app.Context().draw->ScreenHeight());
    return sh / BrowserCanvasScale(static_cast<float>(app.Context().draw->ScreenWidth()), sh);
  };

  SdlEventPointer sdl;
  InputStatePointer state;
  Pointer& pointer = windowed ? static_cast<Pointer&>(sdl) : state;
  std::vector<std::function<void(InputState&)>> steps;
  auto wait = [&](int frames) {
    for (int i = 0; i < frames; ++i) steps.push_back([](InputState&) {});
  };
  using Point = std::function<std::pair<float, float>()>;
  auto move = [&](Point at) {
    steps.push_back([&, at](InputState& in) {
      const auto [x, y] = at();
      pointer.Move(in, x, y);
    });
  };
  auto down = [&](Point at) {
    steps.push_back([&, at](InputState& in) {
      const auto [x, y] = at();
      pointer.Down(in, x, y);
    });
  };
  auto up = [&](Point at) {
    steps.push_back([&, at](InputState& in) {
      const auto [x, y] = at();
      pointer.Up(in, x, y);
    });
  };
  auto click = [&](Point at) {
    move(at);
    down(at);
    up(at);
    wait(2);
  };
  std::vector<std::string> failures;
  auto check = [&](std::string what, std::function<bool()> ok) {
    steps.push_back([&failures, what, ok](InputState&) {
      if (!ok()) failures.push_back(what);
    });
  };

  // The first sequence row, "heart", dragged 40 units down: into the second slot.
  auto seqRow = [&](float dy) {
    return Point([&, dy] { return px(canvasW() - SEQ_PANEL_W + 60, TOP_BAR_H + 28 + 13 + dy); });
  };
  wait(4);
  check("the browser is open", [&] { return browser() && browser()->Cards().size() == 3; });
  move(seqRow(0));
  down(seqRow(0));
  for (int dy = 10; dy <= 40; dy += 10) move(seqRow(static_cast<float>(dy)));
  up(seqRow(40));
  wait(2);
  check("the row moved", [&] {
    return browser() && browser()->Model().sequence == std::vector<std::string>{"castle", "heart"};
  });
  check("the cards follow", [&] { return browser() && browser()->Cards()[0].title == "1. castle"; });
  click([&] { return px(canvasW() - SEQ_PANEL_W / 2, canvasH() - 4 - 14); });
  check("Save wrote the file",
        [&] { return test::ReadText(sequenceFile) == "levelSequence = \"castle,heart\"\n"; });
  check("and the running sequence",
        [&] { return VarnetConfig::remoteConfig.levelSequence == "castle,heart"; });
  check("the button flashes", [&] { return browser() && browser()->SaveLabel() == "Saved!"; });

  // Card 0 is castle now; its second button is Edit.
  click([&] {
    const LevelBrowserModel& m = browser()->Model();
    const CanvasRect card = m.CardRect(0);
    const CardButton edit = m.CardButtons("castle", m.CardW(), m.CardH())[1];
    return px(card.x + edit.rect.x + edit.rect.w / 2, TOP_BAR_H + card.y + edit.rect.y + edit.rect.h / 2);
  });
  wait(4);
  check("the composer has castle", [&] { return composer() && composer()->Manager().LevelId() == "castle"; });
  click([&] {
    const ComposerLayout& l = composer()->Layout();
    return std::make_pair(l.Px(l.back.CenterX()), l.Px(l.back.CenterY()));
  });
  wait(4);
  check("back in the browser with the saved order", [&] {
    return browser() && !browser()->Cards().empty() && browser()->Cards()[0].title == "1. castle";
  });

  std::size_t next = 0;
  app.SetInputInjector([&](InputState& in, std::int64_t) {
    if (windowed)
      sdl.NextFrame();
    else
      state.NextFrame(in);
    if (next < steps.size())
      steps[next++](in);
    else
      app.Context().RequestQuit();
  });
  EXPECT_EQ(app.Run(LevelBrowserManager::SCENE_NAME), 0);
  EXPECT_EQ(next, steps.size()) << "the script ran to its end";
  EXPECT_TRUE(failures.empty()) << [&] {
    std::string all;
    for (const std::string& f : failures) all += f + "\n";
    return all;
  }();
}

INSTANTIATE_TEST_SUITE_P(Modes, LevelBrowserSceneTest, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? "Window" : "Headless"; });

}  // namespace
}  // namespace cakeants
