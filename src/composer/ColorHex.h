// Colour strings and HSV conversions of the level composer: parses what a level
// maker types into a hex field, formats the "#RRGGBB" strings the composer
// writes, and converts between RGB and HSV. Used by the palette editor, the
// document's level building and the grid's cell colours.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/Color.h"

namespace cakeants {

// The colour shown for a hex string that does not parse, and for a key that
// no palette entry has.
inline constexpr Color FALLBACK_GREY{0.5f, 0.5f, 0.5f, 1.0f};

// "#RGB", "#RGBA", "#RRGGBB" or "#RRGGBBAA" (either case), or one of the basic
// HTML colour names ("red", "white", ...); none for anything else.
std::optional<Color> ParseHtmlColor(std::string_view text);
// The parsed colour, or FALLBACK_GREY when the text does not parse.
Color HtmlColorOrGrey(std::string_view text);

// "#" and six upper-case hex digits, exactly as the level file writer makes
// them: components clamped to 0..1, halves to the even neighbour (4.5 of 255
// gives 04), alpha dropped.
std::string ToHexString(const Color& color);

struct Hsv {
  float h = 0.0f;  // 0..1
  float s = 0.0f;
  float v = 0.0f;
};

Hsv RgbToHsv(const Color& color);
Color HsvToRgb(float h, float s, float v);
// HsvToRgb written as "#RRGGBB".
std::string HsvHex(float h, float s, float v);

}  // namespace cakeants
