// Offline-time tracking: a worker thread asks the server time once a second
// (a cancellable 1000 ms wait between asks) and hands each answer to the main
// thread, which adds offline stretches of 10 s or more to the saved offline
// time (VarnetOfflineTime) and reports them once back online. Owned by VarnetManager; cancelled when it goes.
// Without threads (a platform that has none) the same asks are started and
// looked at from TakeSamples, which the main thread calls every frame.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/HttpClient.h"
#include "services/analytics/VarnetServerManager.h"

namespace cakeants {

class VarnetOfflineManager {
 public:
  struct Sample {
    double realSeconds = 0.0;  // steady clock when asked
    int serverTime = -1;       // -1: offline
  };

  explicit VarnetOfflineManager(VarnetServerManager server, int waitMilliseconds = 1000,
                                bool workerThread = true);
  ~VarnetOfflineManager();
  VarnetOfflineManager(const VarnetOfflineManager&) = delete;
  VarnetOfflineManager& operator=(const VarnetOfflineManager&) = delete;

  void StartTracking();
  // Ends the loop at once, also in the middle of its wait or of a request.
  void CancelOfflineTask();
  // Main thread: the answers since the last call, oldest first. Without the
  // worker thread it also starts the next ask when one is due; never waits.
  std::vector<Sample> TakeSamples();
  int LastServerTime() const { return lastServerTime.load(); }

 private:
  void Loop();
  void Step();

  VarnetServerManager server;
  int waitMs = 1000;
  std::atomic<bool> cancelled{false};
  std::atomic<int> lastServerTime{-1};
  std::mutex mutex;
  std::condition_variable wake;
  std::vector<Sample> samples;
  std::thread worker;
  // Without the worker thread: the ask in flight and when the next one is due.
  bool threaded = true;
  bool tracking = false;
  std::shared_ptr<HttpTransfer> asking;
  double askedAt = 0.0;
  double nextAsk = 0.0;
};

}  // namespace cakeants
