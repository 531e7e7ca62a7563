// The event outbox's files in the persistent data folder: this run's segments
// (VarnetEvents-<pid>-<random>-<serial>.outbox, one record a line, a new one
// every SEGMENT_BYTES) with the ids of their delivered or dropped records in
// <segment>.acked, and earlier runs' files, taken over once their run has
// ended. Names, opens, locks, rotates, removes and reads back these files.
// Owned by VarnetEventOutbox; written by its keeper, read by its sender.
//
// The map of segments and the current segment are read under the outbox's
// lock (OutboxQueue::mutex, handed in) and changed only by the keeper (and the
// outbox's constructor before the threads start), which takes that lock to
// change them and reads them without it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "services/analytics/OutboxQueue.h"
#include "services/analytics/OutboxRecord.h"

namespace cakeants {

class OutboxSegments {
 public:
  static constexpr std::string_view FILE_PREFIX = "VarnetEvents-";
  static constexpr std::string_view FILE_SUFFIX = ".outbox";
  // Beside each outbox file: the ids of its records that are delivered or dropped.
  static constexpr std::string_view ACK_SUFFIX = ".acked";
  static constexpr std::size_t SEGMENT_BYTES = std::size_t{1} << 20;
  // An outbox file larger than this is not read (MAX_EVENTS records of a few
  // hundred bytes fit many times over); it is left where it is and warned about.
  static constexpr std::size_t MAX_FILE_BYTES = std::size_t{64} << 20;

  // Makes the folder and this run's name; opens no file yet. Without threads
  // (a web page, the one program on its storage) segments are made under
  // their own name and read through their own descriptor.
  OutboxSegments(std::string dir, bool threads, std::mutex& lock);
  OutboxSegments(const OutboxSegments&) = delete;
  OutboxSegments& operator=(const OutboxSegments&) = delete;

  // Keeper: a new segment, which WriteLocked writes from then on; the one
  // before is closed (removed when none of its records waits, else synced).
  bool Open();
  // Keeper: the segment's files removed, its descriptors closed, it forgotten.
  void Remove(std::uint64_t key);
  // Keeper: earlier runs' files not locked by a running instance, read a
  // block at a time into records waiting in file order, less those their
  // acknowledgement files name or an earlier file already holds. Leftovers of
  // ended runs (an acknowledgement file without its segment, a segment never
  // named) are removed on the way.
  struct Taken {
    std::deque<OutboxWaiting> waiting;
    std::size_t bytes = 0;    // of the waiting records' lines
    std::size_t skipped = 0;  // torn or broken lines
  };
  Taken AdoptEarlierRuns();
  // Keeper: each segment's ids appended to its acknowledgement file (opened on
  // the first); those in drained are left out, as they are about to go.
  void RecordAcks(const std::map<std::uint64_t, std::string>& idLines,
                  const std::vector<std::uint64_t>& drained);
  // Keeper, closing: every segment removed when nothing waits or none of its
  // own records does; the others synced and closed for a later run.
  void Close(bool nothingWaits);

  // Under the lock: text appended to the current segment, its key and the
  // offset it starts at; false when there is none or it cannot be written (a
  // part of the line may be there: later lines start at the file's end).
  bool WriteLocked(std::string_view text, std::uint64_t* key, std::uint64_t* offset);
  // Under the lock: the current segment holds SEGMENT_BYTES or more.
  bool FullLocked() const;
  // Under the lock: the current segment has records and none of them waits.
  bool DrainedLocked() const;
  // Under the lock: gone[key] of each segment's records no longer wait.
  // Returns the closed segments none of whose records waits; rotate is set
  // when the current one is full or drained.
  std::vector<std::uint64_t> ReleaseLocked(const std::map<std::uint64_t, std::size_t>& gone, bool* rotate);
  // Under the lock: a descriptor to read the segment's lines back through, still
  // valid after its removal; -1 when it is gone. Closed by DoneReading.
  int ReaderLocked(std::uint64_t key) const;
  void DoneReading(int fd) const;
  // Any thread: the entry's line read back through fd.
  static bool ReadBack(int fd, const OutboxEntry& entry, std::string& line);
  // Under the lock: the current segment's descriptor and name; -1 and "" when there is none.
  int CurrentFdLocked() const;
  std::string CurrentPathLocked() const;

  // Every record waiting in the folder's outbox files, in file order, less those
  // their acknowledgement files name; a torn or broken line is skipped and
  // counted in skipped, a file that cannot be read (not a regular file, too
  // large) is warned about.
  static std::vector<OutboxRecord> ReadFolder(const std::string& dir, std::size_t* skipped);

 private:
  struct Segment {
    std::string path;
    int fd = -1;     // holds the lock that tells other runs its owner is alive
    int ackFd = -1;  // opened on the first id it records
    std::size_t live = 0;
    bool closed = false;  // no longer written
  };

  const std::string dir;
  const bool threads;
  std::mutex& mutex;
  std::map<std::uint64_t, Segment> segments;
  std::uint64_t current = 0;  // the segment WriteLocked writes; 0: none
  std::size_t currentBytes = 0;
  std::uint64_t nextSegment = 1;  // keeper only
  std::string baseName;           // VarnetEvents-<pid>-<random>
  bool warnedWrite = false;
};

}  // namespace cakeants
