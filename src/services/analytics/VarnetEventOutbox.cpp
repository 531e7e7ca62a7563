#include "services/analytics/VarnetEventOutbox.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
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

std::string RandomHex(std::size_t digits) {
  static std::mutex m;
  static std::random_device device;
  std::lock_guard<std::mutex> lock(m);
  static constexpr char HEX[] = "0123456789abcdef";
  std::string out;
  while (out.size() < digits) {
    const unsigned v = device();
    for (int i = 0; i < 8 && out.size() < digits; ++i) out += HEX[(v >> (i * 4)) & 0xF];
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
    for (const std::string& line : CompleteLines(text, skipped)) {
      if (auto r = ParseLine(line)) {
        out.push_back(std::move(*r));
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
  path = (fs::path(settings.dir) / (std::string(FILE_PREFIX) + std::to_string(::getpid()) + "-" +
                                    RandomHex(8) + std::string(FILE_SUFFIX)))
             .string();
  fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    Log::Error("[Varnet] Event outbox " + path + " cannot be opened; events are kept in memory only");
  } else {
    // The lock tells later runs this file's owner is alive.
    ::flock(fd, LOCK_EX);
  }
  Adopt();
  if (!settings.threads) return;
  flusher = std::thread([this] { FlushLoop(); });
  sender = std::thread([this] { SendLoop(); });
}

VarnetEventOutbox::~VarnetEventOutbox() {
  {
    std::lock_guard<std::mutex> lock(mutex);
    stopping = true;
  }
  wake.notify_all();
  if (sender.joinable()) sender.join();
  if (flusher.joinable()) flusher.join();
  if (fd >= 0) {
    ::fdatasync(fd);
    // Nothing left to deliver: no file for later runs to look at.
    if (pending.empty()) ::unlink(path.c_str());
    ::close(fd);
  }
}

void VarnetEventOutbox::Adopt() {
  std::error_code ec;
  std::unordered_set<std::string> known;
  std::size_t adopted = 0, skipped = 0;
  for (const auto& entry : fs::directory_iterator(settings.dir, ec)) {
    if (!IsOutboxFile(entry.path()) || entry.path().string() == path) continue;
    // Without waiting: a pipe of an outbox file's name must not stop the start.
    const int other = ::open(entry.path().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (other < 0) continue;
    struct stat info {};
    if (::fstat(other, &info) != 0 || !S_ISREG(info.st_mode)) {
      Log::Warning("[Varnet] Event outbox " + entry.path().string() +
                   " is not a regular file; it is left as it is");
      ::close(other);
      continue;
    }
    // A file still locked belongs to a running instance: it delivers its own.
    if (::flock(other, LOCK_EX | LOCK_NB) != 0) {
      ::close(other);
      continue;
    }
    std::lock_guard<std::mutex> lock(mutex);
    std::string text;
    std::string error;
    if (!ReadRegularFile(other, entry.path(), text, &error, MAX_FILE_BYTES)) {
      Log::Warning("[Varnet] Event outbox " + error + "; it is left as it is");
      ::close(other);
      continue;
    }
    for (const std::string& line : CompleteLines(text, &skipped)) {
      std::optional<OutboxRecord> r = ParseLine(line);
      if (!r) {
        ++skipped;
        continue;
      }
      if (!known.insert(r->id).second) continue;
      AppendLineLocked(r->line);
      pending.push_back(std::move(*r));
      ++adopted;
    }
    // Ours is on disk before theirs goes.
    if (fd >= 0) ::fdatasync(fd);
    fs::remove(entry.path(), ec);
    ::close(other);
  }
  std::lock_guard<std::mutex> lock(mutex);
  while (pending.size() > settings.maxEvents) DropOldestLocked();
  if (adopted > 0)
    Log::Info("[Varnet] " + std::to_string(adopted) + " undelivered events taken over from earlier runs");
  if (skipped > 0)
    Log::Warning("[Varnet] " + std::to_string(skipped) + " torn or broken outbox lines skipped");
}

void VarnetEventOutbox::AppendLineLocked(const std::string& line) {
  if (fd < 0) return;
  if (!WriteAll(fd, line + "\n") && !warnedWrite) {
    warnedWrite = true;
    Log::Error("[Varnet] Event outbox " + path + " cannot be written; events are kept in memory");
  }
  dirty = true;
}

void VarnetEventOutbox::DropOldestLocked() {
  pending.pop_front();
  needCompact = true;
  if (!warnedFull) {
    warnedFull = true;
    Log::Warning("[Varnet] Event outbox full (" + std::to_string(settings.maxEvents) +
                 " events): the oldest are dropped");
  }
}

std::string VarnetEventOutbox::Append(std::string_view name, std::string_view payload, std::string_view fps) {
  OutboxRecord r;
  r.id = RandomHex(32);
  r.name = std::string(name);
  r.payload = std::string(payload);
  r.fps = std::string(fps);
  r.line = FormatLine(r.id, r.name, r.payload, r.fps);
  std::string id = r.id;
  {
    std::lock_guard<std::mutex> lock(mutex);
    AppendLineLocked(r.line);
    pending.push_back(std::move(r));
    while (pending.size() > settings.maxEvents) DropOldestLocked();
  }
  wake.notify_all();
  return id;
}

std::size_t VarnetEventOutbox::PendingCount() const {
  std::lock_guard<std::mutex> lock(mutex);
  return pending.size();
}

std::size_t VarnetEventOutbox::DeliveredCount() const {
  std::lock_guard<std::mutex> lock(mutex);
  return delivered;
}

bool VarnetEventOutbox::CompactLocked() {
  needCompact = false;
  if (fd < 0) return false;
  DurableTemporaryFile compacted;
  if (!compacted.Create(path, nullptr, O_APPEND)) return false;
  // Locked before it takes the name, so no other run ever sees it unlocked.
  ::flock(compacted.Descriptor(), LOCK_EX);
  std::string text;
  for (const OutboxRecord& r : pending) text += r.line + "\n";
  if (!compacted.Write(text, nullptr) || !compacted.Commit(nullptr)) return false;
  ::close(fd);
  fd = compacted.Release();
  dirty = false;
  return true;
}

void VarnetEventOutbox::FlushLoop() {
  std::unique_lock<std::mutex> lock(mutex);
  while (!stopping) {
    wake.wait_for(lock, std::chrono::milliseconds(FLUSH_INTERVAL_MS));
    if (!dirty || fd < 0) continue;
    dirty = false;
    // Synced through a copy of the descriptor, outside the lock: Append never waits for the disk.
    const int copy = ::dup(fd);
    lock.unlock();
    if (copy >= 0) {
      ::fdatasync(copy);
      ::close(copy);
    }
    lock.lock();
  }
}

std::optional<VarnetEventOutbox::Batch> VarnetEventOutbox::StartBatch(double timeoutSeconds, bool keepAlive) {
  Batch batch;
  std::string body = "{\"events\":[";
  {
    std::lock_guard<std::mutex> lock(mutex);
    for (const OutboxRecord& r : pending) {
      if (batch.ids.size() >= MAX_BATCH) break;
      if (!batch.ids.empty()) body += ",";
      body += r.line;
      batch.ids.push_back(r.id);
    }
  }
  if (batch.ids.empty()) return std::nullopt;
  body += "]}";
  HttpRequest request;
  request.method = "POST";
  request.url = settings.endpoint + "/events";
  request.body = std::move(body);
  request.headers = {{"Authorization", "Bearer " + settings.token}, {"Content-Type", "application/json"}};
  request.totalTimeoutSeconds = timeoutSeconds;
  request.connectTimeoutSeconds = std::min(5.0, timeoutSeconds);
  request.keepAlive = keepAlive;
  request.maxBodyBytes = MAX_ANSWER_BYTES;
  batch.transfer = settings.http->Get(request);
  batch.giveUp = SteadySeconds() + timeoutSeconds + 1.0;
  return batch;
}

bool VarnetEventOutbox::Confirmed(const HttpTransfer& transfer, std::size_t batchSize) {
  if (!transfer.Done() || !transfer.Result().ok) return false;
  // Only an answer that counts every event of the batch as stored lets it go:
  // a captive portal's page or a half-stored batch keeps the events.
  std::string why;
  if (!AcknowledgesAll(transfer.Result().body, batchSize, &why)) {
    if (!warnedAnswer) {
      warnedAnswer = true;
      Log::Warning("[Varnet] The collector's answer does not acknowledge the batch (" + why +
                   "); its events are kept and sent again");
    }
    return false;
  }
  return true;
}

void VarnetEventOutbox::Acknowledge(const std::vector<std::string>& ids) {
  std::lock_guard<std::mutex> lock(mutex);
  const std::set<std::string> sent(ids.begin(), ids.end());
  const std::size_t before = pending.size();
  std::erase_if(pending, [&](const OutboxRecord& r) { return sent.count(r.id) > 0; });
  delivered += before - pending.size();
  CompactLocked();
}

void VarnetEventOutbox::ScheduleRetry() {
  static thread_local std::minstd_rand jitter(std::random_device{}());
  retryDelay =
      retryDelay <= 0.0 ? settings.firstRetrySeconds : std::min(retryDelay * 2.0, settings.maxRetrySeconds);
  const double spread = std::uniform_real_distribution<double>(0.8, 1.2)(jitter);
  nextAttempt = SteadySeconds() + retryDelay * spread;
}

bool VarnetEventOutbox::SendBatch(double timeoutSeconds, bool lastAttempt) {
  std::optional<Batch> batch = StartBatch(timeoutSeconds, false);
  if (!batch) return true;
  const std::shared_ptr<HttpTransfer>& transfer = batch->transfer;
  while (!transfer->Done() && SteadySeconds() < batch->giveUp) {
    std::unique_lock<std::mutex> lock(mutex);
    if (stopping && !lastAttempt) return false;  // the closing attempt takes over
    wake.wait_for(lock, std::chrono::milliseconds(10));
  }
  if (!Confirmed(*transfer, batch->ids.size())) return false;
  Acknowledge(batch->ids);
  return true;
}

void VarnetEventOutbox::Poll() {
  if (settings.threads) return;
  const double now = SteadySeconds();
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (needCompact) CompactLocked();
    if (dirty && fd >= 0 && now - lastSync >= FLUSH_INTERVAL_MS / 1000.0) {
      dirty = false;
      lastSync = now;
      ::fdatasync(fd);
    }
  }
  if (settings.endpoint.empty() || !settings.http) return;
  if (inFlight) {
    const bool done = inFlight->transfer->Done();
    if (!done && now < inFlight->giveUp) return;
    const bool ok = done && Confirmed(*inFlight->transfer, inFlight->ids.size());
    const std::vector<std::string> ids = std::move(inFlight->ids);
    inFlight.reset();
    if (ok) {
      Acknowledge(ids);
      retryDelay = 0.0;
      nextAttempt = 0.0;
    } else {
      ScheduleRetry();
    }
    return;
  }
  if (now >= nextAttempt) inFlight = StartBatch(settings.requestTimeoutSeconds, false);
}

void VarnetEventOutbox::SendBeforeHidden() {
  if (settings.threads || settings.endpoint.empty() || !settings.http || inFlight) return;
  inFlight = StartBatch(settings.requestTimeoutSeconds, true);
}

void VarnetEventOutbox::SendLoop() {
  const bool canSend = !settings.endpoint.empty() && settings.http;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex);
      wake.wait_for(lock, std::chrono::milliseconds(50), [&] {
        return stopping || needCompact || (canSend && !pending.empty() && SteadySeconds() >= nextAttempt);
      });
      if (needCompact) CompactLocked();
      if (stopping) break;
      if (!canSend || pending.empty() || SteadySeconds() < nextAttempt) continue;
    }
    if (SendBatch(settings.requestTimeoutSeconds, false)) {
      retryDelay = 0.0;
      nextAttempt = 0.0;
      continue;
    }
    ScheduleRetry();
  }
  // One last attempt on the way out, bounded so closing the game never hangs.
  if (canSend && PendingCount() > 0) SendBatch(2.0, true);
}

}  // namespace cakeants
