#include "services/analytics/VarnetOfflineManager.h"

#include <chrono>
#include <utility>

namespace cakeants {

VarnetOfflineManager::VarnetOfflineManager(VarnetServerManager s, int waitMilliseconds)
    : server(std::move(s)), waitMs(waitMilliseconds) {}

VarnetOfflineManager::~VarnetOfflineManager() {
  CancelOfflineTask();
}

void VarnetOfflineManager::StartTracking() {
  if (worker.joinable()) return;
  cancelled = false;
  worker = std::thread([this] { Loop(); });
}

void VarnetOfflineManager::CancelOfflineTask() {
  {
    std::lock_guard<std::mutex> lock(mutex);
    cancelled = true;
  }
  wake.notify_all();
  if (worker.joinable()) worker.join();
}

std::vector<VarnetOfflineManager::Sample> VarnetOfflineManager::TakeSamples() {
  std::lock_guard<std::mutex> lock(mutex);
  return std::exchange(samples, {});
}

void VarnetOfflineManager::Loop() {
  while (!cancelled) {
    Sample sample;
    sample.realSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    sample.serverTime = server.GetServerTime(&cancelled);
    if (cancelled) break;
    // -1 while offline: a stale time is never handed out.
    lastServerTime = sample.serverTime;
    std::unique_lock<std::mutex> lock(mutex);
    samples.push_back(sample);
    wake.wait_for(lock, std::chrono::milliseconds(waitMs), [this] { return cancelled.load(); });
  }
}

}  // namespace cakeants
