/*
 * Runs palette edits through a composer started by the fixture and checks what they leave behind
 * in the document, the selection, the grid editor's colours, the tab label and the undo count.
 * Tests that start the composer begin with three colours, the first two being red and blue.
 * Several write cells and boxes straight into the document, then act through the panel, so the
 * undo counts reflect the panel's steps and not the setup. The variant, similar-colour and rename
 * functions are also tested on bare values, without a composer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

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
  // The new entry is the fourth, so its hue is 4 * 0.618 = 2.472, and dropping the whole turns
  // leaves 0.472.
  const float hue = std::fmod(4 * 0.618f, 1.0f);
  EXPECT_NEAR(hue, 0.472f, 1e-4);
  EXPECT_EQ(added.FillHex, HsvHex(hue, 0.7f, 0.85f));
  EXPECT_EQ(added.DarkHex, HsvHex(hue, 0.8f, 0.65f));
  EXPECT_EQ(added.LightHex, HsvHex(hue, 0.5f, 1.0f));
  // The hex text rounds each channel to 8 bits, so the hue read back is only close to the one put
  // in, hence the wider tolerance.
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
  composer->GetGridEditor().RefreshAllCells();
  // Copied after the direct writes, so the undo has to bring back the two red cells as well as the
  // palette entry.
  const ComposerDocument before = composer->Document();
  composer->GetPalettePanel().Remove(0);
  EXPECT_EQ(Cell(0, 0), "");
  EXPECT_EQ(Cell(4, 7), "");
  EXPECT_EQ(Cell(1, 1), "blue");
  EXPECT_EQ(composer->GetStacks()[0][0].Color, "red") << "boxes keep their colour";
  // The grid editor's own colour is checked besides the document, since a removal that changed
  // only the document would leave the old red on show.
  EXPECT_EQ(composer->GetGridEditor().CellColor(0, 0), GridEditor::emptyColor);
  EXPECT_EQ(composer->PaletteTabLabel(), "Colors (2)");
  composer->Undo();
  EXPECT_EQ(composer->Document(), before);
  EXPECT_EQ(composer->GetGridEditor().CellColor(4, 7), composer->GetPaletteFillColor("red"));
}

// With three entries, removing the selected last one (2) moves the selection to 1. Removing entry
// 1 while 0 is selected changes nothing, and removing the final entry gives -1, which goes with an
// empty colour key.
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
  // Three removals found an entry and took a step each; the fourth had an empty palette and must
  // not add one.
  EXPECT_EQ(composer->UndoCount(), 3);
}

// A grey has no hue of its own and converts to hue 0, which is red. The dark variant gains a
// saturation of 0.1, so red ends above green and blue, while the light one stays neutral.
TEST_F(PalettePanelTest, AutoOnGreyGivesAReddishDarkAndABrighterLight) {
  PaletteColor grey{"g", "#808080", "", ""};
  AutoGenerateVariants(grey);
  const float v = 128.0f / 255.0f;
  EXPECT_EQ(grey.DarkHex, HsvHex(0.0f, 0.1f, v * 0.75f));
  EXPECT_EQ(grey.LightHex, HsvHex(0.0f, 0.0f, v * 1.2f));
  const Color dark = *ParseHtmlColor(grey.DarkHex);
  EXPECT_GT(dark.r, dark.g);
  EXPECT_EQ(dark.g, dark.b);
  // 128/255 * 1.2 is about 0.602, which times 255 gives 153.6 and rounds to 154, or 9A.
  EXPECT_EQ(grey.LightHex, "#9A9A9A");
  PaletteColor white{"w", "#FFFFFF", "", ""};
  AutoGenerateVariants(white);
  EXPECT_EQ(white.LightHex, "#FFFFFF") << "value capped at 1";

  // Without a fill that parses there is nothing to derive from, so the variants already typed in
  // must survive.
  PaletteColor bad{"b", "nope", "#111111", "#222222"};
  AutoGenerateVariants(bad);
  EXPECT_EQ(bad, (PaletteColor{"b", "nope", "#111111", "#222222"}));
}

TEST_F(PalettePanelTest, RandAndSimilarStayInTheirRangesAndSimilarOfBadHexRandomises) {
  // A fixed seed keeps the fifty rounds repeatable.
  Random random(7);
  for (int i = 0; i < 50; ++i) {
    PaletteColor pc{"k", "#E74C3C", "", ""};
    ShiftColorSimilar(pc, random);
    const Hsv before = RgbToHsv(*ParseHtmlColor("#E74C3C"));
    const Hsv after = RgbToHsv(*ParseHtmlColor(pc.FillHex));
    // Hue is a circle, so the shorter way round counts: 0.98 and 0.03 differ by 0.95 as numbers
    // but lie only 0.05 apart.
    const float dh = std::min(std::fabs(after.h - before.h), 1.0f - std::fabs(after.h - before.h));
    // The extra 0.01 here and below allows for the rounding to 8-bit channels in the hex text.
    EXPECT_LE(dh, 0.08f + 0.01f);
    EXPECT_GE(after.s, 0.3f - 0.01f);
    EXPECT_GE(after.v, 0.5f - 0.01f);
    EXPECT_FALSE(pc.DarkHex.empty());

    // An unreadable fill gives no colour to start from, so the result must lie in the ranges of a
    // random colour: saturation 0.5 to 0.9 and value from 0.7 up.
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
  // Pasting carries the three hex values of red but leaves the key alone; taking the key too would
  // give two entries the same name.
  EXPECT_EQ(panel.Colors()[1], (PaletteColor{"blue", "#E74C3C", "#C0392B", "#FF6B6B"}));
  panel.Rand(2);
  panel.Similar(2);
  panel.Auto(2);
  // One step from the paste and one each from Rand, Similar and Auto.
  EXPECT_EQ(composer->UndoCount(), 4);
  // A bad fill shows grey.
  composer->GetGrid()[0][0] = "red";
  panel.SetFillHex(0, "#XYZ");
  EXPECT_EQ(composer->GetGridEditor().CellColor(0, 0), FALLBACK_GREY);
}

TEST_F(PalettePanelTest, EveryTypedFieldEditIsOneUndoStepOfItsOwn) {
  StartComposer();
  PalettePanel& panel = composer->GetPalettePanel();
  // A stroke first: undoing a field edit must not take the stroke back too.
  composer->GetGridEditor().PaintCell(3, 3);
  // Closes the stroke as a step of its own, so the count stands at 1 before the first field edit.
  composer->EndStroke();
  const ComposerDocument painted = composer->Document();
  struct Case {
    const char* field;
    std::function<void()> edit;
    std::function<bool()> changed;
  };
  // The checks read the entry from the panel each time they run, so they see the palette as it is
  // after the edit.
  const Case cases[] = {
      {"key", [&] { panel.SetKey(1, "navy"); }, [&] { return panel.Colors()[1].Key == "navy"; }},
      {"fill", [&] { panel.SetFillHex(1, "#101010"); },
       [&] { return panel.Colors()[1].FillHex == "#101010"; }},
      {"dark", [&] { panel.SetDarkHex(1, "#202020"); },
       [&] { return panel.Colors()[1].DarkHex == "#202020"; }},
      {"light", [&] { panel.SetLightHex(1, "#303030"); },
       [&] { return panel.Colors()[1].LightHex == "#303030"; }},
  };
  // Each case starts from the painted document because the one before was undone. The count of 2
  // is the stroke plus this edit.
  for (const Case& c : cases) {
    c.edit();
    EXPECT_TRUE(c.changed()) << c.field;
    EXPECT_EQ(composer->UndoCount(), 2) << c.field;
    composer->Undo();
    EXPECT_EQ(composer->Document(), painted) << c.field << ": one undo takes back the edit, not the stroke";
  }
  // Ending an edit without a change takes no step.
  panel.SetFillHex(1, panel.Colors()[1].FillHex);
  // Entry 1 is already called blue, so its own key must count neither as taken nor as a change.
  panel.SetKey(1, "blue");
  EXPECT_EQ(composer->UndoCount(), 1);
}

// Cells and boxes refer to a colour by its key, so a rename has to rewrite those references
// together with the entry, or they would point at nothing.
TEST_F(PalettePanelTest, ARenameTakesTheCellsAndBoxesAlongAndATakenKeyIsRefused) {
  StartComposer();
  composer->GetGrid()[0][0] = "red";
  composer->GetGrid()[5][6] = "red";
  composer->GetGrid()[1][1] = "blue";
  composer->GetStacks()[0] = {{"red", 2, false, 0}, {"blue", 1, false, 0}};
  PalettePanel& panel = composer->GetPalettePanel();
  panel.SetKey(0, "crimson");
  EXPECT_EQ(Cell(0, 0), "crimson");
  EXPECT_EQ(Cell(5, 6), "crimson");
  EXPECT_EQ(Cell(1, 1), "blue");
  EXPECT_EQ(composer->GetStacks()[0][0].Color, "crimson");
  EXPECT_EQ(composer->GetStacks()[0][1].Color, "blue");
  // Cell (0, 0) now holds the new key; finding the old fill under it shows that the grid and the
  // palette were renamed together.
  EXPECT_EQ(composer->GetGridEditor().CellColor(0, 0), *ParseHtmlColor("#E74C3C")) << "not grey";
  EXPECT_FALSE(composer->BuildLevelDef().Palette.Find("red"));

  const ComposerDocument renamed = composer->Document();
  panel.SetKey(1, "crimson");
  EXPECT_EQ(composer->Document(), renamed) << "a key another entry has is refused";
  EXPECT_EQ(composer->NotificationText(), "Key \"crimson\" already names another colour");
  // The one step is the rename to crimson; the refused rename adds none.
  EXPECT_EQ(composer->UndoCount(), 1);
}

// Looking up a fill for painting stops at the first match, red's own, while the level definition
// ends up with the fill of the later entry.
TEST_F(PalettePanelTest, EqualKeysInADocumentPaintWithTheFirstAndSaveTheLater) {
  StartComposer();
  composer->GetPaletteColors()[1].Key = "red";
  EXPECT_EQ(composer->GetPaletteFillColor("red"), *ParseHtmlColor("#E74C3C"));
  EXPECT_EQ(composer->BuildLevelDef().Palette.Find("red")->Fill, *ParseHtmlColor("#3498DB"));
}

TEST_F(PalettePanelTest, NewColoursNeverRepeatAKeyAfterRemovals) {
  StartComposer();
  PalettePanel& panel = composer->GetPalettePanel();
  panel.AddColor();  // color4
  panel.AddColor();  // color5
  panel.Remove(3);   // color4 goes; five entries would name the next one color5 again
  panel.AddColor();
  // With this flag set, GetOrCreateColorKey adds an entry instead of reusing one, so the second
  // way of making a key is covered too.
  composer->UseNewColor = true;
  composer->GetOrCreateColorKey();
  std::set<std::string> keys;
  for (const PaletteColor& pc : panel.Colors()) EXPECT_TRUE(keys.insert(pc.Key).second) << pc.Key;
  // The removal left color5 at index 3, behind the three starting colours, so the two new entries
  // sit at 4 and 5.
  EXPECT_EQ(panel.Colors()[4].Key, "color6");
  EXPECT_EQ(panel.Colors()[5].Key, "color7");
}

// The water cell is in use but must not bring in a palette entry, so only green remains. The
// selected index is left at 2 although one entry is left, which is why the selected key comes back
// empty.
TEST_F(PalettePanelTest, FetchColorsDropsUnusedEntriesWithoutASnapshot) {
  StartComposer();
  composer->GetGrid()[2][2] = "green";
  composer->GetGrid()[2][3] = "WATER";
  composer->GetPalettePanel().Select(2);
  composer->GetPalettePanel().FetchColors();
  ASSERT_EQ(composer->GetPaletteColors().size(), 1u);
  EXPECT_EQ(composer->GetPaletteColors()[0].Key, "green");
  EXPECT_EQ(composer->UndoCount(), 0);
  EXPECT_EQ(composer->GetPalettePanel().SelectedIndex(), 2);
  EXPECT_EQ(composer->GetSelectedColorKey(), "") << "past the end: painting erases";
  EXPECT_EQ(composer->PaletteTabLabel(), "Colors (1)");
}

}  // namespace
}  // namespace cakeants

namespace cakeants {
namespace {

// RenamePaletteKey returns a message when it refuses and nothing when the rename is made. Index 2
// is one past the last entry, and renaming a to a succeeds without changing anything.
TEST(RenamePaletteKeyTest, RefusesKeysThatWouldBreakTheDocument) {
  ComposerDocument doc;
  doc.Grid = {{"a", "b"}, {"WATER", "a"}};
  doc.Rows = doc.Cols = 2;
  doc.Palette = {{"a", "#111111", "#000000", "#222222"}, {"b", "#333333", "#000000", "#444444"}};
  doc.Stacks = {{{"a", 2, false, 0}}, {}};
  const struct {
    int index;
    const char* key;
    const char* problem;  // empty: the rename is made
  } cases[] = {
      {0, "", "A colour key cannot be empty"},
      {0, "WATER", "\"WATER\" is the key of water cells"},
      {0, "b", "Key \"b\" already names another colour"},
      {2, "c", "No palette entry 2"},
      {0, "a", ""},
  };
  for (const auto& c : cases) {
    // A fresh copy for each case, so that a refusal that had already changed part of the document
    // would show up in the comparison.
    ComposerDocument edited = doc;
    const std::optional<std::string> problem = RenamePaletteKey(edited, c.index, c.key);
    EXPECT_EQ(problem.value_or(""), c.problem) << c.key;
    EXPECT_EQ(edited, doc) << c.key;
  }
  // No message means success. Both cells holding a and the box must then follow to c, while b and
  // the water cell stay.
  ASSERT_FALSE(RenamePaletteKey(doc, 0, "c"));
  EXPECT_EQ(doc.Grid, (Grid{{"c", "b"}, {"WATER", "c"}}));
  EXPECT_EQ(doc.Stacks[0][0].Color, "c");
  EXPECT_EQ(doc.Palette[0].Key, "c");
}

}  // namespace
}  // namespace cakeants
