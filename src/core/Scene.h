// A scene: one screen of the application (loading, play, composer, ...),
// created by its factory when loaded by name and destroyed when another scene
// is loaded. It owns a RoutineRunner whose routines stop when it unloads.
#pragma once

#include "core/AppContext.h"
#include "core/Routine.h"

namespace cakeants {

class Scene {
 public:
  explicit Scene(AppContext& context) : ctx(context) { routines.SetClock(ctx.clock); }
  virtual ~Scene() = default;
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // Once, at the end of the frame that loaded the scene.
  virtual void Start() {}
  // Every frame, before the scene's routines are stepped.
  virtual void Update() {}
  // Every frame after the frame has been cleared and updated: the place to draw.
  virtual void AfterRender() {}
  // Once, before the scene is destroyed; its routines are stopped right after.
  virtual void OnUnload() {}
  // The window's close button: true lets the application end now. A scene
  // holding unsaved work may say false, ask, and request the quit itself.
  virtual bool OnCloseRequested() { return true; }

  RoutineRunner& Routines() { return routines; }

 protected:
  AppContext& ctx;
  RoutineRunner routines;
};

}  // namespace cakeants
