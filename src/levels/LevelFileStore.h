// The level files on disk: the three places they live in (packaged read-only
// levels, the writable level folder tree, the user levels directory) and the
// reading and safe writing of one file. Play and the tools read one level
// folder tree: the data folder's Resources/ when it is on disk, else the
// packaged copy; one run never reads from both. Used by play (LoadFromFile), the
// composer, the level browser and the cakeants-levels tool. Stateless apart
// from the process-wide storage folders set once with Configure.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/LevelDef.h"

namespace cakeants {

// Folders the application provides for level storage.
struct LevelStorePaths {
  // Packaged levels, read-only: <PackagedRoot>/<folder>/<name>.json.
  std::filesystem::path PackagedRoot;
  // Application data directory; the level folder tree is <DataDir>/Resources/<folder>/.
  std::filesystem::path DataDir;
  // Persistent data directory; user levels are <PersistentDir>/Levels/<name>.json.
  // Empty: there is no user levels directory.
  std::filesystem::path PersistentDir;
};

struct LevelFileStore {
  // Process-wide; the default is the build's packaged levels and the source
  // tree's assets/ folder, with no user levels directory.
  static void Configure(const LevelStorePaths& paths);
  static const LevelStorePaths& Paths();

  // The level folder tree every read goes to: <DataDir>/Resources when it is a
  // folder (what the composer, the browser and cakeants-levels write), else
  // the packaged copy (an installed game without its data folder). Empty when
  // there is neither.
  static std::filesystem::path ReadRoot();
  // Whether ReadRoot() is the packaged copy rather than the data folder.
  static bool ReadsPackagedCopy();

  // The user levels directory (<PersistentDir>/Levels), "" when there is none.
  static std::string LevelsDir();

  // Write <LevelsDir>/<name>.json. False (with the reason in *error and the
  // log) when the name is not a plain file name, there is no user levels
  // directory, or the write fails; an existing file then stays as it was.
  static bool SaveToFile(const LevelDef& level, const std::string& name, std::string* error = nullptr);
  // Write the level to a full path, creating its folder when missing. The text
  // goes to a temporary file in the same folder that then replaces the target.
  static bool SaveToPath(const LevelDef& level, const std::string& path, std::string* error = nullptr);

  // Deletes the temporary files that saves killed part-way left in the user
  // levels directory and the folders of the level folder tree; returns how
  // many. Call at start, only in the process that owns the persistent folder.
  static int RemoveLeftoverTemporaryFiles();

  // <DataDir>/Resources/<folder>/<name>.json; "" when folder or name could
  // leave their folder (empty, ".", "..", path separators).
  static std::string GetResourceFilePath(const std::string& folder, const std::string& name);

  // The level "Levels/" + id of ReadRoot(), what play loads for the sequence.
  static std::optional<LevelDef> LoadFromFile(const std::string& id);
  // The path LoadFromFile reads for id; "" for an id that is not a plain name.
  static std::string PlayFilePath(const std::string& id);
  // <ReadRoot()>/<folder>/<name>.json.
  static std::optional<LevelDef> LoadFromResourceFolder(const std::string& folder, const std::string& name);
  // Names (without ".json") in <ReadRoot()>/<folder>, sorted by name.
  static std::vector<std::string> ListResourceLevels(const std::string& folder);
  static std::optional<LevelDef> LoadFromUserFile(const std::string& name);
  // ReadRoot()'s "Levels" names, then the user files not already listed.
  static std::vector<std::string> ListSavedLevels();

  // Read any level file by path; none and the reason (naming the file) in
  // *error when it is missing or malformed, or "... cannot be read: ..." when
  // it is not a regular file or is larger than MAX_INPUT_FILE_BYTES. Logs nothing.
  static std::optional<LevelDef> LoadFromPath(const std::filesystem::path& path, std::string* error);

  // A folder or file name that stays inside its folder: not empty, not "." or
  // "..", no '/', '\\' or NUL.
  static bool IsSafeName(std::string_view name);
};

}  // namespace cakeants
