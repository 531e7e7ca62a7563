// Whole-file replacement that never leaves a half-written target: the text
// goes to a uniquely named temporary file beside the target, reaches the disk,
// and is then renamed over it. Used by the level browser's file operations and
// the level sequence file.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace cakeants {

// False with the reason in *error when the temporary file cannot be written
// or the rename fails; the target is then as it was and no temporary is left.
bool WriteFileAtomically(const std::filesystem::path& target, std::string_view text,
                         std::string* error = nullptr);

}  // namespace cakeants
