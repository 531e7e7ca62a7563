// Shared set-up of the composer tests: a started manager with a laid-out grid,
// a scratch level folder tree, and the hand-off record reset around each test.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>  // Required for: getpid()

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "composer/ComposerManager.h"
#include "core/Random.h"
#include "levels/LevelFileStore.h"
#include "levels/LevelJsonSerializer.h"
#include "model/ComposerBridge.h"

namespace cakeants {

class ComposerFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ComposerBridge() = ComposerBridgeState{};
    savedPaths = LevelFileStore::Paths();
    root = std::filesystem::temp_directory_path() /
           ("composer_test_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    LevelStorePaths paths;
    paths.DataDir = root;
    LevelFileStore::Configure(paths);
    ComposerHooks hooks;
    hooks.LoadScene = [this](std::string_view name) { loadedScenes.emplace_back(name); };
    hooks.random = &random;
    composer = std::make_unique<ComposerManager>(hooks);
  }
  void TearDown() override {
    LevelFileStore::Configure(savedPaths);
    ComposerBridge() = ComposerBridgeState{};
    std::filesystem::remove_all(root);
  }

  // Start and the delayed grid build, with a 600 x 600 grid panel.
  void StartComposer() {
    composer->GetGridEditor().SetContainerSize(600.0f, 600.0f);
    composer->Start();
    composer->DelayedBuildGrid();
  }

  const std::string& Cell(int r, int c) { return composer->GetGrid()[r][c]; }

  Random random{1234};
  std::unique_ptr<ComposerManager> composer;
  std::vector<std::string> loadedScenes;
  std::filesystem::path root;
  LevelStorePaths savedPaths;
};

}  // namespace cakeants
