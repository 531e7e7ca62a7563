// Window tests share one X display, where a window that opens takes the
// input focus and the pointer from another test's window. Every test that
// opens a real window holds this lock (across test programs, which ctest runs
// at once) while its window is open.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace cakeants::test {

// The lock file of the current display; the same path for every test program.
inline std::string DisplayLockPath() {
  std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  for (char& ch : display)
    if (ch == '/' || ch == ':') ch = '_';
  return "/tmp/cakeants-window-tests" + display + ".lock";
}

class DisplayLock {
 public:
  DisplayLock() : fd(::open(DisplayLockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666)) {
    if (fd >= 0) ::flock(fd, LOCK_EX);
  }
  ~DisplayLock() {
    if (fd >= 0) ::close(fd);  // closing releases the lock
  }
  DisplayLock(const DisplayLock&) = delete;
  DisplayLock& operator=(const DisplayLock&) = delete;

 private:
  int fd = -1;
};

}  // namespace cakeants::test
