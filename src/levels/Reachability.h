// The open cells of a picture that connect to its outer ring, and the cubes an
// ant can reach from there. The one flood fill behind play (CakeSystem), the
// auto-testers and the composer's checks.
#pragma once

#include <vector>

namespace cakeants {

struct Reachability {
  // Neighbour order of every search over a picture: right, left, below, above.
  static constexpr int DIR_R[4] = {0, 0, 1, -1};
  static constexpr int DIR_C[4] = {1, -1, 0, 0};

  // Breadth-first fill over open cells of a rows x cols picture (cell r * cols
  // + c, `blocked` non-zero where a cube or water stands). Seeds are the open
  // cells of the outer ring in row-major order; each dequeued cell visits its
  // neighbours in the order above. Sets reach[cell] to 1 for every visited
  // cell and 0 elsewhere; `order` receives the cells in visit order. Both are
  // resized and reused, so a caller that keeps them allocates nothing.
  static void FastReachable(const std::vector<char>& blocked, int rows, int cols, std::vector<char>& reach,
                            std::vector<int>& order);
  static std::vector<char> FastReachable(const std::vector<char>& blocked, int rows, int cols);

  // A cube is accessible when it lies on the outer ring or one of its four
  // neighbours is a reachable open cell.
  static bool FastAccessible(int r, int c, int rows, int cols, const std::vector<char>& reach) {
    if (c == 0 || c == cols - 1 || r == rows - 1 || r == 0) return true;
    const auto at = [&](int rr, int cc) { return reach[static_cast<std::size_t>(rr * cols + cc)] != 0; };
    return at(r, c + 1) || at(r, c - 1) || at(r + 1, c) || at(r - 1, c);
  }
};

}  // namespace cakeants
