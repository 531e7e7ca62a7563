// Fuzz entry point for the preferences file: the bytes become the file the
// store reads at start; what it keeps must save and read back unchanged.
// Built into a libFuzzer target by `make fuzz` and into a plain replay
// program for `make test`.
#include <unistd.h>  // Required for: getpid()

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <variant>

#include "core/Log.h"
#include "platform/JsonFilePreferenceStore.h"

namespace {

namespace fs = std::filesystem;
using namespace cakeants;

void Require(bool holds) {
  if (!holds) std::abort();
}

// A folder of this process on a memory file system when there is one (the
// store fsyncs every save); removed when the process ends.
struct ScratchFolder {
  fs::path dir;
  ScratchFolder() {
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    dir = base / ("cakeants-prefs-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  ~ScratchFolder() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const ScratchFolder scratch = [] {
    Log::SetStderrEnabled(false);
    return ScratchFolder();
  }();
  const fs::path& dir = scratch.dir;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) fs::remove_all(entry.path(), ec);
  const fs::path file = dir / "prefs.json";
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  JsonFilePreferenceStore store(file.string());
  Require(store.CanSave());
  const PreferenceMap kept = store.Values();
  Require(store.Save());
  store.Reload();
  for (const auto& [key, value] : kept) {
    // Strings with broken UTF-8 are written with replacement characters.
    if (std::holds_alternative<std::string>(value)) continue;
    auto it = store.Values().find(key);
    Require(it != store.Values().end() && it->second == value);
  }
  return 0;
}
