// The scene "Loading": a warm background, the optional "loading_art" picture,
// the version text and a progress bar, shown while the publisher services
// start; then it loads "Gameplay" (timing in LoadSequence).
#pragma once

#include <functional>
#include <optional>
#include <utility>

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
  // The wall clock the 10 s limit is measured on (steady seconds by default; tests script it).
  void SetWallClock(std::function<double()> clock) { wallClock = std::move(clock); }
  // Off for --no-render runs, which only advance.
  void SetDrawing(bool on) { drawing = on; }
  // The bar's fill element; its width follows the sequence.
  UiWidget* BarFill() { return barFillRt; }

 private:
  void Build();

  UiCanvas canvas;
  LoadSequence sequence;
  UiWidget* barFillRt = nullptr;
  float barWidth = BAR_WIDTH;
  bool sceneRequested = false;
  std::function<double()> wallClock;
  bool drawing = true;
  std::optional<double> wallStart;  // wall clock at the first update
};

}  // namespace cakeants
