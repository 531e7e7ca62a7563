/*
 * Bounds the nesting of a JSON text with a flat byte scan before nlohmann's parser builds a tree
 * from it, and turns parsed values into short text for logs. The two public parsers share one
 * template, which runs the scan first and turns exceptions into nullopt with a reason. The two
 * Brief overloads share another, which renders under a length budget and then cuts the result.
 */
#include "core/BoundedJson.h"

#include <exception>

namespace cakeants::BoundedJson {
namespace {

std::string DepthError(int limit) {
  return "nested deeper than " + std::to_string(limit) + " levels";
}

template <typename Json>
std::optional<Json> ParseAny(std::string_view text, std::string* error, int limit) {
  if (!DepthWithin(text, limit)) {
    if (error) *error = DepthError(limit);
    return std::nullopt;
  }
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const std::exception& e) {
    if (error) *error = e.what();
  } catch (...) {
    if (error) *error = "unreadable JSON";
  }
  return std::nullopt;
}

// Appends value's compact text to out until out holds limit characters;
// containers below depth 4 are shown as "...".
template <typename Json>
void Render(const Json& value, std::string& out, std::size_t limit, int depth) {
  // The budget is tested only between pieces, so out can end past limit by one key or scalar with
  // its quotes and escapes.
  if (out.size() >= limit) return;
  if (value.is_object() || value.is_array()) {
    const bool object = value.is_object();
    // An empty container at this depth is still written in full, as {} or [].
    if (depth >= 4 && !value.empty()) {
      out += object ? "{...}" : "[...]";
      return;
    }
    out += object ? '{' : '[';
    bool first = true;
    for (auto it = value.begin(); it != value.end(); ++it) {
      if (out.size() >= limit) return;
      if (!first) out += ',';
      first = false;
      if (object) {
        const std::string& key = it.key();
        // Cutting the key by bytes can split a UTF-8 sequence; the replace handler substitutes the
        // broken part where a strict dump would throw.
        out += Json(key.substr(0, limit)).dump(-1, ' ', false, Json::error_handler_t::replace);
        out += ':';
      }
      Render(*it, out, limit, depth + 1);
    }
    out += object ? '}' : ']';
    return;
  }
  if (value.is_string()) {
    const std::string& s = value.template get_ref<const typename Json::string_t&>();
    out += Json(s.substr(0, limit)).dump(-1, ' ', false, Json::error_handler_t::replace);
    return;
  }
  out += value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

template <typename Json>
std::string BriefAny(const Json& value, std::size_t maxChars) {
  std::string text;
  // One character more than allowed tells a full text from a cut one: with maxChars 40, a
  // 40-character text stays whole, a longer one becomes 37 characters plus "...".
  Render(value, text, maxChars + 1, 0);
  if (text.size() > maxChars) text = text.substr(0, maxChars > 3 ? maxChars - 3 : 0) + "...";
  return std::string(value.type_name()) + " " + text;
}

}  // namespace

bool DepthWithin(std::string_view text, int limit) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
        // The escaped character is skipped, so \" does not end the string.
        ++i;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    switch (c) {
      case '"': inString = true; break;
      case '[':
      case '{':
        // With limit 2, "[[" passes and the third "[" makes depth 3 and fails.
        if (++depth > limit) return false;
        break;
      case ']':
      case '}':
        // A stray closer must not take depth below zero, or later openers would gain extra levels;
        // unbalanced brackets are left for the parser to reject.
        if (depth > 0) --depth;
        break;
      default: break;
    }
  }
  return true;
}

std::optional<nlohmann::json> Parse(std::string_view text, std::string* error, int limit) {
  return ParseAny<nlohmann::json>(text, error, limit);
}

std::optional<nlohmann::ordered_json> ParseOrdered(std::string_view text, std::string* error, int limit) {
  return ParseAny<nlohmann::ordered_json>(text, error, limit);
}

std::string Brief(const nlohmann::json& value, std::size_t maxChars) {
  return BriefAny(value, maxChars);
}

std::string Brief(const nlohmann::ordered_json& value, std::size_t maxChars) {
  return BriefAny(value, maxChars);
}

}  // namespace cakeants::BoundedJson
