#include "services/analytics/OutboxRecord.h"

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <mutex>
#include <random>
#include <vector>

#include <nlohmann/json.hpp>

namespace cakeants {

std::string OutboxRandomHex(std::size_t digits) {
  // Seeded from the system's entropy, the pid and the clock.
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

std::string OutboxRecord::FormatLine(std::string_view id, std::string_view name, std::string_view payload,
                                     std::string_view fps) {
  nlohmann::ordered_json record;
  record["id"] = std::string(id);
  record["name"] = std::string(name);
  // The payload is stored as handed over; one that is not JSON is kept as text.
  // Ordered, so the payload's members keep the order they were handed over in.
  // A payload nested so deep that the collector's batch would pass the depth
  // limit is kept as text too.
  std::optional<nlohmann::ordered_json> parsed =
      BoundedJson::ParseOrdered(payload, nullptr, MAX_PAYLOAD_DEPTH);
  record["payload"] = parsed ? std::move(*parsed) : nlohmann::ordered_json(std::string(payload));
  record["fps"] = std::string(fps);
  return record.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::optional<OutboxRecord> OutboxRecord::ParseLine(std::string_view line) {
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

}  // namespace cakeants
