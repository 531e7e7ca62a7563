// Shared set-up of the composer tests: a started manager with a laid-out grid,
// a scratch level folder tree, and the hand-off record reset around each test;
// and a count of a document's cells.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "composer/ComposerManager.h"
#include "core/Random.h"
#include "levels/LevelFileStore.h"
#include "levels/LevelJsonSerializer.h"
#include "model/ComposerBridge.h"
#include "support/ScratchDir.h"

namespace cakeants {

class ComposerFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ComposerBridge() = ComposerBridgeState{};
    savedPaths = LevelFileStore::Paths();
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
  test::ScratchDir scratch{"composer_test"};
  const std::filesystem::path root = scratch.Path();
  LevelStorePaths savedPaths;
};

// How many cells of the document hold `key`.
inline int CountCells(const ComposerDocument& doc, const std::string& key) {
  int n = 0;
  for (const auto& row : doc.Grid)
    for (const std::string& cell : row) n += cell == key ? 1 : 0;
  return n;
}

}  // namespace cakeants
