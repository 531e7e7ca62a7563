/*
 * Turns the generate panel's stored parameters into control rectangles and field texts, and passes
 * generated pictures to the composer. The chosen generator kind picks a list of rows, and Layout
 * places those below the three shared fields and sizes the panel to fit. Typed text becomes a
 * value in EndEdit, while the buttons write their value straight into the state; both end in
 * RebuildUI, so the texts follow the values. Layout works from the state at the time of the call,
 * so a new generator or choice shows in the next layout.
 */
#include "composer/GeneratePanel.h"

#include <span>

#include "composer/ComposerManager.h"
#include "core/Random.h"

namespace cakeants {
namespace {

constexpr float DEFAULT_WIDTH = 300.0f;
constexpr float LABEL_W = 70.0f;
constexpr float LABEL_H = 30.0f;
constexpr float FIELD_X = 70.0f;
constexpr float FIELD_W = 50.0f;
constexpr float FIELD_H = 24.0f;
constexpr float RAISE = 3.0f;  // fields and choice buttons sit this much above their label's top
constexpr float CHOICE_W = 36.0f;
constexpr float CHOICE_H = 22.0f;
constexpr float CHOICE_PITCH = 39.0f;
constexpr float FIRST_ROW_Y = 126.0f;
constexpr float ROW_PITCH = 30.0f;
constexpr float BUTTON_H = 30.0f;
constexpr float RANDOMIZE_BELOW = 34.0f;

// One row of a generator's own parameters: a typed field or choice buttons.
struct Row {
  const char* label;
  // Tells which of the two members below counts; the other holds a placeholder that Layout does
  // not read.
  bool isChoice;
  GenerateField field;
  GenerateChoice choice;
};

Row FieldRow(const char* label, GenerateField field) {
  return {label, false, field, GenerateChoice::Symmetry};
}
Row ChoiceRow(const char* label, GenerateChoice choice) {
  return {label, true, GenerateField::GridSize, choice};
}

// The rows come back in top-to-bottom order. Their number matters too, since Layout moves the
// generate button down when there are three.
std::vector<Row> RowsOf(GeneratorKind kind) {
  const Row density = FieldRow("Density:", GenerateField::Density);
  switch (kind) {
    case GeneratorKind::Mandala:
      return {ChoiceRow("Symmetry:", GenerateChoice::Symmetry), FieldRow("Rings:", GenerateField::Rings),
              density};
    case GeneratorKind::Kaleid: return {ChoiceRow("Mirrors:", GenerateChoice::Mirrors), density};
    case GeneratorKind::Snow:
      return {FieldRow("Depth:", GenerateField::Depth), FieldRow("Arm W:", GenerateField::ArmWidth), density};
    case GeneratorKind::Star: return {ChoiceRow("Points:", GenerateChoice::Points), density};
    case GeneratorKind::Rose:
      return {FieldRow("Rings:", GenerateField::RoseRings), ChoiceRow("Petals:", GenerateChoice::Petals),
              density};
    case GeneratorKind::Quilt:
      return {ChoiceRow("Block:", GenerateChoice::Block), FieldRow("Variety:", GenerateField::Variety),
              density};
  }
  // A kind without a case above gets no rows of its own, which leaves the shared fields and the
  // button at 190.
  return {};
}

std::span<const int> ChoicesOf(GenerateChoice choice) {
  switch (choice) {
    case GenerateChoice::Symmetry: return SYMMETRY_CHOICES;
    case GenerateChoice::Mirrors: return MIRROR_CHOICES;
    case GenerateChoice::Points: return STAR_POINT_CHOICES;
    case GenerateChoice::Petals: return PETAL_CHOICES;
    case GenerateChoice::Block: return BLOCK_CHOICES;
  }
  return {};
}

// Returns a reference so that one mapping serves both Layout, which reads the value, and Choose,
// which writes it. Symmetry leaves the switch and takes the final return, so there is a reference
// on each path.
int& ChoiceValue(GeneratePanelState& state, GenerateChoice choice) {
  switch (choice) {
    case GenerateChoice::Mirrors: return state.mirrorCount;
    case GenerateChoice::Points: return state.starPoints;
    case GenerateChoice::Petals: return state.basePetals;
    case GenerateChoice::Block: return state.blockSize;
    case GenerateChoice::Symmetry: break;
  }
  return state.symmetryOrder;
}

}  // namespace

GeneratePanelLayout GeneratePanel::Layout(float containerWidth) const {
  const float w = containerWidth > 0.0f ? containerWidth : DEFAULT_WIDTH;
  GeneratePanelLayout layout;
  // The 15 is five gaps of 3 units, as six buttons need. At width 300 six buttons are (300 - 15) /
  // 6 = 47.5 wide, and the second starts at 50.5.
  const float buttonW = (w - 15.0f) / GENERATOR_KIND_COUNT;
  for (int i = 0; i < GENERATOR_KIND_COUNT; ++i)
    layout.generatorButtons[static_cast<std::size_t>(i)] = {i * (buttonW + 3.0f), -3.0f, buttonW, 22.0f};

  // Here y is the top of the label; the input box starts 3 units higher, so the Grid Size label at
  // 32 has its box at 29.
  const auto addField = [&](const char* label, GenerateField field, float y) {
    layout.labels.push_back({label, {0.0f, y, LABEL_W, LABEL_H}});
    layout.fields.push_back({field, {FIELD_X, y - RAISE, FIELD_W, FIELD_H}});
  };
  addField("Grid Size:", GenerateField::GridSize, 32.0f);
  addField("Colors:", GenerateField::Colors, 62.0f);
  addField("Seed:", GenerateField::Seed, 92.0f);

  const std::vector<Row> rows = RowsOf(state.generatorType);
  // A copy, because ChoiceValue needs a state it could modify and this method is const.
  GeneratePanelState values = state;
  float y = FIRST_ROW_Y;
  for (const Row& row : rows) {
    if (!row.isChoice) {
      addField(row.label, row.field, y);
    } else {
      layout.labels.push_back({row.label, {0.0f, y, LABEL_W, LABEL_H}});
      const std::span<const int> options = ChoicesOf(row.choice);
      // If the stored value equals none of the options, no button of the row is marked selected.
      const int current = ChoiceValue(values, row.choice);
      for (std::size_t b = 0; b < options.size(); ++b)
        layout.choices.push_back(
            {row.choice,
             options[b],
             options[b] == current,
             {FIELD_X + CHOICE_PITCH * static_cast<float>(b), y - RAISE, CHOICE_W, CHOICE_H}});
    }
    // Rows start at 126, 156 and 186. The box of a third row ends at 186 - 3 + 24 = 207, which
    // clears the button at 220; with two rows the last box ends at 177, above 190.
    y += ROW_PITCH;
  }
  // Two rows of their own: the button at 190; three: at 220.
  const float generateY = rows.size() >= 3 ? 220.0f : 190.0f;
  layout.generate = {0.0f, generateY, w, BUTTON_H};
  layout.randomize = {0.0f, generateY + RANDOMIZE_BELOW, w, BUTTON_H};
  // The randomize button ends 64 below generateY, so 68 + 10 leaves 14 units under it. With three
  // rows the height is 220 + 78 = 298.
  layout.height = generateY + 68.0f + 10.0f;
  return layout;
}

void GeneratePanel::SelectGenerator(GeneratorKind kind) {
  state.generatorType = kind;
  RebuildUI();
}

void GeneratePanel::Choose(GenerateChoice choice, int value) {
  // The value is stored as given; Layout compares it with the row's options to mark the selected
  // button.
  ChoiceValue(state, choice) = value;
  RebuildUI();
}

void GeneratePanel::EndEdit(GenerateField field) {
  // This refers to the stored text itself, so parsing has to finish before RebuildUI overwrites it
  // with the resulting value.
  const std::string& text = FieldText(field);
  switch (field) {
    case GenerateField::GridSize: EnterInt(text, GRID_SIZE_LIMITS, state.gridSize); break;
    case GenerateField::Colors: EnterInt(text, COLOR_COUNT_LIMITS, state.colorCount); break;
    case GenerateField::Seed: EnterSeed(text, state.seed); break;
    case GenerateField::Rings: EnterInt(text, RING_COUNT_LIMITS, state.ringCount); break;
    case GenerateField::Density: EnterFloat(text, FILL_DENSITY_LIMITS, state.fillDensity); break;
    case GenerateField::Depth: EnterInt(text, BRANCH_DEPTH_LIMITS, state.branchDepth); break;
    case GenerateField::ArmWidth: EnterFloat(text, ARM_WIDTH_LIMITS, state.armWidth); break;
    case GenerateField::RoseRings: EnterInt(text, ROSE_RINGS_LIMITS, state.roseRings); break;
    case GenerateField::Variety: EnterInt(text, QUILT_VARIETY_LIMITS, state.quiltVariety); break;
  }
  RebuildUI();
}

std::string GeneratePanel::GenerateLabel() const {
  // The kind's number is the index, so GENERATOR_NAMES must keep the order of the enum.
  return "Generate " + std::string(GENERATOR_NAMES[static_cast<std::size_t>(state.generatorType)]);
}

// Leaves the panel's state alone, seed included, so pressing the button again runs the generator
// with the same parameters.
void GeneratePanel::OnGenerate(ComposerManager& composer) const {
  const GeneratedPicture generated = RunGenerator(state);
  composer.ApplyGeneratedResult(static_cast<int>(generated.Result.Picture.size()), generated.Result.Picture,
                                generated.Result.Palette, std::string(generated.Prefix));
}

void GeneratePanel::Randomize(ComposerManager& composer, Random& engine) {
  // Stored first because OnGenerate reads the seed from the state; in the other order the picture
  // would come from the previous seed.
  state.seed = engine.Range(0, RANDOMIZE_SEED_LIMIT);
  OnGenerate(composer);
  RebuildUI();
}

void GeneratePanel::RebuildUI() {
  // All nine texts are rewritten whichever value changed, so text typed into a field and not yet
  // passed to EndEdit gives way to the stored value.
  const auto set = [&](GenerateField field, std::string text) { FieldText(field) = std::move(text); };
  set(GenerateField::GridSize, std::to_string(state.gridSize));
  set(GenerateField::Colors, std::to_string(state.colorCount));
  set(GenerateField::Seed, std::to_string(state.seed));
  set(GenerateField::Rings, std::to_string(state.ringCount));
  set(GenerateField::Density, FormatOneDecimal(state.fillDensity));
  set(GenerateField::Depth, std::to_string(state.branchDepth));
  set(GenerateField::ArmWidth, FormatOneDecimal(state.armWidth));
  set(GenerateField::RoseRings, std::to_string(state.roseRings));
  set(GenerateField::Variety, std::to_string(state.quiltVariety));
}

}  // namespace cakeants
