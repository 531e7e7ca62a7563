/*
 * Text reaches the target through a sibling temporary file and a rename, which replaces the old
 * file in one step.
 */
#include "core/AtomicFile.h"

#include <unistd.h>

#include <atomic>
#include <random>
#include <system_error>

#include "core/DurableFile.h"

namespace cakeants {

bool WriteFileAtomically(const std::filesystem::path& target, std::string_view text, std::string* error) {
  static std::atomic<unsigned> counter{0};
  // Process ids get reused, so a random tag per run keeps names clear of an earlier run's
  // leftovers.
  static const unsigned runTag = std::random_device{}();
  std::filesystem::path temp = target;
  temp +=
      ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(runTag) + "_" + std::to_string(counter++);
  std::error_code ec;
  std::string reason;
  if (!WriteFileDurably(temp, text, reason)) {
    std::filesystem::remove(temp, ec);
    if (error) *error = "cannot write " + temp.string() + ": " + reason;
    return false;
  }
  std::filesystem::rename(temp, target, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    if (error) *error = "cannot replace " + target.string() + ": " + ec.message();
    return false;
  }
  // The rename changes the folder, not the file, so it needs its own flush.
  SyncFolder(target.parent_path());
  return true;
}

}  // namespace cakeants
