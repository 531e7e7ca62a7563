// The start-up clean-up of the services' persistent folder: temporary files of
// saves a killed run left half done (settings copy, configuration copy,
// outbox) and configuration copies of other application versions. The
// manager runs it once the services started, only when it owns the folder.
#pragma once

#include <string>

namespace cakeants {

void CleanUpPersistentFolder(const std::string& persistentDir, const std::string& applicationVersion);

}  // namespace cakeants
