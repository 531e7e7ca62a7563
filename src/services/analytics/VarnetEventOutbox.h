// The durable event outbox of the desktop native layer: every event handed to
// "SendEvent" is appended to a file in the persistent data folder (one JSON
// record per line, with its own id) before the call returns, fsync'd in groups
// off the main thread, and delivered in batches by HTTP POST to
// <events endpoint>/events by a sender thread that removes records only once
// the collector acknowledged them. Owned by the application. On a platform
// without threads the same work is done in steps by Poll, which the owner calls
// every frame; nothing there ever waits.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/BoundedJson.h"

namespace cakeants {

class HttpClient;
class HttpTransfer;

struct OutboxRecord {
  std::string id;
  std::string name;
  std::string payload;  // JSON text as handed over
  std::string fps;
  std::string line;  // the record as stored (no line break)
};

class VarnetEventOutbox {
 public:
  static constexpr std::string_view FILE_PREFIX = "VarnetEvents-";
  static constexpr std::string_view FILE_SUFFIX = ".outbox";
  static constexpr std::size_t MAX_EVENTS = 50000;
  static constexpr std::size_t MAX_BATCH = 200;
  // An outbox file larger than this is not read (MAX_EVENTS records of a few
  // hundred bytes fit many times over); it is left where it is and warned about.
  static constexpr std::size_t MAX_FILE_BYTES = std::size_t{64} << 20;
  // The collector's answer is {"accepted": N}, N the number of the batch's
  // events it has stored (those it already had by id included); a longer
  // answer is cut off and counts as a failure.
  static constexpr std::size_t MAX_ANSWER_BYTES = 64 * 1024;
  static constexpr int FLUSH_INTERVAL_MS = 200;
  // A payload nested deeper is stored as text: the record and the batch
  // around it ({"events":[...]}) add three levels to the depth limit of JSON.
  static constexpr int MAX_PAYLOAD_DEPTH = BoundedJson::MAX_DEPTH - 3;

  struct Settings {
    std::string dir;       // the persistent data folder
    std::string endpoint;  // "" keeps every event in the outbox
    std::string token;     // bearer token of the collector
    HttpClient* http = nullptr;
    double firstRetrySeconds = 1.0;  // doubling, with jitter, up to maxRetrySeconds
    double maxRetrySeconds = 300.0;
    double requestTimeoutSeconds = 10.0;
    std::size_t maxEvents = MAX_EVENTS;
    // False: no threads; Poll syncs the file and steps the deliveries.
    bool threads = true;
  };

  // Opens this process's outbox file and takes over the files of runs that
  // have ended (their records are appended here, then their files removed).
  explicit VarnetEventOutbox(Settings settings);
  // Syncs the file, makes one last delivery attempt of at most 2 s, and stops the threads.
  ~VarnetEventOutbox();
  VarnetEventOutbox(const VarnetEventOutbox&) = delete;
  VarnetEventOutbox& operator=(const VarnetEventOutbox&) = delete;

  // Main thread. The record is in the file (the kernel's copy, which a killed
  // process keeps) when this returns. Returns the event's id.
  std::string Append(std::string_view name, std::string_view payload, std::string_view fps);

  // Without threads, once a frame: syncs the file at most every
  // FLUSH_INTERVAL_MS, starts a batch when one is due and takes in the
  // answer of the one in flight. Does nothing with threads.
  void Poll();
  // The application is going to the background and may be ended there:
  // without threads, starts a delivery now (even while a retry waits) as a
  // keep-alive request that may finish after the page is gone. Its records
  // stay in the outbox until a delivery is confirmed.
  void SendBeforeHidden();

  std::size_t PendingCount() const;
  std::size_t DeliveredCount() const;
  const std::string& FilePath() const { return path; }

  static std::string FormatLine(std::string_view id, std::string_view name, std::string_view payload,
                                std::string_view fps);
  // nullopt for a torn or foreign line.
  static std::optional<OutboxRecord> ParseLine(std::string_view line);
  // Every record waiting in the folder's outbox files (for --print-outbox), in
  // file order; a torn or broken line is skipped and counted in skipped, a
  // file that cannot be read (not a regular file, too large) is warned about.
  static std::vector<OutboxRecord> ReadFolder(const std::string& dir, std::size_t* skipped = nullptr);
  // True when body acknowledges all of a batch of batchSize events; otherwise
  // why says what was wrong with it.
  static bool AcknowledgesAll(std::string_view body, std::size_t batchSize, std::string* why);

 private:
  void Adopt();
  void AppendLineLocked(const std::string& line);
  void DropOldestLocked();
  bool CompactLocked();
  void FlushLoop();
  void SendLoop();
  bool SendBatch(double timeoutSeconds, bool lastAttempt);
  struct Batch {
    std::vector<std::string> ids;
    std::shared_ptr<HttpTransfer> transfer;
    double giveUp = 0.0;  // steady seconds
  };
  // Posts the oldest records (at most MAX_BATCH); nullopt when none wait.
  std::optional<Batch> StartBatch(double timeoutSeconds, bool keepAlive);
  // True when the transfer ended with an answer acknowledging every event of the batch.
  bool Confirmed(const HttpTransfer& transfer, std::size_t batchSize);
  void Acknowledge(const std::vector<std::string>& ids);
  void ScheduleRetry();

  Settings settings;
  std::string path;
  int fd = -1;

  mutable std::mutex mutex;
  std::condition_variable wake;
  std::deque<OutboxRecord> pending;
  std::size_t delivered = 0;
  bool dirty = false;
  bool needCompact = false;
  bool warnedFull = false;
  bool warnedWrite = false;
  bool warnedAnswer = false;  // sender thread only
  bool stopping = false;
  double nextAttempt = 0.0;  // steady seconds
  double retryDelay = 0.0;

  std::thread flusher;
  std::thread sender;
  // Without threads: the batch in flight and when the file was last synced.
  std::optional<Batch> inFlight;
  double lastSync = 0.0;
};

}  // namespace cakeants
