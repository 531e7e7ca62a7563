// Edits of a level sequence as a list of level names: the comma list read and
// written, a name appended, removed or moved to another place. The level
// browser's sequence panel and `cakeants-levels sequence` edit a sequence with
// these same functions.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cakeants {

// Entries of a comma list, each trimmed, empty ones dropped.
std::vector<std::string> SplitSequenceList(std::string_view text);
// The entries joined with "," and no blanks.
std::string JoinSequenceList(const std::vector<std::string>& sequence);
// Position of the first `name`, -1 when it is not there.
int SequencePosition(const std::vector<std::string>& sequence, std::string_view name);
// Appends `name` unless the sequence holds it already; true when it changed.
bool AppendToSequence(std::vector<std::string>& sequence, std::string_view name);
// Removes the first `name`; true when it changed.
bool RemoveFromSequence(std::vector<std::string>& sequence, std::string_view name);
// Moves the first `name` to position `to` (0-based, held to the list's ends):
// the others keep their order. True when it changed.
bool MoveInSequence(std::vector<std::string>& sequence, std::string_view name, int to);

}  // namespace cakeants
