// The scene "LevelComposer": the composer screen drawn with ImGui's core as a
// thin view over ComposerManager, laid out by ComputeComposerLayout. Owns the
// manager for the life of the scene.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "composer/ComposerLayout.h"
#include "composer/ComposerManager.h"
#include "core/Scene.h"

namespace cakeants {

class ComposerScene : public Scene {
 public:
  // Seconds after the start at which the grid is laid out, when the grid
  // panel has its final size.
  static constexpr float GRID_BUILD_DELAY = 0.05f;

  explicit ComposerScene(AppContext& context);

  void Start() override;
  void Update() override;
  void OnUnload() override;

  ComposerManager& Manager() { return manager; }
  const ComposerLayout& Layout() const { return layout; }

 private:
  ComposerKeys ReadKeys() const;
  void DrawScreen();
  void DrawTopBar();
  void DrawFooter();
  void DrawGrid();
  void DrawTabs();
  void DrawStacksTab();
  void DrawPaletteTab();
  void DrawGenerateTab();
  void DrawWaterTab();
  void DrawNotification();

  ComposerManager manager;
  ComposerLayout layout;
  float elapsed = 0.0f;
  bool gridBuilt = false;
  bool uiReady = false;
  float builtWidth = 0.0f;  // grid panel size of the last layout, units
  float builtHeight = 0.0f;
  std::optional<std::pair<int, int>> strokeCell;  // the cell under the pointer during a stroke
};

}  // namespace cakeants
