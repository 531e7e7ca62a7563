// Offline-time tracking: a worker thread asks the server time once a second
// (a cancellable 1000 ms wait between asks) and hands each answer to the main
// thread, which adds offline stretches of 10 s or more to "varnet_offlineTime"
// and reports them once back online. Owned by VarnetManager; cancelled when it goes.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "services/analytics/VarnetServerManager.h"

namespace cakeants {

class VarnetOfflineManager {
 public:
  struct Sample {
    double realSeconds = 0.0;  // steady clock when asked
    int serverTime = -1;       // -1: offline
  };

  explicit VarnetOfflineManager(VarnetServerManager server, int waitMilliseconds = 1000);
  ~VarnetOfflineManager();
  VarnetOfflineManager(const VarnetOfflineManager&) = delete;
  VarnetOfflineManager& operator=(const VarnetOfflineManager&) = delete;

  void StartTracking();
  // Ends the loop at once, also in the middle of its wait or of a request.
  void CancelOfflineTask();
  // Main thread: the answers since the last call, oldest first.
  std::vector<Sample> TakeSamples();
  int LastServerTime() const { return lastServerTime.load(); }

 private:
  void Loop();

  VarnetServerManager server;
  int waitMs = 1000;
  std::atomic<bool> cancelled{false};
  std::atomic<int> lastServerTime{-1};
  std::mutex mutex;
  std::condition_variable wake;
  std::vector<Sample> samples;
  std::thread worker;
};

}  // namespace cakeants
