/*
 * Runs the solvability test on a worker thread once the document has been unchanged for the
 * debounce time. Update restarts the clock on each change and later submits one job; Work takes
 * it, tests it unlocked and stores the answer for Verdict.
 */
#include "composer/LiveCheck.h"

#include <utility>

namespace cakeants {

// The thread starts here and uses the other members at once, so worker has to stay the last one
// declared.
LiveCheck::LiveCheck() : worker([this] { Work(); }) {}

LiveCheck::~LiveCheck() {
  {
    // Setting cancel asks a running test to give up, so that join does not wait for a full search.
    std::lock_guard lock(mutex);
    stopping = true;
    cancel = true;
  }
  wake.notify_all();
  worker.join();
}

void LiveCheck::Update(const ComposerDocument& doc, float now) {
  if (!seen || !(*seen == doc)) {
    seen = doc;
    changedAt = now;
    submitted = false;
    std::lock_guard lock(mutex);
    pending = true;
    cancel = true;  // whatever runs now is about an older document
    job.reset();
    return;
  }
  if (submitted || now - changedAt < DEBOUNCE_SECONDS) return;
  submitted = true;
  LevelDef level = BuildLevelDef(*seen, "live");
  {
    std::lock_guard lock(mutex);
    job = std::move(level);
    cancel = true;
  }
  wake.notify_all();
}

void LiveCheck::Work() {
  std::unique_lock lock(mutex);
  for (;;) {
    wake.wait(lock, [this] { return stopping || job.has_value(); });
    if (stopping) return;
    LevelDef level = std::move(*job);
    job.reset();
    cancel = false;  // under the lock, so only a later edit can set it again
    running = true;
    lock.unlock();
    std::optional<LevelAutoTester::Result> answer = LevelAutoTester::Test(level, cancel);
    lock.lock();
    running = false;
    // An answer counts if no newer job or edit arrived during the test; otherwise pending stays
    // set and Verdict keeps saying "Checking...".
    if (answer && !job && !cancel) {
      result = std::move(answer);
      pending = false;
    }
    if (!job) idle.notify_all();
  }
}

void LiveCheck::WaitIdle() {
  std::unique_lock lock(mutex);
  idle.wait(lock, [this] { return !running && !job; });
}

std::string LiveCheck::Verdict() const {
  std::lock_guard lock(mutex);
  if (pending) return "Checking...";
  return result ? VerdictText(*result) : std::string();
}

std::string LiveCheck::VerdictText(const LevelAutoTester::Result& r) {
  if (r.Solvable)
    return "Solvable: " + std::to_string(r.SolutionPath ? r.SolutionPath->size() : 0) + " moves";
  if (r.Explored > LevelAutoTester::MAX_NODES) return "Capped";
  if (r.Explored > 0) return "No solution";
  const std::string::size_type shortAt = r.Info.find(" short ");
  if (shortAt != std::string::npos) return "Short: " + r.Info.substr(0, shortAt);
  return r.Info;  // "Grid empty", "No grid"
}

}  // namespace cakeants
