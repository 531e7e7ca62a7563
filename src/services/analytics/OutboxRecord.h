// One event as the outbox stores it: a JSON line with its own id, the same
// text in the segment files and in a batch to the collector. Used by the event
// outbox and its segment files, --print-outbox and the services' fuzz target.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/BoundedJson.h"

namespace cakeants {

struct OutboxRecord {
  // A payload nested deeper is stored as text: the record and the batch
  // around it ({"events":[...]}) add three levels to the depth limit of JSON.
  static constexpr int MAX_PAYLOAD_DEPTH = BoundedJson::MAX_DEPTH - 3;

  std::string id;
  std::string name;
  std::string payload;  // JSON text as handed over
  std::string fps;
  std::string line;  // the record as stored (no line break)

  static std::string FormatLine(std::string_view id, std::string_view name, std::string_view payload,
                                std::string_view fps);
  // nullopt for a torn or foreign line.
  static std::optional<OutboxRecord> ParseLine(std::string_view line);
};

// digits random hex digits, for event ids and the names of a run's segments.
// One generator seeded once per process: the system's source costs tens of
// microseconds a call, too much for every event. Any thread.
std::string OutboxRandomHex(std::size_t digits);

}  // namespace cakeants
