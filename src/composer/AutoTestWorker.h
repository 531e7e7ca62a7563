// The composer's Auto Test run off the frame: a worker thread runs
// RunAutoTest on a copy of the grid and the stacks, and the screen takes the
// popup's result once it is in (showing "Checking..." until then). A new run
// cancels one still going, whose answer is dropped. Owned by ComposerManager.
#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "composer/ComposerChecks.h"

namespace cakeants {

class AutoTestWorker {
 public:
  AutoTestWorker() = default;
  ~AutoTestWorker();
  AutoTestWorker(const AutoTestWorker&) = delete;
  AutoTestWorker& operator=(const AutoTestWorker&) = delete;

  void Start(Grid grid, std::vector<AntStackEdit> stacks);
  // Cancels a run still going; nothing is handed over afterwards.
  void Stop();
  // A run started and its result not taken yet.
  bool Running() const;
  // The result of the last run, once, when it is in.
  std::optional<AutoTestResult> TakeResult();
  // Blocks until the run has ended (for tests).
  void Wait();

 private:
  mutable std::mutex mutex;
  std::optional<AutoTestResult> result;
  bool running = false;
  std::atomic<bool> cancel{false};
  std::thread worker;
};

}  // namespace cakeants
