/*
 * Fills in a cube's identity and place; its state flags keep their defaults.
 */
#include "sim/Cube.h"

#include <utility>

namespace cakeants {

Cube::Cube(int id, int row, int col, std::string color, float worldX, float worldY)
    : Id(id), Row(row), Col(col), Color(std::move(color)), WorldX(worldX), WorldY(worldY) {}

}  // namespace cakeants
