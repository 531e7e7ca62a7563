// The steady clock in seconds: the services' time-outs, retry waits and
// deadlines, which run between frames and on threads of their own, so never
// the frame clock. Used by the event outbox, the offline tracker, the server
// time and the remote configuration's fetch.
#pragma once

#include <chrono>

namespace cakeants {

inline double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace cakeants
