// cakeants-devserver as a child of a benchmark: beside the benchmark program,
// on a free port, its collector writing to a file in dir, with extra flags.
// Used by the outbox and hostile-server benchmarks.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

class DevServerChild {
 public:
  DevServerChild(const std::filesystem::path& dir, std::vector<std::string> extra) {
    namespace fs = std::filesystem;
    const fs::path self = fs::read_symlink("/proc/self/exe");
    std::vector<std::string> args = {(self.parent_path() / "cakeants-devserver").string(),
                                     "--port",
                                     "0",
                                     "--token",
                                     "bench",
                                     "--config-dir",
                                     (dir / "cfg").string(),
                                     "--events-out",
                                     (dir / "events.jsonl").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    fs::create_directories(dir / "cfg");
    int out[2];
    if (::pipe(out) != 0) return;
    pid = ::fork();
    if (pid == 0) {
      ::dup2(out[1], 1);
      ::close(out[0]);
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    std::string line;
    char c = 0;
    while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
    // Its request lines go on into the pipe; a thread keeps reading them.
    drain = std::thread([fd = out[0]] {
      char buffer[4096];
      while (::read(fd, buffer, sizeof(buffer)) > 0) {
      }
      ::close(fd);
    });
    const std::size_t at = line.find("http://");
    if (at != std::string::npos) base = line.substr(at);
  }
  ~DevServerChild() {
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
    if (drain.joinable()) drain.join();
  }
  DevServerChild(const DevServerChild&) = delete;
  DevServerChild& operator=(const DevServerChild&) = delete;

  std::string base;

 private:
  pid_t pid = -1;
  std::thread drain;
};
