// The settings popup open in the run, shared by the scenes' popups through
// PlayContext::popupSlot: a popup opens only while the slot is empty, so the
// main menu's and the play scene's popups exclude each other. The context of
// the run (wiring/ProcessPlay.h) holds the one of the process; a popup handed
// none keeps a slot of its own.
#pragma once

namespace cakeants {

class SettingsPopup;

struct PopupSlot {
  // The open popup, or nullptr.
  SettingsPopup* open = nullptr;

  bool AnyOpen() const { return open != nullptr; }
};

}  // namespace cakeants
