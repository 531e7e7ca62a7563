// The event outbox's sender: posts the oldest waiting records in batches to
// <events endpoint>/events, reading their lines back from the segments, and
// lets a batch go only on the collector's {"accepted": N} for all of it. Paces
// itself: retries doubling with jitter, honours Retry-After, halves the batch
// and lengthens the time-out after a time-out. Runs on a thread of its own, or
// in steps from Poll without threads. Owned by VarnetEventOutbox.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "services/analytics/OutboxQueue.h"
#include "services/analytics/OutboxSegments.h"
#include "services/analytics/OutboxSettings.h"

namespace cakeants {

class HttpTransfer;

class OutboxSender {
 public:
  static constexpr std::size_t MAX_BATCH = 200;
  // The collector's answer is {"accepted": N}, N the number of the batch's
  // events it has stored (those it already had by id included); a longer
  // answer is cut off and counts as a failure.
  static constexpr std::size_t MAX_ANSWER_BYTES = 64 * 1024;

  OutboxSender(const OutboxSettings& settings, OutboxQueue& queue, OutboxSegments& segments);
  OutboxSender(const OutboxSender&) = delete;
  OutboxSender& operator=(const OutboxSender&) = delete;

  // The sender thread: a batch whenever one is due, until closing; then the
  // answer of the one in flight, or one last batch, within shutdownWaitSeconds.
  void SendLoop();
  // Without threads, from Poll (at steady second now): starts a batch when one
  // is due, or takes in the answer of the one in flight.
  void Step(double now);
  // Without threads: a keep-alive batch now, even while a retry waits.
  void SendBeforeHidden();

  // True when body acknowledges all of a batch of batchSize events; otherwise
  // why says what was wrong with it.
  static bool AcknowledgesAll(std::string_view body, std::size_t batchSize, std::string* why);

 private:
  enum class Sent { Acknowledged, Failed, TimedOut, Throttled, Abandoned };
  // A batch in two steps: the request started (none when nothing waits),
  // then, once its transfer is done, the answer taken in.
  struct Outgoing {
    std::set<std::string> ids;
    std::size_t count = 0;
    bool fromAdopted = false;
    std::shared_ptr<HttpTransfer> transfer;
    double giveUp = 0.0;  // steady seconds
  };
  std::optional<Outgoing> StartBatch(double timeoutSeconds, std::size_t limit, bool keepAlive);
  Sent FinishBatch(const Outgoing& outgoing, double* retryAfter);
  // Both steps, waiting for the answer (the sender thread).
  Sent SendBatch(double timeoutSeconds, std::size_t limit, double* retryAfter);
  // The pacing after a batch: sizes, time-outs and the next attempt.
  void AfterSent(Sent sent, double retryAfter);
  bool ReadyToSendLocked() const;

  const OutboxSettings& settings;
  OutboxQueue& queue;
  OutboxSegments& segments;

  // The pacing (the sender thread's, or Poll's without threads).
  double sendTimeout = 0.0;
  std::size_t sendLimit = MAX_BATCH;
  double retryDelay = 0.0;
  double nextAttempt = 0.0;
  // Without threads: the batch in flight.
  std::optional<Outgoing> inFlight;
  bool warnedAnswer = false;
  bool warnedRead = false;
};

}  // namespace cakeants
