// The composer's undo at 200 x 200: heap the history holds after 50 steps
// (strokes of a few dozen cells, and whole-board edits), and one undo and one
// redo of a whole-board edit through the composer, screen state included.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "HeapCounter.h"
#include "composer/ComposerManager.h"
#include "composer/UndoHistory.h"
#include "core/Random.h"

namespace {

using namespace cakeants;

const char* const KEYS[] = {"red", "blue", "green", "yellow", "pink", "white", "WATER", ""};

ComposerDocument Board(int size) {
  ComposerDocument doc;
  InitGrid(doc, size, size);
  for (int r = 0; r < size; ++r)
    for (int c = 0; c < size; ++c)
      doc.Grid[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = KEYS[(r / 7 + c / 5) % 8];
  return doc;
}

// Step `step` of kind 0 (a stroke of 40 cells) or 1 (every cell changes).
void Edit(ComposerDocument& doc, int kind, int step) {
  const int size = doc.Rows;
  if (kind == 0) {
    for (int i = 0; i < 40; ++i)
      doc.Grid[static_cast<std::size_t>((step * 13 + i) % size)]
              [static_cast<std::size_t>((step * 7 + i) % size)] = KEYS[step % 6];
    return;
  }
  for (int r = 0; r < size; ++r)
    for (int c = 0; c < size; ++c)
      doc.Grid[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = KEYS[(r / 7 + c / 5 + step) % 8];
}

void BM_UndoHistoryFiftySteps(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  state.SetLabel(kind == 0 ? "strokes_200x200" : "whole_board_200x200");
  long long held = 0;
  for (auto _ : state) {
    ComposerDocument doc = Board(200);
    const long long before = heap::inUse.load();
    {
      UndoHistory history;
      for (int step = 0; step < UndoHistory::MAX_UNDO; ++step) {
        history.Push(doc);
        Edit(doc, kind, step);
      }
      held = heap::inUse.load() - before;
      benchmark::DoNotOptimize(history.UndoCount());
    }
  }
  state.counters["history_MB"] = static_cast<double>(held) / (1024.0 * 1024.0);
}

// A composer with a 200 x 200 board and one whole-board edit to undo.
struct ComposerWithEdit {
  Random random;
  ComposerManager manager{ComposerHooks{nullptr, &random}};
  ComposerWithEdit() {
    manager.Document() = Board(200);
    manager.PushUndo();
    Edit(manager.Document(), 1, 1);
  }
};

void BM_ComposerUndoWholeBoard(benchmark::State& state) {
  ComposerWithEdit c;
  for (auto _ : state) {
    c.manager.Undo();
    state.PauseTiming();
    c.manager.Redo();
    state.ResumeTiming();
  }
}

void BM_ComposerRedoWholeBoard(benchmark::State& state) {
  ComposerWithEdit c;
  for (auto _ : state) {
    state.PauseTiming();
    c.manager.Undo();
    state.ResumeTiming();
    c.manager.Redo();
  }
}

BENCHMARK(BM_UndoHistoryFiftySteps)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposerUndoWholeBoard)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposerRedoWholeBoard)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
