// Runs cakeants-devserver as a child process on a free loopback port for the
// length of a test: its printed request lines are read back from a file, and
// the destructor stops it.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace cakeants::testing {

class DevServerProcess {
 public:
  // args after the program name; "--port 0" is added. Waits until the server
  // has printed its address (or has ended).
  DevServerProcess(const std::vector<std::string>& args, const std::filesystem::path& outFile)
      : out(outFile) {
    const std::string program = (std::filesystem::path(CAKEANTS_BIN_DIR) / "cakeants-devserver").string();
    std::vector<std::string> all = {program, "--port", "0"};
    all.insert(all.end(), args.begin(), args.end());
    pid = ::fork();
    if (pid == 0) {
      const int fd = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(fd, 1);
      ::dup2(fd, 2);
      std::vector<char*> argv;
      for (std::string& a : all) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(program.c_str(), argv.data());
      ::_exit(127);
    }
    for (int i = 0; i < 1000 && port == 0; ++i) {
      const std::vector<std::string> lines = Lines();
      const std::string marker = "listening on http://127.0.0.1:";
      if (!lines.empty() && lines[0].find(marker) != std::string::npos) {
        port = std::stoi(lines[0].substr(lines[0].find(marker) + marker.size()));
        break;
      }
      int status = 0;
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        pid = -1;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  ~DevServerProcess() { Stop(); }
  DevServerProcess(const DevServerProcess&) = delete;
  DevServerProcess& operator=(const DevServerProcess&) = delete;

  void Stop() {
    if (pid <= 0) return;
    ::kill(pid, SIGKILL);  // a handler may be sleeping through --delay-ms
    int status = 0;
    ::waitpid(pid, &status, 0);
    pid = -1;
  }

  int Port() const { return port; }
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(port); }
  // Every line it has printed so far.
  std::vector<std::string> Lines() const {
    std::ifstream in(out);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  std::vector<std::string> RequestLines() const {
    std::vector<std::string> lines;
    for (const std::string& line : Lines()) {
      if (line.starts_with("GET ")) lines.push_back(line);
    }
    return lines;
  }
  // The request lines once at least `count` are there, waiting up to 5 s: the
  // server prints a request's line just after its answer has gone out, so a
  // client that has its answer may still be ahead of the line.
  std::vector<std::string> RequestLines(std::size_t count) const {
    std::vector<std::string> lines = RequestLines();
    for (int i = 0; i < 500 && lines.size() < count; ++i) {
      ::usleep(10000);
      lines = RequestLines();
    }
    return lines;
  }

 private:
  std::filesystem::path out;
  pid_t pid = -1;
  int port = 0;
};

}  // namespace cakeants::testing
