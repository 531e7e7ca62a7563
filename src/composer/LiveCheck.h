// The composer's live solvability check: after the document has stayed the
// same for a moment, a worker thread runs the auto-tester on a copy of it and
// the top bar shows the verdict, then, for a level that may be completed,
// the colour-matcher's band from simulated plays. A frame only compares and copies the
// document; a newer edit cancels a run that is still going. Owned by the
// composer screen.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "composer/ComposerDocument.h"
#include "levels/LevelAutoTester.h"

namespace cakeants {

class LiveCheck {
 public:
  static constexpr float DEBOUNCE_SECONDS = 0.15f;
  static constexpr int BAND_PLAYS = 200;

  LiveCheck();
  ~LiveCheck();
  LiveCheck(const LiveCheck&) = delete;
  LiveCheck& operator=(const LiveCheck&) = delete;

  // Once per frame with the current document and the scene's clock in seconds.
  void Update(const ComposerDocument& doc, float now);

  // "Solvable: 12 moves", "Not completable: group deadlock", "No solution",
  // "Capped", "Short: red", "Grid empty", "Checking..." while a newer verdict
  // is on its way, "" before the first.
  std::string Verdict() const;
  // The colour-matcher's band of the checked document ("easy 84 %"); "" while
  // a newer verdict or the band itself is on its way, and for levels the
  // tester found no way through.
  std::string Band() const;
  // The colour key of a "Short: <key>" verdict, "" for any other.
  std::string ShortKey() const;
  // `proof`: why Auto Test's simulation shows the level cannot be completed
  // ("group deadlock", "3 cubes unreachable"), none when it does not. A proof
  // wins over "Capped" and "No solution", which only say the search found nothing.
  static std::string VerdictText(const LevelAutoTester::Result& result,
                                 const std::optional<std::string>& proof = std::nullopt);
  // The proof for a document the search did not solve, from Auto Test's simulation.
  static std::optional<std::string> ProofOfNoCompletion(const ComposerDocument& doc);

  // Blocks until the worker has nothing left to do (for tests).
  void WaitIdle();

 private:
  void Work();

  // Frame side.
  std::optional<ComposerDocument> seen;  // the document as last seen
  float changedAt = 0.0f;
  bool submitted = false;  // `seen` has been handed to the worker

  // Shared with the worker, under `mutex`.
  mutable std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable idle;
  std::optional<LevelDef> job;
  std::optional<ComposerDocument> jobDocument;  // what `job` was built from
  bool running = false;
  bool stopping = false;
  bool pending = false;  // an edit whose verdict is not in yet
  std::optional<LevelAutoTester::Result> result;
  std::optional<std::string> proof;  // of `result`'s document
  std::string band;                  // of `result`'s document
  std::atomic<bool> cancel{false};

  std::thread worker;
};

}  // namespace cakeants
