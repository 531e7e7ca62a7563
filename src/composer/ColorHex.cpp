/*
 * Converts colours between text, RGB and HSV, with components as floats from 0 to 1. Text is read
 * either as a name from a small table or as hex digits, and a failed parse comes back as an empty
 * optional that HtmlColorOrGrey turns into a grey. HSV values go through HsvToRgb and then the
 * level file's hex writer.
 */
#include "composer/ColorHex.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "levels/LevelJsonSerializer.h"

namespace cakeants {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

struct NamedColor {
  std::string_view name;
  Color color;
};

constexpr std::array<NamedColor, 16> NAMED_COLORS{{
    {"red", {1, 0, 0, 1}},
    {"cyan", {0, 1, 1, 1}},
    {"blue", {0, 0, 1, 1}},
    {"darkblue", {0, 0, 160.0f / 255.0f, 1}},
    {"lightblue", {173.0f / 255.0f, 216.0f / 255.0f, 230.0f / 255.0f, 1}},
    {"purple", {128.0f / 255.0f, 0, 128.0f / 255.0f, 1}},
    {"yellow", {1, 1, 0, 1}},
    {"lime", {0, 1, 0, 1}},
    {"fuchsia", {1, 0, 1, 1}},
    {"white", {1, 1, 1, 1}},
    {"silver", {192.0f / 255.0f, 192.0f / 255.0f, 192.0f / 255.0f, 1}},
    {"grey", {128.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f, 1}},
    {"black", {0, 0, 0, 1}},
    {"orange", {1, 165.0f / 255.0f, 0, 1}},
    {"brown", {165.0f / 255.0f, 42.0f / 255.0f, 42.0f / 255.0f, 1}},
    {"green", {0, 128.0f / 255.0f, 0, 1}},
}};

}  // namespace

std::optional<Color> ParseHtmlColor(std::string_view text) {
  if (text.empty()) return std::nullopt;
  if (text[0] != '#') {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const NamedColor& named : NAMED_COLORS)
      if (named.name == lower) return named.color;
    // The table has only the "grey" spelling; this one gives the same colour.
    if (lower == "gray") return Color{128.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f, 1};
    return std::nullopt;
  }
  const std::string_view digits = text.substr(1);
  for (char c : digits)
    if (HexValue(c) < 0) return std::nullopt;
  // Alpha starts at 1, so the forms with three or six digits come out opaque.
  std::array<float, 4> parts{0, 0, 0, 1};
  if (digits.size() == 3 || digits.size() == 4) {
    for (std::size_t i = 0; i < digits.size(); ++i)
      parts[i] = static_cast<float>(HexValue(digits[i]) * 17) / 255.0f;
  } else if (digits.size() == 6 || digits.size() == 8) {
    for (std::size_t i = 0; i < digits.size() / 2; ++i)
      parts[i] = static_cast<float>(HexValue(digits[2 * i]) * 16 + HexValue(digits[2 * i + 1])) / 255.0f;
  } else {
    return std::nullopt;
  }
  return Color{parts[0], parts[1], parts[2], parts[3]};
}

Color HtmlColorOrGrey(std::string_view text) {
  return ParseHtmlColor(text).value_or(FALLBACK_GREY);
}

std::string ToHexString(const Color& color) {
  // The level file's own writer, so a colour the composer shows is the one it saves.
  return LevelJsonSerializer::ToHex(color);
}

Hsv RgbToHsv(const Color& c) {
  const float maxC = std::max({c.r, c.g, c.b});
  const float minC = std::min({c.r, c.g, c.b});
  const float delta = maxC - minC;
  Hsv out;
  out.v = maxC;
  // Black has no largest component to divide by, so its saturation is set to 0.
  out.s = maxC > 0.0f ? delta / maxC : 0.0f;
  if (delta <= 0.0f) return out;  // grey: hue 0
  float h = 0.0f;
  // The largest component picks the third of the colour wheel, and the difference of the other two
  // gives the offset in sixths. For (1, 0, 0.5) that is -0.5, or -0.083 after the division by 6,
  // which wraps to 0.917.
  if (maxC == c.r)
    h = (c.g - c.b) / delta;
  else if (maxC == c.g)
    h = 2.0f + (c.b - c.r) / delta;
  else
    h = 4.0f + (c.r - c.g) / delta;
  h /= 6.0f;
  if (h < 0.0f) h += 1.0f;
  out.h = h;
  return out;
}

Color HsvToRgb(float h, float s, float v) {
  // Hue wraps round instead of being clamped: 1.25 becomes 0.25 and -0.25 becomes 0.75.
  h = h - std::floor(h);
  s = std::clamp(s, 0.0f, 1.0f);
  v = std::clamp(v, 0.0f, 1.0f);
  const float sector = h * 6.0f;
  // Rounding can lift a tiny negative hue to exactly 1, which gives sector 6; the remainder brings
  // it back to sector 0, red. For hue 0.25 the sector is 1.5, so i is 1, f is 0.5, and full
  // saturation and value give (0.5, 1, 0).
  const int i = static_cast<int>(std::floor(sector)) % 6;
  const float f = sector - std::floor(sector);
  const float p = v * (1.0f - s);
  const float q = v * (1.0f - s * f);
  const float t = v * (1.0f - s * (1.0f - f));
  switch (i) {
    case 0: return {v, t, p, 1};
    case 1: return {q, v, p, 1};
    case 2: return {p, v, t, 1};
    case 3: return {p, q, v, 1};
    case 4: return {t, p, v, 1};
    default: return {v, p, q, 1};
  }
}

std::string HsvHex(float h, float s, float v) {
  return ToHexString(HsvToRgb(h, s, v));
}

}  // namespace cakeants
