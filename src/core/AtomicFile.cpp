#include "core/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>

namespace cakeants {
namespace {

namespace fs = std::filesystem;

bool Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

std::string Errno() {
  return std::strerror(errno);
}

void SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

bool WriteFileAtomically(const fs::path& target, std::string_view text, std::string* error) {
  static std::atomic<unsigned> counter{0};
  static const unsigned runTag = std::random_device{}();
  fs::path temp = target;
  temp +=
      ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(runTag) + "_" + std::to_string(counter++);

  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return Fail(error, "cannot create " + temp.string() + ": " + Errno());
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      const std::string reason = Errno();
      ::close(fd);
      ::unlink(temp.c_str());
      return Fail(error, "cannot write " + temp.string() + ": " + reason);
    }
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    const std::string reason = Errno();
    ::unlink(temp.c_str());
    return Fail(error, "cannot write " + temp.string() + ": " + reason);
  }
  std::error_code ec;
  fs::rename(temp, target, ec);
  if (ec) {
    fs::remove(temp, ec);
    return Fail(error, "cannot replace " + target.string() + ": " + ec.message());
  }
  SyncFolder(target.parent_path());
  return true;
}

std::optional<std::string> ReadWholeFile(const fs::path& path, std::string* error, std::uintmax_t maxBytes) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (ec || !fs::exists(status)) {
    Fail(error, path.string() + " does not exist");
    return std::nullopt;
  }
  if (!fs::is_regular_file(status)) {
    Fail(error, path.string() + " is not a regular file");
    return std::nullopt;
  }
  const std::uintmax_t size = fs::file_size(path, ec);
  if (ec || size > maxBytes) {
    Fail(error, path.string() + " cannot be read: " +
                    (ec ? ec.message() : "larger than " + std::to_string(maxBytes) + " bytes"));
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Fail(error, path.string() + " cannot be read");
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) {
    Fail(error, path.string() + " cannot be read");
    return std::nullopt;
  }
  return text.str();
}

}  // namespace cakeants
