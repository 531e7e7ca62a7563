/*
 * Turns a widget tree into pixels and presses into button actions. Layout computes the scale and
 * gives each widget a rectangle in canvas units with y up; drawing and hit testing both convert it
 * through the same pixel conversion, so what is seen and what can be pressed agree. Draw lays out
 * first, then paints parents before children, while hit testing walks the tree the other way
 * round. Presses use the scale and screen height of the last layout, so a layout must come before
 * the first press.
 */
#include "ui/UiCanvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace cakeants {

namespace {

Color Darker(Color c, float factor) {
  return {c.r * factor, c.g * factor, c.b * factor, c.a};
}

}  // namespace

UiCanvas::UiCanvas(Vec2 referenceResolution, float matchWidthOrHeight)
    : reference(referenceResolution), match(std::clamp(matchWidthOrHeight, 0.0f, 1.0f)) {
  root.name = "Canvas";
  root.anchorMin = root.anchorMax = {0.0f, 0.0f};
  root.pivot = {0.0f, 0.0f};
}

// Blends the two ratios as powers of two: a 780 x 844 screen against 390 x 844 has logs 1 and 0,
// giving scale 2 at match 0, about 1.41 at 0.5 and 1 at match 1. Sizes of zero or less give 1,
// which keeps the logarithms and Layout's divisions valid.
float UiCanvas::ScaleFactor(int width, int height, Vec2 referenceResolution, float matchValue) {
  if (width <= 0 || height <= 0 || referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f)
    return 1.0f;
  const float logWidth = std::log2(static_cast<float>(width) / referenceResolution.x);
  const float logHeight = std::log2(static_cast<float>(height) / referenceResolution.y);
  const float t = std::clamp(matchValue, 0.0f, 1.0f);
  return std::exp2(logWidth + (logHeight - logWidth) * t);
}

// Destroys the widgets the root owns, so pointers and references to them are dead afterwards.
void UiCanvas::Clear() {
  root.children.clear();
}

void UiCanvas::Layout(int width, int height) {
  screenHeight = height;
  scale = ScaleFactor(width, height, reference, match);
  // The root takes its rectangle straight from the screen, not from its anchors; the other widgets
  // are resolved from it.
  root.rect = {0.0f, 0.0f, static_cast<float>(width) / scale, static_cast<float>(height) / scale};
  LayoutChildren(root);
}

void UiCanvas::LayoutChildren(UiWidget& widget) {
  for (const std::unique_ptr<UiWidget>& child : widget.children) {
    // The parent's rectangle must be final before the child's is resolved against it.
    child->rect = ResolveRect(*child, widget.rect);
    LayoutChildren(*child);
  }
}

UiBox UiCanvas::PixelBox(const UiWidget& widget) const {
  // Flips y: on an 844 pixel high screen at scale 1, a rectangle whose top is at 150 starts 694
  // pixels down.
  return {widget.rect.x * scale, static_cast<float>(screenHeight) - widget.rect.Top() * scale,
          widget.rect.w * scale, widget.rect.h * scale};
}

UiWidget* UiCanvas::HitTestIn(UiWidget& widget, Vec2 p) {
  // A hidden widget takes its whole subtree out of the test, as it does in drawing.
  if (!widget.visible) return nullptr;
  // Later children are drawn over earlier ones, so they are asked first.
  for (auto it = widget.children.rbegin(); it != widget.children.rend(); ++it) {
    if (UiWidget* hit = HitTestIn(**it, p)) return hit;
  }
  // Asked only after the children, so a button inside a button wins. Children are tested even
  // where they stick out of their parent.
  if (widget.Interactive() && PixelBox(widget).Contains(p)) return &widget;
  return nullptr;
}

UiWidget* UiCanvas::HitTest(Vec2 topLeftPixels) {
  return HitTestIn(root, topLeftPixels);
}

bool UiCanvas::PressPosition(const InputState& input, Vec2& position) {
  // The mouse wins when both went down in the same frame.
  if (input.mouse.pressed) {
    position = input.mouse.position;
    return true;
  }
  if (input.touch.pressed) {
    position = input.touch.position;
    return true;
  }
  return false;
}

bool UiCanvas::HandlePress(const InputState& input) {
  Vec2 bottomLeft;
  if (!PressPosition(input, bottomLeft)) return false;
  UiWidget* target = HitTest(ScreenToTopLeft(bottomLeft, screenHeight));
  if (!target) return false;
  // The action may rebuild or clear the tree (a popup closing), so it runs
  // from a copy and nothing of the widget is touched afterwards.
  const std::function<void()> action = target->onClick;
  action();
  return true;
}

void UiCanvas::Draw(DrawBackend& backend) {
  Layout(backend.ScreenWidth(), backend.ScreenHeight());
  // The painter starts without a backend, so this must come before anything is drawn or flushed.
  painter.SetBackend(backend);
  for (const std::unique_ptr<UiWidget>& child : root.children) DrawWidget(*child, backend);
  painter.Flush();
}

void UiCanvas::DrawShape(UiShape shape, const UiBox& box, float radiusPx, Color color,
                         std::optional<Color> bottom) {
  // A clear top colour still draws when the gradient's bottom colour is visible. Only Rect uses
  // the bottom colour; the other shapes ignore it.
  if (color.a <= 0.0f && !(bottom && bottom->a > 0.0f)) return;
  switch (shape) {
    case UiShape::None: break;
    case UiShape::Rect: painter.FillRect(box, color, bottom.value_or(color)); break;
    case UiShape::Rounded: painter.FillRounded(box, radiusPx, color); break;
    case UiShape::Circle: painter.FillEllipse(box, color); break;
    case UiShape::Diamond: painter.FillDiamond(box, color); break;
    case UiShape::Heart: painter.FillHeart(box, color); break;
  }
}

void UiCanvas::DrawWidget(const UiWidget& widget, DrawBackend& backend) {
  if (!widget.visible) return;
  const UiBox box = PixelBox(widget);
  // A circle's radius serves its shadow and gloss, since the ellipse itself is drawn from the box
  // alone.
  const float radiusPx = widget.shape == UiShape::Circle    ? std::min(box.w, box.h) * 0.5f
                         : widget.shape == UiShape::Rounded ? widget.radius * scale
                                                            : 0.0f;

  if (widget.shadowBlur > 0.0f && widget.shadowColor.a > 0.0f && widget.shape != UiShape::None) {
    // The offset is in y-up canvas units, so its y is negated for pixels.
    painter.SoftShadow(box.Moved(widget.shadowOffset.x * scale, -widget.shadowOffset.y * scale), radiusPx,
                       widget.shadowBlur * scale, widget.shadowColor);
  }

  // With a bevel the face is the upper part of the rectangle and the darker
  // copy shows below it, so the whole button stays inside its hit rectangle.
  UiBox face = box;
  if (widget.bevel > 0.0f) {
    DrawShape(widget.shape, box, radiusPx, widget.bevelColor.value_or(Darker(widget.color, 0.72f)),
              std::nullopt);
    // A 60 pixel high box with bevel 4 at scale 1.5 gets a 54 pixel face and a 6 pixel darker
    // strip below. Texture, gloss and text follow the face, not the full box.
    face.h = std::max(0.0f, box.h - widget.bevel * scale);
  }

  // Id 0 stands for no texture, and the widget's shape is then drawn instead.
  TextureId texture = 0;
  if (!widget.texture.empty()) texture = backend.LoadTexture(widget.texture);
  if (texture != 0) {
    int tw = 0;
    int th = 0;
    UiBox area = face;
    if (backend.TextureSize(texture, tw, th) && tw > 0 && th > 0) {
      const float aspect = static_cast<float>(tw) / static_cast<float>(th);
      if (widget.aspect == UiAspect::Fit) {
        // The smaller ratio keeps the whole image inside: a 50 x 50 texture in a 200 x 100 face
        // gets s = 2 and is drawn 100 x 100, 50 pixels in from the left.
        const float s = std::min(face.w / static_cast<float>(tw), face.h / static_cast<float>(th));
        area = {face.left + (face.w - tw * s) * 0.5f, face.top + (face.h - th * s) * 0.5f, tw * s, th * s};
      } else if (widget.aspect == UiAspect::HeightControlsWidth) {
        // The width follows the height and may pass the face's sides: a 2:1 image on a 40 x 100
        // face is 200 wide, 80 over on each side.
        const float w = face.h * aspect;
        area = {face.left + (face.w - w) * 0.5f, face.top, w, face.h};
      }
    }
    std::array<Vec2, 4> corners = {Vec2{area.left, area.top}, Vec2{area.Right(), area.top},
                                   Vec2{area.Right(), area.Bottom()}, Vec2{area.left, area.Bottom()}};
    if (widget.rotationDeg != 0.0f) {
      // Counter-clockwise on screen, as a y-up layer turns.
      const float a = -widget.rotationDeg * std::numbers::pi_v<float> / 180.0f;
      const Vec2 c{area.left + area.w * 0.5f, area.top + area.h * 0.5f};
      for (Vec2& p : corners) {
        const Vec2 d = p - c;
        p = {c.x + d.x * std::cos(a) - d.y * std::sin(a), c.y + d.x * std::sin(a) + d.y * std::cos(a)};
      }
    }
    // A fully transparent widget colour means no tint here, not an invisible image.
    painter.Texture(texture, corners, widget.color.a > 0.0f ? widget.color : WHITE);
  } else {
    DrawShape(widget.shape, face, radiusPx, widget.color, widget.gradientBottom);
  }

  if (widget.gloss > 0.0f && widget.shape != UiShape::None) {
    const UiBox band{face.left + face.w * 0.06f, face.top + face.h * 0.1f, face.w * 0.88f, face.h * 0.3f};
    // The radius is capped at half the band's height so the ends stay round on thin bands.
    DrawShape(UiShape::Rounded, band, std::min(radiusPx * 0.8f, band.h * 0.5f),
              WithAlpha(WHITE, widget.gloss), std::nullopt);
  }

  if (!widget.text.empty()) DrawText(widget, face, backend);
  // Children come last and so cover their parent's face and text.
  for (const std::unique_ptr<UiWidget>& child : widget.children) DrawWidget(*child, backend);
}

void UiCanvas::DrawText(const UiWidget& widget, const UiBox& box, DrawBackend& backend) {
  // Text goes straight to the backend, so shapes still queued must be sent first or they would
  // land on top of it.
  painter.Flush();
  TextStyle style;
  style.font = widget.font;
  // Rounded to whole pixels and at least 1, so a tiny scale never asks for size 0.
  style.sizePx = std::max(1, static_cast<int>(std::lround(widget.fontSize * scale)));
  style.color = widget.textColor;
  style.outlinePx = widget.outline * scale;
  style.outlineColor = widget.outlineColor;
  float cx = box.left + box.w * 0.5f;
  const float cy = box.top + box.h * 0.5f;
  if (widget.align == UiTextAlign::Left) {
    int w = 0;
    int h = 0;
    backend.MeasureText(widget.text, style, w, h);
    // The backend is given the text's centre, so left alignment needs the measured width: left 10,
    // inset 8 at scale 1.5 and width 60 give 10 + 12 + 30 = 52.
    cx = box.left + widget.textInset * scale + static_cast<float>(w) * 0.5f;
  }
  backend.DrawText(widget.text, cx, cy, style);
}

}  // namespace cakeants
