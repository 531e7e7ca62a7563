// One element of a screen-space UI layer: a rectangle placed by anchors, pivot,
// offset and size in layer units (y up), drawn as a shape or a texture with an
// optional shadow, darker bottom edge and a text, and pressable when it has an
// action. Widgets own their children; the front-end screens build trees of
// them once and UiCanvas lays them out, draws them and routes presses.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Color.h"
#include "core/Vec2.h"

namespace cakeants {

// A rectangle in layer units: x, y is the bottom-left corner, y grows upwards.
struct UiRect {
  float x = 0.0f;
  float y = 0.0f;
  float w = 0.0f;
  float h = 0.0f;

  float Top() const { return y + h; }
  friend bool operator==(const UiRect&, const UiRect&) = default;
};

enum class UiShape { None, Rect, Rounded, Circle, Diamond, Heart };
enum class UiTextAlign { Center, Left };
// How a texture fills the widget: stretched, fitted inside keeping its aspect,
// or over the full height with the width following the aspect (centred).
enum class UiAspect { Stretch, Fit, HeightControlsWidth };

struct UiWidget {
  std::string name;

  // Placement in the parent, as fractions of it (0, 0 bottom-left, 1, 1 top-right).
  // With anchorMin == anchorMax the size is `size`; otherwise the anchors span
  // part of the parent and `size` is added to that span.
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};  // the point of the widget that sits on the anchor
  Vec2 position;           // offset of the pivot from the anchor, layer units
  Vec2 size;

  bool visible = true;

  // Look. The shape is drawn in `color`; with a texture that loads, the texture
  // is drawn tinted by `color` instead and the shape is only the fallback.
  UiShape shape = UiShape::Rect;
  Color color{1.0f, 1.0f, 1.0f, 0.0f};  // transparent: nothing drawn
  std::optional<Color> gradientBottom;  // vertical gradient for Rect shapes
  float radius = 0.0f;                  // corner radius of Rounded shapes
  std::string texture;
  UiAspect aspect = UiAspect::Stretch;
  float rotationDeg = 0.0f;  // textures only; Diamond is the turned square

  // A darker copy of the shape below it, the chunky-button edge.
  float bevel = 0.0f;
  std::optional<Color> bevelColor;  // none: the colour darkened
  // A soft shadow: the shape offset by shadowOffset (y up) fading over shadowBlur.
  float shadowBlur = 0.0f;
  Vec2 shadowOffset{0.0f, -3.0f};
  Color shadowColor{0.0f, 0.0f, 0.0f, 0.25f};
  // A light band over the upper part of the shape.
  float gloss = 0.0f;  // alpha of the band; 0: none

  // Text centred vertically in the widget; size in layer units.
  std::string text;
  std::string font = "OpenSans";
  float fontSize = 16.0f;
  Color textColor = WHITE;
  UiTextAlign align = UiTextAlign::Center;
  float textInset = 0.0f;  // from the left edge, for left-aligned text
  float outline = 0.0f;    // layer units; 0: none
  Color outlineColor{0.0f, 0.0f, 0.0f, 1.0f};

  // A widget with an action is a button: a press inside it runs the action and
  // no widget below it sees the press. Others let presses through.
  std::function<void()> onClick;

  // Set by UiCanvas::Layout.
  UiRect rect;

  std::vector<std::unique_ptr<UiWidget>> children;

  // Adds a child and returns it (owned by this widget; the pointer stays valid).
  UiWidget& Add(std::string childName);
  // The first descendant with that name, depth first; nullptr when none.
  UiWidget* Find(const std::string& childName);

  bool Interactive() const { return static_cast<bool>(onClick); }

  // Placement helpers: a fixed-size widget on one anchor point.
  UiWidget& Place(Vec2 anchor, Vec2 pivotPoint, Vec2 offset, Vec2 widgetSize);
  // Covers the parent, inset by the given margins (left, bottom, right, top).
  UiWidget& Fill(float left = 0.0f, float bottom = 0.0f, float right = 0.0f, float top = 0.0f);
};

// Named anchor points.
inline constexpr Vec2 UI_BOTTOM_LEFT{0.0f, 0.0f};
inline constexpr Vec2 UI_BOTTOM_CENTER{0.5f, 0.0f};
inline constexpr Vec2 UI_BOTTOM_RIGHT{1.0f, 0.0f};
inline constexpr Vec2 UI_MIDDLE_LEFT{0.0f, 0.5f};
inline constexpr Vec2 UI_CENTER{0.5f, 0.5f};
inline constexpr Vec2 UI_MIDDLE_RIGHT{1.0f, 0.5f};
inline constexpr Vec2 UI_TOP_LEFT{0.0f, 1.0f};
inline constexpr Vec2 UI_TOP_CENTER{0.5f, 1.0f};
inline constexpr Vec2 UI_TOP_RIGHT{1.0f, 1.0f};

// Where a widget lands inside its parent's rectangle.
UiRect ResolveRect(const UiWidget& widget, const UiRect& parent);

}  // namespace cakeants
