// The durable event outbox of the desktop native layer: every event handed to
// "SendEvent" is appended to a segment file in the persistent data folder (one
// JSON record per line, with its own id) before the call returns. Everything
// else happens on threads of its own and never under a lock Append waits for:
// the keeper (OutboxKeeper) syncs the segment every 200 ms, starts a new
// segment every SEGMENT_BYTES, takes over the files of earlier runs, drops the
// oldest events beyond the caps, records delivered and dropped ids in each
// segment's acknowledgement file (<segment>.acked) and removes a segment once
// none of its events waits (the files themselves: OutboxSegments); the sender
// (OutboxSender) posts batches to <events endpoint>/events and lets a batch go
// only on the collector's {"accepted": N} for all of it.
// Owned by the application (through the desktop native layer). On a platform
// without threads the same work is done in steps by Poll, which the owner
// calls every frame; nothing there ever waits.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "services/analytics/OutboxKeeper.h"
#include "services/analytics/OutboxQueue.h"
#include "services/analytics/OutboxRecord.h"
#include "services/analytics/OutboxSegments.h"
#include "services/analytics/OutboxSender.h"
#include "services/analytics/OutboxSettings.h"

namespace cakeants {

class VarnetEventOutbox {
 public:
  static constexpr std::string_view FILE_PREFIX = OutboxSegments::FILE_PREFIX;
  static constexpr std::string_view FILE_SUFFIX = OutboxSegments::FILE_SUFFIX;
  static constexpr std::string_view ACK_SUFFIX = OutboxSegments::ACK_SUFFIX;
  static constexpr std::size_t MAX_EVENTS = OutboxSettings::MAX_EVENTS;
  static constexpr std::size_t MAX_BYTES = OutboxSettings::MAX_BYTES;
  static constexpr std::size_t MAX_BATCH = OutboxSender::MAX_BATCH;
  static constexpr std::size_t SEGMENT_BYTES = OutboxSegments::SEGMENT_BYTES;
  static constexpr std::size_t MAX_FILE_BYTES = OutboxSegments::MAX_FILE_BYTES;
  static constexpr std::size_t MAX_ANSWER_BYTES = OutboxSender::MAX_ANSWER_BYTES;
  static constexpr int FLUSH_INTERVAL_MS = OutboxKeeper::FLUSH_INTERVAL_MS;
  static constexpr int MAX_PAYLOAD_DEPTH = OutboxRecord::MAX_PAYLOAD_DEPTH;

  using Settings = OutboxSettings;

  // Opens this process's first segment; earlier runs' files are taken over on
  // the keeper's thread.
  explicit VarnetEventOutbox(Settings settings);
  // Waits at most shutdownWaitSeconds for the request in flight (or sends one
  // last batch in that time when none is), syncs, and stops the threads.
  ~VarnetEventOutbox();
  VarnetEventOutbox(const VarnetEventOutbox&) = delete;
  VarnetEventOutbox& operator=(const VarnetEventOutbox&) = delete;

  // Main thread. The record is in the file (the kernel's copy, which a killed
  // process keeps) when this returns. Returns the event's id.
  std::string Append(std::string_view name, std::string_view payload, std::string_view fps);

  // Without threads, once a frame: starts a batch when one is due, takes in
  // the answer of the one in flight, does the keeper's work and syncs the
  // segment at most every FLUSH_INTERVAL_MS. Does nothing with threads.
  void Poll();
  // The application is going to the background and may be ended there:
  // without threads, starts a delivery now (even while a retry waits) as a
  // keep-alive request that may finish after the page is gone. Its records
  // stay in the outbox until a delivery is confirmed.
  void SendBeforeHidden();

  std::size_t PendingCount() const;
  std::size_t DeliveredCount() const;
  std::size_t BatchesSent() const;  // requests made, failed ones included
  bool Adopted() const;             // earlier runs' files have been taken over
  std::string FilePath() const;     // the segment being written

  static std::string FormatLine(std::string_view id, std::string_view name, std::string_view payload,
                                std::string_view fps) {
    return OutboxRecord::FormatLine(id, name, payload, fps);
  }
  // nullopt for a torn or foreign line.
  static std::optional<OutboxRecord> ParseLine(std::string_view line) {
    return OutboxRecord::ParseLine(line);
  }
  // Every record waiting in the folder's outbox files (for --print-outbox), in
  // file order, less those their acknowledgement files name; a torn or broken
  // line is skipped and counted in skipped, a file that cannot be read (not a
  // regular file, too large) is warned about.
  static std::vector<OutboxRecord> ReadFolder(const std::string& dir, std::size_t* skipped = nullptr) {
    return OutboxSegments::ReadFolder(dir, skipped);
  }
  // True when body acknowledges all of a batch of batchSize events; otherwise
  // why says what was wrong with it.
  static bool AcknowledgesAll(std::string_view body, std::size_t batchSize, std::string* why) {
    return OutboxSender::AcknowledgesAll(body, batchSize, why);
  }

 private:
  Settings settings;
  OutboxQueue queue;
  OutboxSegments segments;
  OutboxKeeper keeper;
  OutboxSender sender;

  std::thread keeperThread;
  std::thread flusherThread;
  std::thread senderThread;
};

}  // namespace cakeants
