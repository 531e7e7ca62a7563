#include "services/analytics/OutboxSegments.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <unordered_set>
#include <utility>

#include "core/DurableFile.h"
#include "core/FileRead.h"
#include "core/Log.h"

namespace cakeants {
namespace fs = std::filesystem;
namespace {

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool IsOutboxFile(const fs::path& p) {
  const std::string name = p.filename().string();
  return name.starts_with(OutboxSegments::FILE_PREFIX) && name.ends_with(OutboxSegments::FILE_SUFFIX);
}

std::string AckPath(const std::string& outboxFile) {
  return outboxFile + std::string(OutboxSegments::ACK_SUFFIX);
}

// Whole lines of a file; the last one is left out unless it ends in a line break.
std::vector<std::string> CompleteLines(const std::string& text, std::size_t* torn) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      if (torn) ++*torn;
      break;
    }
    if (end > start) lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The ids an outbox file's acknowledgement file names: delivered or dropped.
std::unordered_set<std::string> AckedIds(const fs::path& outboxFile) {
  std::unordered_set<std::string> ids;
  const fs::path ack = AckPath(outboxFile.string());
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(ack, ec))) return ids;
  std::string text;
  std::string error;
  if (!ReadRegularFile(ack, text, &error, OutboxSegments::MAX_FILE_BYTES)) {
    Log::Warning("[Varnet] Event outbox acknowledgements " + error);
    return ids;
  }
  for (std::string& line : CompleteLines(text, nullptr)) ids.insert(std::move(line));
  return ids;
}

}  // namespace

OutboxSegments::OutboxSegments(std::string folder, bool withThreads, std::mutex& lock)
    : dir(std::move(folder)), threads(withThreads), mutex(lock) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  baseName = std::string(FILE_PREFIX) + std::to_string(::getpid()) + "-" + OutboxRandomHex(8);
}

std::vector<OutboxRecord> OutboxSegments::ReadFolder(const std::string& dir, std::size_t* skipped) {
  std::vector<OutboxRecord> out;
  std::error_code ec;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    if (IsOutboxFile(entry.path())) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    std::string text;
    std::string error;
    if (!ReadRegularFile(file, text, &error, MAX_FILE_BYTES)) {
      Log::Warning("[Varnet] Event outbox " + error);
      continue;
    }
    const std::unordered_set<std::string> acked = AckedIds(file);
    for (const std::string& line : CompleteLines(text, skipped)) {
      if (auto r = OutboxRecord::ParseLine(line)) {
        if (!acked.count(r->id)) out.push_back(std::move(*r));
      } else if (skipped) {
        ++*skipped;
      }
    }
  }
  return out;
}

bool OutboxSegments::Open() {
  const std::uint64_t key = nextSegment++;
  char serial[24];
  std::snprintf(serial, sizeof(serial), "-%06llu", static_cast<unsigned long long>(key));
  const std::string path = (fs::path(dir) / (baseName + serial + std::string(FILE_SUFFIX))).string();
  // Without threads the segment is made under its name: emscripten's file
  // system loses files renamed while open.
  const std::string partial = threads ? path + ".new" : path;
  // Read too: the sender reads its lines back.
  const int fd = ::open(partial.c_str(), O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  // Locked before it takes its name, so no other run ever sees it unlocked.
  ::flock(fd, LOCK_EX);
  if (partial != path && ::rename(partial.c_str(), path.c_str()) != 0) {
    ::unlink(partial.c_str());
    ::close(fd);
    return false;
  }
  Segment segment;
  segment.path = path;
  segment.fd = fd;
  std::uint64_t previous = 0;
  bool previousEmpty = false;
  {
    std::lock_guard<std::mutex> lock(mutex);
    segments.emplace(key, std::move(segment));
    previous = current;
    current = key;
    currentBytes = 0;
    if (const auto it = segments.find(previous); it != segments.end()) {
      it->second.closed = true;
      previousEmpty = it->second.live == 0;
    }
  }
  if (previous != 0) {
    const Segment& old = segments.at(previous);
    if (previousEmpty) {
      Remove(previous);
    } else {
      ::fdatasync(old.fd);
    }
  }
  return true;
}

void OutboxSegments::Remove(std::uint64_t key) {
  Segment& segment = segments.at(key);
  ::unlink(segment.path.c_str());
  ::unlink(AckPath(segment.path).c_str());
  if (segment.ackFd >= 0) ::close(segment.ackFd);
  ::close(segment.fd);
  std::lock_guard<std::mutex> lock(mutex);
  segments.erase(key);
}

OutboxSegments::Taken OutboxSegments::AdoptEarlierRuns() {
  std::error_code ec;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    const fs::path& p = entry.path();
    const std::string name = p.filename().string();
    if (!name.starts_with(FILE_PREFIX) || name.starts_with(baseName)) continue;
    if (IsOutboxFile(p)) {
      files.push_back(p);
    } else if (name.ends_with(std::string(FILE_SUFFIX) + std::string(ACK_SUFFIX))) {
      // Left by a run that ended between removing a segment and its acknowledgements.
      const std::string outbox = p.string().substr(0, p.string().size() - ACK_SUFFIX.size());
      if (!fs::exists(fs::symlink_status(outbox, ec))) fs::remove(p, ec);
    } else if (name.ends_with(std::string(FILE_SUFFIX) + ".new")) {
      // A segment a run did not get to name. Its owner locks it only just after
      // making it, so a free lock alone does not mean it is abandoned: one made
      // since this process started may be another outbox's, between the two.
      std::error_code timeError;
      const fs::file_time_type modified = fs::last_write_time(p, timeError);
      if (timeError || !ModifiedBeforeThisProcess(modified)) continue;
      const int fd = ::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
      if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) fs::remove(p, ec);
      if (fd >= 0) ::close(fd);
    }
  }
  std::sort(files.begin(), files.end());
  std::unordered_set<std::string> known;
  Taken taken;
  for (const fs::path& file : files) {
    // Without waiting: a pipe of an outbox file's name must not stop the sender.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) continue;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
      Log::Warning("[Varnet] Event outbox " + file.string() + " is not a regular file; it is left as it is");
      ::close(fd);
      continue;
    }
    // A file still locked belongs to a running instance: it delivers its own.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd);
      continue;
    }
    // Another run starting at the same time may have taken it over, delivered
    // it and removed it between the open and the lock.
    struct stat named {};
    if (::stat(file.c_str(), &named) != 0 || named.st_ino != info.st_ino || named.st_dev != info.st_dev) {
      ::close(fd);
      continue;
    }
    if (static_cast<std::uintmax_t>(info.st_size) > MAX_FILE_BYTES) {
      Log::Warning("[Varnet] Event outbox " + file.string() + " cannot be read: it is larger than " +
                   std::to_string(MAX_FILE_BYTES >> 20) + " MiB; it is left as it is");
      ::close(fd);
      continue;
    }
    const std::unordered_set<std::string> acked = AckedIds(file);
    const std::uint64_t key = nextSegment++;
    Segment segment;
    segment.path = file.string();
    segment.fd = fd;
    segment.closed = true;
    // Read a block at a time, never the whole file at once: a full outbox
    // would otherwise hold its text twice while it is taken over.
    std::string pendingText;
    std::uint64_t consumed = 0;  // file offset of pendingText's first byte
    std::size_t total = 0;
    char block[1 << 16];
    for (;;) {
      const ssize_t n = ::read(fd, block, sizeof(block));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0 || total > MAX_FILE_BYTES) break;
      total += static_cast<std::size_t>(n);
      pendingText.append(block, static_cast<std::size_t>(n));
      std::size_t start = 0;
      for (std::size_t end; (end = pendingText.find('\n', start)) != std::string::npos; start = end + 1) {
        if (end == start) continue;
        const std::string_view stored = std::string_view(pendingText).substr(start, end - start);
        std::optional<OutboxRecord> r = OutboxRecord::ParseLine(stored);
        if (!r) {
          ++taken.skipped;
          continue;
        }
        if (acked.count(r->id) || !known.insert(r->id).second) continue;
        OutboxEntry entry{std::move(r->id), std::string(), consumed + start, r->line.size()};
        if (r->line != stored) entry.line = std::move(r->line);
        taken.bytes += entry.length;
        taken.waiting.push_back(OutboxWaiting{std::make_shared<const OutboxEntry>(std::move(entry)), key});
        ++segment.live;
      }
      pendingText.erase(0, start);
      consumed += start;
    }
    if (!pendingText.empty()) ++taken.skipped;  // torn: the run was killed mid-write
    {
      std::lock_guard<std::mutex> lock(mutex);
      segments.emplace(key, std::move(segment));
    }
    if (segments.at(key).live == 0) Remove(key);
  }
  return taken;
}

void OutboxSegments::RecordAcks(const std::map<std::uint64_t, std::string>& idLines,
                                const std::vector<std::uint64_t>& drained) {
  for (const auto& [key, text] : idLines) {
    if (std::find(drained.begin(), drained.end(), key) != drained.end() || !segments.count(key)) continue;
    Segment& segment = segments.at(key);
    if (segment.ackFd < 0)
      segment.ackFd = ::open(AckPath(segment.path).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (segment.ackFd >= 0) WriteAll(segment.ackFd, text);
  }
}

void OutboxSegments::Close(bool nothingWaits) {
  std::vector<std::uint64_t> keys;
  for (const auto& [key, segment] : segments) keys.push_back(key);
  for (const std::uint64_t key : keys) {
    Segment& segment = segments.at(key);
    if (nothingWaits || segment.live == 0) {
      Remove(key);
      continue;
    }
    ::fdatasync(segment.fd);
    if (segment.ackFd >= 0) ::close(segment.ackFd);
    ::close(segment.fd);
  }
}

bool OutboxSegments::WriteLocked(std::string_view text, std::uint64_t* key, std::uint64_t* offset) {
  const auto it = segments.find(current);
  if (it == segments.end()) return false;
  Segment& segment = it->second;
  if (WriteAll(segment.fd, text)) {
    *offset = currentBytes;
    *key = current;
    ++segment.live;
    currentBytes += text.size();
    return true;
  }
  // A part of the line may be there: later lines start at the file's end.
  const off_t end = ::lseek(segment.fd, 0, SEEK_END);
  if (end >= 0) currentBytes = static_cast<std::size_t>(end);
  if (!warnedWrite) {
    warnedWrite = true;
    Log::Error("[Varnet] Event outbox " + segment.path + " cannot be written; events are kept in memory");
  }
  return false;
}

bool OutboxSegments::FullLocked() const {
  return currentBytes >= SEGMENT_BYTES;
}

bool OutboxSegments::DrainedLocked() const {
  const auto it = segments.find(current);
  return it != segments.end() && currentBytes > 0 && it->second.live == 0;
}

int OutboxSegments::CurrentFdLocked() const {
  const auto it = segments.find(current);
  return it == segments.end() ? -1 : it->second.fd;
}

std::string OutboxSegments::CurrentPathLocked() const {
  const auto it = segments.find(current);
  return it == segments.end() ? std::string() : it->second.path;
}

std::vector<std::uint64_t> OutboxSegments::ReleaseLocked(const std::map<std::uint64_t, std::size_t>& gone,
                                                         bool* rotate) {
  std::vector<std::uint64_t> empty;
  for (const auto& [key, n] : gone) {
    if (const auto it = segments.find(key); it != segments.end()) it->second.live -= n;
  }
  for (const auto& [key, segment] : segments) {
    if (segment.closed && segment.live == 0) empty.push_back(key);
  }
  *rotate = FullLocked() || DrainedLocked();
  return empty;
}

int OutboxSegments::ReaderLocked(std::uint64_t key) const {
  const auto it = segments.find(key);
  // Without threads no removal can come in between: the descriptor itself
  // (emscripten's copies of a renamed file read nothing).
  return it == segments.end() ? -1 : threads ? ::dup(it->second.fd) : it->second.fd;
}

void OutboxSegments::DoneReading(int fd) const {
  if (fd >= 0 && threads) ::close(fd);
}

bool OutboxSegments::ReadBack(int fd, const OutboxEntry& entry, std::string& line) {
  line.resize(entry.length);
  return fd >= 0 && ::pread(fd, line.data(), line.size(), static_cast<off_t>(entry.offset)) ==
                        static_cast<ssize_t>(line.size());
}

}  // namespace cakeants
