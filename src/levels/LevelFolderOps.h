// The level browser's file operations on the level folder tree
// (<data folder>/Resources/<folder>/<name>.json): copying a level into
// "Generated" under the first free "_copy" name, and moving a level between
// "Levels", "Generated" and "Deleted". Nothing is ever lost: a file a move
// replaces is first kept in "Deleted" under a numbered name, and every write
// goes through a temporary file and a rename. Used by the browser's card
// buttons and `cakeants-levels move`.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace cakeants {

struct LevelFolderOps {
  // <levelRoot>/<folder>/<name>.json; levelRoot is <data folder>/Resources.
  static std::filesystem::path FilePath(const std::filesystem::path& levelRoot, const std::string& folder,
                                        const std::string& name);

  // name + "_copy", else name + "_copy2", "_copy3", ...: the first for which
  // exists() is false.
  static std::string CopyName(const std::string& name, const std::function<bool(const std::string&)>& exists);

  // Writes the level file text `text` of level `name` as a copy into
  // <levelRoot>/Generated (created when missing), with its Id set to the new
  // name. The new name in *newName. False with the reason in *error.
  static bool CopyLevel(const std::filesystem::path& levelRoot, const std::string& name,
                        const std::string& text, std::string* newName, std::string* error);

  // Moves <from>/<name>.json to <to>/<name>.json. False (with the reason) when
  // the source is missing or the move fails; the source then stays. A file of
  // that name already in <to> is replaced, after being kept in "Deleted" as
  // <name>_replaced.json (or _replaced2, ...): its path in *keptAs.
  static bool MoveToFolder(const std::filesystem::path& levelRoot, const std::string& from,
                           const std::string& name, const std::string& to, std::string* error,
                           std::string* keptAs = nullptr);
};

}  // namespace cakeants
