// The history that stores changes against the one that kept whole copies:
// random runs of snapshots, undos and redos over documents whose cells,
// shape, palette, stacks and layout numbers change must give back the same
// documents in the same order.
#include "composer/UndoHistory.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace cakeants {
namespace {

// Whole copies, newest at the back: what the history must behave like.
class CopyHistory {
 public:
  void Push(const Snapshot& s) {
    Bounded(s);
    redo.clear();
  }
  std::optional<Snapshot> Undo(const Snapshot& current) {
    if (undo.empty()) return std::nullopt;
    Snapshot s = undo.back();
    undo.pop_back();
    redo.push_back(current);
    return s;
  }
  std::optional<Snapshot> Redo(const Snapshot& current) {
    if (redo.empty()) return std::nullopt;
    Snapshot s = redo.back();
    redo.pop_back();
    Bounded(current);
    return s;
  }
  int UndoCount() const { return static_cast<int>(undo.size()); }
  int RedoCount() const { return static_cast<int>(redo.size()); }

 private:
  void Bounded(const Snapshot& s) {
    while (undo.size() >= static_cast<std::size_t>(UndoHistory::MAX_UNDO)) undo.pop_front();
    undo.push_back(s);
  }
  std::deque<Snapshot> undo;
  std::vector<Snapshot> redo;
};

struct Editor {
  std::mt19937 rng;
  int keyCount;
  Editor(unsigned seed, int keys) : rng(seed), keyCount(keys) {}
  int Between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
  std::string Key() {
    const int k = Between(0, keyCount);
    return k == keyCount ? std::string() : k == keyCount - 1 ? std::string("WATER") : "k" + std::to_string(k);
  }

  // One edit of the kind a level maker makes.
  void Edit(ComposerDocument& doc) {
    switch (Between(0, 9)) {
      case 0:  // a new size
        InitGrid(doc, Between(1, 12), Between(1, 12));
        break;
      case 1:  // the whole board at once
        for (auto& row : doc.Grid)
          for (std::string& cell : row) cell = Key();
        break;
      case 2: doc.Palette.push_back({Key(), "#112233", "#000000", "#FFFFFF"}); break;
      case 3:
        if (!doc.Stacks.empty())
          doc.Stacks[static_cast<std::size_t>(Between(0, static_cast<int>(doc.Stacks.size()) - 1))].push_back(
              {Key(), Between(0, 9), Between(0, 1) == 1, Between(-1, 2)});
        break;
      case 4: doc.Stacks.emplace_back(); break;
      case 5:
        doc.CubeSize = static_cast<float>(Between(6, 14));
        doc.OffsetY = static_cast<float>(Between(0, 300));
        break;
      case 6:  // a short row, as a damaged file may give
        if (!doc.Grid.empty()) doc.Grid.back().resize(static_cast<std::size_t>(Between(0, 14)));
        break;
      default:  // a stroke over a few cells
        for (int n = Between(1, 5); n > 0; --n) {
          auto& row = doc.Grid[static_cast<std::size_t>(Between(0, static_cast<int>(doc.Grid.size()) - 1))];
          if (!row.empty())
            row[static_cast<std::size_t>(Between(0, static_cast<int>(row.size()) - 1))] = Key();
        }
    }
  }
};

TEST(UndoHistoryTest, GivesBackWhatWholeCopiesWould) {
  // Few keys (one byte per cell), a few hundred and many thousand (two and
  // four bytes).
  for (const int keys : {4, 300, 70000}) {
    SCOPED_TRACE("keys " + std::to_string(keys));
    Editor editor(static_cast<unsigned>(keys), keys);
    UndoHistory history;
    CopyHistory expected;
    ComposerDocument doc;
    InitGrid(doc, 8, 9);
    for (int step = 0; step < 600; ++step) {
      SCOPED_TRACE("step " + std::to_string(step));
      const int roll = editor.Between(0, 9);
      if (roll < 5) {
        history.Push(doc);
        expected.Push(doc);
        editor.Edit(doc);
      } else {
        const bool undo = roll < 8;
        std::optional<Snapshot> got = undo ? history.Undo(doc) : history.Redo(doc);
        const std::optional<Snapshot> want = undo ? expected.Undo(doc) : expected.Redo(doc);
        ASSERT_EQ(got, want);
        if (got) doc = std::move(*got);
      }
      ASSERT_EQ(history.UndoCount(), expected.UndoCount());
      ASSERT_EQ(history.RedoCount(), expected.RedoCount());
    }
    // Everything left, undone and then redone, comes back in order.
    while (std::optional<Snapshot> s = expected.Undo(doc)) {
      ASSERT_EQ(history.Undo(doc), s);
      doc = std::move(*s);
    }
    EXPECT_FALSE(history.Undo(doc));
    while (std::optional<Snapshot> s = expected.Redo(doc)) {
      ASSERT_EQ(history.Redo(doc), s);
      doc = std::move(*s);
    }
    EXPECT_FALSE(history.Redo(doc));
  }
}

}  // namespace
}  // namespace cakeants
