// Reading a whole text file from outside input (level files, the preferences
// file) with a size cap, so a device, a pipe or a huge file gives an error
// instead of a hang or an exhausted memory. Used by every reader of a file
// from outside: the level store, the preferences, the services' files.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace cakeants {

// Files larger than this are refused by default (16 MiB; the largest level
// the composer can save is far below it).
inline constexpr std::size_t MAX_INPUT_FILE_BYTES = std::size_t{16} << 20;

// Reads path into text. False with *error set to "<path> cannot be read: why"
// when it does not exist, is a loop of links, is not a regular file (folder,
// device, pipe: never waited on), is larger than maxBytes or a read fails;
// text is then left empty.
bool ReadRegularFile(const std::filesystem::path& path, std::string& text, std::string* error,
                     std::size_t maxBytes = MAX_INPUT_FILE_BYTES);
// The same for a file already open (read from its current offset); name is
// the one the message gives.
bool ReadRegularFile(int fd, const std::filesystem::path& name, std::string& text, std::string* error,
                     std::size_t maxBytes = MAX_INPUT_FILE_BYTES);

// Why path is not a folder: "does not exist", "is a loop of symbolic links",
// "is not a folder"; "" when it is one.
std::string WhyNotAFolder(const std::filesystem::path& path);

}  // namespace cakeants
