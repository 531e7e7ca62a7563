#include "ui/UiWidget.h"

#include <utility>

namespace cakeants {

UiWidget& UiWidget::Add(std::string childName) {
  children.push_back(std::make_unique<UiWidget>());
  UiWidget& child = *children.back();
  child.name = std::move(childName);
  return child;
}

UiWidget* UiWidget::Find(const std::string& childName) {
  for (const std::unique_ptr<UiWidget>& child : children) {
    if (child->name == childName) return child.get();
    if (UiWidget* found = child->Find(childName)) return found;
  }
  return nullptr;
}

UiWidget& UiWidget::Place(Vec2 anchor, Vec2 pivotPoint, Vec2 offset, Vec2 widgetSize) {
  anchorMin = anchorMax = anchor;
  pivot = pivotPoint;
  position = offset;
  size = widgetSize;
  return *this;
}

UiWidget& UiWidget::Fill(float left, float bottom, float right, float top) {
  anchorMin = {0.0f, 0.0f};
  anchorMax = {1.0f, 1.0f};
  pivot = {0.5f, 0.5f};
  // The span is the parent's; the size shrinks it by both margins and the
  // offset moves the centre by half their difference.
  size = {-(left + right), -(bottom + top)};
  position = {(left - right) * 0.5f, (bottom - top) * 0.5f};
  return *this;
}

UiRect ResolveRect(const UiWidget& widget, const UiRect& parent) {
  const Vec2 lo{parent.x + widget.anchorMin.x * parent.w, parent.y + widget.anchorMin.y * parent.h};
  const Vec2 hi{parent.x + widget.anchorMax.x * parent.w, parent.y + widget.anchorMax.y * parent.h};
  const float w = (hi.x - lo.x) + widget.size.x;
  const float h = (hi.y - lo.y) + widget.size.y;
  // The pivot sits on the point of the anchor span that the pivot names, moved by position.
  const float pivotX = lo.x + (hi.x - lo.x) * widget.pivot.x + widget.position.x;
  const float pivotY = lo.y + (hi.y - lo.y) * widget.pivot.y + widget.position.y;
  return {pivotX - widget.pivot.x * w, pivotY - widget.pivot.y * h, w, h};
}

}  // namespace cakeants
