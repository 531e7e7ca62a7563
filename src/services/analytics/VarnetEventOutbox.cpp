#include "services/analytics/VarnetEventOutbox.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>

#include "core/Log.h"
#include "services/common/SteadySeconds.h"

namespace cakeants {
VarnetEventOutbox::VarnetEventOutbox(Settings s)
    : settings(std::move(s)),
      queue(settings.maxEvents, settings.maxBytes),
      segments(settings.dir, settings.threads, queue.mutex),
      keeper(settings, queue, segments),
      sender(settings, queue, segments) {
  if (!segments.Open())
    Log::Error("[Varnet] Event outbox in " + settings.dir +
               " cannot be opened; events are kept in memory only");
  if (!settings.threads) {
    // Without threads the earlier runs' files are taken over here, at once.
    keeper.Adopt();
    return;
  }
  keeperThread = std::thread([this] { keeper.KeepLoop(); });
  flusherThread = std::thread([this] { keeper.FlushLoop(); });
  senderThread = std::thread([this] { sender.SendLoop(); });
}

VarnetEventOutbox::~VarnetEventOutbox() {
  {
    std::lock_guard<std::mutex> lock(queue.mutex);
    queue.stopping = true;
    queue.stopAt = SteadySeconds();
  }
  queue.wake.notify_all();
  if (senderThread.joinable()) senderThread.join();
  // The flusher syncs through a copy of the current segment's descriptor,
  // which the keeper closes once the sender is done: it ends first.
  if (flusherThread.joinable()) flusherThread.join();
  {
    std::lock_guard<std::mutex> lock(queue.mutex);
    queue.senderDone = true;
  }
  queue.wake.notify_all();
  if (keeperThread.joinable()) keeperThread.join();
  if (!settings.threads) {
    std::unique_lock<std::mutex> lock(queue.mutex);
    keeper.Keep(lock);
    lock.unlock();
    keeper.Close();
  }
}

std::string VarnetEventOutbox::Append(std::string_view name, std::string_view payload, std::string_view fps) {
  std::string id = OutboxRandomHex(32);
  std::string line = OutboxRecord::FormatLine(id, name, payload, fps);
  const std::string text = line + "\n";
  OutboxEntry entry{id, std::string(), 0, line.size()};
  OutboxWaiting w;
  bool keeperWork = false;
  {
    std::lock_guard<std::mutex> lock(queue.mutex);
    if (segments.WriteLocked(text, &w.segment, &entry.offset)) {
      queue.dirty = true;
    } else {
      entry.line = std::move(line);
    }
    w.entry = std::make_shared<const OutboxEntry>(std::move(entry));
    queue.waitingBytes += w.entry->length;
    queue.fresh.push_back(std::move(w));
    // Once until the keeper has run: at the cap it drops in bulk, not one
    // wake-up per event.
    keeperWork = !queue.keeperCalled && (segments.FullLocked() || queue.OverCapLocked());
    if (keeperWork) queue.keeperCalled = true;
  }
  // Only the keeper, and only when it has work: a frame pays for no wake-ups.
  if (keeperWork) queue.wake.notify_all();
  return id;
}

void VarnetEventOutbox::Poll() {
  if (settings.threads) return;
  const double now = SteadySeconds();
  sender.Step(now);
  keeper.Step(now);
}

void VarnetEventOutbox::SendBeforeHidden() {
  sender.SendBeforeHidden();
}

std::size_t VarnetEventOutbox::PendingCount() const {
  std::lock_guard<std::mutex> lock(queue.mutex);
  return queue.CountLocked();
}

std::size_t VarnetEventOutbox::DeliveredCount() const {
  std::lock_guard<std::mutex> lock(queue.mutex);
  return queue.delivered;
}

std::size_t VarnetEventOutbox::BatchesSent() const {
  std::lock_guard<std::mutex> lock(queue.mutex);
  return queue.batchesSent;
}

bool VarnetEventOutbox::Adopted() const {
  std::lock_guard<std::mutex> lock(queue.mutex);
  return queue.adoptionDone;
}

std::string VarnetEventOutbox::FilePath() const {
  std::lock_guard<std::mutex> lock(queue.mutex);
  return segments.CurrentPathLocked();
}

}  // namespace cakeants
