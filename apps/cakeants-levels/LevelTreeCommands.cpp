/*
 * Lets scripts list and edit the level sequence and move level files between the folders of the
 * data folder's level tree. RunSequence checks its words, reads the sequence text, edits it as a
 * list of names and writes it back only when an edit changed something. RunMove works out the
 * source folder from the file's resolved path, leaves the move to LevelFolderOps and reads the
 * sequence only to warn. Both take the data folder from LevelFileStore::Paths(), so the store must
 * be configured before either runs.
 */
#include "LevelTreeCommands.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <system_error>

#include "core/Numbers.h"
#include "levels/LevelFileStore.h"
#include "levels/LevelFolderOps.h"
#include "levels/LevelSequenceFile.h"
#include "levels/LevelSequenceList.h"

namespace cakeants {
namespace {

namespace fs = std::filesystem;

constexpr int EXIT_OK = 0;
// Given by `sequence show` alone, when a name in the list has no level file.
constexpr int EXIT_CHECK_FAILED = 1;
constexpr int EXIT_BAD_INPUT = 2;

constexpr const char* FOLDERS[] = {"Levels", "Generated", "Deleted"};

int Usage(const std::string& command, const std::string& problem) {
  std::fprintf(stderr, "cakeants-levels %s: %s\nusage:\n%s", command.c_str(), problem.c_str(),
               CAKEANTS_LEVEL_TREE_USAGE);
  return EXIT_BAD_INPUT;
}

// For a well-formed command that could not be carried out: the same status as Usage(), without the
// usage text.
int Fail(const std::string& problem) {
  std::fprintf(stderr, "cakeants-levels: %s\n", problem.c_str());
  return EXIT_BAD_INPUT;
}

// The level tree the tools write: <data folder>/Resources.
fs::path LevelRoot() {
  return LevelFileStore::Paths().DataDir / "Resources";
}

// The error_code overload makes a path that cannot be examined answer false instead of throwing.
bool IsRegularFile(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

bool IsLevelFolder(const std::string& name) {
  for (const char* folder : FOLDERS)
    if (name == folder) return true;
  return false;
}

}  // namespace

int RunSequence(const std::vector<std::string>& args) {
  if (args.empty()) return Usage("sequence", "sequence needs show, add, remove or move");
  const std::string& action = args[0];
  // Counts the action word itself, so "move a 3" has 3 entries while the message below speaks of 2
  // values. An unknown action also gets 2 here, but is refused before the count is looked at.
  const std::size_t want = action == "show" ? 1 : action == "move" ? 3 : 2;
  if (action != "show" && action != "add" && action != "remove" && action != "move")
    return Usage("sequence", "unknown action " + action);
  if (args.size() != want)
    return Usage("sequence", action + " takes " + std::to_string(want - 1) + " values");

  const std::string path = LevelSequenceFile::PathIn(LevelFileStore::Paths().DataDir.string());
  std::string error;
  const std::optional<std::string> text = LevelSequenceFile::Read(path, &error);
  if (!text) return Fail(error);
  std::vector<std::string> sequence = SplitSequenceList(*text);

  if (action == "show") {
    // A missing file does not end the loop: the remaining names are still printed and only the
    // exit status changes.
    bool allThere = true;
    for (const std::string& name : sequence) {
      std::cout << name << "\n";
      if (!IsRegularFile(LevelFolderOps::FilePath(LevelRoot(), "Levels", name))) {
        std::fprintf(stderr, "cakeants-levels: warning: %s has no level file in %s\n", name.c_str(),
                     (LevelRoot() / "Levels").string().c_str());
        allThere = false;
      }
    }
    std::cout.flush();
    return allThere ? EXIT_OK : EXIT_CHECK_FAILED;
  }

  const std::string& name = args[1];
  bool changed = false;
  if (action == "add") {
    // As the panel: a name the one-line file cannot hold is refused, and only
    // a level of Levels can be added.
    if (const std::string reason = LevelSequenceFile::RejectName(name); !reason.empty())
      return Fail(name + ": " + reason);
    if (!LevelFileStore::IsSafeName(name) ||
        !IsRegularFile(LevelFolderOps::FilePath(LevelRoot(), "Levels", name)))
      return Fail("no level " + name + " in " + (LevelRoot() / "Levels").string());
    changed = AppendToSequence(sequence, name);
    if (!changed) std::cout << name << " is in the sequence already\n";
  } else {
    // Past this check the list holds at least one name, so the range 1 to count below is never
    // empty.
    if (SequencePosition(sequence, name) < 0) return Fail(name + " is not in the sequence (" + path + ")");
    if (action == "remove") {
      changed = RemoveFromSequence(sequence, name);
    } else {
      const std::optional<int> position = ParseInteger<int>(args[2]);
      const int count = static_cast<int>(sequence.size());
      if (!position || *position < 1 || *position > count)
        return Usage("sequence", "move needs a position from 1 to " + std::to_string(count) + ", not \"" +
                                     args[2] + "\"");
      // Positions are 1-based for the user and 0-based in the list: with 5 names, 5 becomes index
      // 4 and 6 is refused above.
      changed = MoveInSequence(sequence, name, *position - 1);
    }
  }
  const std::string joined = JoinSequenceList(sequence);
  // An edit that changed nothing leaves the file alone, yet the list is still printed and the
  // status is 0.
  if (changed) {
    if (LevelSequenceFile::Update(path, joined, &error) == LevelSequenceFile::WriteResult::Failed)
      return Fail(error);
    std::cout << "wrote " << path << "\n";
  }
  std::cout << joined << "\n";
  return EXIT_OK;
}

int RunMove(const std::vector<std::string>& args) {
  if (args.size() != 2) return Usage("move", "move takes a level file and a folder");
  const std::string& to = args[1];
  if (!IsLevelFolder(to)) return Usage("move", "the folder must be Levels, Generated or Deleted, not " + to);
  const fs::path file(args[0]);
  if (file.extension() != ".json") return Usage("move", args[0] + " is not a level file (.json)");

  // The file must be one of the level tree's own; its folder is compared
  // after resolving links and "..", its name is taken as it is.
  std::error_code ec;
  const fs::path root = fs::weakly_canonical(LevelRoot(), ec);
  // For Resources/Levels/a.json this is the resolved Levels folder, whose parent must equal root.
  // A file one level deeper, Levels/x/a.json, gives x with parent Levels and is refused.
  const fs::path folder = fs::weakly_canonical(fs::absolute(file, ec).parent_path(), ec);
  const std::string from = folder.filename().string();
  if (ec || folder.parent_path() != root || !IsLevelFolder(from))
    return Fail(args[0] + " is not in " + (LevelRoot() / "Levels").string() + ", Generated or Deleted");
  const std::string name = file.stem().string();
  if (!IsRegularFile(LevelFolderOps::FilePath(LevelRoot(), from, name)))
    return Fail(args[0] + " is not a level file (missing, or not a regular file)");
  if (from == to) return Fail(args[0] + " is in " + to + " already");

  std::string error;
  std::string keptAs;
  if (!LevelFolderOps::MoveToFolder(LevelRoot(), from, name, to, &error, &keptAs)) return Fail(error);
  if (!keptAs.empty())
    std::cout << "kept the replaced " << to << "/" << name << ".json as " << keptAs << "\n";
  std::cout << "moved " << from << "/" << name << ".json to " << to << "\n";
  // The sequence file is the panel's to save; say when it still names the level.
  const std::optional<std::string> text =
      LevelSequenceFile::Read(LevelSequenceFile::PathIn(LevelFileStore::Paths().DataDir.string()));
  // Equal folders returned earlier, so a level from Levels has left it by now. An unreadable
  // sequence gives no warning, and the status stays 0 because the move is done.
  if (from == "Levels" && text && SequencePosition(SplitSequenceList(*text), name) >= 0)
    std::fprintf(stderr,
                 "cakeants-levels: warning: %s is still in the level sequence; 'cakeants-levels sequence "
                 "remove %s' takes it out\n",
                 name.c_str(), name.c_str());
  return EXIT_OK;
}

}  // namespace cakeants
