// What the event outbox's threads share under one lock: the waiting records
// (those taken over from earlier runs, then this run's, oldest first), the
// delivered or dropped ids the keeper has still to record, the counts and the
// closing flags. Owned by VarnetEventOutbox; its keeper and sender hold it.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace cakeants {

// A waiting record: its line is read back from its segment when sent, so a
// full outbox costs little memory; only a line its file does not hold as sent
// (it could not be written, or was re-formatted) is kept here.
struct OutboxEntry {
  std::string id;
  std::string line;  // "" : at offset in the segment
  std::uint64_t offset = 0;
  std::size_t length = 0;
};

struct OutboxWaiting {
  std::shared_ptr<const OutboxEntry> entry;  // shared with a batch being sent
  std::uint64_t segment = 0;                 // 0: in memory only
};

struct OutboxQueue {
  OutboxQueue(std::size_t eventCap, std::size_t byteCap) : maxEvents(eventCap), maxBytes(byteCap) {}

  // The rest of this block and the segments' bookkeeping are read and changed
  // under this lock only.
  mutable std::mutex mutex;
  std::condition_variable wake;

  const std::size_t maxEvents;
  const std::size_t maxBytes;
  std::deque<OutboxWaiting> adopted;
  std::deque<OutboxWaiting> fresh;
  std::size_t waitingBytes = 0;
  std::vector<std::pair<std::uint64_t, std::string>> finished;  // delivered or dropped: segment, id
  std::size_t delivered = 0;
  std::size_t batchesSent = 0;
  bool dirty = false;  // written since the segment was last synced
  bool adoptionDone = false;
  bool keeperCalled = false;  // Append has woken the keeper since it last ran
  bool stopping = false;
  double stopAt = 0.0;  // steady seconds the destructor began
  bool senderDone = false;

  // Under the lock.
  std::size_t CountLocked() const { return adopted.size() + fresh.size(); }
  bool OverCapLocked() const;
  // The queue the oldest waiting record is in.
  std::deque<OutboxWaiting>& FrontQueueLocked();
  // The front of queue no longer waits: listed in finished for the keeper.
  void FinishFrontLocked(std::deque<OutboxWaiting>& queue);
};

}  // namespace cakeants
