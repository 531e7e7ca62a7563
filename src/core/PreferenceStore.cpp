/*
 * Holds preferences in a sorted map of variants. Getters fall back to the default when the key is
 * absent or holds another type, and setters replace value and type together.
 */
#include "core/PreferenceStore.h"

namespace cakeants {

bool MemoryPreferenceStore::HasKey(std::string_view key) const {
  return values.find(key) != values.end();
}

int MemoryPreferenceStore::GetInt(std::string_view key, int defaultValue) const {
  auto it = values.find(key);
  if (it == values.end()) return defaultValue;
  // Numbers are not converted: after SetFloat("x", 2.0f), GetInt("x", 7) gives 7.
  if (const int* v = std::get_if<int>(&it->second)) return *v;
  return defaultValue;
}

float MemoryPreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
  auto it = values.find(key);
  if (it == values.end()) return defaultValue;
  if (const float* v = std::get_if<float>(&it->second)) return *v;
  return defaultValue;
}

std::string MemoryPreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
  auto it = values.find(key);
  if (it == values.end()) return std::string(defaultValue);
  if (const std::string* v = std::get_if<std::string>(&it->second)) return *v;
  return std::string(defaultValue);
}

void MemoryPreferenceStore::SetInt(std::string_view key, int value) {
  values.insert_or_assign(std::string(key), value);
}

void MemoryPreferenceStore::SetFloat(std::string_view key, float value) {
  values.insert_or_assign(std::string(key), value);
}

void MemoryPreferenceStore::SetString(std::string_view key, std::string_view value) {
  values.insert_or_assign(std::string(key), std::string(value));
}

void MemoryPreferenceStore::DeleteKey(std::string_view key) {
  // Found by string_view through the map's transparent comparison, without building a string. A
  // missing key is no error.
  auto it = values.find(key);
  if (it != values.end()) values.erase(it);
}

void MemoryPreferenceStore::DeleteAll() {
  values.clear();
}

bool MemoryPreferenceStore::Save() {
  // There is no storage to write to, so this succeeds and just counts the calls for SaveCount.
  ++saveCount;
  return true;
}

}  // namespace cakeants
