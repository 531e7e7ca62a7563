/*
 * Prints log lines to stderr and passes them on to listeners. All state lives in one
 * function-local static guarded by one mutex. Write prints and copies the listener list under the
 * lock, then calls the copies once the lock is gone.
 */
#include "core/Log.h"

#include <cstdio>
#include <mutex>
#include <vector>

namespace cakeants {

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "info";
}

namespace Log {
namespace {

struct State {
  std::mutex mutex;  // the services' offline-time thread may log too
  std::vector<std::pair<ListenerId, Listener>> listeners;
  ListenerId nextId = 1;
  LogLevel stderrLevel = LogLevel::Info;
  bool stderrEnabled = true;
};

State& GetState() {
  static State state;
  return state;
}

}  // namespace

void Write(LogLevel level, std::string_view message) {
  State& s = GetState();
  std::vector<std::pair<ListenerId, Listener>> listeners;
  {
    std::lock_guard lock(s.mutex);
    if (s.stderrEnabled && level >= s.stderrLevel) {
      // A string_view need not end in a null character, so its length goes along with the pointer.
      std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(message.size()),
                   message.data());
    }
    // The copy lets listeners run unlocked: one that logs, or adds or removes a listener, would
    // otherwise lock the same non-recursive mutex again. A listener removed after this point still
    // gets this message.
    listeners = s.listeners;
  }
  for (auto& [id, listener] : listeners) listener(level, message);
}

void Info(std::string_view message) {
  Write(LogLevel::Info, message);
}
void Warning(std::string_view message) {
  Write(LogLevel::Warning, message);
}
void Error(std::string_view message) {
  Write(LogLevel::Error, message);
}

ListenerId AddListener(Listener listener) {
  State& s = GetState();
  std::lock_guard lock(s.mutex);
  // Ids count up and are not reused, so removing an old id twice cannot hit a newer listener.
  const ListenerId id = s.nextId++;
  s.listeners.emplace_back(id, std::move(listener));
  return id;
}

void RemoveListener(ListenerId id) {
  State& s = GetState();
  std::lock_guard lock(s.mutex);
  std::erase_if(s.listeners, [id](const auto& entry) { return entry.first == id; });
}

void SetStderrLevel(LogLevel level) {
  State& s = GetState();
  std::lock_guard lock(s.mutex);
  s.stderrLevel = level;
}

void SetStderrEnabled(bool enabled) {
  State& s = GetState();
  std::lock_guard lock(s.mutex);
  s.stderrEnabled = enabled;
}

}  // namespace Log
}  // namespace cakeants
