// A headless `--no-render` start of the game (loading screen, then a second
// of play) against cakeants-devserver's hostile modes, every services endpoint
// on it: the run's peak memory (the child's maximum resident size), its wall
// time until it ended (the loading screen gives up on the services after 10 s)
// and whether play was reached (the summary names a level).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "DevServerChild.h"

namespace {

namespace fs = std::filesystem;

// Seconds on the steady clock, whose zero point is arbitrary, so only the difference of two calls
// means anything; changes to the system time don't disturb it.
double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Counters are assigned, not summed, so a second iteration would overwrite the first one's
// figures; the registrations below fix the count at one.
void BM_GameAgainst(benchmark::State& state, std::vector<std::string> serverFlags) {
  for (auto _ : state) {
    // The process id keeps benchmarks running at the same time out of each other's folders.
    const fs::path dir = fs::temp_directory_path() / ("cakeants_bench_hostile_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "persistent");
    {
      // The inner block destroys the server object before its folder is removed below.
      DevServerChild server(dir / "server", serverFlags);
      // The temporary stream closes at the end of this statement, so the config is fully written
      // before the game starts.
      std::ofstream(dir / "server" / "cfg" / "config.json") << R"({"game_config":{"levelSequence":"heart"}})";
      // The game binary must sit in the same folder as this benchmark's.
      const std::string game = (fs::read_symlink("/proc/self/exe").parent_path() / "cakeants").string();
      const std::string out = (dir / "out.txt").string();
      const std::string persistent = (dir / "persistent").string();
      const double start = Now();
      const pid_t pid = ::fork();
      if (pid == 0) {
        // Set after the fork, so the variables reach the game but not this process or later runs.
        for (const char* name :
             {"CAKEANTS_CONFIG_ENDPOINT", "CAKEANTS_SERVER_TIME_ENDPOINT", "CAKEANTS_EVENTS_ENDPOINT"})
          ::setenv(name, server.base.c_str(), 1);
        ::setenv("CAKEANTS_APP_TOKEN", "bench", 1);
        const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(fd, 1);
        ::dup2(null, 2);
        ::execl(game.c_str(), game.c_str(), "--headless", "--no-render", "--autoplay", "--summary", "--seed",
                "1", "--max-seconds", "1", "--persistent-dir", persistent.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
      }
      int status = 0;
      // wait4 fills this for the one child it reaps, so the server's memory is not counted.
      rusage usage{};
      ::wait4(pid, &status, 0, &usage);
      state.counters["wall_s"] = Now() - start;
      // Linux gives ru_maxrss in kilobytes: 204800 becomes 200.
      state.counters["peak_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
      std::ifstream in(out);
      std::string line, last;
      while (std::getline(in, line)) last = line;
      // Matches only a quoted level name in the last line of output; with no output the line is
      // empty and this is 0.
      state.counters["played"] = last.find("\"level\": \"") != std::string::npos ? 1 : 0;
      // A signal shows as a negative number, so SIGKILL gives -9; 127 also stands for a failed
      // exec.
      state.counters["exit"] = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }
    fs::remove_all(dir);
  }
}

BENCHMARK_CAPTURE(BM_GameAgainst, well_behaved, std::vector<std::string>{})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GameAgainst, endless_bodies, std::vector<std::string>{"--endless-body"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
// Holding one such body whole would add about 191 to peak_mb, which counts in units of 1024 x 1024
// bytes.
BENCHMARK_CAPTURE(BM_GameAgainst, bodies_of_200_MB, std::vector<std::string>{"--huge-body", "200000000"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GameAgainst, json_100000_deep, std::vector<std::string>{"--deep-json", "100000"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GameAgainst, collector_15_s_late, std::vector<std::string>{"--slow-ms", "15000"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GameAgainst, collector_answers_html, std::vector<std::string>{"--ack-garbage"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
