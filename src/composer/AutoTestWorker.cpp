/*
 * Runs RunAutoTest on a background thread with its own grid and stacks, and hands each answer over
 * once.
 */
#include "composer/AutoTestWorker.h"

#include <utility>

namespace cakeants {

AutoTestWorker::~AutoTestWorker() {
  Stop();
}

void AutoTestWorker::Stop() {
  cancel = true;
  // Joined before locking: the thread needs the mutex to store its answer, so joining under the
  // lock could deadlock.
  if (worker.joinable()) worker.join();
  const std::lock_guard<std::mutex> lock(mutex);
  running = false;
  result.reset();
}

void AutoTestWorker::Start(Grid grid, std::vector<AntStackEdit> stacks) {
  Stop();
  cancel = false;
  {
    const std::lock_guard<std::mutex> lock(mutex);
    running = true;
  }
  worker = std::thread([this, grid = std::move(grid), stacks = std::move(stacks)] {
    AutoTestResult answer = RunAutoTest(grid, stacks, &cancel);
    const std::lock_guard<std::mutex> lock(mutex);
    if (!cancel) result = std::move(answer);
  });
}

bool AutoTestWorker::Running() const {
  const std::lock_guard<std::mutex> lock(mutex);
  return running;
}

std::optional<AutoTestResult> AutoTestWorker::TakeResult() {
  const std::lock_guard<std::mutex> lock(mutex);
  if (!result) return std::nullopt;
  // Until the answer is taken here, Running() stays true even if the test has ended.
  running = false;
  std::optional<AutoTestResult> taken = std::move(result);
  // A moved-from optional still holds a value, so it is emptied explicitly.
  result.reset();
  return taken;
}

void AutoTestWorker::Wait() {
  if (worker.joinable()) worker.join();
}

}  // namespace cakeants
