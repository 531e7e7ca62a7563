/*
 * Keeps scene factories by name and drives one active scene through the frame. LoadScene records a
 * known name, and ApplyPendingLoad later does the swap, so a scene can request its successor from
 * its own Update without being destroyed while running. The per-frame steps do nothing while no
 * scene is active.
 */
#include "core/SceneManager.h"

#include "core/Log.h"

namespace cakeants {

SceneManager::~SceneManager() {
  UnloadActive();
}

void SceneManager::Register(std::string name, SceneFactory factory) {
  for (Registration& r : registrations) {
    if (r.name == name) {
      r.factory = std::move(factory);
      return;
    }
  }
  registrations.push_back({std::move(name), std::move(factory)});
}

const SceneManager::Registration* SceneManager::Find(std::string_view name) const {
  for (const Registration& r : registrations) {
    if (r.name == name) return &r;
  }
  return nullptr;
}

bool SceneManager::HasScene(std::string_view name) const {
  return Find(name) != nullptr;
}

std::vector<std::string> SceneManager::SceneNames() const {
  std::vector<std::string> names;
  names.reserve(registrations.size());
  for (const Registration& r : registrations) names.push_back(r.name);
  return names;
}

bool SceneManager::LoadScene(std::string_view name) {
  if (!HasScene(name)) {
    Log::Error("Scene '" + std::string(name) + "' is not registered and cannot be loaded");
    return false;
  }
  pending = std::string(name);
  return true;
}

void SceneManager::Update() {
  if (active) active->Update();
}

void SceneManager::StepRoutines() {
  if (active) active->Routines().StepFrame();
}

void SceneManager::AfterRender() {
  if (active) active->AfterRender();
}

void SceneManager::StepEndOfFrame() {
  if (active) active->Routines().StepEndOfFrame();
}

// Returns at once when nothing is active, so the destructor may follow an explicit call.
void SceneManager::UnloadActive() {
  if (!active) return;
  active->OnUnload();
  active->Routines().StopAll();
  active.reset();
  activeName.clear();
}

bool SceneManager::ApplyPendingLoad() {
  if (!pending) return false;
  const std::string name = std::move(*pending);
  // Cleared before Start runs, so a LoadScene call made there stays pending for the next
  // ApplyPendingLoad.
  pending.reset();
  const Registration* r = Find(name);
  if (!r) return false;
  // Copied because a Register call during OnUnload could reallocate the vector and leave r
  // dangling.
  const SceneFactory factory = r->factory;
  UnloadActive();
  std::unique_ptr<Scene> scene = factory ? factory(ctx) : nullptr;
  // The old scene is already gone, so failure leaves none active and an empty name.
  if (!scene) {
    Log::Error("Scene '" + name + "' could not be created");
    return false;
  }
  active = std::move(scene);
  activeName = name;
  active->Start();
  return true;
}

}  // namespace cakeants
