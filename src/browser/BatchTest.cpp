/*
 * Tests a list of levels one per Step and queues a win-share estimate for each level that proves
 * solvable. A Step first collects finished estimates, then tests the row marked "Testing..." by
 * the Step before, then marks the next row, so the text can be drawn before the test blocks the
 * frame. One worker thread at a time runs the estimates; only the stepping thread changes the
 * rows. The job and the cancel flag are shared with the worker through shared pointers.
 */
#include "browser/BatchTest.h"

#include <algorithm>
#include <thread>

#include "levels/LevelAutoTester.h"
#include "sim/DifficultyEstimate.h"

namespace cakeants {
namespace {

// U+2014, the em dash of the title.
constexpr const char* TITLE = "AUTO TEST ALL \xE2\x80\x94 ";
constexpr Color GREEN{0.3f, 0.85f, 0.3f, 1};
constexpr Color RED{0.9f, 0.3f, 0.3f, 1};
constexpr Color ORANGE{0.9f, 0.5f, 0.3f, 1};
constexpr Color YELLOW{0.8f, 0.8f, 0.4f, 1};

}  // namespace

BatchTest::BatchTest(std::vector<std::string> levelNames, std::vector<std::string> labels, Loader load)
    : names(std::move(levelNames)), loader(std::move(load)) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    BatchTestRow row;
    row.name = i < labels.size() ? labels[i] : names[i];
    rows.push_back(std::move(row));
  }
  estimate = [](const LevelDef& level, const std::atomic<bool>& stop) -> std::optional<double> {
    DifficultyOptions options;
    options.Plays = BAND_PLAYS;
    options.Policies = {PlayerPolicy::ColourMatcher};
    // hardware_concurrency may return 0 when the count is unknown.
    options.Threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    options.Cancel = &stop;
    const DifficultyResult result = EstimateDifficulty(level, options);
    if (result.Cancelled) return std::nullopt;
    return result.Policies.front().Share;
  };
  title = std::string(TITLE) + "0/" + std::to_string(names.size());
  // With no names the run is over from the start and Step returns false.
  running = !names.empty();
}

void BatchTest::TestCurrent() {
  const std::optional<LevelDef> level =
      loader ? loader(names[static_cast<std::size_t>(index)]) : std::nullopt;
  const LevelAutoTester::Result result = LevelAutoTester::Test(level ? &*level : nullptr);
  BatchTestRow& row = rows[static_cast<std::size_t>(index)];
  if (result.Solvable) {
    const std::size_t moves = result.SolutionPath ? result.SolutionPath->size() : 0;
    row.status = "OK  " + std::to_string(result.TotalCubes) + " cubes  " + std::to_string(moves) + " moves";
    row.statusColor = GREEN;
    auto job = std::make_shared<BandJob>();
    job->row = static_cast<std::size_t>(index);
    job->level = *level;
    queued.push_back(std::move(job));
    // A new thread may start only while no job is active: assigning to a thread that is still
    // joinable ends the program.
    if (!active) StartNextBand();
    ++passed;
  } else {
    row.status = result.Info;
    row.statusColor = RED;
    ++failed;
  }
  title = std::string(TITLE) + std::to_string(index + 1) + "/" + std::to_string(names.size()) + "  |  " +
          std::to_string(passed) + " OK  " + std::to_string(failed) + " FAIL";
  ++index;
  waiting = false;
}

BatchTest::~BatchTest() {
  cancel->store(true);
  // Destroying a joinable thread would also end the program, so this waits until the estimate
  // returns.
  if (worker.joinable()) worker.join();
}

void BatchTest::Close() {
  done = true;
  cancel->store(true);
  queued.clear();
}

void BatchTest::StartNextBand() {
  if (queued.empty() || cancel->load()) return;
  active = queued.front();
  queued.pop_front();
  // The worker holds its own references, so it never touches this object.
  worker = std::thread([job = active, stop = cancel, run = estimate] {
    job->share = run ? run(job->level, *stop) : std::nullopt;
    // Set last, so whoever sees it true also sees the share written before it.
    job->finished.store(true);
  });
}

void BatchTest::TakeBand() {
  // Joining makes the share readable here and frees the thread for the next job.
  worker.join();
  const std::shared_ptr<BandJob> job = std::move(active);
  active.reset();
  // An estimate that was cancelled, or that finished after Close, leaves its row without a band.
  if (job->share && !cancel->load()) {
    rows[job->row].band = DifficultyBandText(*job->share);
    if (bandSink) bandSink(names[job->row], rows[job->row].band);
  }
  StartNextBand();
}

void BatchTest::PollBands() {
  while (active && active->finished.load()) TakeBand();
}

void BatchTest::WaitForBands() {
  while (active) TakeBand();
}

bool BatchTest::Step() {
  // Runs even after the last level was tested, since estimates can finish later.
  PollBands();
  if (!running) return false;
  if (waiting) {
    // The frame after "Testing..." was shown.
    if (done) return running = false;
    TestCurrent();
  }
  if (index >= static_cast<int>(names.size())) {
    titleColor = failed == 0 ? GREEN : ORANGE;
    closeLabel = "Done";
    return running = false;
  }
  if (done) return running = false;
  BatchTestRow& row = rows[static_cast<std::size_t>(index)];
  row.status = "Testing...";
  row.statusColor = YELLOW;
  waiting = true;
  return true;
}

}  // namespace cakeants
