// One box of ants in a stack, and the stack itself (index 0 is the top box,
// the one nearest the slot row). Used by the level file, the box system, the
// auto-tester and the composer.
#pragma once

#include <string>
#include <vector>

namespace cakeants {

struct AntBox {
  std::string Color;  // colour key of the box and all its ants
  int Count = 0;      // ants in the box; 1 or more in a well-formed level
  bool Secret = false;
  int Group = 0;  // 0 or below: no group; 1 or above: moves with every box of that number

  bool InGroup() const { return Group > 0; }
  friend bool operator==(const AntBox&, const AntBox&) = default;
};

using AntStack = std::vector<AntBox>;

}  // namespace cakeants
