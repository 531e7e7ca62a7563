// A stand-in for a scene that is not built yet (the level tools): a gradient
// background, a few blended quads, the scene's title and a note. A press or
// Escape goes back to `returnScene` (quits when it is empty).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/DrawBackend.h"
#include "core/Scene.h"

namespace cakeants {

class PlaceholderScene : public Scene {
 public:
  PlaceholderScene(AppContext& context, std::string sceneTitle, std::string sceneNote, std::string backTo)
      : Scene(context),
        title(std::move(sceneTitle)),
        note(std::move(sceneNote)),
        returnScene(std::move(backTo)) {}

  void Update() override;
  void AfterRender() override;

 private:
  void AddQuad(float x, float y, float w, float h, Color top, Color bottom);
  std::string title;
  std::string note;
  std::string returnScene;
  std::vector<Vertex> vertices;
};

}  // namespace cakeants
