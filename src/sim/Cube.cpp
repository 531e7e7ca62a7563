/*
 * Numbers cubes from one shared counter, so ids follow construction order until that counter is
 * reset.
 */
#include "sim/Cube.h"

#include <utility>

namespace cakeants {

int Cube::nextId = 0;

Cube::Cube(int row, int col, std::string color, float worldX, float worldY)
    : Id(nextId++), Row(row), Col(col), Color(std::move(color)), WorldX(worldX), WorldY(worldY) {}

void Cube::ResetIds() {
  nextId = 0;
}

}  // namespace cakeants
