/*
 * Checks PositionMemo, a table of positions looked up by a hash together with a key of two word
 * arrays. A memo is configured with the lengths of both arrays and a budget in bytes; Add then
 * gives an entry number, Find gives the same number back, and At opens the entry for reading and
 * writing. Both Add and Find answer with a negative number when there is no entry to give. The
 * tests cover keys that share a hash, growth of the table and a budget that runs out.
 */
#include "levels/PositionMemo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace cakeants {
namespace {

constexpr std::size_t OCC = 3;
constexpr std::size_t TAIL = 2;

// The array lengths must equal those given to Configure, since Add and Find receive bare pointers
// without a size.
struct Key {
  std::vector<std::uint64_t> occ = std::vector<std::uint64_t>(OCC, 0);
  std::vector<std::uint64_t> tail = std::vector<std::uint64_t>(TAIL, 0);
};

// Different n give different keys, as the first word is n itself: 1 gives occ {1, ~1, 3} and tail
// {8, 0}.
Key KeyOf(std::uint64_t n) {
  Key k;
  k.occ = {n, ~n, n * 3};
  k.tail = {n + 7, 0};
  return k;
}

TEST(PositionMemoTest, FindsWhatWasAddedByHashAndWholeKey) {
  PositionMemo memo;
  memo.Configure(OCC, TAIL, std::size_t{1} << 20);
  const Key a = KeyOf(1);
  EXPECT_EQ(memo.Find(42, a.occ.data(), a.tail.data()), -1);
  const int entry = memo.Add(42, a.occ.data(), a.tail.data());
  ASSERT_GE(entry, 0);
  // Written through At after Add, these values have to be there when the entry is looked up again.
  memo.At(entry).nodes = 5;
  memo.At(entry).paths = 2;
  EXPECT_EQ(memo.Find(42, a.occ.data(), a.tail.data()), entry);
  EXPECT_EQ(memo.At(entry).nodes, 5);

  // The same hash with another key, in either part, is another position.
  struct Case {
    const char* name;
    std::size_t occWord;   // OCC for none
    std::size_t tailWord;  // TAIL for none
  };
  const Case cases[] = {{"first occupied word", 0, TAIL},
                        {"last occupied word", OCC - 1, TAIL},
                        {"first tail word", OCC, 0},
                        {"last tail word", OCC, TAIL - 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Key other = a;
    // Flips the lowest bit of one word. An index equal to the array length means that this part
    // stays as it is.
    if (c.occWord < OCC) other.occ[c.occWord] ^= 1;
    if (c.tailWord < TAIL) other.tail[c.tailWord] ^= 1;
    EXPECT_EQ(memo.Find(42, other.occ.data(), other.tail.data()), -1);
  }
  EXPECT_EQ(memo.Find(43, a.occ.data(), a.tail.data()), -1) << "another hash";

  memo.Clear();
  EXPECT_EQ(memo.Find(42, a.occ.data(), a.tail.data()), -1) << "a cleared memo forgets";
}

TEST(PositionMemoTest, EveryEntryIsFoundAfterTheTableGrowsEvenWhenHashesCollide) {
  PositionMemo memo;
  memo.Configure(OCC, TAIL, std::size_t{16} << 20);
  constexpr int COUNT = 5000;  // several doublings of the table
  std::vector<int> entries;
  for (int n = 0; n < COUNT; ++n) {
    // Entries 0 to 3 share hash 0, entries 4 to 7 share 1 << 20, and so on up to 1249 << 20. The
    // low 20 bits are zero throughout, so a table indexed by low bits alone gets nothing but
    // collisions.
    const Key k = KeyOf(static_cast<std::uint64_t>(n));
    // Runs of equal hashes and hashes equal in their low bits.
    const std::uint64_t hash = static_cast<std::uint64_t>(n / 4) << 20;
    entries.push_back(memo.Add(hash, k.occ.data(), k.tail.data()));
    ASSERT_GE(entries.back(), 0);
  }
  // Looked up only after the last Add, so entry numbers handed out early must have outlived the
  // growth.
  for (int n = 0; n < COUNT; ++n) {
    const Key k = KeyOf(static_cast<std::uint64_t>(n));
    EXPECT_EQ(memo.Find(static_cast<std::uint64_t>(n / 4) << 20, k.occ.data(), k.tail.data()),
              entries[static_cast<std::size_t>(n)]);
  }
}

TEST(PositionMemoTest, AFullMemoRemembersNoMore) {
  const std::size_t perEntry = (OCC + TAIL) * sizeof(std::uint64_t) + sizeof(PositionMemo::Entry) + 8;
  struct Case {
    std::size_t bytes;
    int fits;
  };
  // A budget counts in whole entries: one byte less than an entry holds none, and five bytes more
  // than three entries still hold three.
  for (const Case c : {Case{0, 0}, Case{perEntry - 1, 0}, Case{perEntry * 3, 3}, Case{perEntry * 3 + 5, 3}}) {
    SCOPED_TRACE(c.bytes);
    PositionMemo memo;
    memo.Configure(OCC, TAIL, c.bytes);
    int added = 0;
    for (int n = 0; n < 10; ++n) {
      const Key k = KeyOf(static_cast<std::uint64_t>(n));
      if (memo.Add(static_cast<std::uint64_t>(n), k.occ.data(), k.tail.data()) >= 0) ++added;
    }
    EXPECT_EQ(added, c.fits);
    // Key 9 was offered last, after the memo had filled up. Find has to miss it cleanly even when
    // the budget was zero and nothing was ever stored.
    const Key last = KeyOf(9);
    if (c.fits < 10) {
      EXPECT_EQ(memo.Find(9, last.occ.data(), last.tail.data()), -1);
    }
  }
}

}  // namespace
}  // namespace cakeants
