#include "core/DurableFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>

namespace cakeants {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view TEMP_MARK = ".tmp-";

// Taken when the program is loaded: leftovers are older than this.
const fs::file_time_type PROCESS_START = fs::file_time_type::clock::now();

bool AllDigits(std::string_view text, std::size_t maxDigits) {
  if (text.empty() || text.size() > maxDigits) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

std::string KindName(const fs::file_status& status) {
  switch (status.type()) {
    case fs::file_type::directory: return "a folder";
    case fs::file_type::fifo: return "a named pipe (FIFO)";
    case fs::file_type::character:
    case fs::file_type::block: return "a device";
    case fs::file_type::socket: return "a socket";
    default: return "not a regular file";
  }
}

bool Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

// The target's name in a temporary file's name; npos when it is not one.
std::size_t TargetNameLength(std::string_view fileName) {
  const std::size_t dash = fileName.rfind('-');
  if (dash == std::string_view::npos || !AllDigits(fileName.substr(dash + 1), 20))
    return std::string_view::npos;
  const std::string_view head = fileName.substr(0, dash);
  const std::size_t mark = head.rfind(TEMP_MARK);
  if (mark == std::string_view::npos || mark == 0 || !AllDigits(head.substr(mark + TEMP_MARK.size()), 20))
    return std::string_view::npos;
  return mark;
}

// Flushes a folder's entries (a rename into it) to the disk; "" is the
// current folder. Failures are ignored: the data itself is already safe.
void SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// The steps of a save: the temporary file is created, filled through Write(),
// then Commit() puts it in place. Destroyed uncommitted, it removes its file.
class DurableTemporaryFile {
 public:
  DurableTemporaryFile() = default;
  DurableTemporaryFile(const DurableTemporaryFile&) = delete;
  DurableTemporaryFile& operator=(const DurableTemporaryFile&) = delete;
  ~DurableTemporaryFile() {
    if (!committed) Abandon();
    if (fd >= 0) ::close(fd);
  }

  // False with *error set when the target is refused or the file cannot be created.
  bool Create(const fs::path& target, std::string* error);
  bool Write(std::string_view text, std::string* error);
  // fsync, rename over the target, fsync of the folder. The destructor closes
  // the descriptor.
  bool Commit(std::string* error);

 private:
  void Abandon();

  SaveTarget target;
  fs::path temp;
  int fd = -1;
  bool committed = false;
};

}  // namespace

std::string TemporaryFileName(std::string_view targetName, unsigned long processId, unsigned long serial) {
  return std::string(targetName) + std::string(TEMP_MARK) + std::to_string(processId) + "-" +
         std::to_string(serial);
}

bool IsTemporaryFileName(std::string_view fileName) {
  return TargetNameLength(fileName) != std::string_view::npos;
}

SaveTarget InspectSaveTarget(const fs::path& target) {
  SaveTarget result;
  std::error_code ec;
  fs::path file = target;
  // Links are followed by hand: a link to nothing is a file to create where
  // it leads, and a loop is named as one.
  for (int hops = 0;; ++hops) {
    const fs::file_status status = fs::symlink_status(file, ec);
    if (ec && status.type() != fs::file_type::not_found) {
      result.Kind = SaveTargetKind::Refused;
      result.Problem = target.string() + " cannot be examined (" + ec.message() + ")";
      return result;
    }
    if (!fs::is_symlink(status)) break;
    if (hops == 40) {
      result.Kind = SaveTargetKind::Refused;
      result.Problem = target.string() + " is a loop of symbolic links";
      return result;
    }
    const fs::path next = fs::read_symlink(file, ec);
    if (ec) {
      result.Kind = SaveTargetKind::Refused;
      result.Problem = target.string() + " cannot be examined (" + ec.message() + ")";
      return result;
    }
    file = next.is_absolute() ? next : file.parent_path() / next;
  }
  result.File = file;
  const fs::file_status status = fs::status(file, ec);
  if (status.type() == fs::file_type::not_found) {
    result.Kind = SaveTargetKind::Missing;
  } else if (fs::is_regular_file(status)) {
    result.Kind = SaveTargetKind::RegularFile;
  } else {
    result.Kind = SaveTargetKind::Refused;
    result.Problem = file == target ? target.string() + " is " + KindName(status) + ", not a regular file"
                                    : target.string() + " leads to " + file.string() + ", which is " +
                                          KindName(status) + ", not a regular file";
    if (ec && status.type() == fs::file_type::none)
      result.Problem = target.string() + " cannot be examined (" + ec.message() + ")";
  }
  return result;
}

bool IsSameFile(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  const bool same = fs::equivalent(a, b, ec);
  return !ec && same;
}

void DurableTemporaryFile::Abandon() {
  if (fd >= 0) ::close(fd);
  fd = -1;
  if (!temp.empty()) ::unlink(temp.c_str());
  temp.clear();
}

bool DurableTemporaryFile::Create(const fs::path& path, std::string* error) {
  Abandon();
  committed = false;
  target = InspectSaveTarget(path);
  if (target.Kind == SaveTargetKind::Refused) return Fail(error, target.Problem);
  static std::atomic<unsigned long> serial{0};
  const std::string name = target.File.filename().string();
  for (int attempt = 0; attempt < 100; ++attempt) {
    // Exclusive: a name that happens to exist already is never truncated.
    const fs::path candidate =
        target.File.parent_path() / TemporaryFileName(name, static_cast<unsigned long>(::getpid()), serial++);
    fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      temp = candidate;
      break;
    }
    if (errno != EEXIST)
      return Fail(error, "cannot write " + candidate.string() + " (" + std::strerror(errno) + ")");
  }
  if (fd < 0) return Fail(error, "cannot find a free temporary name beside " + target.File.string());
  // A replaced file keeps its permissions.
  struct stat old {};
  if (target.Kind == SaveTargetKind::RegularFile && ::stat(target.File.c_str(), &old) == 0)
    ::fchmod(fd, old.st_mode & 07777);
  return true;
}

bool DurableTemporaryFile::Write(std::string_view text, std::string* error) {
  const char* data = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail(error, "writing " + temp.string() + " failed (" + std::strerror(errno) + ")");
    }
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

bool DurableTemporaryFile::Commit(std::string* error) {
  // Flushed to the disk before the rename: after a power loss the target is
  // then either the old file or the new one, never an empty file.
  if (::fsync(fd) != 0)
    return Fail(error, "writing " + temp.string() + " failed (" + std::strerror(errno) + ")");
  if (::rename(temp.c_str(), target.File.c_str()) != 0)
    return Fail(error, "cannot replace " + target.File.string() + " (" + std::strerror(errno) + ")");
  committed = true;
  temp.clear();
  SyncFolder(target.File.parent_path());
  return true;
}

bool WriteFileDurably(const fs::path& target, std::string_view text, std::string* error,
                      const DurableWriteOptions& options) {
  DurableTemporaryFile file;
  if (!options.ReplaceExisting) {
    const SaveTarget found = InspectSaveTarget(target);
    if (found.Kind == SaveTargetKind::RegularFile) return Fail(error, target.string() + " already exists");
  }
  if (!file.Create(target, error) || !file.Write(text, error)) return false;
  if (options.BeforeReplace && !options.BeforeReplace())
    return Fail(error, "the save of " + target.string() + " was called off");
  return file.Commit(error);
}

// File times come from the kernel's coarse clock, which may lag the process's
// own by a tick: a file made just after the start can look older than it. Two
// seconds of margin keeps those; a leftover that young waits for the next run.
bool ModifiedBeforeThisProcess(fs::file_time_type modified) {
  return modified < PROCESS_START - std::chrono::seconds(2);
}

std::vector<fs::path> RemoveLeftoverTemporaryFiles(const fs::path& folder,
                                                   const std::function<bool(std::string_view)>& isTarget) {
  std::vector<fs::path> leftovers;
  std::error_code ec;
  for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const std::size_t length = TargetNameLength(name);
    if (length == std::string::npos) continue;
    if (isTarget && !isTarget(std::string_view(name).substr(0, length))) continue;
    std::error_code statError;
    if (!fs::is_regular_file(fs::symlink_status(it->path(), statError))) continue;
    const fs::file_time_type modified = fs::last_write_time(it->path(), statError);
    if (statError || !ModifiedBeforeThisProcess(modified)) continue;
    leftovers.push_back(it->path());
  }
  std::vector<fs::path> removed;
  for (const fs::path& leftover : leftovers) {
    std::error_code removeError;
    if (fs::remove(leftover, removeError)) removed.push_back(leftover);
  }
  return removed;
}

}  // namespace cakeants
