/*
 * Applies the caps and retires waiting records, taking earlier runs' before this run's.
 */
#include "services/analytics/OutboxQueue.h"

namespace cakeants {

bool OutboxQueue::OverCapLocked() const {
  return adopted.size() + fresh.size() > maxEvents || waitingBytes > maxBytes;
}

std::deque<OutboxWaiting>& OutboxQueue::FrontQueueLocked() {
  return adopted.empty() ? fresh : adopted;
}

// The queue must not be empty; the entry is read before pop_front releases it.
void OutboxQueue::FinishFrontLocked(std::deque<OutboxWaiting>& queue) {
  waitingBytes -= queue.front().entry->length;
  finished.emplace_back(queue.front().segment, queue.front().entry->id);
  queue.pop_front();
}

}  // namespace cakeants
