// A one-line text field of the tool screens: ImGui's InputText over a
// std::string, with where it was drawn so a test can click it. The text is
// the caller's (a document's name, a search box); ImGui keeps only the
// editing state (cursor, its own undo while the field has focus).
#pragma once

#include <string>

namespace cakeants {

struct ToolTextFieldResult {
  bool active = false;  // the field has the keyboard focus
  // Where the field was drawn, in ImGui's pixels from the top left.
  float x = 0.0f;
  float y = 0.0f;
  float w = 0.0f;
  float h = 0.0f;
};

// Inside an ImGui window of the current frame.
ToolTextFieldResult ToolTextField(const char* label, std::string& text);

}  // namespace cakeants
