// The one way the game and the tools save a file: the text goes to a temporary
// file beside the target, reaches the disk (fsync), is renamed over the target
// and the folder entry is flushed, so a crash or a power loss leaves the old
// file or the new one, never half of one. A symbolic link is written through
// to the file it leads to and stays a link; a folder, pipe, device or socket
// at the target is refused and left alone. Also owns the temporary files'
// names and the clean-up of those a killed writer left behind. Used by every
// writer: the level store, the preferences, the services' files, the level
// browser's sequence and moves, the level tool's outputs.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace cakeants {

// Temporary files are named "<target file name>.tmp-<process id>-<serial>";
// nothing else has that name, so nothing else is ever taken for a leftover.
std::string TemporaryFileName(std::string_view targetName, unsigned long processId, unsigned long serial);
// True for exactly the names TemporaryFileName makes (of any target).
bool IsTemporaryFileName(std::string_view fileName);

// What a save finds at its target.
enum class SaveTargetKind {
  Missing,      // nothing there (or a symbolic link to nothing): a save creates it
  RegularFile,  // a regular file, or a symbolic link to one: a save replaces it
  Refused,      // anything else: a save leaves it alone
};

struct SaveTarget {
  SaveTargetKind Kind = SaveTargetKind::Missing;
  // Where the bytes go: the target itself, or the file its links lead to.
  std::filesystem::path File;
  // For Refused: "<target> is a folder, not a regular file" and the like.
  std::string Problem;
};

SaveTarget InspectSaveTarget(const std::filesystem::path& target);

// True when a and b name the same existing file (through links, hard links or
// different spellings of the path).
bool IsSameFile(const std::filesystem::path& a, const std::filesystem::path& b);

struct DurableWriteOptions {
  // False: an existing target is refused instead of replaced.
  bool ReplaceExisting = true;
  // Called once the temporary file is complete, just before the rename;
  // returning false abandons the save (the target stays as it was).
  std::function<bool()> BeforeReplace;
};

// Saves text to target as described atop. False with the reason in *error
// (naming the file) when the target is refused or a step fails; the target is
// then as it was and no temporary file is left.
bool WriteFileDurably(const std::filesystem::path& target, std::string_view text, std::string* error,
                      const DurableWriteOptions& options = {});

// Whether a file's modification time lies before this process started: only
// such leftovers can be another run's abandoned work rather than a file some
// writer of this process, or of a run started after it, is still making.
bool ModifiedBeforeThisProcess(std::filesystem::file_time_type modified);

// Removes from folder the temporary files a killed writer left: exactly the
// names above (only those whose target name isTarget accepts, when given),
// regular files last modified before this process started (so never a save
// of this process). Returns the files removed.
std::vector<std::filesystem::path> RemoveLeftoverTemporaryFiles(
    const std::filesystem::path& folder, const std::function<bool(std::string_view)>& isTarget = {});

}  // namespace cakeants
