// The process-wide log: plain text lines at three levels, written to stderr and
// handed to every registered listener (the publisher services listen for errors).
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace cakeants {

enum class LogLevel { Info, Warning, Error };

const char* LogLevelName(LogLevel level);

namespace Log {

using Listener = std::function<void(LogLevel, std::string_view)>;
using ListenerId = int;

void Info(std::string_view message);
void Warning(std::string_view message);
void Error(std::string_view message);
void Write(LogLevel level, std::string_view message);

// Listeners are called on the thread that logs, in registration order.
ListenerId AddListener(Listener listener);
void RemoveListener(ListenerId id);

// Lines below this level are not written to stderr (listeners still get them).
void SetStderrLevel(LogLevel level);
void SetStderrEnabled(bool enabled);

}  // namespace Log
}  // namespace cakeants
