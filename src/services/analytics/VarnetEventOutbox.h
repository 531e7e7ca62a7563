// The durable event outbox of the desktop native layer: every event handed to
// "SendEvent" is appended to a segment file in the persistent data folder (one
// JSON record per line, with its own id) before the call returns. Everything
// else happens on two threads of its own and never under a lock Append waits
// for: a keeper syncs the segment every 200 ms, starts a new segment every
// SEGMENT_BYTES, takes over the files of earlier runs, drops the oldest events
// beyond the caps, records delivered and dropped ids in each segment's
// acknowledgement file (<segment>.acked) and removes a segment once none of
// its events waits; a sender posts batches to <events endpoint>/events and
// lets a batch go only on the collector's {"accepted": N} for all of it.
// Owned by the application (through the desktop native layer). On a platform
// without threads the same work is done in steps by Poll, which the owner
// calls every frame; nothing there ever waits.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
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
  // Beside each outbox file: the ids of its records that are delivered or dropped.
  static constexpr std::string_view ACK_SUFFIX = ".acked";
  static constexpr std::size_t MAX_EVENTS = 50000;
  static constexpr std::size_t MAX_BYTES = std::size_t{32} << 20;  // of waiting records
  static constexpr std::size_t MAX_BATCH = 200;
  static constexpr std::size_t SEGMENT_BYTES = std::size_t{1} << 20;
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
    double maxRetrySeconds = 300.0;  // also the longest Retry-After honoured
    // After a time-out the batch is halved and the time-out doubled, up to
    // maxRequestTimeoutSeconds; each acknowledged batch doubles the size back.
    double requestTimeoutSeconds = 10.0;
    double maxRequestTimeoutSeconds = 80.0;
    // On closing: how long the request in flight (or one last batch) may take.
    double shutdownWaitSeconds = 1.0;
    std::size_t maxEvents = MAX_EVENTS;
    std::size_t maxBytes = MAX_BYTES;
    // False: no threads; Poll keeps the files and steps the deliveries.
    bool threads = true;
  };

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
                                std::string_view fps);
  // nullopt for a torn or foreign line.
  static std::optional<OutboxRecord> ParseLine(std::string_view line);
  // Every record waiting in the folder's outbox files (for --print-outbox), in
  // file order, less those their acknowledgement files name; a torn or broken
  // line is skipped and counted in skipped, a file that cannot be read (not a
  // regular file, too large) is warned about.
  static std::vector<OutboxRecord> ReadFolder(const std::string& dir, std::size_t* skipped = nullptr);
  // True when body acknowledges all of a batch of batchSize events; otherwise
  // why says what was wrong with it.
  static bool AcknowledgesAll(std::string_view body, std::size_t batchSize, std::string* why);

 private:
  struct Segment {
    std::string path;
    int fd = -1;     // holds the lock that tells other runs its owner is alive
    int ackFd = -1;  // opened on the first id it records
    std::size_t live = 0;
    bool closed = false;  // no longer written
  };
  // A waiting record: its line is read back from its segment when sent, so a
  // full outbox costs little memory; only a line its file does not hold as
  // sent (it could not be written, or was re-formatted) is kept here.
  struct Entry {
    std::string id;
    std::string line;  // "" : at offset in the segment
    std::uint64_t offset = 0;
    std::size_t length = 0;
  };
  struct Waiting {
    std::shared_ptr<const Entry> entry;  // shared with a batch being sent
    std::uint64_t segment = 0;           // 0: in memory only
  };
  enum class Sent { Acknowledged, Failed, TimedOut, Throttled, Abandoned };

  // Keeper thread (and the constructor, before it starts): a new segment,
  // which Append writes from then on.
  bool OpenSegment();
  void Adopt();
  void KeepLoop();
  void Keep(std::unique_lock<std::mutex>& lock);
  void FlushLoop();
  void SendLoop();
  Sent SendBatch(double timeoutSeconds, std::size_t limit, double* retryAfter);
  // SendBatch in two steps: the request started (none when nothing waits),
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
  // The sender's pacing after a batch: sizes, time-outs and the next attempt.
  void AfterSent(Sent sent, double retryAfter);
  bool ReadyToSendLocked() const;
  // The keeper's closing work: what still waits stays for a later run, synced.
  void CloseSegments();
  // Drops at most `most` of the oldest beyond the caps; true when still over.
  bool DropOverCapLocked(std::size_t most);
  bool OverCapLocked() const;
  bool KeeperHasWorkLocked() const;
  std::deque<Waiting>& FrontQueueLocked();
  void RemoveSegment(std::uint64_t key);

  Settings settings;

  mutable std::mutex mutex;
  std::condition_variable wake;
  // Waiting records, oldest first: those taken over from earlier runs, then this run's.
  std::deque<Waiting> adopted;
  std::deque<Waiting> fresh;
  std::size_t waitingBytes = 0;
  std::map<std::uint64_t, Segment> segments;  // written and erased by the keeper only
  std::uint64_t current = 0;                  // the segment Append writes; 0: none
  int currentFd = -1;
  std::string currentPath;
  std::size_t currentBytes = 0;
  std::uint64_t nextSegment = 1;
  std::string baseName;                                         // VarnetEvents-<pid>-<random>
  std::vector<std::pair<std::uint64_t, std::string>> finished;  // delivered or dropped: segment, id
  std::size_t delivered = 0;
  std::size_t batchesSent = 0;
  bool dirty = false;
  bool adoptionDone = false;
  bool warnedFull = false;
  bool warnedWrite = false;
  bool warnedAnswer = false;   // sender thread only
  bool warnedSegment = false;  // keeper thread only
  bool warnedRead = false;     // sender thread only
  bool keeperCalled = false;   // Append has woken the keeper since it last ran
  bool stopping = false;
  double stopAt = 0.0;  // steady seconds the destructor began
  bool senderDone = false;

  // The sender's pacing (the sender thread's, or Poll's without threads).
  double sendTimeout = 0.0;
  std::size_t sendLimit = MAX_BATCH;
  double retryDelay = 0.0;
  double nextAttempt = 0.0;
  // Without threads: the batch in flight and when the segment was last synced.
  std::optional<Outgoing> inFlight;
  double lastSync = 0.0;

  std::thread keeper;
  std::thread flusher;
  std::thread sender;
};

}  // namespace cakeants
