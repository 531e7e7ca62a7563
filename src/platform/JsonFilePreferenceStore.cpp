/*
 * Holds int, float and string preferences in memory and mirrors them in one JSON file, read whole
 * by Reload and written whole by Save. The constructor first tries to lock a companion file, then
 * clears leftovers of broken-off saves, then loads. Without the lock the preferences still load
 * and can be used, but Save refuses and a damaged file stays where it is. With it, a damaged file
 * is moved aside and the preferences start empty.
 */
#include "platform/JsonFilePreferenceStore.h"

#include <fcntl.h>
#include <sys/file.h>  // Required for: flock()
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <vector>

#include "core/DurableFile.h"
#include "core/FileRead.h"
#include "core/Log.h"
#include "core/Numbers.h"
#include "core/Rounding.h"

namespace cakeants {
namespace {

namespace fs = std::filesystem;

// Numbers beyond a double's range ("1e400") make the JSON reader refuse the
// whole text; each is replaced by null so that only its own key is lost.
// Returns how many were replaced.
int NullOverflowingNumbers(std::string& text) {
  int replaced = 0;
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const char ch = text[i];
    // Strings are copied untouched, so digits inside quotes are not taken for numbers. A backslash
    // skips two characters, so an escaped quote does not end the string.
    if (ch == '"') {
      std::size_t j = i + 1;
      while (j < text.size() && text[j] != '"') j += text[j] == '\\' ? 2 : 1;
      // Clamped because an unterminated string, or one ending in a backslash, runs past the end of
      // the text.
      j = std::min(j + 1, text.size());
      out.append(text, i, j - i);
      i = j;
    } else if (ch == '-' || (ch >= '0' && ch <= '9')) {
      std::size_t j = i + 1;
      while (j < text.size() &&
             ((text[j] >= '0' && text[j] <= '9') || std::strchr("+-.eE", text[j]) != nullptr))
        ++j;
      const std::string token = text.substr(i, j - i);
      // strtod gives infinity for "1e400", which becomes null; "1e-400" merely underflows and is
      // kept as written.
      if (std::isinf(std::strtod(token.c_str(), nullptr))) {
        out += "null";
        ++replaced;
      } else {
        out += token;
      }
      i = j;
    } else {
      out += ch;
      ++i;
    }
  }
  text = std::move(out);
  return replaced;
}

// The first of "<file>.corrupt", "<file>.corrupt.2", ... that is not taken, so
// an earlier copy set aside is never overwritten.
std::string FreeCorruptName(const std::string& file) {
  // symlink_status does not follow links, so a dangling link also counts as a taken name.
  std::error_code ec;
  std::string name = file + ".corrupt";
  for (int n = 2; fs::exists(fs::symlink_status(name, ec)) && n < 10000; ++n)
    name = file + ".corrupt." + std::to_string(n);
  return name;
}

}  // namespace

JsonFilePreferenceStore::JsonFilePreferenceStore(std::string filePath) : path(std::move(filePath)) {
  TakeLock();
  if (CanSave()) RemoveLeftoverTemporaryFiles();
  Reload();
}

JsonFilePreferenceStore::~JsonFilePreferenceStore() {
  if (lockFd >= 0) ::close(lockFd);  // closing releases the lock
}

// Ends with either lockFd set or notSavedReason filled. The lock sits on a separate file because
// the preferences file itself can be renamed or replaced, and a lock on it would stay with the old
// file.
void JsonFilePreferenceStore::TakeLock() {
  const fs::path target(path);
  std::error_code ec;
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  const std::string lockPath = path + ".lock";
  const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    notSavedReason = "cannot create " + lockPath + " (" + std::strerror(errno) + ")";
  } else if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    notSavedReason = errno == EWOULDBLOCK ? "another instance of the game is using " + path
                                          : "cannot lock " + lockPath + " (" + std::strerror(errno) + ")";
    ::close(fd);
  } else {
    const std::string folder = target.has_parent_path() ? target.parent_path().string() : ".";
    // An existing lock file can be opened even in a folder that takes no new files, so holding the
    // lock alone does not show that a save can work.
    if (::access(folder.c_str(), W_OK) != 0) {
      notSavedReason = "the folder " + folder + " is not writable (" + std::strerror(errno) + ")";
      ::close(fd);
    } else {
      // Kept open for the life of the store, as the lock lasts only while the descriptor is open.
      lockFd = fd;
    }
  }
  if (!notSavedReason.empty()) Log::Warning("progress will not be saved: " + notSavedReason);
}

void JsonFilePreferenceStore::RemoveLeftoverTemporaryFiles() const {
  // Saves of a killed process leave temporary files behind; only the owner
  // of the lock saves, so none of these belongs to a save in progress.
  const fs::path target(path);
  // Limits the removal to this file's own leftovers, since other files in the folder may have
  // saves under way. The qualified call below reaches the free function instead of this method of
  // the same name.
  const std::string name = target.filename().string();
  for (const fs::path& leftover : cakeants::RemoveLeftoverTemporaryFiles(
           target.parent_path(), [&](std::string_view of) { return of == name; }))
    Log::Info("Removed " + leftover.string() + ", left by a save that did not finish");
}

void JsonFilePreferenceStore::Reload() {
  // Cleared first, so every early return below leaves the preferences empty rather than stale.
  values.clear();
  std::error_code ec;
  // A missing file is normal on a first run and draws no warning. A dangling link counts as
  // present and goes on to the read error.
  if (!fs::exists(fs::symlink_status(path, ec))) return;

  std::string problem;
  PreferenceMap loaded;
  std::string text;
  if (!ReadRegularFile(path, text, &problem)) {
    problem = "it " + problem.substr(problem.find("cannot be read"));
  } else {
    // With exceptions turned off, bad text gives a discarded value to test.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
      // Tried only after a failed parse, so a readable file is never altered; if nothing was
      // replaced, a second parse would fail the same way.
      const int overflowing = NullOverflowingNumbers(text);
      if (overflowing > 0) {
        doc = nlohmann::json::parse(text, nullptr, false);
        if (!doc.is_discarded())
          Log::Warning("Preferences file " + path + " holds " + std::to_string(overflowing) +
                       " number(s) too large to read; their keys are ignored");
      }
    }
    if (doc.is_discarded())
      problem = "it is not valid JSON";
    else if (!doc.is_object())
      problem = "it is not a JSON object";
    if (problem.empty()) {
      for (auto it = doc.begin(); it != doc.end(); ++it) {
        const nlohmann::json& v = it.value();
        // Must come before the integer test, which is true for unsigned numbers as well.
        if (v.is_number_unsigned()) {
          // Checked as unsigned: 18446744073709551615 must not read as -1.
          const auto n = v.get<std::uint64_t>();
          // 2147483647 is kept; 2147483648 falls through to the warning below.
          if (n <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
            loaded.emplace(it.key(), static_cast<int>(n));
            continue;
          }
        } else if (v.is_number_integer()) {
          const auto n = v.get<std::int64_t>();
          if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max()) {
            loaded.emplace(it.key(), static_cast<int>(n));
            continue;
          }
        } else if (v.is_number_float()) {
          // A number written with a fraction or exponent loads as a float even when whole: 1.0 is
          // a float, 1 an int.
          float f = 0.0f;
          if (DoubleToFloat(v.get<double>(), f)) {
            loaded.emplace(it.key(), f);
            continue;
          }
        } else if (v.is_string()) {
          loaded.emplace(it.key(), v.get<std::string>());
          continue;
        }
        // Reached by numbers out of range, null, booleans, arrays and objects; the remaining keys
        // still load.
        Log::Warning("Preference '" + it.key() + "' in " + path + " has an unsupported value and is ignored");
      }
    }
  }
  if (problem.empty()) {
    values = std::move(loaded);
    return;
  }
  if (!CanSave()) {
    // The owner of the file decides what happens to it.
    Log::Warning("Preferences file " + path + " is unusable (" + problem +
                 "); starting with empty preferences");
    return;
  }
  // Moving the file away preserves its contents, which the next save to this path would otherwise
  // replace.
  const std::string aside = FreeCorruptName(path);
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
  // Counts every call, including refused and failed ones.
  ++saveCount;
  if (!CanSave()) {
    // Logged once per store, so repeated saves do not flood the log.
    if (!refusedSaveLogged) Log::Warning("Preferences are not saved to " + path + ": " + notSavedReason);
    refusedSaveLogged = true;
    return false;
  }
  // Built from values alone, so keys that Reload ignored disappear from the file at the next
  // successful save.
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

  std::string error;
  bool calledOff = false;
  DurableWriteOptions options;
  // Gives the owner's callback a last say before the old file is replaced. calledOff remembers
  // that a refusal came from there; with no callback set, the save goes ahead.
  options.BeforeReplace = [&] {
    calledOff = beforeReplace && !beforeReplace();
    return !calledOff;
  };
  if (!WriteFileDurably(path, text, &error, options)) {
    // A save that was called off returns false without an error in the log, since nothing went
    // wrong.
    if (!calledOff) Log::Error("Could not save preferences to " + path + ": " + error);
    return false;
  }
  return true;
}

}  // namespace cakeants
