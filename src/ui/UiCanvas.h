// A screen-space UI layer: the root of a widget tree, scaled from a reference
// resolution to the screen (matching width, height or a blend), laid out,
// drawn through the DrawBackend and hit by presses. Presses arrive as the
// platform reports them (origin bottom-left); drawing and hit tests work in
// screen pixels with the origin top-left. Owned by each front-end screen.
#pragma once

#include "core/DrawBackend.h"
#include "core/Input.h"
#include "ui/UiPainter.h"
#include "ui/UiWidget.h"

namespace cakeants {

class UiCanvas {
 public:
  // match 0 scales by width only, 1 by height only, values between blend the
  // two logarithmically (so 0.5 of a 2x-wide, 0.5x-high screen is scale 1).
  explicit UiCanvas(Vec2 referenceResolution = {390.0f, 844.0f}, float matchWidthOrHeight = 1.0f);

  static float ScaleFactor(int screenWidth, int screenHeight, Vec2 referenceResolution, float match);

  UiWidget& Root() { return root; }
  // Drops every widget (the root stays, empty).
  void Clear();

  // Scales to the screen and places every widget; Draw does this itself.
  void Layout(int screenWidth, int screenHeight);
  // The layer's size in its own units (the screen divided by the scale).
  Vec2 Size() const { return {root.rect.w, root.rect.h}; }
  int ScreenHeight() const { return screenHeight; }

  // The widget's laid-out rectangle in screen pixels (top-left origin).
  UiBox PixelBox(const UiWidget& widget) const;
  // The top-most visible button under the point (top-left pixels), or nullptr.
  UiWidget* HitTest(Vec2 topLeftPixels);
  // Runs the action of the button under this frame's press, if any; true when
  // a button took the press. Uses the last layout.
  bool HandlePress(const InputState& input);

  void Draw(DrawBackend& backend);

  // The press of this frame in bottom-left screen pixels: the mouse button,
  // else the first touch. False when nothing went down.
  static bool PressPosition(const InputState& input, Vec2& position);

 private:
  void LayoutChildren(UiWidget& widget);
  UiWidget* HitTestIn(UiWidget& widget, Vec2 p);
  void DrawWidget(const UiWidget& widget, DrawBackend& backend);
  void DrawText(const UiWidget& widget, const UiBox& box, DrawBackend& backend);
  void DrawShape(UiShape shape, const UiBox& box, float radiusPx, Color color, std::optional<Color> bottom);

  Vec2 reference;
  float match = 1.0f;
  float scale = 1.0f;
  int screenHeight = 0;
  UiWidget root;
  UiPainter painter;
};

}  // namespace cakeants
