// The composer's whole-picture tools as plain operations on a document:
// centring, background, outline, frame, merging look-alike colours and the
// space fillers. The composer's footer buttons and `cakeants-levels edit` run
// these same functions; snapshots are the caller's business.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "composer/ComposerDocument.h"
#include "generators/GeometricGenerator.h"

namespace cakeants {

// Fill colours closer than this (RGB distance, components 0..1) are merged.
inline constexpr double MERGE_DISTANCE = 0.12;
inline constexpr int DEFAULT_FRAME_WIDTH = 2;

// The picture (cubes and water) moved to the middle; the grid grows by a row
// or column where that is needed to centre exactly and never shrinks. False,
// leaving the document alone, when there is nothing drawn or it is already
// centred.
bool CenterObject(ComposerDocument& doc);
// Every empty cell takes the key.
void FillBackground(ComposerDocument& doc, const std::string& key);
// The empty cells next to anything drawn (diagonals included) take the key,
// all at once. False when there are none.
bool AddOutlineToObject(ComposerDocument& doc, const std::string& key);
// A frame `width` cells wide round the grid's edge, over whatever was there.
void AddFrame(ComposerDocument& doc, int width, const std::string& key);
// The frame size field: a whole number above 0, else 2.
int FrameWidthFromText(std::string_view text);
// Later palette entries whose fill is within MERGE_DISTANCE of an earlier
// one are folded into it (cells and boxes take the earlier key). A fill that
// does not parse takes part in no merge. Returns the number of entries removed.
int MergeSimilarColors(ComposerDocument& doc);
// Palette entries whose key no cube cell uses are removed (also keys only
// boxes use). True when any was.
bool RemoveUnusedColors(ComposerDocument& doc);

// The space fillers over the document's empty cells with its palette. "Sym"
// fills the square of the first Rows rows and columns, cut to the columns the
// grid has.
void FillEmptyCells(ComposerDocument& doc, int symmetryOrder);
void FillEmptyCellsGeo(ComposerDocument& doc, GeoPattern pattern, std::int64_t seed);
void FillEmptyCellsTribal(ComposerDocument& doc, std::int64_t seed);
// type: "mosaic", "pixel", "maze", "spiral", "wave", "fractal" or "celtic";
// false (and nothing filled) for any other text.
bool FillEmptyCellsPattern(ComposerDocument& doc, std::string_view type, std::int64_t seed);

}  // namespace cakeants
