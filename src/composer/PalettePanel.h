// The Colors tab's editor over the document's palette: the selected entry (the
// colour painting uses, or the eraser), new colours by the golden-ratio hue,
// shade derivation, random and similar colours, copy and paste, removal. Every
// change goes through ComposerManager, which takes the undo snapshots.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "composer/ComposerDocument.h"
#include "composer/PaletteEdits.h"
#include "core/Color.h"

namespace cakeants {

class ComposerManager;
class Random;

// "Auto": dark and light shades from the fill; nothing when the fill does not parse.
void AutoGenerateVariants(PaletteColor& pc);
// "Rand": a random fill (hue, then saturation 0.5-0.9, then value 0.7-1), then Auto.
void RandomizeColor(PaletteColor& pc, Random& random);
// "Similar": a small random shift of the fill, then Auto; Rand when the fill does not parse.
void ShiftColorSimilar(PaletteColor& pc, Random& random);

class PalettePanel {
 public:
  // The panel edits the owner's document; it must be set before any other call.
  void Init(ComposerManager* owner) { composer = owner; }

  // Adopts the list as the document's palette; selects the first entry (the
  // eraser when empty) and tells the composer.
  void SetColors(std::vector<PaletteColor> colors);
  std::vector<PaletteColor>& Colors();
  int SelectedIndex() const { return selectedIndex; }
  // None when the eraser is selected or the index is past the last entry.
  std::optional<std::string> GetSelectedKey() const;
  Color GetFillColor(const std::string& key) const;

  // The buttons above the entries.
  void AddColor();
  void FetchColors();
  void SelectEraser() { selectedIndex = -1; }

  // The buttons and fields of entry `index`; out-of-range indices do nothing.
  // Each field edit that changes the entry is one undo step.
  void Select(int index);
  // Selects the first entry with the key; false (selection unchanged) when none has it.
  bool SelectKey(const std::string& key);
  // A rename: the entry's cells and boxes take the new key; a key that is
  // empty, "WATER" or another entry's is refused with a notification.
  void SetKey(int index, const std::string& text);
  void SetFillHex(int index, const std::string& text);
  void SetDarkHex(int index, const std::string& text);
  void SetLightHex(int index, const std::string& text);
  void Auto(int index);
  void Copy(int index);
  void Paste(int index);
  void Rand(int index);
  void Similar(int index);
  void Remove(int index);

 private:
  PaletteColor* Entry(int index);
  // A hex field's edit: one undo step when the text differs.
  void SetHex(int index, std::string PaletteColor::*field, const std::string& text);
  const std::vector<PaletteColor>& ColorsConst() const;
  ComposerManager* composer = nullptr;
  int selectedIndex = -1;
  std::optional<std::string> clipFill;
  std::optional<std::string> clipDark;
  std::optional<std::string> clipLight;
};

}  // namespace cakeants
