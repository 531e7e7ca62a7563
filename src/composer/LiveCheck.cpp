/*
 * Runs a level search on a worker thread and publishes its verdict, then a difficulty band. Update
 * waits for the document to settle and places a single job slot under the mutex; Work empties it,
 * computes unlocked and stores what is still current. The atomic cancel flag is how an edit
 * reaches a running computation.
 */
#include "composer/LiveCheck.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "composer/ComposerChecks.h"
#include "sim/DifficultyEstimate.h"

namespace cakeants {

// The thread starts here and uses the other members at once, which is why worker is declared last.
LiveCheck::LiveCheck() : worker([this] { Work(); }) {}

LiveCheck::~LiveCheck() {
  {
    // Setting stopping under the lock keeps the worker from missing the wake-up between its test
    // and its wait.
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
    jobDocument.reset();
    return;
  }
  // An edit seen at 2.00 s is submitted by the first frame from 2.15 s on, and only once.
  if (submitted || now - changedAt < DEBOUNCE_SECONDS) return;
  submitted = true;
  LevelDef level = BuildLevelDef(*seen, "live");
  {
    std::lock_guard lock(mutex);
    job = std::move(level);
    jobDocument = *seen;
    cancel = true;
  }
  wake.notify_all();
}

void LiveCheck::Work() {
  std::unique_lock lock(mutex);
  for (;;) {
    wake.wait(lock, [this] { return stopping || job.has_value(); });
    if (stopping) return;
    // The job is moved out so that the lock can be released and Update never waits for a search.
    LevelDef level = std::move(*job);
    ComposerDocument doc = std::move(*jobDocument);
    job.reset();
    jobDocument.reset();
    cancel = false;  // under the lock, so only a later edit can set it again
    running = true;
    lock.unlock();
    std::optional<LevelAutoTester::Result> answer = LevelAutoTester::Test(level, cancel);
    // A search that found nothing says less than Auto Test's simulation may prove.
    std::optional<std::string> found;
    if (answer && !answer->Solvable && answer->Explored > 0 && !cancel) found = ProofOfNoCompletion(doc);
    lock.lock();
    // Checked again under the lock, because an edit may have arrived during the search.
    const bool current = answer && !job && !cancel;
    // More than MAX_NODES explored means the search was capped, so the level may still be
    // solvable.
    const bool mayWin = current && (answer->Solvable || answer->Explored > LevelAutoTester::MAX_NODES);
    if (current) {
      result = std::move(answer);
      proof = std::move(found);
      band.clear();
      pending = false;
    }
    if (mayWin && !proof) {
      // The verdict is out; the band follows, unless an edit comes first.
      lock.unlock();
      DifficultyOptions options;
      options.Plays = BAND_PLAYS;
      options.Policies = {PlayerPolicy::ColourMatcher};
      // hardware_concurrency may return 0, hence the floor of one thread.
      options.Threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency() / 2));
      options.Cancel = &cancel;
      const DifficultyResult estimate = EstimateDifficulty(level, options);
      lock.lock();
      if (!estimate.Cancelled && !cancel && !job && !pending) {
        band = DifficultyBandText(estimate.Policies.front().Share);
      }
    }
    running = false;
    if (!job) idle.notify_all();
  }
}

void LiveCheck::WaitIdle() {
  std::unique_lock lock(mutex);
  // An edit still within its debounce has no job yet, so this does not wait for it.
  idle.wait(lock, [this] { return !running && !job; });
}

std::string LiveCheck::Verdict() const {
  std::lock_guard lock(mutex);
  if (pending) return "Checking...";
  return result ? VerdictText(*result, proof) : std::string();
}

std::string LiveCheck::Band() const {
  std::lock_guard lock(mutex);
  return pending ? std::string() : band;
}

std::string LiveCheck::ShortKey() const {
  const std::string verdict = Verdict();
  constexpr std::string_view SHORT = "Short: ";
  return verdict.rfind(SHORT, 0) == 0 ? verdict.substr(SHORT.size()) : std::string();
}

std::optional<std::string> LiveCheck::ProofOfNoCompletion(const ComposerDocument& doc) {
  const SimulationOutcome outcome = SimulateWithoutSlotLimit(doc.Grid, doc.Stacks);
  // No cubes left proves nothing against the level. Boxes left beside cubes mean a deadlock; with
  // cubes alone, 3 give "3 cubes unreachable".
  if (outcome.CubesLeft == 0) return std::nullopt;
  if (outcome.BoxesLeft > 0) return std::string("group deadlock");
  return std::to_string(outcome.CubesLeft) + (outcome.CubesLeft == 1 ? " cube" : " cubes") + " unreachable";
}

std::string LiveCheck::VerdictText(const LevelAutoTester::Result& r,
                                   const std::optional<std::string>& proof) {
  if (r.Solvable)
    return "Solvable: " + std::to_string(r.SolutionPath ? r.SolutionPath->size() : 0) + " moves";
  if (proof) return "Not completable: " + *proof;
  if (r.Explored > LevelAutoTester::MAX_NODES) return "Capped";
  if (r.Explored > 0) return "No solution";
  // The text before " short " is the key: "red short 3" becomes "Short: red", which ShortKey takes
  // apart again.
  const std::string::size_type shortAt = r.Info.find(" short ");
  if (shortAt != std::string::npos) return "Short: " + r.Info.substr(0, shortAt);
  return r.Info;  // "Grid empty", "No grid"
}

}  // namespace cakeants
