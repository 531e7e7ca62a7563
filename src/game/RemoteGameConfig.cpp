/*
 * Moves settings between JSON and the members of RemoteGameConfig through one table, FIELDS, which
 * pairs each JSON name with a pointer to a member. ApplyJson walks the table, and the member's
 * type picks the reader that checks the value before it is stored. ToJson walks the same table, so
 * both directions agree on names.
 */
#include "game/RemoteGameConfig.h"

#include <cmath>
#include <limits>
#include <variant>

#include "core/BoundedJson.h"
#include "core/Log.h"
#include "core/Rounding.h"

namespace cakeants {
namespace {

using FieldPointer =
    std::variant<int RemoteGameConfig::*, float RemoteGameConfig::*, std::string RemoteGameConfig::*>;

struct Field {
  const char* name = "";
  FieldPointer member;
};

// A setting without a row here is neither read nor written. The row order is also the key order of
// ToJson.
const Field FIELDS[] = {
    {"simulationBoostTimeSec", &RemoteGameConfig::simulationBoostTimeSec},
    {"levelSequence", &RemoteGameConfig::levelSequence},
    {"debugEnabled", &RemoteGameConfig::debugEnabled},
    {"interstitialMinLevel", &RemoteGameConfig::interstitialMinLevel},
    {"speedBoostMinLevel", &RemoteGameConfig::speedBoostMinLevel},
    {"tutorialFingerEnabled", &RemoteGameConfig::tutorialFingerEnabled},
    {"idleHintEnabled", &RemoteGameConfig::idleHintEnabled},
    {"idleHintDelaySec", &RemoteGameConfig::idleHintDelaySec},
    {"ratePopupAfterLevel", &RemoteGameConfig::ratePopupAfterLevel},
    {"defaultMusicEnabled", &RemoteGameConfig::defaultMusicEnabled},
    {"defaultSoundsEnabled", &RemoteGameConfig::defaultSoundsEnabled},
    {"defaultHapticEnabled", &RemoteGameConfig::defaultHapticEnabled},
};

// A whole number that fits an int, written as an integer or as e.g. 4.0.
bool ReadInt(const nlohmann::json& value, int& out) {
  if (value.is_number_integer()) {
    // Unsigned values are compared as uint64, because one above the int64 maximum would turn
    // negative if read as int64 and could pass the range check. For example, 3000000000 exceeds
    // 2147483647 and is refused.
    if (value.is_number_unsigned()) {
      const auto u = value.get<std::uint64_t>();
      if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
      out = static_cast<int>(u);
      return true;
    }
    const auto i = value.get<std::int64_t>();
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(i);
    return true;
  }
  if (value.is_number_float()) {
    const double d = value.get<double>();
    // 4.0 equals its floor and passes, while 4.5 has floor 4 and is refused. The range check that
    // follows must come before the cast, since converting an out-of-range double to int is
    // undefined.
    if (!std::isfinite(d) || d != std::floor(d)) return false;
    if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(d);
    return true;
  }
  return false;
}

bool ReadFloat(const nlohmann::json& value, float& out) {
  if (!value.is_number()) return false;
  return DoubleToFloat(value.get<double>(), out);
}

// The offending value as shown in the log, cut short so a large object stays readable.
std::string Shown(const nlohmann::json& value) {
  return BoundedJson::Brief(value, 60);
}

// The cases follow the order of the alternatives in FieldPointer: int, float, then string.
// Reordering that variant would make the log name the wrong type.
const char* ExpectedType(const FieldPointer& member) {
  switch (member.index()) {
    case 0: return "a whole number";
    case 1: return "a number";
    default: return "a string";
  }
}

}  // namespace

void RemoteGameConfig::ApplyJson(const nlohmann::json& gameConfig) {
  if (!gameConfig.is_object()) {
    Log::Error(std::string("game_config: expected an object, got ") + gameConfig.type_name() +
               "; settings unchanged");
    return;
  }
  // Looping over the table rather than the JSON means unknown keys are ignored silently, and an
  // absent key leaves its member as it was. Each field is judged alone, so one bad value does not
  // stop the others.
  for (const Field& field : FIELDS) {
    const auto it = gameConfig.find(field.name);
    if (it == gameConfig.end()) continue;
    const nlohmann::json& value = *it;
    bool accepted = false;
    if (const auto* intMember = std::get_if<int RemoteGameConfig::*>(&field.member)) {
      int v = 0;
      // JSON true is not a number, so a switch sent as true instead of 1 is refused and logged.
      accepted = ReadInt(value, v);
      if (accepted) this->** intMember = v;
    } else if (const auto* floatMember = std::get_if<float RemoteGameConfig::*>(&field.member)) {
      float v = 0.0f;
      accepted = ReadFloat(value, v);
      if (accepted) this->** floatMember = v;
    } else if (const auto* stringMember = std::get_if<std::string RemoteGameConfig::*>(&field.member)) {
      accepted = value.is_string();
      if (accepted) this->** stringMember = value.get<std::string>();
    }
    if (!accepted) {
      Log::Error(std::string("game_config.") + field.name + ": expected " + ExpectedType(field.member) +
                 ", got " + Shown(value) + "; kept the current value");
    }
  }
}

nlohmann::ordered_json RemoteGameConfig::ToJson() const {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  for (const Field& field : FIELDS) {
    // The visitor is generic because the member pointer's type differs from row to row.
    std::visit([&](auto member) { out[field.name] = this->*member; }, field.member);
  }
  return out;
}

}  // namespace cakeants
