// The renderer's text layer: queued TextItems are assigned each frame to a
// fixed pool of text objects (32 outlined, 32 plain, 16 in the box font, plus
// the HUD level label) and drawn through the DrawBackend. Owned by
// GameRenderer; drawing code only queues items and never touches the objects.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/Color.h"
#include "core/DrawBackend.h"

namespace cakeants {

// One queued text. Positions are logical units; `Color`'s alpha is the item's
// alpha.
struct TextItem {
  float GameX = 0.0f;
  float GameY = 0.0f;
  std::string Text;
  int FontSize = 0;
  float Scale = 1.0f;
  ::cakeants::Color Color = WHITE;
  float Alpha = 1.0f;
  bool Bold = true;  // every text object is bold already
  bool HasOutline = false;
  ::cakeants::Color OutlineColor = BLACK;  // the objects keep their own outline colour
  bool UseBoxFont = false;
};

// One object of the text layer. Its position is the centre in pixels with y
// measured from the bottom of the screen; an empty text draws nothing.
struct TextObject {
  std::string Name;
  std::string Text;
  int FontSizePx = 16;
  ::cakeants::Color Color = WHITE;
  float X = 0.0f;
  float Y = 0.0f;
  float BoxW = 600.0f;
  float BoxH = 120.0f;
};

// Font and outline shared by every object of a pool. The outline width is a
// fraction of the distance-field padding, as the text layer's fonts define it.
struct TextPoolStyle {
  std::string Font = "OpenSans";
  bool Outline = false;
  float OutlineWidth = 0.0f;
  ::cakeants::Color OutlineColor = BLACK;
};

// The letterbox numbers text placement needs.
struct TextPlacement {
  float ViewScale = 1.0f;
  float ViewOffsetX = 0.0f;
  float ViewOffsetY = 0.0f;
  int EffectiveScreenH = 0;
};

// Pixel size of a text of `gameSize` logical units: halves go to the even
// neighbour (12.5 gives 12), and nothing is smaller than 8 pixels.
int ScaleFontSize(float viewScale, int gameSize, float extraScale);

// Outline thickness in pixels for a pool's outline width at a font size.
float OutlinePixels(float outlineWidth, int fontSizePx);

class TextPool {
 public:
  static constexpr int TEXT_POOL_SIZE = 32;
  static constexpr int BOX_TEXT_POOL_SIZE = 16;
  static constexpr int MIN_FONT_PX = 8;
  static constexpr const char* OPEN_SANS = "OpenSans";
  static constexpr const char* BOX_FONT = "LilitaOne";

  // Builds the objects with empty texts. The box pool and the level label use
  // the box font when it exists, else OpenSans.
  void Setup(bool hasBoxFont);
  bool IsBuilt() const { return built; }

  // Assigns the items in order: a box-font item takes the next box object
  // while there is one, otherwise it falls back like any other item to the
  // outlined or plain pool; items that find their pool full are dropped.
  // Objects left without an item get empty text.
  void Assign(const std::vector<TextItem>& items, const TextPlacement& placement);

  // Draws every object with text, pool by pool (outlined, plain, box, level
  // label), converting the bottom-up positions to the backend's top-down
  // pixels with the same effective screen height.
  void Draw(DrawBackend& backend, int effectiveScreenH) const;

  const std::vector<TextObject>& OutlinePool() const { return outlinePool; }
  const std::vector<TextObject>& PlainPool() const { return plainPool; }
  const std::vector<TextObject>& BoxPool() const { return boxPool; }
  TextObject& LevelLabel() { return levelLabel; }
  const TextObject& LevelLabel() const { return levelLabel; }

  const TextPoolStyle& BoxStyle() const { return boxStyle; }

 private:
  static void DrawPool(DrawBackend& backend, const std::vector<TextObject>& pool, const TextPoolStyle& style,
                       int effectiveScreenH);
  static void DrawObject(DrawBackend& backend, const TextObject& object, const TextPoolStyle& style,
                         int effectiveScreenH, TextStyle& scratch);

  bool built = false;
  std::vector<TextObject> outlinePool;
  std::vector<TextObject> plainPool;
  std::vector<TextObject> boxPool;
  TextObject levelLabel;
  TextPoolStyle outlineStyle;
  TextPoolStyle plainStyle;
  TextPoolStyle boxStyle;
};

}  // namespace cakeants
