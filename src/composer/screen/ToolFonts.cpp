/*
 * Picks the loaded face for a text size and scales the current window's text to it for a scope.
 * The constructor and destructor push and pop in pairs, so scopes must nest and end in the window
 * where they began.
 */
#include "composer/screen/ToolFonts.h"

#include <cstring>

namespace cakeants {

ImFont* ToolFont(float pixels, bool bold) {
  ImFontAtlas* atlas = ImGui::GetIO().Fonts;
  ImFont* best = nullptr;
  ImFont* largest = nullptr;
  for (ImFont* font : atlas->Fonts) {
    const bool isBold = std::strstr(font->GetDebugName(), "Bold") != nullptr;
    if (isBold != bold) continue;
    if (!largest || font->FontSize > largest->FontSize) largest = font;
    // A hair under counts as the size: scaling up by 2 % does no harm.
    if (font->FontSize >= pixels * 0.98f && (!best || font->FontSize < best->FontSize)) best = font;
  }
  if (best) return best;
  if (largest) return largest;
  // The retry with regular faces recurses at most once, since bold is then false.
  return bold ? ToolFont(pixels, false) : ImGui::GetFont();
}

ScopedTextSize::ScopedTextSize(float pixels, bool bold) {
  ImFont* font = ToolFont(pixels, bold);
  ImGui::PushFont(font);
  const float base = ImGui::GetIO().FontGlobalScale * font->FontSize;
  ImGui::SetWindowFontScale(base > 0.0f ? pixels / base : 1.0f);
}

ScopedTextSize::~ScopedTextSize() {
  ImGui::SetWindowFontScale(1.0f);
  ImGui::PopFont();
}

}  // namespace cakeants
