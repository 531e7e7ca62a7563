/*
 * Settles where the application reads its resources and where it keeps its saved files.
 * ResolveAppPaths tries the option, then the environment, then a default from the helpers above
 * it, and returns both folders in one AppPaths. A bad data folder only draws a warning, while
 * trouble with the persistent folder fills the error field and leaves the decision to the caller.
 */
#include "platform/AppPaths.h"

#include <SDL.h>
#include <stdlib.h>

#include <filesystem>

#include "core/FileRead.h"
#include "core/Log.h"

namespace cakeants {
namespace {

namespace fs = std::filesystem;

// An unset variable, one set to "" and an empty getEnv all give an empty string, so callers move
// on to the next choice.
std::string FromEnv(const std::function<const char*(const char*)>& getEnv, const char* name) {
  const char* v = getEnv ? getEnv(name) : nullptr;
  return v ? std::string(v) : std::string();
}

// The error_code overload does not throw, so a path that cannot be examined simply counts as no
// folder.
bool IsDir(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

std::string DefaultDataDir() {
#ifdef CAKEANTS_SOURCE_ASSETS
  if (IsDir(CAKEANTS_SOURCE_ASSETS)) return CAKEANTS_SOURCE_ASSETS;
#endif
  if (char* base = SDL_GetBasePath()) {
    const fs::path beside = fs::path(base) / "assets";
    SDL_free(base);
    if (IsDir(beside)) return beside.string();
  }
  // Relative to the working folder and returned unchecked; ResolveAppPaths warns if it is
  // unusable.
  return "assets";
}

std::string DefaultPersistentDir(const std::function<const char*(const char*)>& getEnv, std::string& error,
                                 bool& temporary) {
  if (!FromEnv(getEnv, "CAKEANTS_NO_USER_DATA").empty()) {
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "cakeants-XXXXXX").string();
    // mkdtemp writes the chosen name over the six X's in place, so pattern then holds the real
    // path.
    if (!ec && ::mkdtemp(pattern.data())) {
      temporary = true;
      return pattern;
    }
    error = "could not create a temporary persistent data folder";
    return {};
  }
  char* pref = SDL_GetPrefPath("cakeants", "cakeants");
  if (!pref) {
    error = std::string("could not find the persistent data folder: ") + SDL_GetError() +
            " (use --persistent-dir)";
    return {};
  }
  std::string dir = pref;
  SDL_free(pref);
  return dir;
}

}  // namespace

AppPaths ResolveAppPaths(const AppOptions& options, const std::function<const char*(const char*)>& getEnv) {
  AppPaths paths;
  paths.dataDir = !options.dataDir.empty() ? options.dataDir : FromEnv(getEnv, "CAKEANTS_DATA_DIR");
  if (paths.dataDir.empty()) paths.dataDir = DefaultDataDir();
  if (const std::string why = WhyNotAFolder(paths.dataDir); !why.empty())
    Log::Warning("The data folder " + paths.dataDir + " " + why + "; textures and sounds will be missing");

  paths.persistentDir =
      !options.persistentDir.empty() ? options.persistentDir : FromEnv(getEnv, "CAKEANTS_PERSISTENT_DIR");
  if (paths.persistentDir.empty())
    paths.persistentDir = DefaultPersistentDir(getEnv, paths.error, paths.persistentIsTemporary);
  if (!paths.error.empty()) return paths;
  std::error_code ec;
  fs::create_directories(paths.persistentDir, ec);
  // The folder's presence decides, not ec, which only adds detail to the message.
  if (!IsDir(paths.persistentDir)) {
    paths.error = "the persistent data folder " + paths.persistentDir + " cannot be created" +
                  (ec ? ": " + ec.message() : std::string());
  }
  return paths;
}

}  // namespace cakeants
