#include "platform/JsonFilePreferenceStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "core/Log.h"

namespace cakeants {
namespace {

namespace fs = std::filesystem;

// Writes all bytes and flushes them to the disk.
bool WriteDurably(const std::string& file, const std::string& text, std::string& error) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  const char* data = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = std::strerror(errno);
      ::close(fd);
      return false;
    }
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) {
    error = std::strerror(errno);
    ::close(fd);
    return false;
  }
  if (::close(fd) != 0) {
    error = std::strerror(errno);
    return false;
  }
  return true;
}

// The double nearest to the float's shortest decimal form, so 0.1f is written
// as 0.1 rather than 0.10000000149011612 and still reads back as 0.1f.
double ShortestDouble(float f) {
  char buf[64] = {};
  auto [end, ec] = std::to_chars(buf, buf + sizeof(buf) - 1, f);
  if (ec != std::errc()) return static_cast<double>(f);
  double d = 0.0;
  if (std::from_chars(buf, end, d).ec != std::errc()) return static_cast<double>(f);
  return d;
}

void SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

JsonFilePreferenceStore::JsonFilePreferenceStore(std::string filePath) : path(std::move(filePath)) {
  Reload();
}

void JsonFilePreferenceStore::Reload() {
  values.clear();
  std::error_code ec;
  if (!fs::exists(path, ec)) return;

  std::string problem;
  PreferenceMap loaded;
  {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    if (!in.good() && !in.eof()) problem = "it cannot be read";
    nlohmann::json doc;
    if (problem.empty()) {
      doc = nlohmann::json::parse(buffer.str(), nullptr, false);
      if (doc.is_discarded())
        problem = "it is not valid JSON";
      else if (!doc.is_object())
        problem = "it is not a JSON object";
    }
    if (problem.empty()) {
      for (auto it = doc.begin(); it != doc.end(); ++it) {
        const nlohmann::json& v = it.value();
        if (v.is_number_integer()) {
          const auto n = v.get<std::int64_t>();
          if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max()) {
            loaded.emplace(it.key(), static_cast<int>(n));
            continue;
          }
        } else if (v.is_number_float()) {
          loaded.emplace(it.key(), static_cast<float>(v.get<double>()));
          continue;
        } else if (v.is_string()) {
          loaded.emplace(it.key(), v.get<std::string>());
          continue;
        }
        Log::Warning("Preference '" + it.key() + "' in " + path + " has an unsupported value and is ignored");
      }
    }
  }
  if (problem.empty()) {
    values = std::move(loaded);
    return;
  }
  const std::string aside = path + ".corrupt";
  fs::rename(path, aside, ec);
  if (ec) {
    Log::Warning("Preferences file " + path + " is unusable (" + problem +
                 ") and could not be set aside: " + ec.message() + "; starting with empty preferences");
  } else {
    Log::Warning("Preferences file " + path + " is unusable (" + problem + "); it was moved to " + aside +
                 " and the preferences start empty");
  }
}

bool JsonFilePreferenceStore::Save() {
  ++saveCount;
  nlohmann::json doc = nlohmann::json::object();
  for (const auto& [key, value] : values) {
    if (const int* i = std::get_if<int>(&value)) {
      doc[key] = *i;
    } else if (const float* f = std::get_if<float>(&value)) {
      // JSON has no NaN or infinity; those would make the whole file unreadable.
      if (std::isfinite(*f))
        doc[key] = ShortestDouble(*f);
      else
        Log::Warning("Preference '" + key + "' is not a finite number and is not saved");
    } else {
      doc[key] = std::get<std::string>(value);
    }
  }
  // Invalid UTF-8 in a string is replaced rather than failing the save.
  const std::string text = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";

  const fs::path target(path);
  std::error_code ec;
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  const std::string temp = path + ".tmp";
  std::string error;
  if (!WriteDurably(temp, text, error)) {
    Log::Error("Could not save preferences to " + temp + ": " + error);
    std::remove(temp.c_str());
    return false;
  }
  if (beforeReplace && !beforeReplace()) return false;
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    Log::Error("Could not save preferences to " + path + ": " + std::strerror(errno));
    std::remove(temp.c_str());
    return false;
  }
  SyncFolder(target.parent_path());
  return true;
}

}  // namespace cakeants
