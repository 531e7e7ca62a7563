// The scene "Loading": a warm background, the optional "loading_art" picture,
// the version text and a progress bar, shown while the publisher services
// start; then it loads "Gameplay" (timing in LoadSequence).
#pragma once

#include "core/Scene.h"
#include "frontend/LoadSequence.h"
#include "ui/UiCanvas.h"

namespace cakeants {

class LoadingScreen : public Scene {
 public:
  static constexpr float BAR_WIDTH = 300.0f;
  static constexpr const char* NEXT_SCENE = "Gameplay";

  explicit LoadingScreen(AppContext& context);

  void Start() override;
  void Update() override;
  void AfterRender() override;

  const LoadSequence& Sequence() const { return sequence; }
  UiCanvas& Canvas() { return canvas; }
  // The bar's fill element; its width follows the sequence.
  UiWidget* BarFill() { return barFillRt; }

 private:
  void Build();

  UiCanvas canvas;
  LoadSequence sequence;
  UiWidget* barFillRt = nullptr;
  float barWidth = BAR_WIDTH;
  bool sceneRequested = false;
};

}  // namespace cakeants
