/*
 * Draws the field, then reads its state and rectangle from ImGui's last item, so these queries
 * must follow InputText with no other widget between.
 */
#include "composer/screen/ToolTextField.h"

#include <imgui.h>
#include <imgui_stdlib.h>  // Required for: ImGui::InputText over std::string

namespace cakeants {

ToolTextFieldResult ToolTextField(const char* label, std::string& text) {
  ToolTextFieldResult result;
  ImGui::InputText(label, &text);
  result.active = ImGui::IsItemActive();
  const ImVec2 min = ImGui::GetItemRectMin();
  const ImVec2 max = ImGui::GetItemRectMax();
  result.x = min.x;
  result.y = min.y;
  result.w = max.x - min.x;
  result.h = max.y - min.y;
  return result;
}

}  // namespace cakeants
