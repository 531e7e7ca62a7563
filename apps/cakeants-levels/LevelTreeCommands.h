// `cakeants-levels sequence` and `cakeants-levels move`: the level browser's
// sequence panel and its card buttons on the data folder's level tree, for
// scripts. They run the browser's own code (the sequence list edits, the
// sequence file writer, the folder moves that keep a replaced file in
// "Deleted"), so a script and a level maker at the browser do the same.
#pragma once

#include <string>
#include <vector>

namespace cakeants {

#define CAKEANTS_LEVEL_TREE_USAGE                                                                \
  "  cakeants-levels sequence show\n"                                                            \
  "      the level sequence of Resources/LevelSequence.txt, one name a line;\n"                  \
  "      exit status 1 when an entry has no level file in Levels (play would skip it)\n"         \
  "  cakeants-levels sequence add NAME | remove NAME | move NAME POSITION\n"                     \
  "      appends a level of Levels (as \"+\" does; nothing changes when it is there), removes\n" \
  "      it (as \"X\" does), or moves it to POSITION (1 is the first), then saves the file\n"    \
  "      as \"Save Sequence\" does\n"                                                            \
  "  cakeants-levels move FILE Levels|Generated|Deleted\n"                                       \
  "      moves a level file of the data folder's Resources/Levels, Generated or Deleted into\n"  \
  "      that folder, as the browser's buttons do: a file of the same name there is kept in\n"   \
  "      Deleted as NAME_replaced.json first; the sequence file is not changed\n"                \
  "      exit status 0 done, 2 usage error, a missing name or file, or a failed write\n"

// args: everything after the command word.
int RunSequence(const std::vector<std::string>& args);
int RunMove(const std::vector<std::string>& args);

}  // namespace cakeants
