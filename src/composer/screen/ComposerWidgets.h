// The composer screen's widgets in canvas units: buttons, arrows, labels,
// text fields and filled rectangles placed at the layout's rectangles with
// ImGui, the screen's shared colours and text sizes, and tooltips. Used by
// the composer scene and its grid panel view.
#pragma once

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <string>

#include "composer/ComposerLayout.h"
#include "composer/screen/ToolFonts.h"
#include "core/Color.h"

namespace cakeants {

inline constexpr Color GRID_PANEL{0.1f, 0.1f, 0.12f, 1};
inline constexpr Color FIELD_BG{0.15f, 0.15f, 0.18f, 1};
inline constexpr Color DEFAULT_BUTTON{0.3f, 0.3f, 0.35f, 1};
inline constexpr float TEXT_SIZE = 12.0f;
// Text "of size 12" is 12 units to the em; ImGui sizes a font by its full
// line height, which for Open Sans is about 4/3 of the em.
inline constexpr float LINE_HEIGHT_PER_EM = 16.0f / 12.0f;

inline ImU32 ToU32(Color c) {
  return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
}
inline ImVec4 ToVec4(Color c) {
  return ImVec4(c.r, c.g, c.b, c.a);
}
inline Color Lighter(Color c, float amount) {
  return {std::min(c.r + amount, 1.0f), std::min(c.g + amount, 1.0f), std::min(c.b + amount, 1.0f), c.a};
}

// Widgets of the composer screen, placed at unit rectangles of the layout
// within the current window (whose top-left is `origin`, in units).
class Widgets {
 public:
  Widgets(const ComposerLayout& l, float ox, float oy) : layout(l), originX(ox), originY(oy) {}

  void Place(const ScreenRect& r) const {
    ImGui::SetCursorScreenPos(ImVec2(layout.Px(originX + r.x), layout.Px(originY + r.y)));
  }
  ImVec2 Size(const ScreenRect& r) const { return ImVec2(layout.Px(r.w), layout.Px(r.h)); }
  ImVec2 Min(const ScreenRect& r) const { return ImVec2(layout.Px(originX + r.x), layout.Px(originY + r.y)); }
  ImVec2 Max(const ScreenRect& r) const {
    return ImVec2(layout.Px(originX + r.x + r.w), layout.Px(originY + r.y + r.h));
  }

  void Fill(const ScreenRect& r, Color c) const {
    ImGui::GetWindowDrawList()->AddRectFilled(Min(r), Max(r), ToU32(c));
  }

  bool Button(const char* id, const std::string& label, const ScreenRect& r, Color c = DEFAULT_BUTTON,
              float textSize = TEXT_SIZE) const {
    Place(r);
    ImGui::PushStyleColor(ImGuiCol_Button, ToVec4(c));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, ToVec4(Lighter(c, 0.08f)));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, ToVec4(Lighter(c, 0.16f)));
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(0, 0));
    bool clicked = false;
    {
      const ScopedTextSize text(layout.Px(textSize * LINE_HEIGHT_PER_EM));
      clicked = ImGui::Button((label + "##" + id).c_str(), Size(r));
    }
    ImGui::PopStyleVar();
    ImGui::PopStyleColor(3);
    return clicked;
  }

  // A button showing a small triangle pointing up or down.
  bool Arrow(const std::string& id, const ScreenRect& r, bool up) const {
    const bool clicked = Button(id.c_str(), "", r);
    const ImVec2 min = Min(r), max = Max(r);
    const float cx = (min.x + max.x) * 0.5f, cy = (min.y + max.y) * 0.5f;
    const float half = std::min(max.x - min.x, max.y - min.y) * 0.3f;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    if (up)
      draw->AddTriangleFilled(ImVec2(cx, cy - half), ImVec2(cx + half, cy + half),
                              ImVec2(cx - half, cy + half), ToU32(WHITE));
    else
      draw->AddTriangleFilled(ImVec2(cx - half, cy - half), ImVec2(cx + half, cy - half),
                              ImVec2(cx, cy + half), ToU32(WHITE));
    return clicked;
  }

  void Label(const std::string& text, const ScreenRect& r, float opacity = 0.8f) const {
    const float fontPx = ImGui::GetFontSize();
    ImGui::GetWindowDrawList()->AddText(ImVec2(Min(r).x, Min(r).y + (layout.Px(r.h) - fontPx) * 0.5f),
                                        ToU32({1, 1, 1, opacity}), text.c_str());
  }

  void CenteredText(const std::string& text, const ScreenRect& r, Color c) const {
    const ImVec2 size = ImGui::CalcTextSize(text.c_str());
    const ImVec2 min = Min(r);
    ImGui::GetWindowDrawList()->AddText(
        ImVec2(min.x + (layout.Px(r.w) - size.x) * 0.5f, min.y + (layout.Px(r.h) - size.y) * 0.5f), ToU32(c),
        text.c_str());
  }

  // A one-line text field; true on the frame editing ends with a change.
  bool Field(const char* id, std::string& value, const ScreenRect& r, ImGuiInputTextFlags flags = 0,
             float inset = 4.0f) const {
    Place(r);
    const float padY = std::max((layout.Px(r.h) - ImGui::GetFontSize()) * 0.5f, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(layout.Px(inset), padY));
    ImGui::PushStyleColor(ImGuiCol_FrameBg, ToVec4(FIELD_BG));
    ImGui::SetNextItemWidth(layout.Px(r.w));
    ImGui::InputText((std::string("##") + id).c_str(), &value, flags);
    const bool ended = ImGui::IsItemDeactivatedAfterEdit();
    ImGui::PopStyleColor();
    ImGui::PopStyleVar();
    return ended;
  }

  const ComposerLayout& layout;
  float originX;
  float originY;
};

// The tooltip of the widget just drawn, while the pointer is over it.
inline void Tip(const char* text) {
  if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ImGui::SetTooltip("%s", text);
}

}  // namespace cakeants
