#include "levels/Reachability.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace cakeants {
namespace {

// Picture rows as text: '#' blocked (cube or water), '.' open.
struct Picture {
  int rows = 0;
  int cols = 0;
  std::vector<char> blocked;
};

Picture MakePicture(const std::vector<std::string>& lines) {
  Picture p;
  p.rows = static_cast<int>(lines.size());
  p.cols = p.rows > 0 ? static_cast<int>(lines[0].size()) : 0;
  for (const std::string& line : lines)
    for (char ch : line) p.blocked.push_back(ch == '#' ? 1 : 0);
  return p;
}

std::vector<std::pair<int, int>> VisitOrder(const Picture& p) {
  std::vector<char> reach;
  std::vector<int> order;
  Reachability::FastReachable(p.blocked, p.rows, p.cols, reach, order);
  std::vector<std::pair<int, int>> cells;
  for (int k : order) cells.emplace_back(k / p.cols, k % p.cols);
  return cells;
}

TEST(ReachabilityTest, VisitsNeighboursRightLeftBelowAbove) {
  // One entry at the bottom of the ring into a 3 x 3 room: from each cell the
  // fill goes right, left, below, above, so the visit order is fixed.
  const Picture room = MakePicture({
      "#####",
      "#...#",
      "#...#",
      "#...#",
      "##.##",
  });
  const std::vector<std::pair<int, int>> expected = {
      {4, 2}, {3, 2}, {3, 3}, {3, 1}, {2, 2}, {2, 3}, {2, 1}, {1, 2}, {1, 3}, {1, 1},
  };
  EXPECT_EQ(VisitOrder(room), expected);
}

TEST(ReachabilityTest, SeedsAreOpenRingCellsInRowMajorOrder) {
  const Picture p = MakePicture({
      "#.#.",
      ".##.",
      "#..#",
  });
  // Seeds (0,1) (0,3) (1,0) (1,3) (2,1) (2,2); nothing else is open.
  const std::vector<std::pair<int, int>> expected = {{0, 1}, {0, 3}, {1, 0}, {1, 3}, {2, 1}, {2, 2}};
  EXPECT_EQ(VisitOrder(p), expected);
}

TEST(ReachabilityTest, ReachAndAccess) {
  // The pocket in the middle is open but closed off; the open corridor on the
  // right leads in from the ring.
  const Picture p = MakePicture({
      "#####",
      "#.#.#",
      "###.#",
      "#####",
  });
  const std::vector<char> reach = Reachability::FastReachable(p.blocked, p.rows, p.cols);
  const auto reached = [&](int r, int c) { return reach[static_cast<std::size_t>(r * p.cols + c)] != 0; };
  EXPECT_FALSE(reached(1, 1));  // closed pocket
  EXPECT_FALSE(reached(1, 3));  // the corridor has no opening on the ring
  EXPECT_FALSE(reached(0, 0));  // blocked cells are never reached

  struct Case {
    int r, c;
    bool accessible;
  } const cases[] = {
      {0, 0, true},   // ring corner
      {3, 2, true},   // bottom ring
      {1, 4, true},   // right ring
      {2, 1, false},  // next to the closed pocket only
      {2, 2, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Reachability::FastAccessible(c.r, c.c, p.rows, p.cols, reach), c.accessible)
        << c.r << "," << c.c;

  // Opening the ring at (0,3) lets the corridor in: its neighbours become accessible.
  Picture opened = p;
  opened.blocked[3] = 0;
  const std::vector<char> reach2 = Reachability::FastReachable(opened.blocked, opened.rows, opened.cols);
  EXPECT_TRUE(reach2[static_cast<std::size_t>(2 * p.cols + 3)]);
  EXPECT_TRUE(Reachability::FastAccessible(2, 2, p.rows, p.cols, reach2));
  EXPECT_FALSE(Reachability::FastAccessible(2, 1, p.rows, p.cols, reach2));
}

TEST(ReachabilityTest, EmptyPictureReachesNothing) {
  std::vector<char> reach{1, 1};
  std::vector<int> order{7};
  Reachability::FastReachable({}, 0, 0, reach, order);
  EXPECT_TRUE(reach.empty());
  EXPECT_TRUE(order.empty());
}

}  // namespace
}  // namespace cakeants
