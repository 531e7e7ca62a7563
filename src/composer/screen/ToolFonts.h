// The tool screens' text faces: the platform loads Open Sans, regular and
// bold, rasterised at several pixel sizes; text is drawn with the face of the
// nearest size at or above the one wanted, so that small text keeps its thin
// strokes. Used by the composer's and the level browser's screens.
#pragma once

#include <imgui.h>

namespace cakeants {

// The face for text of `pixels` (ImGui's font size: the line height), bold or
// regular; ImGui's current font when none was loaded.
ImFont* ToolFont(float pixels, bool bold = false);

// Draws the widgets of its scope with text of `pixels` in the current window:
// the face of that size, scaled the last bit.
class ScopedTextSize {
 public:
  explicit ScopedTextSize(float pixels, bool bold = false);
  ~ScopedTextSize();
  ScopedTextSize(const ScopedTextSize&) = delete;
  ScopedTextSize& operator=(const ScopedTextSize&) = delete;
};

}  // namespace cakeants
