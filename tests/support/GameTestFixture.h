// Common setup of the game-layer tests: the process-wide state reset
// (ProcessState), a fresh memory preference store bound to GameSettings, and
// the log captured.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/Log.h"
#include "core/PreferenceStore.h"
#include "process/GameSettings.h"
#include "support/ProcessState.h"

namespace cakeants {

class GameTestFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ProcessState::Reset();
    GameSettings::Bind(&store);
    listener =
        Log::AddListener([this](LogLevel level, std::string_view line) { logged.emplace_back(level, line); });
  }
  void TearDown() override {
    Log::RemoveListener(listener);
    test::ProcessState::Reset();
  }

  // Also puts the level store's folders back once the fixture is gone.
  test::ProcessState processState;

  int CountLogged(LogLevel level, std::string_view part) const {
    int n = 0;
    for (const auto& [l, line] : logged) {
      if (l == level && line.find(part) != std::string::npos) ++n;
    }
    return n;
  }

  MemoryPreferenceStore store;
  std::vector<std::pair<LogLevel, std::string>> logged;
  Log::ListenerId listener = 0;
};

}  // namespace cakeants
