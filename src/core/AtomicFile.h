// Whole-file writes that never leave a half-written target: the text goes to
// a uniquely named temporary file beside the target, is flushed to the disk,
// and then renamed over it. Used by the level browser's file operations and
// the level sequence file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace cakeants {

// False with the reason in *error when the temporary file cannot be written
// or the rename fails; the target is then as it was.
bool WriteFileAtomically(const std::filesystem::path& target, std::string_view text,
                         std::string* error = nullptr);

// The whole file, or none (and why in *error) when it is missing, not a
// regular file, larger than maxBytes, or unreadable.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, std::string* error = nullptr,
                                         std::uintmax_t maxBytes = 16u * 1024u * 1024u);

}  // namespace cakeants
