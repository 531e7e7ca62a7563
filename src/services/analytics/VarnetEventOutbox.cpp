#include "services/analytics/VarnetEventOutbox.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <set>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "core/BoundedJson.h"
#include "core/DurableFile.h"
#include "core/FileRead.h"
#include "core/HttpClient.h"
#include "core/Log.h"

namespace cakeants {
namespace fs = std::filesystem;
namespace {

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Ids from a generator seeded once per process from the system's entropy (and
// the pid and clock): the system's source costs tens of microseconds a call,
// too much for every event.
std::string RandomHex(std::size_t digits) {
  static std::mutex m;
  static std::mt19937_64 generator = [] {
    std::random_device device;
    std::vector<std::uint32_t> seed;
    for (int i = 0; i < 8; ++i) seed.push_back(device());
    seed.push_back(static_cast<std::uint32_t>(::getpid()));
    seed.push_back(static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::seed_seq sequence(seed.begin(), seed.end());
    return std::mt19937_64(sequence);
  }();
  static constexpr char HEX[] = "0123456789abcdef";
  std::lock_guard<std::mutex> lock(m);
  std::string out;
  while (out.size() < digits) {
    const std::uint64_t v = generator();
    for (int i = 0; i < 16 && out.size() < digits; ++i) out += HEX[(v >> (i * 4)) & 0xF];
  }
  return out;
}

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
  return name.starts_with(VarnetEventOutbox::FILE_PREFIX) && name.ends_with(VarnetEventOutbox::FILE_SUFFIX);
}

std::string AckPath(const std::string& outboxFile) {
  return outboxFile + std::string(VarnetEventOutbox::ACK_SUFFIX);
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
  if (!ReadRegularFile(ack, text, &error, VarnetEventOutbox::MAX_FILE_BYTES)) {
    Log::Warning("[Varnet] Event outbox acknowledgements " + error);
    return ids;
  }
  for (std::string& line : CompleteLines(text, nullptr)) ids.insert(std::move(line));
  return ids;
}

}  // namespace

std::string VarnetEventOutbox::FormatLine(std::string_view id, std::string_view name,
                                          std::string_view payload, std::string_view fps) {
  nlohmann::ordered_json record;
  record["id"] = std::string(id);
  record["name"] = std::string(name);
  // The payload is stored as handed over; one that is not JSON is kept as text.
  // Ordered, so the payload's members keep the order they were handed over in.
  // A payload nested so deep that the collector's batch would pass the depth
  // limit is kept as text too.
  std::optional<nlohmann::ordered_json> parsed;
  if (BoundedJson::DepthWithin(payload, MAX_PAYLOAD_DEPTH))
    parsed = BoundedJson::ParseOrdered(payload, nullptr);
  record["payload"] = parsed ? std::move(*parsed) : nlohmann::ordered_json(std::string(payload));
  record["fps"] = std::string(fps);
  return record.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::optional<OutboxRecord> VarnetEventOutbox::ParseLine(std::string_view line) {
  try {
    const std::optional<nlohmann::ordered_json> parsed = BoundedJson::ParseOrdered(line, nullptr);
    if (!parsed) return std::nullopt;
    const nlohmann::ordered_json& j = *parsed;
    if (!j.is_object() || !j.contains("id") || !j["id"].is_string() || !j.contains("name") ||
        !j["name"].is_string() || !j.contains("payload"))
      return std::nullopt;
    OutboxRecord r;
    r.id = j["id"].get<std::string>();
    r.name = j["name"].get<std::string>();
    r.payload = j["payload"].dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    r.fps = j.contains("fps") && j["fps"].is_string() ? j["fps"].get<std::string>() : std::string();
    if (r.id.empty()) return std::nullopt;
    // Stored deeper than a batch may carry (a file written elsewhere): sent as text.
    r.line = BoundedJson::DepthWithin(r.payload, MAX_PAYLOAD_DEPTH)
                 ? std::string(line)
                 : FormatLine(r.id, r.name, r.payload, r.fps);
    return r;
  } catch (...) {
    return std::nullopt;
  }
}

std::vector<OutboxRecord> VarnetEventOutbox::ReadFolder(const std::string& dir, std::size_t* skipped) {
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
      if (auto r = ParseLine(line)) {
        if (!acked.count(r->id)) out.push_back(std::move(*r));
      } else if (skipped) {
        ++*skipped;
      }
    }
  }
  return out;
}

bool VarnetEventOutbox::AcknowledgesAll(std::string_view body, std::size_t batchSize, std::string* why) {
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
  if (!accepted.is_number_integer()) return fail("\"accepted\" is " + BoundedJson::Brief(accepted));
  const bool all = accepted.is_number_unsigned()
                       ? accepted.get<std::uint64_t>() == batchSize
                       : accepted.get<std::int64_t>() == static_cast<std::int64_t>(batchSize);
  if (!all) return fail(accepted.dump() + " accepted of " + std::to_string(batchSize));
  return true;
}

VarnetEventOutbox::VarnetEventOutbox(Settings s) : settings(std::move(s)) {
  std::error_code ec;
  fs::create_directories(settings.dir, ec);
  baseName = std::string(FILE_PREFIX) + std::to_string(::getpid()) + "-" + RandomHex(8);
  if (!OpenSegment())
    Log::Error("[Varnet] Event outbox in " + settings.dir +
               " cannot be opened; events are kept in memory only");
  sendTimeout = settings.requestTimeoutSeconds;
  if (!settings.threads) {
    // Without threads the earlier runs' files are taken over here, at once.
    Adopt();
    return;
  }
  keeper = std::thread([this] { KeepLoop(); });
  flusher = std::thread([this] { FlushLoop(); });
  sender = std::thread([this] { SendLoop(); });
}

VarnetEventOutbox::~VarnetEventOutbox() {
  {
    std::lock_guard<std::mutex> lock(mutex);
    stopping = true;
    stopAt = SteadySeconds();
  }
  wake.notify_all();
  if (sender.joinable()) sender.join();
  // The flusher syncs through a copy of the current segment's descriptor,
  // which the keeper closes once the sender is done: it ends first.
  if (flusher.joinable()) flusher.join();
  {
    std::lock_guard<std::mutex> lock(mutex);
    senderDone = true;
  }
  wake.notify_all();
  if (keeper.joinable()) keeper.join();
  if (!settings.threads) {
    std::unique_lock<std::mutex> lock(mutex);
    Keep(lock);
    lock.unlock();
    CloseSegments();
  }
}

bool VarnetEventOutbox::OpenSegment() {
  const std::uint64_t key = nextSegment++;
  char serial[24];
  std::snprintf(serial, sizeof(serial), "-%06llu", static_cast<unsigned long long>(key));
  const std::string path = (fs::path(settings.dir) / (baseName + serial + std::string(FILE_SUFFIX))).string();
  // Without threads (a web page, the one program on its storage) the segment
  // is made under its name: emscripten's file system loses files renamed
  // while open.
  const std::string partial = settings.threads ? path + ".new" : path;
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
    currentFd = fd;
    currentPath = path;
    currentBytes = 0;
    if (const auto it = segments.find(previous); it != segments.end()) {
      it->second.closed = true;
      previousEmpty = it->second.live == 0;
    }
  }
  if (previous != 0) {
    const Segment& old = segments.at(previous);
    if (previousEmpty) {
      RemoveSegment(previous);
    } else {
      ::fdatasync(old.fd);
    }
  }
  return true;
}

void VarnetEventOutbox::RemoveSegment(std::uint64_t key) {
  Segment& segment = segments.at(key);
  ::unlink(segment.path.c_str());
  ::unlink(AckPath(segment.path).c_str());
  if (segment.ackFd >= 0) ::close(segment.ackFd);
  ::close(segment.fd);
  std::lock_guard<std::mutex> lock(mutex);
  segments.erase(key);
}

void VarnetEventOutbox::Adopt() {
  std::error_code ec;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(settings.dir, ec)) {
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
  std::deque<Waiting> taken;
  std::size_t takenBytes = 0, skipped = 0;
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
        std::optional<OutboxRecord> r = ParseLine(stored);
        if (!r) {
          ++skipped;
          continue;
        }
        if (acked.count(r->id) || !known.insert(r->id).second) continue;
        Entry entry{std::move(r->id), std::string(), consumed + start, r->line.size()};
        if (r->line != stored) entry.line = std::move(r->line);
        takenBytes += entry.length;
        taken.push_back(Waiting{std::make_shared<const Entry>(std::move(entry)), key});
        ++segment.live;
      }
      pendingText.erase(0, start);
      consumed += start;
    }
    if (!pendingText.empty()) ++skipped;  // torn: the run was killed mid-write
    {
      std::lock_guard<std::mutex> lock(mutex);
      segments.emplace(key, std::move(segment));
    }
    if (segments.at(key).live == 0) RemoveSegment(key);
  }
  const std::size_t count = taken.size();
  {
    std::lock_guard<std::mutex> lock(mutex);
    adopted = std::move(taken);
    waitingBytes += takenBytes;
    adoptionDone = true;
  }
  wake.notify_all();
  if (count > 0)
    Log::Info("[Varnet] " + std::to_string(count) + " undelivered events taken over from earlier runs");
  if (skipped > 0)
    Log::Warning("[Varnet] " + std::to_string(skipped) + " torn or broken outbox lines skipped");
}

std::string VarnetEventOutbox::Append(std::string_view name, std::string_view payload, std::string_view fps) {
  std::string id = RandomHex(32);
  std::string line = FormatLine(id, name, payload, fps);
  const std::string text = line + "\n";
  Entry entry{id, std::string(), 0, line.size()};
  Waiting w;
  bool keeperWork = false;
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (currentFd >= 0 && WriteAll(currentFd, text)) {
      entry.offset = currentBytes;
      w.segment = current;
      ++segments.find(current)->second.live;
      currentBytes += text.size();
      dirty = true;
    } else {
      entry.line = std::move(line);
      if (currentFd >= 0) {
        // A part of the line may be there: later lines start at the file's end.
        const off_t end = ::lseek(currentFd, 0, SEEK_END);
        if (end >= 0) currentBytes = static_cast<std::size_t>(end);
        if (!warnedWrite) {
          warnedWrite = true;
          Log::Error("[Varnet] Event outbox " + currentPath +
                     " cannot be written; events are kept in memory");
        }
      }
    }
    w.entry = std::make_shared<const Entry>(std::move(entry));
    waitingBytes += w.entry->length;
    fresh.push_back(std::move(w));
    // Once until the keeper has run: at the cap it drops in bulk, not one
    // wake-up per event.
    keeperWork = !keeperCalled && (currentBytes >= SEGMENT_BYTES || OverCapLocked());
    if (keeperWork) keeperCalled = true;
  }
  // Only the keeper, and only when it has work: a frame pays for no wake-ups.
  if (keeperWork) wake.notify_all();
  return id;
}

std::size_t VarnetEventOutbox::PendingCount() const {
  std::lock_guard<std::mutex> lock(mutex);
  return adopted.size() + fresh.size();
}

std::size_t VarnetEventOutbox::DeliveredCount() const {
  std::lock_guard<std::mutex> lock(mutex);
  return delivered;
}

std::size_t VarnetEventOutbox::BatchesSent() const {
  std::lock_guard<std::mutex> lock(mutex);
  return batchesSent;
}

bool VarnetEventOutbox::Adopted() const {
  std::lock_guard<std::mutex> lock(mutex);
  return adoptionDone;
}

std::string VarnetEventOutbox::FilePath() const {
  std::lock_guard<std::mutex> lock(mutex);
  return currentPath;
}

bool VarnetEventOutbox::OverCapLocked() const {
  return adopted.size() + fresh.size() > settings.maxEvents || waitingBytes > settings.maxBytes;
}

std::deque<VarnetEventOutbox::Waiting>& VarnetEventOutbox::FrontQueueLocked() {
  return adopted.empty() ? fresh : adopted;
}

bool VarnetEventOutbox::DropOverCapLocked(std::size_t most) {
  for (std::size_t n = 0; n < most; ++n) {
    if (!OverCapLocked()) return false;
    std::deque<Waiting>& queue = FrontQueueLocked();
    if (queue.empty()) break;
    waitingBytes -= queue.front().entry->length;
    finished.emplace_back(queue.front().segment, queue.front().entry->id);
    queue.pop_front();
    if (!warnedFull) {
      warnedFull = true;
      Log::Warning("[Varnet] Event outbox full (" + std::to_string(settings.maxEvents) + " events or " +
                   std::to_string(settings.maxBytes >> 20) + " MiB): the oldest are dropped");
    }
  }
  return OverCapLocked();
}

bool VarnetEventOutbox::KeeperHasWorkLocked() const {
  if (!finished.empty() || OverCapLocked() || currentBytes >= SEGMENT_BYTES) return true;
  const auto it = segments.find(current);
  return it != segments.end() && currentBytes > 0 && it->second.live == 0;
}

void VarnetEventOutbox::Keep(std::unique_lock<std::mutex>& lock) {
  keeperCalled = false;
  // A few hundred at a time, so Append never waits for a bulk drop.
  while (DropOverCapLocked(256)) {
    lock.unlock();
    std::this_thread::yield();
    lock.lock();
  }
  std::vector<std::pair<std::uint64_t, std::string>> done = std::move(finished);
  finished.clear();
  // Each segment's ids, made outside the lock; then the segments none of
  // whose records waits any more.
  lock.unlock();
  std::map<std::uint64_t, std::string> lines;
  std::map<std::uint64_t, std::size_t> gone;
  for (auto& [key, id] : done) {
    if (key == 0) continue;
    ++gone[key];
    lines[key] += id + "\n";
  }
  lock.lock();
  std::vector<std::uint64_t> empty;
  for (const auto& [key, n] : gone) {
    if (const auto it = segments.find(key); it != segments.end()) it->second.live -= n;
  }
  for (const auto& [key, segment] : segments) {
    if (segment.closed && segment.live == 0) empty.push_back(key);
  }
  const auto it = segments.find(current);
  const bool rotate =
      it != segments.end() && (currentBytes >= SEGMENT_BYTES || (currentBytes > 0 && it->second.live == 0));
  lock.unlock();
  for (auto& [key, text] : lines) {
    if (std::find(empty.begin(), empty.end(), key) != empty.end() || !segments.count(key)) continue;
    Segment& segment = segments.at(key);
    if (segment.ackFd < 0)
      segment.ackFd = ::open(AckPath(segment.path).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (segment.ackFd >= 0) WriteAll(segment.ackFd, text);
  }
  for (const std::uint64_t key : empty) RemoveSegment(key);
  if (rotate && !OpenSegment() && !warnedSegment) {
    warnedSegment = true;
    Log::Error("[Varnet] Event outbox: no new segment can be opened in " + settings.dir +
               "; the current one grows");
  }
  lock.lock();
}

void VarnetEventOutbox::KeepLoop() {
  Adopt();
  std::unique_lock<std::mutex> lock(mutex);
  for (;;) {
    wake.wait_for(lock, std::chrono::milliseconds(100), [&] { return senderDone || KeeperHasWorkLocked(); });
    Keep(lock);
    if (senderDone) break;
  }
  lock.unlock();
  CloseSegments();
}

void VarnetEventOutbox::CloseSegments() {
  // Closing: what still waits stays for a later run, synced; the rest goes.
  bool nothingWaits = false;
  {
    std::lock_guard<std::mutex> lock(mutex);
    nothingWaits = adopted.empty() && fresh.empty();
  }
  std::vector<std::uint64_t> keys;
  for (const auto& [key, segment] : segments) keys.push_back(key);
  for (const std::uint64_t key : keys) {
    Segment& segment = segments.at(key);
    if (nothingWaits || segment.live == 0) {
      RemoveSegment(key);
      continue;
    }
    ::fdatasync(segment.fd);
    if (segment.ackFd >= 0) ::close(segment.ackFd);
    ::close(segment.fd);
  }
}

void VarnetEventOutbox::FlushLoop() {
  std::unique_lock<std::mutex> lock(mutex);
  while (!stopping) {
    wake.wait_for(lock, std::chrono::milliseconds(FLUSH_INTERVAL_MS), [&] { return stopping; });
    if (!dirty || currentFd < 0) continue;
    dirty = false;
    // Synced through a copy of the descriptor, outside the lock: Append never waits for the disk.
    const int copy = ::dup(currentFd);
    lock.unlock();
    if (copy >= 0) {
      ::fdatasync(copy);
      ::close(copy);
    }
    lock.lock();
  }
}

std::optional<VarnetEventOutbox::Outgoing> VarnetEventOutbox::StartBatch(double timeoutSeconds,
                                                                         std::size_t limit, bool keepAlive) {
  std::set<std::string> ids;
  std::vector<Waiting> batch;
  std::map<std::uint64_t, int> files;  // copies of the segments' descriptors, valid after a removal
  bool fromAdopted = false;
  {
    // Only the records' handles under the lock; the body is read and made outside it.
    std::lock_guard<std::mutex> lock(mutex);
    std::deque<Waiting>& queue = FrontQueueLocked();
    fromAdopted = &queue == &adopted;
    for (const Waiting& w : queue) {
      if (batch.size() >= limit) break;
      batch.push_back(w);
      if (w.segment != 0 && w.entry->line.empty() && !files.count(w.segment)) {
        const auto it = segments.find(w.segment);
        // Without threads no removal can come in between: the descriptor itself
        // (emscripten's copies of a renamed file read nothing).
        files[w.segment] = it == segments.end() ? -1
                           : settings.threads   ? ::dup(it->second.fd)
                                                : it->second.fd;
      }
    }
  }
  if (batch.empty()) return std::nullopt;
  std::string body = "{\"events\":[";
  std::size_t count = 0;
  std::string line;
  for (const Waiting& w : batch) {
    // One that cannot be read back goes with the batch's acknowledgement.
    ids.insert(w.entry->id);
    if (w.entry->line.empty()) {
      line.resize(w.entry->length);
      const int fd = files[w.segment];
      if (fd < 0 || ::pread(fd, line.data(), line.size(), static_cast<off_t>(w.entry->offset)) !=
                        static_cast<ssize_t>(line.size())) {
        if (!warnedRead) {
          warnedRead = true;
          Log::Error("[Varnet] Event outbox: a record cannot be read back from its file; it is dropped");
        }
        continue;
      }
    }
    if (count++ > 0) body += ",";
    body += w.entry->line.empty() ? line : w.entry->line;
  }
  body += "]}";
  for (const auto& [key, fd] : files) {
    if (fd >= 0 && settings.threads) ::close(fd);
  }
  {
    std::lock_guard<std::mutex> lock(mutex);
    ++batchesSent;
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

VarnetEventOutbox::Sent VarnetEventOutbox::SendBatch(double timeoutSeconds, std::size_t limit,
                                                     double* retryAfter) {
  const std::optional<Outgoing> outgoing = StartBatch(timeoutSeconds, limit, false);
  if (!outgoing) return Sent::Acknowledged;
  const std::shared_ptr<HttpTransfer>& transfer = outgoing->transfer;
  const double giveUp = outgoing->giveUp;
  while (!transfer->Done()) {
    std::unique_lock<std::mutex> lock(mutex);
    const double now = SteadySeconds();
    // Closing: the answer is waited for a bounded time, then the batch is left
    // to a later run (which may send it a second time).
    if (stopping && now >= stopAt + settings.shutdownWaitSeconds) return Sent::Abandoned;
    if (now >= giveUp) return Sent::TimedOut;
    wake.wait_for(lock, std::chrono::milliseconds(2));
  }
  return FinishBatch(*outgoing, retryAfter);
}

VarnetEventOutbox::Sent VarnetEventOutbox::FinishBatch(const Outgoing& outgoing, double* retryAfter) {
  const std::set<std::string>& ids = outgoing.ids;
  const std::size_t count = outgoing.count;
  const bool fromAdopted = outgoing.fromAdopted;
  const HttpResponse response = outgoing.transfer->Result();
  if (!response.ok) {
    if (response.timedOut) return Sent::TimedOut;
    if ((response.status == 429 || response.status == 503) && response.retryAfterSeconds >= 0.0) {
      *retryAfter = response.retryAfterSeconds;
      return Sent::Throttled;
    }
    return Sent::Failed;
  }
  // Only an answer that counts every event of the batch as stored lets it go:
  // a captive portal's page or a half-stored batch keeps the events.
  std::string why;
  if (!AcknowledgesAll(response.body, count, &why)) {
    if (!warnedAnswer) {
      warnedAnswer = true;
      Log::Warning("[Varnet] The collector's answer does not acknowledge the batch (" + why +
                   "); its events are kept and sent again");
    }
    return Sent::Failed;
  }
  {
    std::lock_guard<std::mutex> lock(mutex);
    // The batch is at the front, less what was dropped for the caps meanwhile.
    std::deque<Waiting>& queue = fromAdopted ? adopted : fresh;
    while (!queue.empty() && ids.count(queue.front().entry->id)) {
      waitingBytes -= queue.front().entry->length;
      finished.emplace_back(queue.front().segment, queue.front().entry->id);
      queue.pop_front();
      ++delivered;
    }
  }
  wake.notify_all();
  return Sent::Acknowledged;
}

bool VarnetEventOutbox::ReadyToSendLocked() const {
  const bool canSend = !settings.endpoint.empty() && settings.http;
  return canSend && adoptionDone && !(adopted.empty() && fresh.empty()) && SteadySeconds() >= nextAttempt;
}

void VarnetEventOutbox::AfterSent(Sent sent, double retryAfter) {
  static thread_local std::minstd_rand jitter(std::random_device{}());
  if (sent == Sent::Acknowledged) {
    retryDelay = 0.0;
    nextAttempt = 0.0;
    sendLimit = std::min(MAX_BATCH, sendLimit * 2);
    return;
  }
  if (sent == Sent::TimedOut) {
    // A collector slower than the time-out: smaller batches, more time.
    sendLimit = std::max<std::size_t>(1, sendLimit / 2);
    sendTimeout = std::min(sendTimeout * 2.0, settings.maxRequestTimeoutSeconds);
  }
  if (sent == Sent::Throttled) {
    nextAttempt = SteadySeconds() + std::min(retryAfter, settings.maxRetrySeconds);
    return;
  }
  retryDelay =
      retryDelay <= 0.0 ? settings.firstRetrySeconds : std::min(retryDelay * 2.0, settings.maxRetrySeconds);
  const double spread = std::uniform_real_distribution<double>(0.8, 1.2)(jitter);
  nextAttempt = SteadySeconds() + retryDelay * spread;
}

void VarnetEventOutbox::SendLoop() {
  bool abandoned = false;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex);
      wake.wait_for(lock, std::chrono::milliseconds(50), [&] { return stopping || ReadyToSendLocked(); });
      if (stopping) break;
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
    std::lock_guard<std::mutex> lock(mutex);
    if (!ReadyToSendLocked()) return;
    timeLeft = stopAt + settings.shutdownWaitSeconds - SteadySeconds();
  }
  double retryAfter = -1.0;
  if (timeLeft > 0.05) SendBatch(std::min(sendTimeout, timeLeft), sendLimit, &retryAfter);
}

void VarnetEventOutbox::Poll() {
  if (settings.threads) return;
  const double now = SteadySeconds();
  if (inFlight) {
    const bool done = inFlight->transfer->Done();
    if (done || now >= inFlight->giveUp) {
      double retryAfter = -1.0;
      const Sent sent = done ? FinishBatch(*inFlight, &retryAfter) : Sent::TimedOut;
      inFlight.reset();
      AfterSent(sent, retryAfter);
    }
  } else {
    bool ready = false;
    {
      std::lock_guard<std::mutex> lock(mutex);
      ready = ReadyToSendLocked();
    }
    if (ready) inFlight = StartBatch(sendTimeout, sendLimit, false);
  }
  std::unique_lock<std::mutex> lock(mutex);
  if (keeperCalled || KeeperHasWorkLocked()) Keep(lock);
  if (dirty && currentFd >= 0 && now - lastSync >= FLUSH_INTERVAL_MS / 1000.0) {
    dirty = false;
    lastSync = now;
    ::fdatasync(currentFd);
  }
}

void VarnetEventOutbox::SendBeforeHidden() {
  if (settings.threads || settings.endpoint.empty() || !settings.http || inFlight) return;
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (adopted.empty() && fresh.empty()) return;
  }
  inFlight = StartBatch(sendTimeout, sendLimit, true);
}

}  // namespace cakeants
