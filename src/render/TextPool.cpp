/*
 * Turns queued text items into positioned, pixel-sized objects and then into backend text calls.
 * Setup must run first, since Assign and Draw return at once until the pools are built. Assign
 * fills each pool from the front and blanks the rest, and Draw skips blank objects. Both need the
 * same effective screen height, because one flips y to count from the bottom and the other flips
 * it back.
 */
#include "render/TextPool.h"

#include <algorithm>

#include "core/Rounding.h"

namespace cakeants {

namespace {

// The distance-field atlases sample glyphs at 64 pixels with 20 pixels of
// padding; an outline width of 1 spans the whole padding.
constexpr float SDF_SAMPLING_PX = 64.0f;
constexpr float SDF_PADDING_PX = 20.0f;

void BuildPool(std::vector<TextObject>& pool, int count, const char* prefix) {
  // Replaces every object, so a repeated Setup also drops the texts assigned before it.
  pool.assign(static_cast<std::size_t>(count), TextObject{});
  for (int i = 0; i < count; ++i) pool[static_cast<std::size_t>(i)].Name = prefix + std::to_string(i);
}

void ClearFrom(std::vector<TextObject>& pool, std::size_t used) {
  for (std::size_t i = used; i < pool.size(); ++i) pool[i].Text.clear();
}

}  // namespace

// At view scale 0.5 and extra scale 1, size 20 gives 10 pixels, while size 10 gives 5 and is
// raised to 8.
int ScaleFontSize(float viewScale, int gameSize, float extraScale) {
  const float v = viewScale * static_cast<float>(gameSize) * extraScale;
  return std::max(TextPool::MIN_FONT_PX, RoundToInt(v));
}

// A width of 0.15 at 32 pixels gives 0.15 * 20 * 32 / 64 = 1.5 pixels.
float OutlinePixels(float outlineWidth, int fontSizePx) {
  return outlineWidth * SDF_PADDING_PX * static_cast<float>(fontSizePx) / SDF_SAMPLING_PX;
}

void TextPool::Setup(bool hasBoxFont) {
  outlineStyle = {OPEN_SANS, true, 0.15f, {0.15f, 0.15f, 0.15f, 1.0f}};
  plainStyle = {OPEN_SANS, false, 0.0f, BLACK};
  boxStyle = {hasBoxFont ? BOX_FONT : OPEN_SANS, true, 0.16f, {0.25f, 0.18f, 0.12f, 1.0f}};
  BuildPool(outlinePool, TEXT_POOL_SIZE, "TO");
  BuildPool(plainPool, TEXT_POOL_SIZE, "TP");
  BuildPool(boxPool, BOX_TEXT_POOL_SIZE, "TB");
  levelLabel = TextObject{};
  levelLabel.Name = "LevelLabel";
  built = true;
}

void TextPool::Assign(const std::vector<TextItem>& items, const TextPlacement& placement) {
  if (!built) return;
  std::size_t boxUsed = 0;
  std::size_t outlineUsed = 0;
  std::size_t plainUsed = 0;
  for (const TextItem& item : items) {
    TextObject* target = nullptr;
    if (item.UseBoxFont && boxUsed < boxPool.size()) {
      target = &boxPool[boxUsed++];
    } else if (item.HasOutline && outlineUsed < outlinePool.size()) {
      target = &outlinePool[outlineUsed++];
    } else if (!item.HasOutline && plainUsed < plainPool.size()) {
      target = &plainPool[plainUsed++];
    }
    if (target == nullptr) continue;
    target->Text = item.Text;
    target->FontSizePx = ScaleFontSize(placement.ViewScale, item.FontSize, item.Scale);
    target->Color = item.Color;
    target->X = placement.ViewOffsetX + item.GameX * placement.ViewScale;
    // With screen height 800, offset 100, scale 2 and GameY 50, the text lies 200 from the top, so
    // 600 is stored; DrawObject turns it back into 200.
    target->Y = static_cast<float>(placement.EffectiveScreenH) -
                (placement.ViewOffsetY + item.GameY * placement.ViewScale);
    target->BoxW = 600.0f;
    target->BoxH = 120.0f;
  }
  // Objects keep their text between frames, so without this blanking a text no longer queued would
  // be drawn again. The level label is not touched here; its text is set through LevelLabel().
  ClearFrom(boxPool, boxUsed);
  ClearFrom(outlinePool, outlineUsed);
  ClearFrom(plainPool, plainUsed);
}

void TextPool::Draw(DrawBackend& backend, int effectiveScreenH) const {
  if (!built) return;
  DrawPool(backend, outlinePool, outlineStyle, effectiveScreenH);
  DrawPool(backend, plainPool, plainStyle, effectiveScreenH);
  DrawPool(backend, boxPool, boxStyle, effectiveScreenH);
  TextStyle scratch;
  DrawObject(backend, levelLabel, boxStyle, effectiveScreenH, scratch);
}

void TextPool::DrawPool(DrawBackend& backend, const std::vector<TextObject>& pool, const TextPoolStyle& style,
                        int effectiveScreenH) {
  TextStyle scratch;
  for (const TextObject& object : pool) DrawObject(backend, object, style, effectiveScreenH, scratch);
}

void TextPool::DrawObject(DrawBackend& backend, const TextObject& object, const TextPoolStyle& style,
                          int effectiveScreenH, TextStyle& scratch) {
  if (object.Text.empty()) return;
  scratch.font = style.Font;
  scratch.sizePx = object.FontSizePx;
  scratch.color = object.Color;
  // Small texts would get a hairline: width 0.15 at 8 pixels gives 0.375, which is raised to 1.
  // Zero is passed for styles without an outline.
  scratch.outlinePx =
      style.Outline ? std::max(1.0f, OutlinePixels(style.OutlineWidth, object.FontSizePx)) : 0.0f;
  // The text's alpha fades its outline with it.
  scratch.outlineColor = style.OutlineColor;
  scratch.outlineColor.a *= object.Color.a;
  // The objects hold y from the bottom; the backend counts from the top of
  // the same (possibly overridden) screen height.
  backend.DrawText(object.Text, object.X, static_cast<float>(effectiveScreenH) - object.Y, scratch);
}

}  // namespace cakeants
