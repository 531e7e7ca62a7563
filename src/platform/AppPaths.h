// The two folders of the application: the data folder (read-only resources)
// and the persistent data folder (saved preferences and files). Each comes
// from its flag, else its environment variable, else the default.
#pragma once

#include <functional>
#include <string>

#include "core/AppOptions.h"

namespace cakeants {

struct AppPaths {
  std::string dataDir;
  std::string persistentDir;
  std::string error;  // set when the persistent folder cannot be used
  // The persistent folder is a fresh temporary one (CAKEANTS_NO_USER_DATA),
  // to be removed when the application ends.
  bool persistentIsTemporary = false;
};

// getEnv returns nullptr for an unset variable. The persistent folder is
// created when missing. Defaults: the source tree's assets/ (or assets/ next
// to the executable) and SDL's per-user folder for "cakeants"; under
// CAKEANTS_NO_USER_DATA (set for tests) a fresh temporary folder instead,
// which the caller removes when it ends.
AppPaths ResolveAppPaths(const AppOptions& options, const std::function<const char*(const char*)>& getEnv);

}  // namespace cakeants
