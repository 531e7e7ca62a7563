/*
 * Floods a picture's open cells from its outer ring inward, marking each cell when it is queued so
 * that it enters the queue once. The overload that returns a vector runs the same fill with
 * buffers of its own.
 */
#include "levels/Reachability.h"

#include <algorithm>

namespace cakeants {

void Reachability::FastReachable(const std::vector<char>& blocked, int rows, int cols,
                                 std::vector<char>& reach, std::vector<int>& order) {
  const std::size_t cells =
      rows > 0 && cols > 0 ? static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols) : 0;
  reach.assign(cells, 0);
  order.clear();
  if (cells == 0) return;
  const auto seed = [&](int r, int c) {
    const std::size_t k = static_cast<std::size_t>(r * cols + c);
    // In a one-column picture seed(r, 0) and seed(r, cols - 1) name the same cell; the reach test
    // queues it once.
    if (reach[k] != 0 || blocked[k] != 0) return;
    reach[k] = 1;
    order.push_back(r * cols + c);
  };
  for (int r = 0; r < rows; ++r) {
    if (r == 0 || r == rows - 1) {
      for (int c = 0; c < cols; ++c) seed(r, c);
    } else {
      seed(r, 0);
      seed(r, cols - 1);
    }
  }
  // The visit order doubles as the queue and grows inside the loop, so it is read by index;
  // push_back could invalidate iterators.
  for (std::size_t head = 0; head < order.size(); ++head) {
    const int r = order[head] / cols;
    const int c = order[head] % cols;
    for (int d = 0; d < 4; ++d) {
      const int nr = r + DIR_R[d];
      const int nc = c + DIR_C[d];
      if (nr < 0 || nr >= rows || nc < 0 || nc >= cols) continue;
      const std::size_t k = static_cast<std::size_t>(nr * cols + nc);
      if (reach[k] != 0 || blocked[k] != 0) continue;
      reach[k] = 1;
      order.push_back(nr * cols + nc);
    }
  }
}

std::vector<char> Reachability::FastReachable(const std::vector<char>& blocked, int rows, int cols) {
  std::vector<char> reach;
  std::vector<int> order;
  FastReachable(blocked, rows, cols, reach, order);
  return reach;
}

}  // namespace cakeants
