// `cakeants-levels test` on a folder of 2000 levels (most of them 20 to 50
// cells a side, one in 20 a capped one up to 200 x 200), run as the level maker runs it, with one
// worker and with eight; the program is the cakeants-levels built beside
// this benchmark. Prints the speed-up at the end.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "BenchLevels.h"
#include "levels/LevelJsonSerializer.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace cakeants;
using namespace cakeants::benchlevels;

constexpr int LEVELS = 2000;

struct Folder {
  fs::path dir;
  std::vector<std::string> files;
  Folder() {
    dir = fs::temp_directory_path() / ("cakeants_bench_batch_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::mt19937 rng(7);
    for (int i = 0; i < LEVELS; ++i) {
      // Mostly pictures of 20 to 50 cells a side peeled ring by ring, as the
      // shipped ones are; one level in 20 a capped one of 60 to 200.
      const bool large = i % 20 == 19;
      const int size = large ? 60 + 35 * (i / 20 % 5) : std::uniform_int_distribution<int>(20, 50)(rng);
      LevelDef level = large ? MakeCapped(size, size, 5, static_cast<unsigned>(i + 1))
                             : MakeBacktracking(size, static_cast<unsigned>(i + 1));
      level.Id = "level" + std::to_string(i);
      const fs::path file = dir / (level.Id + ".json");
      std::ofstream(file) << LevelJsonSerializer::Serialize(level);
      files.push_back(file.string());
    }
  }
  ~Folder() {
    if (std::getenv("CAKEANTS_BENCH_KEEP")) return;  // to run the tool on it by hand
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

const Folder& TheFolder() {
  static const Folder folder;
  return folder;
}

fs::path Tool() {
  return fs::read_symlink("/proc/self/exe").parent_path() / "cakeants-levels";
}

int RunTool(int jobs) {
  std::vector<std::string> args = {Tool().string(), "test", "-j", std::to_string(jobs)};
  for (const std::string& f : TheFolder().files) args.push_back(f);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::map<int, double> seconds;

void BM_BatchTestCli(benchmark::State& state) {
  const int jobs = static_cast<int>(state.range(0));
  TheFolder();
  for (auto _ : state) {
    const int status = RunTool(jobs);
    if (status < 0 || status > 1) state.SkipWithError("cakeants-levels did not run");
  }
  state.SetLabel(std::to_string(LEVELS) + "_levels");
}

BENCHMARK(BM_BatchTestCli)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration) {
        const std::string name = run.benchmark_name();
        seconds[std::stoi(name.substr(name.find('/') + 1))] = run.GetAdjustedRealTime();
      }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    if (seconds.count(1) && seconds.count(8) && seconds[8] > 0)
      std::printf("batch test speed-up: -j 1 / -j 8 = %.1f\n", seconds[1] / seconds[8]);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
