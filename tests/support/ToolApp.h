// The App a tool screen's test runs ScreenScript in: made from ToolAppOptions,
// started on the run's play context, with the tool scenes registered on
// request (the composer, the level browser, the play scene it hands over to),
// the settings block bound to its preferences and the services' stand-in when
// a test asks for them, and both undone once the App is gone. Also the active
// scenes as their types, points on the composer's screen and the tool canvas's
// units in pixels; and what the tools work on: a level handed to the
// composer, a data folder of shipped levels and a sequence. Used by the window
// tests of the tool screens.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "browser/LevelBrowserManager.h"
#include "composer/ComposerLayout.h"
#include "composer/screen/ComposerScene.h"
#include "core/DrawBackend.h"
#include "frontend/GameplayScene.h"
#include "levels/LevelFileStore.h"
#include "levels/LevelJsonSerializer.h"
#include "levels/LevelSequenceFile.h"
#include "model/ComposerBridge.h"
#include "platform/App.h"
#include "process/GameSettings.h"
#include "process/VarnetConfig.h"
#include "services/Varnet.h"
#include "services/VarnetStandIn.h"
#include "support/ScratchDir.h"
#include "support/ScreenScript.h"
#include "wiring/ProcessPlay.h"

namespace cakeants::test {

// What a ToolApp bound, undone when it goes. A base listed before the App, so
// that the App and its scenes go first, while what they were bound to is
// still there.
class ToolAppBindings {
 protected:
  ToolAppBindings() = default;
  ~ToolAppBindings() {
    if (services) Varnet::SetBackend(nullptr);
    if (settings) GameSettings::Bind(nullptr);
  }
  ToolAppBindings(const ToolAppBindings&) = delete;
  ToolAppBindings& operator=(const ToolAppBindings&) = delete;

  bool settings = false;
  bool services = false;
};

class ToolApp : private ToolAppBindings, public App {
 public:
  static constexpr const char* COMPOSER = "LevelComposer";
  static constexpr const char* PLAY = "Gameplay";

  explicit ToolApp(const ToolAppSettings& settings) : App(ToolAppOptions(settings)) {}

  // Opens the window or the headless surface and hands play the run's context.
  ::testing::AssertionResult Start() {
    std::string error;
    if (!Init(error)) return ::testing::AssertionFailure() << error;
    Context().play = &ProcessPlayContext();
    return ::testing::AssertionSuccess();
  }
  // The settings block on this App's preferences.
  void BindSettings() {
    GameSettings::Bind(Context().prefs);
    settings = true;
  }
  // The settings block and the services' stand-in, as play and the level
  // browser need them.
  void BindPlayServices() {
    BindSettings();
    Varnet::SetBackend(std::make_unique<VarnetStandIn>("test"));
    services = true;
  }

  void RegisterComposer() {
    Scenes().Register(COMPOSER, [](AppContext& c) { return std::make_unique<ComposerScene>(c); });
  }
  void RegisterBrowser() {
    Scenes().Register(LevelBrowserManager::SCENE_NAME, [](AppContext& c) {
      return std::make_unique<LevelBrowserManager>(c, LevelBrowserManager::Options{});
    });
  }
  void RegisterPlay(GameplayOptions options = {}) {
    Scenes().Register(PLAY, [options](AppContext& c) { return std::make_unique<GameplayScene>(c, options); });
  }

  // The active scene when it is that one, else null.
  ComposerScene* Composer() { return ActiveAs<ComposerScene>(*this, COMPOSER); }
  LevelBrowserManager* Browser() {
    return ActiveAs<LevelBrowserManager>(*this, LevelBrowserManager::SCENE_NAME);
  }
  GameplayScene* Play() { return ActiveAs<GameplayScene>(*this, PLAY); }

  // Top-left pixel centres on the active composer, worked out when the step
  // runs: of a rectangle of its layout, and of a cell of its grid.
  ScreenScript::Point At(std::function<ScreenRect()> rect) {
    return CentreOf([this]() -> const ComposerLayout& { return Composer()->Layout(); }, std::move(rect));
  }
  ScreenScript::Point Cell(int row, int col) {
    return [this, row, col] {
      const ComposerLayout& l = Composer()->Layout();
      const CellRect c = Composer()->Manager().GetGridEditor().CellAt(row, col);
      return std::make_pair(l.Px(l.gridPanel.x + c.x + c.size / 2), l.Px(l.gridPanel.y + c.y + c.size / 2));
    };
  }

  // A rectangle given from the top-left of the active composer's scroll area
  // (where the tabs' contents go), in the composer's units.
  ScreenRect InScroll(ScreenRect r) {
    r.x += Composer()->Layout().scrollArea.x;
    r.y += Composer()->Layout().scrollArea.y;
    return r;
  }

  // Units of the tool canvas (the level browser's) to top-left pixels, and
  // the canvas's size in units.
  std::pair<float, float> Px(float x, float y) {
    const float s = ToolCanvasScale(ScreenW(), ScreenH());
    return std::make_pair(x * s, y * s);
  }
  float CanvasW() { return ScreenW() / ToolCanvasScale(ScreenW(), ScreenH()); }
  float CanvasH() { return ScreenH() / ToolCanvasScale(ScreenW(), ScreenH()); }

 private:
  float ScreenW() { return static_cast<float>(Context().draw->ScreenWidth()); }
  float ScreenH() { return static_cast<float>(Context().draw->ScreenHeight()); }
};

// A level shipped with the game, by its name.
inline std::filesystem::path ShippedLevelFile(std::string_view name) {
  return std::filesystem::path(CAKEANTS_ASSETS_DIR) / "Resources" / "Levels" / (std::string(name) + ".json");
}

// The level in `file` handed to the composer for editing, as `--level-file`
// hands it, with `file` as where its Save writes when `withSource`; null with
// the reason in `error` when it does not load.
inline std::optional<LevelDef> OpenInComposer(const std::filesystem::path& file, std::string& error,
                                              bool withSource = true) {
  std::optional<LevelDef> level = LevelFileStore::LoadFromPath(file, &error);
  if (!level) return level;
  ComposerBridge().SavedComposerJson = LevelJsonSerializer::Serialize(*level);
  if (withSource) ComposerBridge().SourceFilePath = file.string();
  return level;
}

// A data folder for the level tools: the shipped levels `names` copied into
// <data>/Resources/Levels and a sequence file of `sequence` beside them; the
// level store then works on the folder and the running sequence is the
// file's. Returns the sequence file.
inline std::string MakeToolDataFolder(const std::filesystem::path& data,
                                      std::initializer_list<const char*> names, std::string_view sequence) {
  namespace fs = std::filesystem;
  fs::create_directories(data / "Resources" / "Levels");
  for (const char* name : names)
    fs::copy_file(ShippedLevelFile(name), data / "Resources" / "Levels" / (std::string(name) + ".json"));
  const std::string sequenceFile = LevelSequenceFile::PathIn(data.string());
  WriteText(sequenceFile, "levelSequence = \"" + std::string(sequence) + "\"\n");
  // The tools write the data folder itself; no packaged copy to fall back on.
  LevelFileStore::Configure({.DataDir = data});
  VarnetConfig::remoteConfig.levelSequence = *LevelSequenceFile::Read(sequenceFile);
  return sequenceFile;
}

}  // namespace cakeants::test
