#include "services/analytics/VarnetOfflineManager.h"

#include <chrono>
#include <utility>

#include "services/common/SteadySeconds.h"

namespace cakeants {

VarnetOfflineManager::VarnetOfflineManager(VarnetServerManager s, int waitMilliseconds, bool workerThread)
    : server(std::move(s)), waitMs(waitMilliseconds), threaded(workerThread) {}

VarnetOfflineManager::~VarnetOfflineManager() {
  CancelOfflineTask();
}

void VarnetOfflineManager::StartTracking() {
  if (!threaded) {
    cancelled = false;
    tracking = true;
    return;
  }
  if (worker.joinable()) return;
  cancelled = false;
  worker = std::thread([this] { Loop(); });
}

void VarnetOfflineManager::CancelOfflineTask() {
  {
    std::lock_guard<std::mutex> lock(mutex);
    cancelled = true;
  }
  tracking = false;
  asking.reset();
  wake.notify_all();
  if (worker.joinable()) worker.join();
}

std::vector<VarnetOfflineManager::Sample> VarnetOfflineManager::TakeSamples() {
  if (!threaded) Step();
  std::lock_guard<std::mutex> lock(mutex);
  return std::exchange(samples, {});
}

void VarnetOfflineManager::Loop() {
  while (!cancelled) {
    Sample sample;
    sample.realSeconds = SteadySeconds();
    sample.serverTime = server.GetServerTime(&cancelled);
    if (cancelled) break;
    // -1 while offline: a stale time is never handed out.
    lastServerTime = sample.serverTime;
    std::unique_lock<std::mutex> lock(mutex);
    samples.push_back(sample);
    wake.wait_for(lock, std::chrono::milliseconds(waitMs), [this] { return cancelled.load(); });
  }
}

// The worker's loop as steps: an ask answered (or given up after 4 s, as the
// blocking ask does) becomes a sample, and the next starts waitMs later.
void VarnetOfflineManager::Step() {
  if (!tracking || cancelled) return;
  const double now = SteadySeconds();
  if (asking) {
    const bool answered = asking->Done();
    if (!answered && now - askedAt <= 4.0) return;
    Sample sample;
    sample.realSeconds = askedAt;
    sample.serverTime = answered ? VarnetServerManager::ServerTimeOf(asking->Result()) : -1;
    asking.reset();
    if (sample.serverTime != -1) lastServerTime = sample.serverTime;
    nextAsk = now + waitMs / 1000.0;
    std::lock_guard<std::mutex> lock(mutex);
    samples.push_back(sample);
    return;
  }
  if (now < nextAsk) return;
  askedAt = now;
  asking = server.StartServerTimeRequest();
  if (!asking) {
    // No server: offline, as the blocking ask answers at once.
    nextAsk = now + waitMs / 1000.0;
    std::lock_guard<std::mutex> lock(mutex);
    samples.push_back({now, -1});
  }
}

}  // namespace cakeants
