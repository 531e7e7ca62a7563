/*
 * Removes leftovers of unfinished saves first, then configuration copies that do not carry the
 * current version in their name; errors in the second step are logged.
 */
#include "services/VarnetFolderCleanup.h"

#include <exception>
#include <filesystem>
#include <string_view>

#include "core/DurableFile.h"
#include "core/Log.h"
#include "services/VarnetSavedSettings.h"
#include "services/analytics/OutboxSegments.h"

namespace cakeants {

void CleanUpPersistentFolder(const std::string& persistentDir, const std::string& applicationVersion) {
  if (persistentDir.empty()) return;
  // Limits the removal to targets the services write themselves, since other files may share the
  // folder.
  const auto ours = [](std::string_view target) {
    return target == VarnetSavedSettings::FILE_NAME || target.starts_with("GameConfig_") ||
           target.starts_with(OutboxSegments::FILE_PREFIX);
  };
  for (const std::filesystem::path& leftover : RemoveLeftoverTemporaryFiles(persistentDir, ours))
    Log::Info("[Varnet] Removed " + leftover.string() + ", left by a save that did not finish");
  try {
    std::error_code ec;
    if (!std::filesystem::is_directory(persistentDir, ec)) return;
    for (const auto& entry : std::filesystem::directory_iterator(persistentDir)) {
      const std::string name = entry.path().filename().string();
      if (!name.starts_with("GameConfig_")) continue;
      // The version may stand anywhere in the name: for 1.2, GameConfig_1.2 stays and
      // GameConfig_1.1 goes.
      if (name.find(applicationVersion) != std::string::npos) continue;
      std::filesystem::remove(entry.path());
    }
  } catch (const std::exception& e) {
    Log::Error(std::string("[Varnet] GameConfig problem: ") + e.what());
  }
}

}  // namespace cakeants
