// The level browser's "Auto Test All": the auto-tester run over every level
// of the shown folder, one level per frame, with the texts and colours the
// popup shows, and for each completable level the colour-matcher's band from
// simulated plays (spread over the cores), worked out on a worker thread so a
// frame never waits for it: each frame takes the bands that are ready. Stepped by the browser screen once per
// frame; closing the popup stops it before the next level.
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/Color.h"
#include "model/LevelDef.h"

namespace cakeants {

struct BatchTestRow {
  std::string name;  // "3. heart" for a sequenced level, else the name
  std::string status = "...";
  Color statusColor{0.5f, 0.5f, 0.5f, 1};
  std::string band;  // "easy 84 %" once tested and completable, else ""
};

class BatchTest {
 public:
  using Loader = std::function<std::optional<LevelDef>(const std::string& name)>;
  // The colour-matcher's win share of a level; nullopt when cancel was set
  // before it was done. Runs on the worker thread.
  using Estimator =
      std::function<std::optional<double>(const LevelDef& level, const std::atomic<bool>& cancel)>;

  // names: the levels in card order; labels: the row texts, one per name.
  BatchTest(std::vector<std::string> names, std::vector<std::string> labels, Loader loader);
  ~BatchTest();
  BatchTest(const BatchTest&) = delete;
  BatchTest& operator=(const BatchTest&) = delete;

  // Told of each band (the level's name and its text) as it is filled in,
  // on the thread that steps the run.
  using BandSink = std::function<void(const std::string& name, const std::string& band)>;

  // Replaces the simulated plays behind the bands (before the first Step).
  void SetEstimator(Estimator estimator) { estimate = std::move(estimator); }
  void SetBandSink(BandSink sink) { bandSink = std::move(sink); }

  // One frame of the run: takes the bands that are ready, then tests the next
  // level. Returns false once the run has ended (bands may still be coming).
  bool Step();
  // The popup's close button: the run stops before the next level and the
  // bands not yet worked out are dropped.
  void Close();
  // Blocks until every band asked for so far is filled in.
  void WaitForBands();
  bool BandsPending() const { return active != nullptr || !queued.empty(); }

  bool Running() const { return running; }
  const std::string& Title() const { return title; }
  Color TitleColor() const { return titleColor; }
  const std::string& CloseLabel() const { return closeLabel; }
  const std::vector<BatchTestRow>& Rows() const { return rows; }
  const std::vector<std::string>& Names() const { return names; }
  // Simulated plays behind each band.
  static constexpr int BAND_PLAYS = 100;
  int Tested() const { return index; }

 private:
  struct BandJob {
    std::size_t row = 0;
    LevelDef level;
    std::optional<double> share;
    std::atomic<bool> finished{false};
  };

  void TestCurrent();
  void StartNextBand();
  void TakeBand();
  void PollBands();

  Estimator estimate;
  BandSink bandSink;
  std::shared_ptr<std::atomic<bool>> cancel = std::make_shared<std::atomic<bool>>(false);
  std::deque<std::shared_ptr<BandJob>> queued;
  std::shared_ptr<BandJob> active;
  std::thread worker;

  std::vector<std::string> names;
  std::vector<BatchTestRow> rows;
  Loader loader;
  std::string title;
  Color titleColor = WHITE;
  std::string closeLabel = "Close";
  int passed = 0;
  int failed = 0;
  int index = 0;
  bool waiting = false;  // the current row shows "Testing..." and is tested next frame
  bool done = false;
  bool running = true;
};

}  // namespace cakeants
