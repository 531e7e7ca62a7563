// The scenes registered by name and the one that is active. LoadScene takes
// effect at the end of the frame, like the engine the game was designed for:
// the old scene finishes its frame, then it unloads and the new one starts.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Scene.h"

namespace cakeants {

using SceneFactory = std::function<std::unique_ptr<Scene>(AppContext&)>;

class SceneManager {
 public:
  explicit SceneManager(AppContext& context) : ctx(context) {}
  ~SceneManager();
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;

  // A later registration under the same name replaces the earlier one.
  void Register(std::string name, SceneFactory factory);
  bool HasScene(std::string_view name) const;
  std::vector<std::string> SceneNames() const;

  // Asks for the scene to be loaded at the end of the frame; the last request
  // of a frame wins. An unknown name is logged as an error and ignored.
  bool LoadScene(std::string_view name);
  bool LoadPending() const { return pending.has_value(); }

  // The name of the active scene ("" before the first load).
  const std::string& ActiveSceneName() const { return activeName; }
  Scene* ActiveScene() { return active.get(); }

  // The loop's steps, in frame order.
  void Update();
  void StepRoutines();
  void AfterRender();
  void StepEndOfFrame();
  // Unloads the active scene and starts the requested one; called at the end
  // of the frame. Returns true when a scene was loaded.
  bool ApplyPendingLoad();
  // Unloads the active scene without loading another (shutdown).
  void UnloadActive();

 private:
  struct Registration {
    std::string name;
    SceneFactory factory;
  };
  const Registration* Find(std::string_view name) const;

  AppContext& ctx;
  std::vector<Registration> registrations;
  std::unique_ptr<Scene> active;
  std::string activeName;
  std::optional<std::string> pending;
};

}  // namespace cakeants
