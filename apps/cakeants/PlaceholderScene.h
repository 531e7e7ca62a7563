// A stand-in first scene: a gradient background, a few blended quads and the
// title, drawn through the DrawBackend so screenshots show that drawing,
// batching and text work. Escape quits.
#pragma once

#include <vector>

#include "core/DrawBackend.h"
#include "core/Scene.h"

namespace cakeants {

class PlaceholderScene : public Scene {
 public:
  explicit PlaceholderScene(AppContext& context) : Scene(context) {}

  void Update() override;
  void AfterRender() override;

 private:
  void AddQuad(float x, float y, float w, float h, Color top, Color bottom);
  std::vector<Vertex> vertices;
};

}  // namespace cakeants
