/*
 * Reads a whole regular file into a string under a size cap and words the reasons for failure. The
 * path overload opens a descriptor, passes it to the descriptor overload and closes it afterwards.
 * The type and size checks run on the open descriptor, so the file examined is the file read even
 * if the path is changed meanwhile. Refusals share one helper that empties the text, so a failed
 * read leaves no partial content.
 */
#include "core/FileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace cakeants {
namespace {

// Returns false in every case, so a caller can refuse in a single return statement; error may be
// null.
bool Refuse(const std::filesystem::path& path, const std::string& why, std::string& text,
            std::string* error) {
  text.clear();
  if (error) *error = path.string() + " cannot be read: " + why;
  return false;
}

std::string KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a plain file";
}

std::string WhyNotOpened(int error) {
  switch (error) {
    case ENOENT: return "it does not exist";
    case ELOOP: return "it is a loop of symbolic links";
    case ENOTDIR: return "a part of its path is not a folder";
    default: return std::strerror(error);
  }
}

}  // namespace

bool ReadRegularFile(const std::filesystem::path& path, std::string& text, std::string* error,
                     std::size_t maxBytes) {
  // Opened without waiting: a pipe would otherwise block until a writer comes.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return Refuse(path, WhyNotOpened(errno), text, error);
  const bool read = ReadRegularFile(fd, path, text, error, maxBytes);
  ::close(fd);
  return read;
}

// Reads from the descriptor's current offset and leaves it open for the caller to close; name
// serves only the messages.
bool ReadRegularFile(int fd, const std::filesystem::path& name, std::string& text, std::string* error,
                     std::size_t maxBytes) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return Refuse(name, std::strerror(errno), text, error);
  // A device such as /dev/zero never ends and a pipe may never answer: only
  // regular files are read.
  if (!S_ISREG(info.st_mode))
    return Refuse(name, "it is not a regular file (" + KindOf(info.st_mode) + ")", text, error);
  const auto size = static_cast<std::uintmax_t>(info.st_size);
  // A size equal to the cap passes: with maxBytes 10, 10 bytes are read and 11 are refused before
  // any read.
  if (size > maxBytes)
    return Refuse(name,
                  "it is " + std::to_string(size) + " bytes, more than the " + std::to_string(maxBytes) +
                      " bytes allowed",
                  text, error);
  // The file may grow while it is read: never more than the cap, and one
  // byte beyond it tells that it was exceeded.
  text.clear();
  // The size is only a reservation; the loop runs until read reports the end, whatever the file's
  // length is by then.
  text.reserve(static_cast<std::size_t>(size));
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof(chunk));
    if (n < 0) {
      // A signal interrupted the call before any data came, so it is simply repeated.
      if (errno == EINTR) continue;
      return Refuse(name, "a read failed (" + std::string(std::strerror(errno)) + ")", text, error);
    }
    if (n == 0) break;
    text.append(chunk, static_cast<std::size_t>(n));
    // Tested after the append, so text may briefly exceed the cap by up to one chunk before Refuse
    // empties it.
    if (text.size() > maxBytes)
      return Refuse(name, "it grew beyond the " + std::to_string(maxBytes) + " bytes allowed", text, error);
  }
  return true;
}

// An empty result means the path is a folder; stat follows links, so a link to a folder counts as
// one.
std::string WhyNotAFolder(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) return S_ISDIR(info.st_mode) ? "" : "is not a folder";
  if (errno == ELOOP) return "is a loop of symbolic links";
  if (errno == ENOENT) return "does not exist";
  return std::string("cannot be reached (") + std::strerror(errno) + ")";
}

}  // namespace cakeants
