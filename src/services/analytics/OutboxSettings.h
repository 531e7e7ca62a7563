// How an event outbox is set up: its folder, its collector and the bounds of
// its waiting and sending. Filled in by the application (through the desktop
// native layer) as VarnetEventOutbox::Settings; read by the outbox's parts.
#pragma once

#include <cstddef>
#include <string>

namespace cakeants {

class HttpClient;

struct OutboxSettings {
  static constexpr std::size_t MAX_EVENTS = 50000;
  static constexpr std::size_t MAX_BYTES = std::size_t{32} << 20;  // of waiting records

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

}  // namespace cakeants
