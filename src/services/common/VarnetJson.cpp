/*
 * Parses JSON through BoundedJson and copies single members into typed fields. Each Read overload
 * looks the member up with Member, leaves the field alone when it is absent, converts it, and
 * calls WrongType when the conversion fails. Converters write their output only on success, which
 * is what keeps the earlier value after a bad member. Defaults therefore belong in the fields
 * before Read is called.
 */
#include "services/common/VarnetJson.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "core/BoundedJson.h"
#include "core/Log.h"

namespace cakeants::VarnetJson {
namespace {

// Null means "nothing to read", both for an absent member and for an obj that is not an object, so
// neither is logged. The pointer refers into obj and is valid only while obj lives unchanged.
const nlohmann::json* Member(const nlohmann::json& obj, const char* name) {
  if (!obj.is_object()) return nullptr;
  const auto it = obj.find(name);
  return it == obj.end() ? nullptr : &*it;
}

std::string Shown(const nlohmann::json& value) {
  return BoundedJson::Brief(value);
}

// Only logs; the closing words hold because callers reach it without having touched their field.
void WrongType(std::string_view where, const char* name, const char* expected, const nlohmann::json& value) {
  Log::Error(std::string(where) + "." + name + ": expected " + expected + ", got " + Shown(value) +
             "; kept the value before");
}

bool ToBool(const nlohmann::json& value, bool& out) {
  if (!value.is_boolean()) return false;
  out = value.get<bool>();
  return true;
}

}  // namespace

std::optional<nlohmann::json> Parse(std::string_view text, std::string* error) {
  return BoundedJson::Parse(text, error);
}

nlohmann::json ParseOrThrow(std::string_view text) {
  std::string error;
  std::optional<nlohmann::json> doc = Parse(text, &error);
  if (!doc) throw std::runtime_error(error);
  // The move is needed: *doc is not a plain local variable, so returning it without the move would
  // copy the whole document.
  return std::move(*doc);
}

std::optional<nlohmann::json> ParseObject(std::string_view text, std::string* error) {
  std::optional<nlohmann::json> doc = Parse(text, error);
  // For the text [1] the reason is "expected a JSON object, got array". When Parse itself failed,
  // its own reason is left in place.
  if (doc && !doc->is_object()) {
    if (error) *error = std::string("expected a JSON object, got ") + doc->type_name();
    return std::nullopt;
  }
  return doc;
}

bool ToInt(const nlohmann::json& value, int& out) {
  if (value.is_number_integer()) {
    // Unsigned values are compared as such, because one above the int64 range would wrap if read
    // as signed. 2147483647 passes and 2147483648 is refused.
    if (value.is_number_unsigned()) {
      const auto v = value.get<std::uint64_t>();
      if (v > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
      out = static_cast<int>(v);
      return true;
    }
    const auto v = value.get<std::int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(v);
    return true;
  }
  if (value.is_number_float()) {
    const double v = value.get<double>();
    // The range is checked before the cast, since converting a double that does not fit an int is
    // undefined behaviour. 1e3 gives 1000; 2.5 differs from its floor and is refused.
    if (!std::isfinite(v) || v != std::floor(v) || v < std::numeric_limits<int>::min() ||
        v > std::numeric_limits<int>::max())
      return false;
    out = static_cast<int>(v);
    return true;
  }
  return false;
}

void Read(const nlohmann::json& obj, const char* name, std::string& field, std::string_view where) {
  const nlohmann::json* v = Member(obj, name);
  if (!v) return;
  if (v->is_null()) {
    field.clear();
  } else if (v->is_string()) {
    field = v->get<std::string>();
  } else {
    WrongType(where, name, "a string", *v);
  }
}

void Read(const nlohmann::json& obj, const char* name, int& field, std::string_view where) {
  const nlohmann::json* v = Member(obj, name);
  if (!v) return;
  int out = 0;
  if (ToInt(*v, out)) {
    field = out;
  } else {
    WrongType(where, name, "a whole number", *v);
  }
}

void Read(const nlohmann::json& obj, const char* name, float& field, std::string_view where) {
  const nlohmann::json* v = Member(obj, name);
  if (!v) return;
  // Whole numbers are accepted too, so 3 reads as 3.0. The size check comes before narrowing: 1e39
  // is a finite double but beyond float, so it is refused.
  if (v->is_number() && std::isfinite(v->get<double>()) &&
      std::fabs(v->get<double>()) <= std::numeric_limits<float>::max()) {
    field = static_cast<float>(v->get<double>());
  } else {
    WrongType(where, name, "a number", *v);
  }
}

void Read(const nlohmann::json& obj, const char* name, bool& field, std::string_view where) {
  const nlohmann::json* v = Member(obj, name);
  if (!v) return;
  if (!ToBool(*v, field)) WrongType(where, name, "true or false", *v);
}

// Three outcomes: absent keeps the field, null empties it, and a whole number sets it.
void Read(const nlohmann::json& obj, const char* name, std::optional<int>& field, std::string_view where) {
  const nlohmann::json* v = Member(obj, name);
  if (!v) return;
  int out = 0;
  if (v->is_null()) {
    field.reset();
  } else if (ToInt(*v, out)) {
    field = out;
  } else {
    WrongType(where, name, "a whole number or null", *v);
  }
}

void Read(const nlohmann::json& obj, const char* name, std::optional<bool>& field, std::string_view where) {
  const nlohmann::json* v = Member(obj, name);
  if (!v) return;
  bool out = false;
  if (v->is_null()) {
    field.reset();
  } else if (ToBool(*v, out)) {
    field = out;
  } else {
    WrongType(where, name, "true, false or null", *v);
  }
}

namespace {

// All or nothing: items gather in a local list that replaces out only after the last one converts.
// For ["a", 2] read as strings, out keeps its old content; an empty array gives an empty list.
template <typename T, typename Convert>
bool ReadList(const nlohmann::json& value, std::vector<T>& out, Convert convert) {
  if (!value.is_array()) return false;
  std::vector<T> list;
  for (const nlohmann::json& item : value) {
    T one{};
    if (!convert(item, one)) return false;
    list.push_back(std::move(one));
  }
  out = std::move(list);
  return true;
}

bool ToStringItem(const nlohmann::json& item, std::string& out) {
  if (!item.is_string()) return false;
  out = item.get<std::string>();
  return true;
}

}  // namespace

void Read(const nlohmann::json& obj, const char* name, std::vector<std::string>& field,
          std::string_view where) {
  const nlohmann::json* v = Member(obj, name);
  if (!v) return;
  // Null empties the list. Otherwise the field can be passed straight to ReadList, which leaves it
  // alone on failure.
  if (v->is_null()) {
    field.clear();
  } else if (!ReadList(*v, field, ToStringItem)) {
    WrongType(where, name, "a list of strings", *v);
  }
}

void Read(const nlohmann::json& obj, const char* name, std::optional<std::vector<std::string>>& field,
          std::string_view where) {
  const nlohmann::json* v = Member(obj, name);
  if (!v) return;
  // A local list is needed because the optional may hold no vector to fill. Null leaves the field
  // without a value, while [] gives it an empty list.
  std::vector<std::string> list;
  if (v->is_null()) {
    field.reset();
  } else if (ReadList(*v, list, ToStringItem)) {
    field = std::move(list);
  } else {
    WrongType(where, name, "a list of strings", *v);
  }
}

void Read(const nlohmann::json& obj, const char* name, std::optional<std::vector<int>>& field,
          std::string_view where) {
  const nlohmann::json* v = Member(obj, name);
  if (!v) return;
  std::vector<int> list;
  if (v->is_null()) {
    // Items follow ToInt's rules, so [1, 2.0] reads as 1 and 2, while [1, 2.5] is refused whole.
    field.reset();
  } else if (ReadList(*v, list, [](const nlohmann::json& item, int& out) { return ToInt(item, out); })) {
    field = std::move(list);
  } else {
    WrongType(where, name, "a list of whole numbers", *v);
  }
}

}  // namespace cakeants::VarnetJson
