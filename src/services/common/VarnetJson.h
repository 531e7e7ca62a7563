// Guarded reading of the services' JSON texts (remote configuration, saved
// settings, server answers): parsing never throws, and a member of the wrong
// type is logged as an error naming it and leaves its field as it was.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace cakeants::VarnetJson {

// The parsed text, or nullopt with the reason in error (numbers out of range
// such as 1e400 included, and nesting deeper than BoundedJson::MAX_DEPTH).
std::optional<nlohmann::json> Parse(std::string_view text, std::string* error);
// Parse, and also nullopt (with "expected a JSON object, got ...") for text
// that is JSON but not an object.
std::optional<nlohmann::json> ParseObject(std::string_view text, std::string* error);
// Parse for readers that report errors from one catch: throws
// std::runtime_error with the reason instead of returning nullopt.
nlohmann::json ParseOrThrow(std::string_view text);

// Each reads obj[name] into field when obj is an object that has the member.
// where names the block in messages ("ad_config"). A null string reads as "",
// a null nullable as absent; any other null is a wrong type.
void Read(const nlohmann::json& obj, const char* name, std::string& field, std::string_view where);
void Read(const nlohmann::json& obj, const char* name, int& field, std::string_view where);
void Read(const nlohmann::json& obj, const char* name, float& field, std::string_view where);
void Read(const nlohmann::json& obj, const char* name, bool& field, std::string_view where);
void Read(const nlohmann::json& obj, const char* name, std::optional<int>& field, std::string_view where);
void Read(const nlohmann::json& obj, const char* name, std::optional<bool>& field, std::string_view where);
void Read(const nlohmann::json& obj, const char* name, std::vector<std::string>& field,
          std::string_view where);
void Read(const nlohmann::json& obj, const char* name, std::optional<std::vector<std::string>>& field,
          std::string_view where);
void Read(const nlohmann::json& obj, const char* name, std::optional<std::vector<int>>& field,
          std::string_view where);

// A whole number that fits an int (2.0 counts, 2.5 does not).
bool ToInt(const nlohmann::json& value, int& out);

}  // namespace cakeants::VarnetJson
