/*
 * Does the event outbox's file work beside the threads that append and send. KeepLoop adopts
 * earlier runs' records, then repeats Keep until the sender is done, and closes the segments;
 * FlushLoop syncs the current segment meanwhile, and Step does both jobs when there are no
 * threads. All share the queue's mutex, which Keep releases around file work, so queue state read
 * before such a gap may have changed after it.
 */
#include "services/analytics/OutboxKeeper.h"

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/Log.h"

namespace cakeants {

OutboxKeeper::OutboxKeeper(const OutboxSettings& s, OutboxQueue& q, OutboxSegments& files)
    : settings(s), queue(q), segments(files) {}

// Files are read before the lock is taken. Bytes are added, not set, because this run's events may
// already be waiting; adoptionDone is set and announced even when nothing was found.
void OutboxKeeper::Adopt() {
  OutboxSegments::Taken taken = segments.AdoptEarlierRuns();
  const std::size_t count = taken.waiting.size();
  {
    std::lock_guard<std::mutex> lock(queue.mutex);
    queue.adopted = std::move(taken.waiting);
    queue.waitingBytes += taken.bytes;
    queue.adoptionDone = true;
  }
  queue.wake.notify_all();
  if (count > 0)
    Log::Info("[Varnet] " + std::to_string(count) + " undelivered events taken over from earlier runs");
  if (taken.skipped > 0)
    Log::Warning("[Varnet] " + std::to_string(taken.skipped) + " torn or broken outbox lines skipped");
}

// With a cap of 1000 events, 1300 waiting and most at 256, the first call leaves 1044 and returns
// true; the second drops 44 and returns false. Dropped ids go to finished like delivered ones, so
// a later run does not take them up again.
bool OutboxKeeper::DropOverCapLocked(std::size_t most) {
  for (std::size_t n = 0; n < most; ++n) {
    if (!queue.OverCapLocked()) return false;
    std::deque<OutboxWaiting>& front = queue.FrontQueueLocked();
    if (front.empty()) break;
    queue.FinishFrontLocked(front);
    if (!warnedFull) {
      warnedFull = true;
      Log::Warning("[Varnet] Event outbox full (" + std::to_string(settings.maxEvents) + " events or " +
                   std::to_string(settings.maxBytes >> 20) + " MiB): the oldest are dropped");
    }
  }
  return queue.OverCapLocked();
}

bool OutboxKeeper::HasWorkLocked() const {
  if (!queue.finished.empty() || queue.OverCapLocked() || segments.FullLocked()) return true;
  return segments.DrainedLocked();
}

void OutboxKeeper::Keep(std::unique_lock<std::mutex>& lock) {
  // Cleared before the lock is first released, so a call from Append during the work below is kept
  // for the next pass.
  queue.keeperCalled = false;
  // A few hundred at a time, so Append never waits for a bulk drop.
  while (DropOverCapLocked(256)) {
    lock.unlock();
    std::this_thread::yield();
    lock.lock();
  }
  std::vector<std::pair<std::uint64_t, std::string>> done = std::move(queue.finished);
  queue.finished.clear();
  // Each segment's ids, made outside the lock; then the segments none of
  // whose records waits any more.
  lock.unlock();
  std::map<std::uint64_t, std::string> lines;
  std::map<std::uint64_t, std::size_t> gone;
  for (auto& [key, id] : done) {
    // Key 0 marks a record held in memory only: no file needs its acknowledgement.
    if (key == 0) continue;
    ++gone[key];
    lines[key] += id + "\n";
  }
  lock.lock();
  bool rotate = false;
  // Segments left empty get no acknowledgements, as their files are deleted whole. Remove and Open
  // lock the mutex themselves, so they must run after the unlock.
  const std::vector<std::uint64_t> empty = segments.ReleaseLocked(gone, &rotate);
  lock.unlock();
  segments.RecordAcks(lines, empty);
  for (const std::uint64_t key : empty) segments.Remove(key);
  if (rotate && !segments.Open() && !warnedSegment) {
    warnedSegment = true;
    Log::Error("[Varnet] Event outbox: no new segment can be opened in " + settings.dir +
               "; the current one grows");
  }
  lock.lock();
}

void OutboxKeeper::KeepLoop() {
  Adopt();
  std::unique_lock<std::mutex> lock(queue.mutex);
  for (;;) {
    queue.wake.wait_for(lock, std::chrono::milliseconds(100),
                        [&] { return queue.senderDone || HasWorkLocked(); });
    Keep(lock);
    if (queue.senderDone) break;
  }
  lock.unlock();
  Close();
}

void OutboxKeeper::Close() {
  bool nothingWaits = false;
  {
    std::lock_guard<std::mutex> lock(queue.mutex);
    nothingWaits = queue.adopted.empty() && queue.fresh.empty();
  }
  segments.Close(nothingWaits);
}

void OutboxKeeper::FlushLoop() {
  std::unique_lock<std::mutex> lock(queue.mutex);
  while (!queue.stopping) {
    queue.wake.wait_for(lock, std::chrono::milliseconds(FLUSH_INTERVAL_MS), [&] { return queue.stopping; });
    if (!queue.dirty || segments.CurrentFdLocked() < 0) continue;
    // Cleared before the sync, so a write made during it marks the segment dirty again. The copy
    // also stays valid if the keeper closes the segment meanwhile.
    queue.dirty = false;
    // Synced through a copy of the descriptor, outside the lock: Append never waits for the disk.
    const int copy = ::dup(segments.CurrentFdLocked());
    lock.unlock();
    if (copy >= 0) {
      ::fdatasync(copy);
      ::close(copy);
    }
    lock.lock();
  }
}

void OutboxKeeper::Step(double now) {
  std::unique_lock<std::mutex> lock(queue.mutex);
  if (queue.keeperCalled || HasWorkLocked()) Keep(lock);
  if (queue.dirty && segments.CurrentFdLocked() >= 0 && now - lastSync >= FLUSH_INTERVAL_MS / 1000.0) {
    queue.dirty = false;
    lastSync = now;
    ::fdatasync(segments.CurrentFdLocked());
  }
}

}  // namespace cakeants
