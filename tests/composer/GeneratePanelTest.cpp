/*
 * Checks how the generator panel turns typed text into limited settings, lays out its controls and
 * passes pictures to the composer. Text goes into a field first and takes effect when editing
 * ends. Settings stay with the panel when the generator changes, and generating replaces the
 * composer's grid and palette as one undo step.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "ComposerTestSupport.h"
#include "composer/GeneratePanel.h"
#include "generators/QuiltGenerator.h"

namespace cakeants {
namespace {

class GeneratePanelTest : public ComposerFixture {
 protected:
  // Types the text into a field and ends editing there.
  void Type(GenerateField field, const std::string& text) {
    // FieldText gives a reference to the text, and EndEdit then parses it, applies the limits and
    // writes the accepted value back.
    panel.FieldText(field) = text;
    panel.EndEdit(field);
  }

  GeneratePanel panel;
};

TEST_F(GeneratePanelTest, TypedValuesAreHeldToTheLimits) {
  struct Case {
    GenerateField field;
    const char* typed;
    const char* shown;
  };
  const Case cases[] = {
      {GenerateField::GridSize, "5", "9"},     {GenerateField::GridSize, "80", "50"},
      {GenerateField::GridSize, "abc", "50"},  // unchanged from the line before
      {GenerateField::Colors, "1", "2"},       {GenerateField::Colors, "12", "10"},
      {GenerateField::Density, "0.1", "0.3"},  {GenerateField::Density, "0.75", "0.8"},  // one decimal shown
      {GenerateField::Rings, "1", "2"},        {GenerateField::Depth, "7", "4"},
      {GenerateField::ArmWidth, "0.5", "1.0"}, {GenerateField::RoseRings, "9", "6"},
      {GenerateField::Variety, "0", "1"},      {GenerateField::Seed, "42", "42"},
      {GenerateField::Seed, "x", "42"},
  };
  // All rows use the same panel, so their order counts: "abc" falls back to the 50 left by "80",
  // and the seed "x" falls back to 42.
  for (const Case& c : cases) {
    Type(c.field, c.typed);
    EXPECT_EQ(panel.FieldText(c.field), c.shown) << c.typed;
  }
  EXPECT_EQ(panel.State().gridSize, 50);
  EXPECT_EQ(panel.State().colorCount, 10);
  // Only the shown text is rounded to 0.8; the setting keeps the typed 0.75.
  EXPECT_FLOAT_EQ(panel.State().fillDensity, 0.75f);
  EXPECT_EQ(panel.GetSeed(), 42);
}

TEST_F(GeneratePanelTest, SwitchingGeneratorKeepsTheSharedValues) {
  Type(GenerateField::GridSize, "31");
  Type(GenerateField::Colors, "4");
  Type(GenerateField::Seed, "7");
  Type(GenerateField::Density, "0.6");
  // Symmetry is a button choice and not a text field, and it too must survive the trip to Quilt
  // and back.
  panel.Choose(GenerateChoice::Symmetry, 6);
  panel.SelectGenerator(GeneratorKind::Quilt);
  panel.SelectGenerator(GeneratorKind::Mandala);
  EXPECT_EQ(panel.FieldText(GenerateField::GridSize), "31");
  EXPECT_EQ(panel.FieldText(GenerateField::Colors), "4");
  EXPECT_EQ(panel.FieldText(GenerateField::Seed), "7");
  EXPECT_EQ(panel.FieldText(GenerateField::Density), "0.6");
  EXPECT_EQ(panel.GetSymmetryOrder(), 6);
  EXPECT_EQ(panel.GenerateLabel(), "Generate Mandala");
}

TEST_F(GeneratePanelTest, LayoutFollowsTheSelectedGenerator) {
  struct Case {
    GeneratorKind kind;
    float generateY;
    std::size_t choiceButtons;
    std::size_t fields;  // three shared fields and the generator's own
    const char* label;
  };
  // The Generate button sits below the generator's own controls, so its y varies. The Randomize
  // button and the total height follow it at fixed distances, for example 190, 224 and 268 for
  // Star.
  const Case cases[] = {
      {GeneratorKind::Mandala, 220, 3, 5, "Generate Mandala"},
      {GeneratorKind::Kaleid, 190, 3, 4, "Generate Kaleid"},
      {GeneratorKind::Snow, 220, 0, 6, "Generate Snow"},
      {GeneratorKind::Star, 190, 4, 4, "Generate Star"},
      {GeneratorKind::Rose, 220, 3, 5, "Generate Rose"},
      {GeneratorKind::Quilt, 220, 3, 5, "Generate Quilt"},
  };
  for (const Case& c : cases) {
    panel.SelectGenerator(c.kind);
    const GeneratePanelLayout layout = panel.Layout(315);
    EXPECT_EQ(layout.generate.y, c.generateY) << c.label;
    EXPECT_EQ(layout.randomize.y, c.generateY + 34) << c.label;
    EXPECT_EQ(layout.height, c.generateY + 78) << c.label;
    EXPECT_EQ(layout.generate.w, 315) << c.label;
    EXPECT_EQ(layout.choices.size(), c.choiceButtons) << c.label;
    EXPECT_EQ(layout.fields.size(), c.fields) << c.label;
    EXPECT_EQ(panel.GenerateLabel(), c.label);
    EXPECT_EQ(layout.generatorButtons[1].x, 53);  // (315 - 15) / 6 wide, 3 apart
    EXPECT_EQ(layout.generatorButtons[5].w, 50);
  }
  panel.SelectGenerator(GeneratorKind::Star);
  const GeneratePanelLayout star = panel.Layout(0);  // no width yet: 300
  EXPECT_EQ(star.generate.w, 300);
  ASSERT_EQ(star.choices.size(), 4u);
  EXPECT_EQ(star.choices[3].value, 12);
  // Choice buttons start at 70 and repeat every 39, so the fourth begins at 187.
  EXPECT_EQ(star.choices[3].rect.x, 70 + 3 * 39);
  EXPECT_EQ(star.choices[3].rect.y, 123);
  EXPECT_TRUE(star.choices[1].selected);  // 8 points
  EXPECT_EQ(star.labels[3].text, "Points:");
  EXPECT_EQ(star.labels[4].text, "Density:");
  EXPECT_EQ(star.labels[4].rect.y, 156);
}

TEST_F(GeneratePanelTest, GenerateHandsThePictureToTheComposer) {
  StartComposer();
  // A fixed seed makes the second run below comparable with the first.
  Type(GenerateField::Seed, "5");
  Type(GenerateField::GridSize, "40");
  panel.OnGenerate(*composer);
  EXPECT_EQ(composer->GetGridRows(), 40);
  EXPECT_EQ(composer->GetGridCols(), 40);
  EXPECT_TRUE(std::regex_match(composer->LevelId(), std::regex(R"(mandala_\d{4}_\d{6})")))
      << composer->LevelId();
  ASSERT_EQ(composer->GetPaletteColors().size(), 10u);
  std::set<std::string> keys;
  for (const PaletteColor& entry : composer->GetPaletteColors()) keys.insert(entry.Key);
  // A cell may be empty, but any key in it must exist in the new palette. A key left over from the
  // old palette would fail here.
  for (const auto& row : composer->GetGrid())
    for (const std::string& cell : row) EXPECT_TRUE(cell.empty() || keys.count(cell)) << cell;
  // A copy is needed, since the next generate call replaces the composer's grid.
  const Grid first = composer->GetGrid();
  panel.OnGenerate(*composer);
  EXPECT_EQ(composer->GetGrid(), first);  // a fixed seed reproduces the picture

  // A quilt of 23 with blocks of 6 is handed over as its own 18 rows.
  panel.SelectGenerator(GeneratorKind::Quilt);
  // Three whole blocks of 6 fit into 23, which makes 18; the remaining 5 cells are dropped.
  Type(GenerateField::GridSize, "23");
  panel.Choose(GenerateChoice::Block, 6);
  panel.OnGenerate(*composer);
  EXPECT_EQ(composer->GetGridRows(), 18);
  EXPECT_EQ(composer->GetGridCols(), 18);
  EXPECT_EQ(composer->LevelId().rfind("quilt_", 0), 0u) << composer->LevelId();

  // One step back leads to the second mandala, which equals the first because both used seed 5.
  composer->Undo();
  EXPECT_EQ(composer->GetGridRows(), 40);
  EXPECT_EQ(composer->GetGrid(), first);
}

TEST_F(GeneratePanelTest, RandomizePicksAndShowsANewSeed) {
  StartComposer();
  // The fixture's random source has a fixed seed, so both picks repeat from run to run and the
  // inequality checks below cannot fail by chance.
  panel.Randomize(*composer, random);
  const std::int64_t first = panel.GetSeed();
  const Grid firstPicture = composer->GetGrid();
  panel.Randomize(*composer, random);
  const std::int64_t second = panel.GetSeed();
  EXPECT_GE(first, 0);
  EXPECT_LT(first, 99999);
  EXPECT_NE(first, second);
  EXPECT_NE(composer->GetGrid(), firstPicture);
  // The picked seed appears in the field, so a user can type it again to get the same picture.
  EXPECT_EQ(panel.FieldText(GenerateField::Seed), std::to_string(second));
}

}  // namespace
}  // namespace cakeants
