// The scene "LevelComposer": the composer screen drawn with ImGui's core as a
// thin view over ComposerManager, laid out by ComputeComposerLayout. Owns the
// manager for the life of the scene.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "composer/ComposerLayout.h"
#include "composer/ComposerManager.h"
#include "composer/LiveCheck.h"
#include "composer/screen/GridPanelView.h"
#include "core/Scene.h"

namespace cakeants {

class ComposerScene : public Scene {
 public:
  // Seconds after the start at which the grid is laid out, when the grid
  // panel has its final size.
  static constexpr float GRID_BUILD_DELAY = 0.05f;

  // autoTest: press Auto Test once the grid is laid out (for screenshots of the popup).
  explicit ComposerScene(AppContext& context, bool autoTest = false);

  void Start() override;
  void Update() override;
  void OnUnload() override;
  bool OnCloseRequested() override { return manager.OnCloseRequested(); }

  ComposerManager& Manager() { return manager; }
  const ComposerLayout& Layout() const { return layout; }
  // The top bar's solvability verdict, refreshed after each edit.
  LiveCheck& Check() { return liveCheck; }

 private:
  ComposerKeys ReadKeys();
  void DrawScreen();
  void DrawTopBar();
  void DrawFooter();
  void DrawTabs();
  void DrawStacksTab();
  void DrawPaletteTab();
  void DrawGenerateTab();
  void DrawWaterTab();
  void DrawNotification();
  void DrawPopup();
  void DrawCheckingPopup();
  void DrawQuestion();
  // A text field whose text persists while it is edited; shows `value`
  // otherwise. True on the frame editing ends, with the typed text in `typed`.
  bool PersistentField(const void* widgets, const std::string& id, const std::string& value,
                       const ScreenRect& rect, std::string& typed, int flags = 0);
  bool IntField(const void* widgets, const std::string& id, int value, const ScreenRect& rect, int& typed);

  ComposerManager manager;
  ComposerLayout layout;
  LiveCheck liveCheck;
  float elapsed = 0.0f;
  bool gridBuilt = false;
  bool uiReady = false;
  bool autoTestPending = false;
  float builtWidth = 0.0f;  // grid panel size of the last layout, units
  float builtHeight = 0.0f;
  GridPanelView gridPanel;
  std::map<std::string, std::string> fieldTexts;
  std::set<std::string> editingFields;  // the fields being typed in
};

}  // namespace cakeants
