// An RGBA colour with four floats in 0..1, the unit every layer draws and
// stores colours in (sRGB, as written in level files).
#pragma once

namespace cakeants {

struct Color {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 1.0f;

  friend bool operator==(const Color&, const Color&) = default;
};

inline constexpr Color WHITE{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color BLACK{0.0f, 0.0f, 0.0f, 1.0f};

inline Color WithAlpha(Color c, float a) {
  c.a = a;
  return c;
}

}  // namespace cakeants
