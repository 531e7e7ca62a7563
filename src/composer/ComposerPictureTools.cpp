// ComposerManager's picture tools: the footer buttons over the document
// operations of PictureTools, with their snapshots and editor refreshes.
#include "composer/ComposerManager.h"
#include "composer/PictureTools.h"
#include "core/Log.h"

namespace cakeants {

std::string ComposerManager::GetOrCreateColorKey() {
  if (!UseNewColor) return palettePanel.GetSelectedKey().value_or(std::string());
  // Every use with the toggle on makes another colour; the selection stays.
  doc.Palette.push_back(NewPaletteColor(doc.Palette));
  OnPaletteChanged();
  return doc.Palette.back().Key;
}

void ComposerManager::CenterObject() {
  ComposerDocument centred = doc;
  if (!cakeants::CenterObject(centred)) return;
  PushUndo();
  doc = std::move(centred);
  WriteSizeFields();
  RebuildEditors();
}

void ComposerManager::FillBackground() {
  const std::string key = GetOrCreateColorKey();
  if (key.empty()) return;
  PushUndo();
  cakeants::FillBackground(doc, key);
  RefreshEditors();
}

void ComposerManager::AddOutlineToObject() {
  const std::string key = GetOrCreateColorKey();
  if (key.empty()) return;
  ComposerDocument outlined = doc;
  if (!cakeants::AddOutlineToObject(outlined, key)) return;
  PushUndo();
  doc = std::move(outlined);
  RefreshEditors();
}

void ComposerManager::AddFrame() {
  const int width = FrameWidthFromText(frameSizeField);
  const std::string key = GetOrCreateColorKey();
  if (key.empty()) return;
  PushUndo();
  cakeants::AddFrame(doc, width, key);
  RefreshEditors();
}

void ComposerManager::MergeSimilarColors() {
  if (doc.Palette.size() < 2) return;
  ComposerDocument merged = doc;
  if (cakeants::MergeSimilarColors(merged) == 0) {
    Log::Info("No similar colors found to merge.");
    return;
  }
  PushUndo();
  doc = std::move(merged);
  std::vector<PaletteColor> palette = doc.Palette;
  palettePanel.SetColors(std::move(palette));  // the selection returns to the first entry
  RebuildEditors();
  Log::Info("Merged similar colors. Remaining: " + std::to_string(doc.Palette.size()));
}

bool ComposerManager::BeginFill() {
  PushUndo();
  if (UseNewColor) {
    // Made for the fill's palette; its key is not used further.
    doc.Palette.push_back(NewPaletteColor(doc.Palette));
    OnPaletteChanged();
  }
  return !doc.Palette.empty();
}

void ComposerManager::FillEmptyCells(int symmetryOrder) {
  if (!BeginFill()) return;
  cakeants::FillEmptyCells(doc, symmetryOrder);
  RebuildEditors();
}

void ComposerManager::FillEmptyCellsGeo(GeoPattern pattern, std::int64_t seed) {
  if (!BeginFill()) return;
  cakeants::FillEmptyCellsGeo(doc, pattern, seed);
  RebuildEditors();
}

void ComposerManager::FillEmptyCellsTribal(std::int64_t seed) {
  if (!BeginFill()) return;
  cakeants::FillEmptyCellsTribal(doc, seed);
  RebuildEditors();
}

void ComposerManager::FillEmptyCellsPattern(std::string_view type, std::int64_t seed) {
  if (!BeginFill()) return;
  // An unknown type fills nothing; the snapshot has been taken all the same.
  cakeants::FillEmptyCellsPattern(doc, type, seed);
  RebuildEditors();
}

}  // namespace cakeants
