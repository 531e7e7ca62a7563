/*
 * Carries out the Colors tab's edits on the palette inside the document that ComposerManager
 * holds; the panel keeps only a selected index and a copied fill, dark and light. A typical edit
 * such as Rand checks its index, requests an undo step, changes the entry and then reports the
 * change. The undo request has to come first, or the snapshot would already hold the edited
 * colour. The free functions at the top work on a single entry in HSV and leave undo and reporting
 * to their callers.
 */
#include "composer/PalettePanel.h"

#include <algorithm>
#include <cmath>

#include "composer/ColorHex.h"
#include "composer/ComposerManager.h"
#include "core/Random.h"

namespace cakeants {

// Both shades keep the fill's hue. A fill with saturation 0.5 and value 0.8 gets a dark shade of
// 0.6 and 0.6 and a light one of 0.35 and 0.96. The dark value needs no clamp because it can only
// shrink, while a light value from 0.9 would reach 1.08 and is cut to 1.
void AutoGenerateVariants(PaletteColor& pc) {
  const std::optional<Color> fill = ParseHtmlColor(pc.FillHex);
  if (!fill) return;
  const Hsv hsv = RgbToHsv(*fill);
  pc.DarkHex = HsvHex(hsv.h, std::min(hsv.s + 0.1f, 1.0f), hsv.v * 0.75f);
  pc.LightHex = HsvHex(hsv.h, std::max(hsv.s - 0.15f, 0.0f), std::min(hsv.v * 1.2f, 1.0f));
}

void RandomizeColor(PaletteColor& pc, Random& random) {
  // Each draw has its own statement because C++ leaves the evaluation order of call arguments
  // open; this way the same random sequence gives the same colour.
  const float h = random.Value();
  const float s = random.Range(0.5f, 0.9f);
  const float v = random.Range(0.7f, 1.0f);
  pc.FillHex = HsvHex(h, s, v);
  AutoGenerateVariants(pc);
}

void ShiftColorSimilar(PaletteColor& pc, Random& random) {
  const std::optional<Color> fill = ParseHtmlColor(pc.FillHex);
  if (!fill) {
    RandomizeColor(pc, random);
    return;
  }
  Hsv hsv = RgbToHsv(*fill);
  // The added 1 keeps the sum positive, since fmod keeps the sign of its input: hue 0.03 shifted
  // by -0.05 wraps to 0.98, and 0.97 shifted by 0.05 wraps to 0.02.
  hsv.h = std::fmod(hsv.h + random.Range(-0.08f, 0.08f) + 1.0f, 1.0f);
  // The lower bounds also lift dull fills: a grey with saturation 0 comes out at 0.3, so it gains
  // a tint.
  hsv.s = std::clamp(hsv.s + random.Range(-0.15f, 0.15f), 0.3f, 1.0f);
  hsv.v = std::clamp(hsv.v + random.Range(-0.1f, 0.1f), 0.5f, 1.0f);
  pc.FillHex = HsvHex(hsv.h, hsv.s, hsv.v);
  AutoGenerateVariants(pc);
}

std::vector<PaletteColor>& PalettePanel::Colors() {
  return composer->GetPaletteColors();
}

const std::vector<PaletteColor>& PalettePanel::ColorsConst() const {
  return composer->Document().Palette;
}

// The pointer leads into the palette vector, so it must not be kept across anything that adds,
// removes or replaces entries.
PaletteColor* PalettePanel::Entry(int index) {
  std::vector<PaletteColor>& colors = Colors();
  if (index < 0 || index >= static_cast<int>(colors.size())) return nullptr;
  return &colors[static_cast<std::size_t>(index)];
}

void PalettePanel::SetColors(std::vector<PaletteColor> colors) {
  // Tested before the move below, after which the parameter's contents can no longer be relied on.
  selectedIndex = colors.empty() ? -1 : 0;
  Colors() = std::move(colors);
  composer->OnPaletteChanged();
}

std::optional<std::string> PalettePanel::GetSelectedKey() const {
  const std::vector<PaletteColor>& colors = ColorsConst();
  if (selectedIndex < 0 || selectedIndex >= static_cast<int>(colors.size())) return std::nullopt;
  return colors[static_cast<std::size_t>(selectedIndex)].Key;
}

Color PalettePanel::GetFillColor(const std::string& key) const {
  for (const PaletteColor& pc : ColorsConst())
    if (pc.Key == key) return HtmlColorOrGrey(pc.FillHex);
  return FALLBACK_GREY;
}

void PalettePanel::AddColor() {
  composer->RequestUndo();
  std::vector<PaletteColor>& colors = Colors();
  // The new colour is built from the list before it grows, so four entries give n = 5.
  colors.push_back(NewPaletteColor(colors));
  selectedIndex = static_cast<int>(colors.size()) - 1;
  composer->OnPaletteChanged();
}

void PalettePanel::FetchColors() {
  composer->RemoveUnusedColors();
}

void PalettePanel::Select(int index) {
  if (Entry(index)) selectedIndex = index;
}

bool PalettePanel::SelectKey(const std::string& key) {
  const std::vector<PaletteColor>& colors = ColorsConst();
  for (std::size_t i = 0; i < colors.size(); ++i)
    if (colors[i].Key == key) {
      selectedIndex = static_cast<int>(i);
      return true;
    }
  return false;
}

void PalettePanel::SetKey(int index, const std::string& text) {
  const PaletteColor* pc = Entry(index);
  if (!pc || pc->Key == text) return;
  // Checked before the undo request, so a refused key leaves no undo step, and the rename below
  // has no reason left to refuse.
  if (std::optional<std::string> problem = PaletteKeyProblem(Colors(), index, text)) {
    composer->ShowNotification(*problem);
    return;
  }
  composer->RequestUndo();
  RenamePaletteKey(composer->Document(), index, text);
  composer->OnPaletteChanged();
}

void PalettePanel::SetHex(int index, std::string PaletteColor::*field, const std::string& text) {
  PaletteColor* pc = Entry(index);
  if (!pc || pc->*field == text) return;
  composer->RequestUndo();
  // Looked up again, so the write does not depend on the palette's storage staying put during
  // RequestUndo.
  Entry(index)->*field = text;
  composer->OnPaletteChanged();
}

void PalettePanel::SetFillHex(int index, const std::string& text) {
  SetHex(index, &PaletteColor::FillHex, text);
}

void PalettePanel::SetDarkHex(int index, const std::string& text) {
  SetHex(index, &PaletteColor::DarkHex, text);
}

void PalettePanel::SetLightHex(int index, const std::string& text) {
  SetHex(index, &PaletteColor::LightHex, text);
}

void PalettePanel::Auto(int index) {
  if (!Entry(index)) return;
  composer->RequestUndo();
  AutoGenerateVariants(*Entry(index));
}

void PalettePanel::Copy(int index) {
  if (const PaletteColor* pc = Entry(index)) {
    clipFill = pc->FillHex;
    clipDark = pc->DarkHex;
    clipLight = pc->LightHex;
  }
}

void PalettePanel::Paste(int index) {
  // Copy sets the three clipboard fields together, so testing the fill is enough before reading
  // all of them. The entry's key is not pasted.
  if (!clipFill || !Entry(index)) return;
  composer->RequestUndo();
  PaletteColor& pc = *Entry(index);
  pc.FillHex = *clipFill;
  pc.DarkHex = *clipDark;
  pc.LightHex = *clipLight;
  composer->OnPaletteChanged();
}

void PalettePanel::Rand(int index) {
  if (!Entry(index)) return;
  composer->RequestUndo();
  RandomizeColor(*Entry(index), composer->Rng());
  composer->OnPaletteChanged();
}

void PalettePanel::Similar(int index) {
  if (!Entry(index)) return;
  composer->RequestUndo();
  ShiftColorSimilar(*Entry(index), composer->Rng());
  composer->OnPaletteChanged();
}

void PalettePanel::Remove(int index) {
  if (!Entry(index)) return;
  composer->RequestUndo();
  std::vector<PaletteColor>& colors = Colors();
  // Copied because erasing the entry destroys its string, and OnColorRemoved still needs the key
  // afterwards.
  const std::string key = colors[static_cast<std::size_t>(index)].Key;
  colors.erase(colors.begin() + index);
  composer->OnColorRemoved(key);
  // Removing the last of three entries while it is selected moves the selection from 2 to 1;
  // removing the only entry gives -1, the eraser.
  if (selectedIndex >= static_cast<int>(colors.size())) selectedIndex = static_cast<int>(colors.size()) - 1;
  composer->OnPaletteChanged();
}

}  // namespace cakeants
