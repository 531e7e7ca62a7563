// The keeper of the event outbox's files: takes over earlier runs' files,
// drops the oldest records beyond the caps (with one warning), records the
// delivered and dropped ids, removes drained segments, starts a new segment
// every SEGMENT_BYTES and syncs the one being written every FLUSH_INTERVAL_MS,
// never under a lock Append waits for. Runs on two threads of its own (keeper
// and flusher), or in steps from Poll without threads. Owned by VarnetEventOutbox.
#pragma once

#include <cstddef>
#include <mutex>

#include "services/analytics/OutboxQueue.h"
#include "services/analytics/OutboxSegments.h"
#include "services/analytics/OutboxSettings.h"

namespace cakeants {

class OutboxKeeper {
 public:
  static constexpr int FLUSH_INTERVAL_MS = 200;

  OutboxKeeper(const OutboxSettings& settings, OutboxQueue& queue, OutboxSegments& segments);
  OutboxKeeper(const OutboxKeeper&) = delete;
  OutboxKeeper& operator=(const OutboxKeeper&) = delete;

  // Earlier runs' files taken over (the keeper thread's first work, or the
  // constructor's without threads); the sender starts once this is done.
  void Adopt();
  // The keeper thread: its work whenever there is some, until the sender is
  // done; then Close.
  void KeepLoop();
  // The flusher thread: syncs the segment being written, until closing.
  void FlushLoop();
  // Without threads, from Poll (at steady second now): the keeper's work when
  // there is some, and a sync at most every FLUSH_INTERVAL_MS.
  void Step(double now);
  // The keeper's work once; lock (the queue's) is held on entry and on return.
  void Keep(std::unique_lock<std::mutex>& lock);
  // Closing: what still waits stays for a later run, synced; the rest goes.
  void Close();

 private:
  // Drops at most `most` of the oldest beyond the caps; true when still over.
  bool DropOverCapLocked(std::size_t most);
  bool HasWorkLocked() const;

  const OutboxSettings& settings;
  OutboxQueue& queue;
  OutboxSegments& segments;
  bool warnedFull = false;
  bool warnedSegment = false;  // keeper thread only
  double lastSync = 0.0;       // without threads: when the segment was last synced
};

}  // namespace cakeants
