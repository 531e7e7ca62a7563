/*
 * Turns waiting queue records into HTTP batches and lets them go once the collector confirms them.
 * A batch is built from handles copied under the queue's mutex, its lines are read and sent
 * outside that mutex, and the answer is matched by id against the queue it came from. The outcome
 * then sets the size, time-out and earliest start of the next batch. The threaded loop waits for
 * each answer, while the stepped path keeps the batch between calls; both use the same start,
 * finish and pacing code, with one batch in flight at a time.
 */
#include "services/analytics/OutboxSender.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <random>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/BoundedJson.h"
#include "core/HttpClient.h"
#include "core/Log.h"
#include "services/common/SteadySeconds.h"

namespace cakeants {
// Settings, queue and segments are held by reference and must outlive the sender. The time-out is
// copied because it grows after time-outs while the settings stay as given.
OutboxSender::OutboxSender(const OutboxSettings& s, OutboxQueue& q, OutboxSegments& files)
    : settings(s), queue(q), segments(files), sendTimeout(s.requestTimeoutSeconds) {}

bool OutboxSender::AcknowledgesAll(std::string_view body, std::size_t batchSize, std::string* why) {
  std::string error;
  const std::optional<nlohmann::json> answer = BoundedJson::Parse(body, &error);
  const auto fail = [&](std::string reason) {
    if (why) *why = std::move(reason);
    return false;
  };
  if (!answer)
    return fail("not JSON: " + BoundedJson::Brief(nlohmann::json(std::string(body.substr(0, 40)))));
  if (!answer->is_object() || !answer->contains("accepted")) return fail("no \"accepted\" count");
  const nlohmann::json& accepted = (*answer)["accepted"];
  // An integer is required: 5.0 or "5" is refused even for a batch of five.
  if (!accepted.is_number_integer()) return fail("\"accepted\" is " + BoundedJson::Brief(accepted));
  // The signed and unsigned cases are compared apart, so a negative count cannot turn into a huge
  // unsigned one.
  const bool all = accepted.is_number_unsigned()
                       ? accepted.get<std::uint64_t>() == batchSize
                       : accepted.get<std::int64_t>() == static_cast<std::int64_t>(batchSize);
  if (!all) return fail(accepted.dump() + " accepted of " + std::to_string(batchSize));
  return true;
}

// Takes up to limit records from the front queue but leaves them in it: only FinishBatch removes
// them, so a failed or abandoned batch is still waiting. Takes queue.mutex itself, so the caller
// must not hold it.
std::optional<OutboxSender::Outgoing> OutboxSender::StartBatch(double timeoutSeconds, std::size_t limit,
                                                               bool keepAlive) {
  std::set<std::string> ids;
  std::vector<OutboxWaiting> batch;
  std::map<std::uint64_t, int> files;  // descriptors to read the segments through
  bool fromAdopted = false;
  {
    // Only the records' handles under the lock; the body is read and made outside it.
    std::lock_guard<std::mutex> lock(queue.mutex);
    std::deque<OutboxWaiting>& front = queue.FrontQueueLocked();
    // Remembered because the front queue may be the other one by the time the answer comes.
    fromAdopted = &front == &queue.adopted;
    for (const OutboxWaiting& w : front) {
      if (batch.size() >= limit) break;
      batch.push_back(w);
      // One descriptor per segment, taken under the lock so that the keeper cannot remove the
      // segment between the choice of its records and the opening. Records that carry their line
      // in memory need none.
      if (w.segment != 0 && w.entry->line.empty() && !files.count(w.segment))
        files[w.segment] = segments.ReaderLocked(w.segment);
    }
  }
  if (batch.empty()) return std::nullopt;
  std::string body = "{\"events\":[";
  std::size_t count = 0;
  std::string line;
  for (const OutboxWaiting& w : batch) {
    // One that cannot be read back goes with the batch's acknowledgement.
    ids.insert(w.entry->id);
    if (w.entry->line.empty() && !OutboxSegments::ReadBack(files[w.segment], *w.entry, line)) {
      if (!warnedRead) {
        warnedRead = true;
        Log::Error("[Varnet] Event outbox: a record cannot be read back from its file; it is dropped");
      }
      continue;
    }
    // The comma depends on the records written, not on the loop position, so a skipped first
    // record leaves no leading comma. The count is also what the collector must confirm: five ids
    // with one unreadable make 4.
    if (count++ > 0) body += ",";
    body += w.entry->line.empty() ? line : w.entry->line;
  }
  body += "]}";
  for (const auto& [key, fd] : files) segments.DoneReading(fd);
  {
    std::lock_guard<std::mutex> lock(queue.mutex);
    ++queue.batchesSent;
  }
  HttpRequest request;
  request.method = "POST";
  request.url = settings.endpoint + "/events";
  request.body = std::move(body);
  request.headers = {{"Authorization", "Bearer " + settings.token}, {"Content-Type", "application/json"}};
  request.totalTimeoutSeconds = timeoutSeconds;
  request.connectTimeoutSeconds = std::min(5.0, timeoutSeconds);
  request.maxBodyBytes = MAX_ANSWER_BYTES;
  request.keepAlive = keepAlive;
  Outgoing outgoing;
  outgoing.ids = std::move(ids);
  outgoing.count = count;
  outgoing.fromAdopted = fromAdopted;
  outgoing.transfer = settings.http->Get(request);
  // The client keeps its own time-out; this guards against one that does not.
  outgoing.giveUp = SteadySeconds() + timeoutSeconds + 1.0;
  return outgoing;
}

OutboxSender::Sent OutboxSender::SendBatch(double timeoutSeconds, std::size_t limit, double* retryAfter) {
  const std::optional<Outgoing> outgoing = StartBatch(timeoutSeconds, limit, false);
  if (!outgoing) return Sent::Acknowledged;
  const std::shared_ptr<HttpTransfer>& transfer = outgoing->transfer;
  const double giveUp = outgoing->giveUp;
  while (!transfer->Done()) {
    std::unique_lock<std::mutex> lock(queue.mutex);
    const double now = SteadySeconds();
    // Closing: the answer is waited for a bounded time, then the batch is left
    // to a later run (which may send it a second time).
    if (queue.stopping && now >= queue.stopAt + settings.shutdownWaitSeconds) return Sent::Abandoned;
    if (now >= giveUp) return Sent::TimedOut;
    // Waiting releases the mutex, so events can still be appended while the answer is pending. The
    // short limit is needed because the loop polls Done().
    queue.wake.wait_for(lock, std::chrono::milliseconds(2));
  }
  return FinishBatch(*outgoing, retryAfter);
}

// Call only once the transfer is done, and without queue.mutex, which is taken here. Every outcome
// but Acknowledged leaves the records queued.
OutboxSender::Sent OutboxSender::FinishBatch(const Outgoing& outgoing, double* retryAfter) {
  const std::set<std::string>& ids = outgoing.ids;
  const HttpResponse response = outgoing.transfer->Result();
  if (!response.ok) {
    if (response.timedOut) return Sent::TimedOut;
    // Without a usable retryAfterSeconds, a 429 or 503 counts as an ordinary failure and gets the
    // doubling delay.
    if ((response.status == 429 || response.status == 503) && response.retryAfterSeconds >= 0.0) {
      *retryAfter = response.retryAfterSeconds;
      return Sent::Throttled;
    }
    return Sent::Failed;
  }
  // Only an answer that counts every event of the batch as stored lets it go:
  // a captive portal's page or a half-stored batch keeps the events.
  std::string why;
  if (!AcknowledgesAll(response.body, outgoing.count, &why)) {
    if (!warnedAnswer) {
      warnedAnswer = true;
      Log::Warning("[Varnet] The collector's answer does not acknowledge the batch (" + why +
                   "); its events are kept and sent again");
    }
    return Sent::Failed;
  }
  {
    std::lock_guard<std::mutex> lock(queue.mutex);
    // The batch is at the front, less what was dropped for the caps meanwhile.
    std::deque<OutboxWaiting>& front = outgoing.fromAdopted ? queue.adopted : queue.fresh;
    // Stops at the first id outside the batch. With a, b, c sent and a dropped meanwhile, a front
    // of b, c, d loses b and c and keeps d.
    while (!front.empty() && ids.count(front.front().entry->id)) {
      queue.FinishFrontLocked(front);
      ++queue.delivered;
    }
  }
  queue.wake.notify_all();
  return Sent::Acknowledged;
}

bool OutboxSender::ReadyToSendLocked() const {
  const bool canSend = !settings.endpoint.empty() && settings.http;
  // Nothing is sent before the earlier runs' files have been taken over, even if fresh events
  // wait.
  return canSend && queue.adoptionDone && !(queue.adopted.empty() && queue.fresh.empty()) &&
         SteadySeconds() >= nextAttempt;
}

void OutboxSender::AfterSent(Sent sent, double retryAfter) {
  static thread_local std::minstd_rand jitter(std::random_device{}());
  if (sent == Sent::Acknowledged) {
    retryDelay = 0.0;
    nextAttempt = 0.0;
    // Size recovers by doubling: after four time-outs 200 has become 12, then 24, 48, 96, 192 and
    // 200. The lengthened time-out is not shortened again.
    sendLimit = std::min(MAX_BATCH, sendLimit * 2);
    return;
  }
  if (sent == Sent::TimedOut) {
    // A collector slower than the time-out: smaller batches, more time.
    sendLimit = std::max<std::size_t>(1, sendLimit / 2);
    sendTimeout = std::min(sendTimeout * 2.0, settings.maxRequestTimeoutSeconds);
  }
  if (sent == Sent::Throttled) {
    // The collector's own delay replaces the doubling one; retryDelay stays as it was for the next
    // failure.
    nextAttempt = SteadySeconds() + std::min(retryAfter, settings.maxRetrySeconds);
    return;
  }
  // Time-outs come through here too. With the default settings the delays run 1, 2, 4 seconds and
  // so on up to 300.
  retryDelay =
      retryDelay <= 0.0 ? settings.firstRetrySeconds : std::min(retryDelay * 2.0, settings.maxRetrySeconds);
  // The spread applies to this wait only and is not stored, so doubling stays exact; a delay of
  // 300 gives 240 to 360 seconds.
  const double spread = std::uniform_real_distribution<double>(0.8, 1.2)(jitter);
  nextAttempt = SteadySeconds() + retryDelay * spread;
}

void OutboxSender::SendLoop() {
  bool abandoned = false;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(queue.mutex);
      // The passing of nextAttempt notifies nobody, so the wait ends at least every 50 ms to look
      // at the clock again.
      queue.wake.wait_for(lock, std::chrono::milliseconds(50),
                          [&] { return queue.stopping || ReadyToSendLocked(); });
      if (queue.stopping) break;
      if (!ReadyToSendLocked()) continue;
    }
    double retryAfter = -1.0;
    const Sent sent = SendBatch(sendTimeout, sendLimit, &retryAfter);
    if (sent == Sent::Abandoned) {
      abandoned = true;
      break;
    }
    AfterSent(sent, retryAfter);
  }
  // Closing with no request in flight: one last batch, never one already
  // sent, bounded by the same wait.
  if (abandoned) return;
  double timeLeft = 0.0;
  {
    std::lock_guard<std::mutex> lock(queue.mutex);
    // If the last batch failed just before closing, nextAttempt lies ahead and the thread ends
    // here, leaving the records waiting.
    if (!ReadyToSendLocked()) return;
    // What remains of the closing time: stopped at 100.0 with a wait of 1.0, at 100.3 there is 0.7
    // left.
    timeLeft = queue.stopAt + settings.shutdownWaitSeconds - SteadySeconds();
  }
  double retryAfter = -1.0;
  if (timeLeft > 0.05) SendBatch(std::min(sendTimeout, timeLeft), sendLimit, &retryAfter);
}

void OutboxSender::Step(double now) {
  if (inFlight) {
    const bool done = inFlight->transfer->Done();
    // A finished transfer is taken in even when giveUp has passed. One call either ends a batch or
    // starts one, never both.
    if (done || now >= inFlight->giveUp) {
      double retryAfter = -1.0;
      const Sent sent = done ? FinishBatch(*inFlight, &retryAfter) : Sent::TimedOut;
      // Reset only after FinishBatch has returned, since it works on a reference to this batch.
      inFlight.reset();
      AfterSent(sent, retryAfter);
    }
  } else {
    bool ready = false;
    {
      std::lock_guard<std::mutex> lock(queue.mutex);
      ready = ReadyToSendLocked();
    }
    // Started after the lock is released, because StartBatch locks the same non-recursive mutex.
    if (ready) inFlight = StartBatch(sendTimeout, sendLimit, false);
  }
}

void OutboxSender::SendBeforeHidden() {
  // A batch in flight rules out a second one, which would start with the same front records and
  // overwrite the first.
  if (settings.threads || settings.endpoint.empty() || !settings.http || inFlight) return;
  {
    std::lock_guard<std::mutex> lock(queue.mutex);
    if (queue.adopted.empty() && queue.fresh.empty()) return;
  }
  // The answer is taken in by a later Step, if one comes; until then the records stay queued.
  inFlight = StartBatch(sendTimeout, sendLimit, true);
}

}  // namespace cakeants
