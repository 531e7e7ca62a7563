// The key-value preference store the game and the services keep their saved
// choices in (ints, floats, strings). The platform's file-backed store and the
// in-memory store for tests both implement it.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace cakeants {

class PreferenceStore {
 public:
  virtual ~PreferenceStore() = default;

  virtual bool HasKey(std::string_view key) const = 0;
  // A key stored with another type reads as the default.
  virtual int GetInt(std::string_view key, int defaultValue = 0) const = 0;
  virtual float GetFloat(std::string_view key, float defaultValue = 0.0f) const = 0;
  virtual std::string GetString(std::string_view key, std::string_view defaultValue = {}) const = 0;

  virtual void SetInt(std::string_view key, int value) = 0;
  virtual void SetFloat(std::string_view key, float value) = 0;
  virtual void SetString(std::string_view key, std::string_view value) = 0;

  virtual void DeleteKey(std::string_view key) = 0;
  virtual void DeleteAll() = 0;
  // Writes pending changes to permanent storage; returns false when that failed.
  virtual bool Save() = 0;
};

// Values of a store, by key, in key order. Shared by the in-memory store and the
// file-backed store of the platform.
using PreferenceValue = std::variant<int, float, std::string>;
using PreferenceMap = std::map<std::string, PreferenceValue, std::less<>>;

class MemoryPreferenceStore : public PreferenceStore {
 public:
  bool HasKey(std::string_view key) const override;
  int GetInt(std::string_view key, int defaultValue = 0) const override;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const override;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const override;
  void SetInt(std::string_view key, int value) override;
  void SetFloat(std::string_view key, float value) override;
  void SetString(std::string_view key, std::string_view value) override;
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;
  bool Save() override;

  const PreferenceMap& Values() const { return values; }
  void ReplaceValues(PreferenceMap newValues) { values = std::move(newValues); }
  int SaveCount() const { return saveCount; }

 protected:
  PreferenceMap values;
  int saveCount = 0;
};

}  // namespace cakeants
