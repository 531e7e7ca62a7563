/*
 * Turns level names into file paths, and loads, saves, lists and tidies the JSON files behind
 * them. Reads by name check the name, pick the root through ReadRoot(), build a path and end in
 * LoadFromPath, which reads the text and hands it to the serializer. Saves by name join the user
 * levels directory and end in SaveToPath. Both sides take their folders from one process-wide
 * LevelStorePaths, so Configure has to run before the first call that depends on them.
 */
#include "levels/LevelFileStore.h"

#include <algorithm>
#include <system_error>

#include "core/DurableFile.h"
#include "core/FileRead.h"
#include "core/Log.h"
#include "levels/LevelJsonSerializer.h"

namespace cakeants {
namespace {

namespace fs = std::filesystem;

// A folder whose macro is not defined stays empty, and PersistentDir is empty in every build, so
// LevelsDir() gives "" until Configure sets it.
LevelStorePaths DefaultPaths() {
  LevelStorePaths paths;
#ifdef CAKEANTS_PACKAGED_DIR
  paths.PackagedRoot = CAKEANTS_PACKAGED_DIR;
#endif
#ifdef CAKEANTS_DEFAULT_DATA_DIR
  paths.DataDir = CAKEANTS_DEFAULT_DATA_DIR;
#endif
  return paths;
}

// Built on first use, so the paths are ready however early a caller asks. No lock guards the
// object, so Configure must not overlap with other calls on another thread.
LevelStorePaths& StorePaths() {
  static LevelStorePaths paths = DefaultPaths();
  return paths;
}

bool IsRegularFile(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

bool IsDirectory(const fs::path& path) {
  std::error_code ec;
  return !path.empty() && fs::is_directory(path, ec);
}

bool IsLevelFileName(std::string_view name) {
  // The name must be longer than the suffix: "a.json" (6 characters) passes, a bare ".json" (5)
  // does not.
  return name.size() > 5 && name.substr(name.size() - 5) == ".json";
}

// Loads a file the store found; a malformed file counts as missing, with the reason logged.
std::optional<LevelDef> LoadLogged(const fs::path& path) {
  std::string error;
  std::optional<LevelDef> level = LevelFileStore::LoadFromPath(path, &error);
  if (!level) Log::Error(error);
  return level;
}

// Names (without ".json") of the regular "*.json" files in dir, sorted.
std::vector<std::string> JsonNamesIn(const fs::path& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  // A missing or unreadable folder sets ec at once and gives an empty list; an error part-way ends
  // the loop and keeps the names found so far.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& p = it->path();
    // The entry's type comes with the listing; only links cost a look-up.
    std::error_code typeError;
    if (p.extension() != ".json" || !it->is_regular_file(typeError)) continue;
    names.push_back(p.stem().string());
  }
  // Directory iteration has no specified order, so the sort is what makes listings repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

// Only joins the path and opens nothing. Callers first check the names and that ReadRoot() is not
// empty.
fs::path ReadFile(const std::string& folder, const std::string& name) {
  return LevelFileStore::ReadRoot() / folder / (name + ".json");
}

// True means rejected, so callers can chain checks with || and leave at the first bad name, which
// is then the only one logged.
bool RejectName(std::string_view what, std::string_view name) {
  if (LevelFileStore::IsSafeName(name)) return false;
  Log::Error(std::string("Invalid level ") + std::string(what) + " \"" + std::string(name) +
             "\": it must be a plain name (not empty, \".\" or \"..\", no path separators)");
  return true;
}

// The constant false lets a failing save report its reason and return in one statement.
bool SetError(std::string* error, const std::string& text) {
  if (error) *error = text;
  Log::Error(text);
  return false;
}

}  // namespace

void LevelFileStore::Configure(const LevelStorePaths& paths) {
  StorePaths() = paths;
}

const LevelStorePaths& LevelFileStore::Paths() {
  return StorePaths();
}

fs::path LevelFileStore::ReadRoot() {
  if (!ReadsPackagedCopy()) return StorePaths().DataDir / "Resources";
  return StorePaths().PackagedRoot;
}

bool LevelFileStore::ReadsPackagedCopy() {
  const fs::path& data = StorePaths().DataDir;
  // The empty test comes first because "" / "Resources" would be a relative path, looked up in the
  // working directory. The disk is asked again on each call, so the answer follows a folder that
  // appears or goes away.
  return data.empty() || !IsDirectory(data / "Resources");
}

std::string LevelFileStore::LevelsDir() {
  const fs::path& persistent = StorePaths().PersistentDir;
  return persistent.empty() ? std::string() : (persistent / "Levels").string();
}

bool LevelFileStore::IsSafeName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  // The explicit length 3 keeps the NUL in the set; built from the literal alone, the view would
  // end before it. Dots inside a name are fine: "a..b" passes, "a/b" does not.
  return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::optional<LevelDef> LevelFileStore::LoadFromPath(const fs::path& path, std::string* error) {
  std::string text;
  std::string problem;
  if (!ReadRegularFile(path, text, &problem)) {
    if (error) *error = "Level file " + problem;
    return std::nullopt;
  }
  std::optional<LevelDef> level = LevelJsonSerializer::TryDeserialize(text, &problem);
  if (!level && error) *error = "Malformed level file " + path.string() + ": " + problem;
  return level;
}

bool LevelFileStore::SaveToPath(const LevelDef& level, const std::string& path, std::string* error) {
  if (path.empty()) return SetError(error, "Could not save level: no file path given");
  const fs::path target(path);
  std::error_code ec;
  // A bare file name such as "a.json" has no parent path, so there is no folder to create.
  if (target.has_parent_path() && !fs::exists(target.parent_path(), ec)) {
    fs::create_directories(target.parent_path(), ec);
    if (ec)
      return SetError(
          error, "Could not save level to " + path + ": cannot create its folder (" + ec.message() + ")");
  }
  std::string problem;
  if (!WriteFileDurably(target, LevelJsonSerializer::Serialize(level), &problem))
    return SetError(error, "Could not save level to " + path + ": " + problem);
  Log::Info("Level saved to: " + path);
  return true;
}

bool LevelFileStore::SaveToFile(const LevelDef& level, const std::string& name, std::string* error) {
  // Checked before the join, since a name with separators could point outside the user levels
  // directory.
  if (!IsSafeName(name))
    return SetError(error, "Could not save level \"" + name + "\": not a plain file name");
  const std::string dir = LevelsDir();
  if (dir.empty()) return SetError(error, "Could not save level \"" + name + "\": no user levels directory");
  return SaveToPath(level, (fs::path(dir) / (name + ".json")).string(), error);
}

int LevelFileStore::RemoveLeftoverTemporaryFiles() {
  std::vector<fs::path> folders;
  if (!LevelsDir().empty()) folders.emplace_back(LevelsDir());
  std::error_code ec;
  // Looks one level deep, at the folders directly under Resources. PackagedRoot is left out
  // because it is read-only.
  if (!StorePaths().DataDir.empty())
    for (fs::directory_iterator it(StorePaths().DataDir / "Resources", ec), end; !ec && it != end;
         it.increment(ec))
      if (IsDirectory(it->path())) folders.push_back(it->path());
  int removed = 0;
  for (const fs::path& folder : folders)
    for (const fs::path& leftover : cakeants::RemoveLeftoverTemporaryFiles(folder, IsLevelFileName)) {
      Log::Info("Removed " + leftover.string() + ", left by a level save that did not finish");
      ++removed;
    }
  return removed;
}

std::string LevelFileStore::GetResourceFilePath(const std::string& folder, const std::string& name) {
  if (RejectName("folder name", folder) || RejectName("file name", name)) return std::string();
  // Built on DataDir even when ReadRoot() is the packaged copy, so the result can differ from the
  // path a load uses.
  return (StorePaths().DataDir / "Resources" / folder / (name + ".json")).string();
}

std::string LevelFileStore::PlayFilePath(const std::string& id) {
  // Rejects silently; LoadFromFile calls RejectName first to get the reason logged.
  if (!IsSafeName(id) || ReadRoot().empty()) return std::string();
  return ReadFile("Levels", id).string();
}

std::optional<LevelDef> LevelFileStore::LoadFromFile(const std::string& id) {
  if (RejectName("id", id)) return std::nullopt;
  const std::string path = PlayFilePath(id);
  // A missing file gives no level and no log entry, while one that exists but fails to load is
  // logged by LoadLogged.
  if (path.empty() || !IsRegularFile(path)) return std::nullopt;
  return LoadLogged(path);
}

std::optional<LevelDef> LevelFileStore::LoadFromResourceFolder(const std::string& folder,
                                                               const std::string& name) {
  if (RejectName("folder name", folder) || RejectName("file name", name)) return std::nullopt;
  if (ReadRoot().empty()) return std::nullopt;
  const fs::path path = ReadFile(folder, name);
  if (!IsRegularFile(path)) return std::nullopt;
  return LoadLogged(path);
}

std::vector<std::string> LevelFileStore::ListResourceLevels(const std::string& folder) {
  if (RejectName("folder name", folder)) return {};
  if (ReadRoot().empty()) return {};
  return JsonNamesIn(ReadRoot() / folder);
}

std::optional<LevelDef> LevelFileStore::LoadFromUserFile(const std::string& name) {
  if (RejectName("file name", name)) return std::nullopt;
  const std::string dir = LevelsDir();
  if (dir.empty()) return std::nullopt;
  const fs::path path = fs::path(dir) / (name + ".json");
  if (!IsRegularFile(path)) return std::nullopt;
  return LoadLogged(path);
}

std::vector<std::string> LevelFileStore::ListSavedLevels() {
  std::vector<std::string> names;
  if (!ReadRoot().empty()) names = JsonNamesIn(ReadRoot() / "Levels");
  const std::string dir = LevelsDir();
  if (dir.empty() || !IsDirectory(dir)) return names;
  // User names go after the sorted "Levels" names without a new sort: "b", "d" with user files
  // "a", "b" gives "b", "d", "a".
  for (std::string& name : JsonNamesIn(dir))
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
  return names;
}

}  // namespace cakeants
