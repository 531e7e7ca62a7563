/*
 * Keeps the consent flag in the preference store and drives the popup that asks for it. Setup
 * supplies the store, init shows the popup while consent is not stored, and Update and Draw then
 * serve it each time they are called.
 */
#include "services/consent/GdprManager.h"

#include <utility>

#include "core/Input.h"
#include "core/PreferenceStore.h"
#include "services/consent/GdprPopup.h"

namespace cakeants {
namespace {

GdprEnvironment& State() {
  static GdprEnvironment environment;
  return environment;
}

void ClearPointer(PointerState& pointer) {
  pointer.pressed = false;
  pointer.released = false;
}

}  // namespace

void GdprManager::Setup(GdprEnvironment environment) {
  GdprPopup::DestroyInstance();
  State() = std::move(environment);
}

const GdprEnvironment& GdprManager::Environment() {
  return State();
}

// Without a store this reads as no consent, so init shows the popup.
bool GdprManager::gdprConsent() {
  const PreferenceStore* prefs = State().prefs;
  return prefs && prefs->GetInt(PREFS_KEY, 0) == 1;
}

void GdprManager::SetGdprConsent(bool value) {
  PreferenceStore* prefs = State().prefs;
  if (!prefs) return;
  prefs->SetInt(PREFS_KEY, value ? 1 : 0);
  prefs->Save();
}

void GdprManager::init() {
  if (!gdprConsent()) GdprPopup::ShowPopup();
}

bool GdprManager::Update(InputState& input, int screenWidth, int screenHeight) {
  GdprPopup* popup = GdprPopup::Instance();
  bool taken = false;
  if (popup && popup->IsShown()) {
    taken = popup->Update(input, screenWidth, screenHeight);
    // Cleared after the popup has read the input, so that code using the same input later does not
    // react to the same press.
    ClearPointer(input.mouse);
    ClearPointer(input.touch);
    input.escapePressed = false;
  }
  // Destroyed here rather than inside its own button's action.
  if (popup && popup->DestroyRequested()) GdprPopup::DestroyInstance();
  return taken;
}

void GdprManager::Draw(DrawBackend& backend) {
  if (GdprPopup* popup = GdprPopup::Instance(); popup && popup->IsShown()) popup->Draw(backend);
}

}  // namespace cakeants
