/*
 * Exercises the composer's palette panel, mostly through a started composer and partly by calling
 * the colour variant functions directly. Panel actions change the palette, the selection and the
 * number of undo snapshots, and the tests check these together. The palette starts with red, blue
 * and green at indexes 0 to 2. Cells refer to colours by key text, so renaming or removing an
 * entry shows up in how cells are painted.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ComposerTestSupport.h"
#include "composer/ColorHex.h"

namespace cakeants {
namespace {

using PalettePanelTest = ComposerFixture;

TEST_F(PalettePanelTest, AddColorUsesTheGoldenRatioHueAndSelectsIt) {
  StartComposer();
  PalettePanel& panel = composer->GetPalettePanel();
  panel.AddColor();
  ASSERT_EQ(panel.Colors().size(), 4u);
  const PaletteColor& added = panel.Colors()[3];
  EXPECT_EQ(added.Key, "color4");
  // The hue is the new entry count times 0.618, keeping the fraction: 4 * 0.618 = 2.472 gives
  // 0.472.
  const float hue = std::fmod(4 * 0.618f, 1.0f);
  EXPECT_NEAR(hue, 0.472f, 1e-4);
  EXPECT_EQ(added.FillHex, HsvHex(hue, 0.7f, 0.85f));
  EXPECT_EQ(added.DarkHex, HsvHex(hue, 0.8f, 0.65f));
  EXPECT_EQ(added.LightHex, HsvHex(hue, 0.5f, 1.0f));
  // The tolerance is wider here because the hue has been through hex text, which rounds each
  // channel to 8 bits.
  EXPECT_NEAR(RgbToHsv(*ParseHtmlColor(added.FillHex)).h, 0.472f, 0.005f);
  EXPECT_EQ(panel.SelectedIndex(), 3);
  EXPECT_EQ(composer->GetSelectedColorKey(), "color4");
  EXPECT_EQ(composer->PaletteTabLabel(), "Colors (4)");
  EXPECT_EQ(composer->UndoCount(), 1);
}

TEST_F(PalettePanelTest, RemovingRedEmptiesItsCellsAndOneUndoBringsBothBack) {
  StartComposer();
  composer->GetGrid()[0][0] = "red";
  composer->GetGrid()[4][7] = "red";
  composer->GetGrid()[1][1] = "blue";
  composer->GetStacks()[0].push_back({"red", 2, false, 0});
  // The cells above were written straight into the grid, so the editor's painted colours are
  // brought up to date by hand.
  composer->GetGridEditor().RefreshAllCells();
  // Taken after the direct edits, so the comparison after Undo covers the grid, boxes and palette
  // as they stood just before the removal.
  const ComposerDocument before = composer->Document();
  composer->GetPalettePanel().Remove(0);
  EXPECT_EQ(Cell(0, 0), "");
  EXPECT_EQ(Cell(4, 7), "");
  EXPECT_EQ(Cell(1, 1), "blue");
  EXPECT_EQ(composer->GetStacks()[0][0].Color, "red") << "boxes keep their colour";
  EXPECT_EQ(composer->GetGridEditor().CellColor(0, 0), GridEditor::emptyColor);
  EXPECT_EQ(composer->PaletteTabLabel(), "Colors (2)");
  composer->Undo();
  EXPECT_EQ(composer->Document(), before);
  EXPECT_EQ(composer->GetGridEditor().CellColor(4, 7), composer->GetPaletteFillColor("red"));
}

// With three entries, removing selected index 2 leaves two, so the selection drops to 1. Removing
// the last remaining entry gives index -1, the eraser, whose key is empty.
TEST_F(PalettePanelTest, RemovalMovesTheSelectionToTheLastEntryOrTheEraser) {
  StartComposer();
  PalettePanel& panel = composer->GetPalettePanel();
  panel.Select(2);
  panel.Remove(2);
  EXPECT_EQ(panel.SelectedIndex(), 1);
  panel.Select(0);
  panel.Remove(1);
  EXPECT_EQ(panel.SelectedIndex(), 0) << "an earlier selection stays";
  panel.Remove(0);
  EXPECT_EQ(panel.SelectedIndex(), -1);
  EXPECT_EQ(composer->GetSelectedColorKey(), "");
  panel.Remove(0);  // nothing left: nothing happens
  // Three removals took a snapshot each; Select and the Remove on an empty palette took none.
  EXPECT_EQ(composer->UndoCount(), 3);
}

TEST_F(PalettePanelTest, AutoOnGreyGivesAReddishDarkAndABrighterLight) {
  PaletteColor grey{"g", "#808080", "", ""};
  AutoGenerateVariants(grey);
  const float v = 128.0f / 255.0f;
  EXPECT_EQ(grey.DarkHex, HsvHex(0.0f, 0.1f, v * 0.75f));
  EXPECT_EQ(grey.LightHex, HsvHex(0.0f, 0.0f, v * 1.2f));
  const Color dark = *ParseHtmlColor(grey.DarkHex);
  EXPECT_GT(dark.r, dark.g);
  EXPECT_EQ(dark.g, dark.b);
  EXPECT_EQ(grey.LightHex, "#9A9A9A");
  PaletteColor white{"w", "#FFFFFF", "", ""};
  AutoGenerateVariants(white);
  EXPECT_EQ(white.LightHex, "#FFFFFF") << "value capped at 1";

  // An unreadable fill gives nothing to derive from, so the existing variants must survive
  // untouched.
  PaletteColor bad{"b", "nope", "#111111", "#222222"};
  AutoGenerateVariants(bad);
  EXPECT_EQ(bad, (PaletteColor{"b", "nope", "#111111", "#222222"}));
}

TEST_F(PalettePanelTest, RandAndSimilarStayInTheirRangesAndSimilarOfBadHexRandomises) {
  // The fixed seed makes the fifty draws repeatable.
  Random random(7);
  for (int i = 0; i < 50; ++i) {
    PaletteColor pc{"k", "#E74C3C", "", ""};
    ShiftColorSimilar(pc, random);
    const Hsv before = RgbToHsv(*ParseHtmlColor("#E74C3C"));
    const Hsv after = RgbToHsv(*ParseHtmlColor(pc.FillHex));
    // Hue is a circle, so the shorter way round counts. The base hue is about 0.016; a result of
    // 0.95 is 0.934 away directly but only 0.066 across the wrap.
    const float dh = std::min(std::fabs(after.h - before.h), 1.0f - std::fabs(after.h - before.h));
    // The extra 0.01 here and below absorbs the rounding of colours to 8-bit hex.
    EXPECT_LE(dh, 0.08f + 0.01f);
    EXPECT_GE(after.s, 0.3f - 0.01f);
    EXPECT_GE(after.v, 0.5f - 0.01f);
    EXPECT_FALSE(pc.DarkHex.empty());

    PaletteColor r{"k", "garbage", "", ""};
    ShiftColorSimilar(r, random);
    const Hsv rand = RgbToHsv(*ParseHtmlColor(r.FillHex));
    EXPECT_GE(rand.s, 0.5f - 0.01f);
    EXPECT_LE(rand.s, 0.9f + 0.01f);
    EXPECT_GE(rand.v, 0.7f - 0.01f);
  }
}

TEST_F(PalettePanelTest, CopyPasteAndTheSnapshotsOfEntryButtons) {
  StartComposer();
  PalettePanel& panel = composer->GetPalettePanel();
  panel.Paste(1);  // nothing copied yet
  EXPECT_EQ(composer->UndoCount(), 0);
  panel.Copy(0);
  EXPECT_EQ(composer->UndoCount(), 0);
  panel.Paste(1);
  EXPECT_EQ(composer->UndoCount(), 1);
  // Paste takes over the three colour values but keeps the target's own key, "blue".
  EXPECT_EQ(panel.Colors()[1], (PaletteColor{"blue", "#E74C3C", "#C0392B", "#FF6B6B"}));
  panel.Rand(2);
  panel.Similar(2);
  panel.Auto(2);
  EXPECT_EQ(composer->UndoCount(), 4);
  // Typed fields take no snapshot; a bad fill shows grey.
  panel.SetKey(0, "rose");
  panel.SetFillHex(0, "#XYZ");
  EXPECT_EQ(composer->UndoCount(), 4);
  // The cell finds entry 0 through its new key, and that entry's fill cannot be parsed, hence the
  // grey.
  composer->GetGrid()[0][0] = "rose";
  composer->GetGridEditor().RefreshAllCells();
  EXPECT_EQ(composer->GetGridEditor().CellColor(0, 0), FALLBACK_GREY);
}

TEST_F(PalettePanelTest, RenamedKeysLeaveOldCellsGreyAndEqualKeysPaintWithTheFirst) {
  StartComposer();
  composer->GetGrid()[0][0] = "red";
  PalettePanel& panel = composer->GetPalettePanel();
  panel.SetKey(0, "crimson");
  composer->GetGridEditor().RefreshAllCells();
  EXPECT_EQ(composer->GetGridEditor().CellColor(0, 0), FALLBACK_GREY);
  panel.SetKey(1, "crimson");
  // Both entries now answer to "crimson". The editor's lookup returns the first one's fill, while
  // the palette of the built level returns the fill of the other.
  EXPECT_EQ(composer->GetPaletteFillColor("crimson"), *ParseHtmlColor("#E74C3C"));
  EXPECT_EQ(composer->BuildLevelDef().Palette.Find("crimson")->Fill, *ParseHtmlColor("#3498DB"));
}

TEST_F(PalettePanelTest, FetchColorsDropsUnusedEntriesWithoutASnapshot) {
  StartComposer();
  composer->GetGrid()[2][2] = "green";
  // "WATER" marks a cell but is no palette key, so it keeps no entry alive.
  composer->GetGrid()[2][3] = "WATER";
  composer->GetPalettePanel().Select(2);
  composer->GetPalettePanel().FetchColors();
  ASSERT_EQ(composer->GetPaletteColors().size(), 1u);
  EXPECT_EQ(composer->GetPaletteColors()[0].Key, "green");
  EXPECT_EQ(composer->UndoCount(), 0);
  // The selected index is left at 2 although one entry remains, so the key lookup must cope with
  // an index past the end.
  EXPECT_EQ(composer->GetPalettePanel().SelectedIndex(), 2);
  EXPECT_EQ(composer->GetSelectedColorKey(), "") << "past the end: painting erases";
  EXPECT_EQ(composer->PaletteTabLabel(), "Colors (1)");
}

}  // namespace
}  // namespace cakeants
