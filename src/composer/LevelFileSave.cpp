/*
 * Picks the target path, refuses a new level whose file already exists, then writes and reports
 * the outcome as a message.
 */
#include "composer/LevelFileSave.h"

#include <filesystem>
#include <system_error>

#include "levels/LevelFileStore.h"

namespace cakeants {

LevelFileSave SaveLevelFile(const LevelDef& level, const std::string& openedPath) {
  LevelFileSave result;
  std::string folderLabel;
  if (openedPath.empty()) {
    result.path = LevelFileStore::GetResourceFilePath("Generated", level.Id);
    folderLabel = "Generated";
  } else {
    result.path = openedPath;
    // The parent folder's name alone: "levels/Easy/a.json" gives "Easy".
    folderLabel = std::filesystem::path(openedPath).parent_path().filename().string();
  }
  std::string error;
  if (result.path.empty()) error = "Could not save level: no file for the id " + level.Id;
  std::error_code ec;
  // Only a new level is checked; an opened one is meant to overwrite its file. The error_code
  // overload keeps a file system error from throwing.
  if (!result.path.empty() && openedPath.empty() && std::filesystem::exists(result.path, ec)) {
    result.message =
        "Save failed: " + folderLabel + "/" + level.Id + ".json already holds another level; change the ID";
    return result;
  }
  // An empty path short-circuits the write, so the error set above reaches the message.
  if (result.path.empty() || !LevelFileStore::SaveToPath(level, result.path, &error)) {
    result.message = "Save failed: " + error;
    return result;
  }
  result.saved = true;
  // The file written, which after an ID change is still the opened one.
  result.message = "Saved: " + folderLabel + "/" + std::filesystem::path(result.path).filename().string();
  return result;
}

}  // namespace cakeants
