// The composer's generate panel: which picture generator, its parameters as
// typed, the rectangles of the panel's controls on the Generate tab, and the
// hand-over of a generated picture to the composer. View state only: undo
// never restores it and it lives as long as the composer scene. The ImGui
// screen draws it; tests press it through the same rectangles.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "composer/ComposerLayout.h"
#include "core/Color.h"
#include "generators/GeneratePanelState.h"

namespace cakeants {

class ComposerManager;
class Random;

enum class GenerateField { GridSize, Colors, Seed, Rings, Density, Depth, ArmWidth, RoseRings, Variety };
inline constexpr int GENERATE_FIELD_COUNT = 9;

enum class GenerateChoice { Symmetry, Mirrors, Points, Petals, Block };

inline constexpr Color GENERATE_SELECTED{0.3f, 0.55f, 0.7f, 1.0f};
inline constexpr Color GENERATE_UNSELECTED{0.25f, 0.25f, 0.28f, 1.0f};
inline constexpr Color GENERATE_BUTTON{0.2f, 0.55f, 0.7f, 1.0f};
inline constexpr Color RANDOMIZE_BUTTON{0.55f, 0.4f, 0.2f, 1.0f};
inline constexpr float GENERATE_LABEL_OPACITY = 0.7f;

// Rectangles in container units: origin at the container's top-left, y down.
struct GeneratePanelLayout {
  struct Label {
    std::string text;
    ScreenRect rect;
  };
  struct Field {
    GenerateField field;
    ScreenRect rect;
  };
  struct ChoiceButton {
    GenerateChoice choice;
    int value;
    bool selected;
    ScreenRect rect;
  };

  std::array<ScreenRect, GENERATOR_KIND_COUNT> generatorButtons;
  std::vector<Label> labels;
  std::vector<Field> fields;
  std::vector<ChoiceButton> choices;
  ScreenRect generate;
  ScreenRect randomize;
  float height = 0.0f;  // the container's height
};

class GeneratePanel {
 public:
  GeneratePanel() { RebuildUI(); }

  const GeneratePanelState& State() const { return state; }
  int GetSymmetryOrder() const { return state.symmetryOrder; }
  std::int64_t GetSeed() const { return state.seed; }

  // The controls for the selected generator; a width of 0 or less lays the
  // panel out 300 wide.
  GeneratePanelLayout Layout(float containerWidth) const;

  // A generator button or a choice button: set the value and rebuild.
  void SelectGenerator(GeneratorKind kind);
  void Choose(GenerateChoice choice, int value);

  // The text of an input field as shown and typed; EndEdit reads it when
  // editing ends (text that is not a number keeps the value, a number
  // outside the limits becomes the nearest one) and shows the stored value.
  std::string& FieldText(GenerateField field) { return texts[static_cast<std::size_t>(field)]; }
  void EndEdit(GenerateField field);

  // "Generate " + the generator's name.
  std::string GenerateLabel() const;

  // The generate button: runs the selected generator and gives the picture
  // (its own row count, so a quilt's whole blocks) and palette to the composer.
  void OnGenerate(ComposerManager& composer) const;
  // "Randomize": a seed in [0, 99999) from the engine's generator, then the
  // generate button, then the fields show the new seed.
  void Randomize(ComposerManager& composer, Random& engine);

  // Field texts from the values: integers plainly, the two reals with one decimal.
  void RebuildUI();

 private:
  GeneratePanelState state;
  std::array<std::string, GENERATE_FIELD_COUNT> texts;
};

}  // namespace cakeants
