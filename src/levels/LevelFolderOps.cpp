/*
 * Copies and moves level files between the subfolders of one root. A copy is parsed from text,
 * given a free name and written back with its Id matching that name. A move first sets aside a
 * file already at the target, and only then moves the source over. No state is kept between calls;
 * helpers report a failure through an optional error string and a false result.
 */
#include "levels/LevelFolderOps.h"

#include <optional>
#include <system_error>

#include "core/DurableFile.h"
#include "core/FileRead.h"
#include "core/Log.h"
#include "levels/LevelFileStore.h"
#include "levels/LevelJsonSerializer.h"

namespace cakeants {
namespace {

namespace fs = std::filesystem;

bool Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

// The error_code overload does not throw; a path whose status cannot be determined reads as
// absent.
bool Exists(const fs::path& p) {
  std::error_code ec;
  return fs::exists(p, ec);
}

bool EnsureFolder(const fs::path& folder, std::string* error) {
  std::error_code ec;
  if (fs::is_directory(folder, ec)) return true;
  fs::create_directories(folder, ec);
  if (ec) return Fail(error, "cannot create the folder " + folder.string() + ": " + ec.message());
  return true;
}

// Moves a file, replacing the target: a rename where possible, else a copy
// through a temporary file and a rename, then the source removed.
bool MoveFile(const fs::path& source, const fs::path& target, std::string* error) {
  std::error_code ec;
  fs::rename(source, target, ec);
  if (!ec) return true;
  // Only a move between file systems falls back to copying. Other rename errors are reported as
  // they are, with the source still in place.
  if (ec != std::errc::cross_device_link)
    return Fail(error, "cannot move " + source.string() + ": " + ec.message());
  std::string reason;
  std::string text;
  if (!ReadRegularFile(source, text, &reason)) return Fail(error, reason);
  // The target is written before the source is removed, so a failed write leaves the source.
  if (!WriteFileDurably(target, text, &reason)) return Fail(error, reason);
  fs::remove(source, ec);
  return true;
}

}  // namespace

fs::path LevelFolderOps::FilePath(const fs::path& levelRoot, const std::string& folder,
                                  const std::string& name) {
  return levelRoot / folder / (name + ".json");
}

std::string LevelFolderOps::CopyName(const std::string& name,
                                     const std::function<bool(const std::string&)>& exists) {
  // The counter starts at 2 because the plain suffix is tried first: with heart_copy and
  // heart_copy2 taken, n reaches 3 and heart_copy3 is returned.
  std::string candidate = name + "_copy";
  for (int n = 2; exists(candidate); ++n) candidate = name + "_copy" + std::to_string(n);
  return candidate;
}

bool LevelFolderOps::CopyLevel(const fs::path& levelRoot, const std::string& name, const std::string& text,
                               std::string* newName, std::string* error) {
  const fs::path folder = levelRoot / "Generated";
  if (!EnsureFolder(folder, error)) return false;
  const std::string copyName =
      CopyName(name, [&](const std::string& candidate) { return Exists(folder / (candidate + ".json")); });
  std::string reason;
  // Parsing comes before the write, so text that is not a level leaves no file behind.
  std::optional<LevelDef> level = LevelJsonSerializer::TryDeserialize(text, &reason);
  if (!level) return Fail(error, "cannot copy " + name + ": " + reason);
  level->Id = copyName;
  const fs::path target = folder / (copyName + ".json");
  if (!WriteFileDurably(target, LevelJsonSerializer::Serialize(*level), &reason))
    return Fail(error, "cannot copy " + name + ": " + reason);
  Log::Info("Created copy: " + target.string());
  if (newName) *newName = copyName;
  return true;
}

bool LevelFolderOps::MoveToFolder(const fs::path& levelRoot, const std::string& from, const std::string& name,
                                  const std::string& to, std::string* error, std::string* keptAs) {
  // Names are checked before they are joined to levelRoot as path parts.
  if (!LevelFileStore::IsSafeName(from) || !LevelFileStore::IsSafeName(to) ||
      !LevelFileStore::IsSafeName(name))
    return Fail(error, "not a plain folder or file name: " + from + "/" + name + " -> " + to);
  const fs::path source = FilePath(levelRoot, from, name);
  if (!Exists(source)) {
    Log::Warning("File not found: " + source.string());
    return Fail(error, "File not found: " + source.string());
  }
  // Without this return the file would count as its own target: it would be set aside in
  // "Deleted", and the move below would find no source.
  if (from == to) return true;
  if (!EnsureFolder(levelRoot / to, error)) return false;
  const fs::path target = FilePath(levelRoot, to, name);
  if (Exists(target)) {
    const fs::path deleted = levelRoot / "Deleted";
    if (!EnsureFolder(deleted, error)) return false;
    fs::path kept = deleted / (name + "_replaced.json");
    for (int n = 2; Exists(kept); ++n) kept = deleted / (name + "_replaced" + std::to_string(n) + ".json");
    if (!MoveFile(target, kept, error)) return false;
    Log::Info("Kept the replaced " + target.string() + " as " + kept.string());
    // Set before the final move, so the caller learns where the old file went even if that move
    // fails.
    if (keptAs) *keptAs = kept.string();
  }
  if (!MoveFile(source, target, error)) return false;
  Log::Info("Moved " + name + ".json from " + from + " to " + to);
  return true;
}

}  // namespace cakeants
