// Writing a file so that it survives a crash or a power loss: all bytes, then
// fsync, and fsync of the folder after a rename. Used by the level store and
// the preference store for their temporary-file-then-rename saves.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace cakeants {

// Creates or truncates file, writes text and flushes it to the disk. False
// with the system's reason in error when any step fails (the file may then
// hold part of the text: callers write a temporary file).
bool WriteFileDurably(const std::filesystem::path& file, std::string_view text, std::string& error);

// Flushes a folder's entries (a rename into it) to the disk; "" is the
// current folder. Failures are ignored: the data itself is already safe.
void SyncFolder(const std::filesystem::path& folder);

}  // namespace cakeants
