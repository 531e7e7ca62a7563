// Shared pieces of the front-end tests: a scripted services backend, presses
// on widgets, and a fixture with a fresh preference store, backend and
// hand-off record for every test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/Input.h"
#include "core/PreferenceStore.h"
#include "model/ComposerBridge.h"
#include "process/GameSettings.h"
#include "services/Varnet.h"
#include "services/VarnetBackend.h"
#include "support/ProcessState.h"
#include "ui/UiCanvas.h"

namespace cakeants {

class ScriptedVarnet : public VarnetBackend {
 public:
  struct Script {
    bool initialized = false;
    std::string version = "1.2.3";
    int loadTimeCalls = 0;
  };
  explicit ScriptedVarnet(Script& shared) : script(shared) {}
  void Init(std::string_view, IRemoteGameConfig*) override {}
  void LevelStart(int, std::string_view) override {}
  void LevelComplete(int, std::string_view) override {}
  void LevelFail(int, std::string_view) override {}
  bool ShowInterstitial(std::string_view, bool) override { return false; }
  void ShowRewarded(std::string_view, RewardedCallback onResult) override { onResult(false); }
  void ShowRatePopup() override {}
  void LogGameLoadTime() override { ++script.loadTimeCalls; }
  bool Initialized() const override { return script.initialized; }
  std::string AppVersion() const override { return script.version; }
  IRemoteGameConfig* RemoteConfig() const override { return nullptr; }

 private:
  Script& script;
};

// A mouse press this frame at the centre of the widget (or at a pixel offset
// from its top-left corner), as the platform would report it.
inline void PressAt(InputState& input, const UiCanvas& canvas, Vec2 topLeftPixels) {
  input.BeginFrame();
  ReleasePointer(input.mouse, input.mouse.position);
  input.BeginFrame();
  input.screenHeight = canvas.ScreenHeight();
  PressPointer(input.mouse, TopLeftToScreen(topLeftPixels, canvas.ScreenHeight()));
}
inline Vec2 CenterOf(const UiCanvas& canvas, const UiWidget& widget) {
  const UiBox box = canvas.PixelBox(widget);
  return {box.left + box.w * 0.5f, box.top + box.h * 0.5f};
}

class FrontendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ProcessState::Reset();
    GameSettings::Bind(&prefs);
    Varnet::SetBackend(std::make_unique<ScriptedVarnet>(services));
  }
  void TearDown() override { test::ProcessState::Reset(); }

  // Also puts the level store's folders back once the fixture is gone.
  test::ProcessState processState;
  MemoryPreferenceStore prefs;
  ScriptedVarnet::Script services;
  InputState input;
};

}  // namespace cakeants
