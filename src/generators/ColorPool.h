// The 30 named colours every picture generator draws its palette from, and
// the palette draw itself. Read by the generators and the generate panel.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "generators/GeneratorRandom.h"
#include "model/PaletteColor.h"

namespace cakeants {

struct PoolColor {
  std::string_view Key;
  std::string_view Fill;
  std::string_view Dark;
  std::string_view Light;
};

inline constexpr std::array<PoolColor, 30> COLOR_POOL{{
    {"rd", "#E74C3C", "#C0392B", "#F1948A"}, {"cr", "#E84040", "#B03030", "#F08080"},
    {"or", "#FF8C00", "#CC7000", "#FFB347"}, {"tn", "#E67E22", "#CA6F1E", "#F0B27A"},
    {"am", "#F5A623", "#D4881C", "#F7C97E"}, {"yl", "#F1C40F", "#D4AC0D", "#F9E154"},
    {"gd", "#FFD700", "#DAA520", "#FFEC8B"}, {"lm", "#A8D844", "#82B830", "#C5E87A"},
    {"gn", "#2ECC71", "#1E8449", "#82E0AA"}, {"em", "#00C853", "#009624", "#69F0AE"},
    {"tl", "#1ABC9C", "#148F77", "#76D7C4"}, {"mn", "#26A69A", "#00897B", "#80CBC4"},
    {"cy", "#00BCD4", "#0097A7", "#4DD0E1"}, {"sk", "#87CEEB", "#5DADE2", "#AED6F1"},
    {"bl", "#3498DB", "#2471A3", "#7FB3D8"}, {"cb", "#2196F3", "#1976D2", "#90CAF9"},
    {"ry", "#1565C0", "#0D47A1", "#42A5F5"}, {"nv", "#283593", "#1A237E", "#5C6BC0"},
    {"in", "#3F51B5", "#303F9F", "#7986CB"}, {"pr", "#9B59B6", "#7D3C98", "#C39BD3"},
    {"vl", "#7C4DFF", "#651FFF", "#B388FF"}, {"mg", "#E040FB", "#AA00FF", "#EA80FC"},
    {"pk", "#FF69B4", "#DB3A8E", "#FF9ACE"}, {"rs", "#FF6B9D", "#E84393", "#FFA0C4"},
    {"co", "#FF7043", "#E64A19", "#FF8A65"}, {"sm", "#FF8A80", "#E57373", "#FFCDD2"},
    {"br", "#CD853F", "#A0522D", "#DEB887"}, {"ch", "#D2691E", "#A0522D", "#E8A862"},
    {"mr", "#800000", "#5C0000", "#B33939"}, {"sg", "#2E8B57", "#1B5E20", "#66BB6A"},
}};

// min(colorCount, 30) distinct pool colours (none for 0 or less): the pool's
// indexes shuffled from the last down (one NextInt(i + 1) per i = 29 ... 1),
// then the first ones taken in shuffled order.
std::vector<PaletteColor> GeneratePalette(int colorCount, GeneratorRandom& rng);

}  // namespace cakeants
