// The event outbox under load: the latency of each Append (p99 and max, in
// microseconds) and the appends per second with the outbox empty, at its cap
// and while it drains 50 000 events to cakeants-devserver over real HTTP, and
// how long that drain takes. Each benchmark runs once over a fresh folder.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "DevServerChild.h"
#include "platform/CurlHttpClient.h"
#include "services/analytics/VarnetEventOutbox.h"

namespace {

namespace fs = std::filesystem;
using cakeants::VarnetEventOutbox;

constexpr int APPENDS = 20000;
constexpr int BACKLOG = 50000;

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A payload of the size the services send (25 members).
std::string Payload() {
  std::string p =
      R"({"level":12,"stage":1,"context":"level_start","app_ver":"0.1.0","device":"Bench Device")";
  p +=
      R"(,"device_id":"0123456789abcdef0123456789abcdef","device_idfa":"00000000-0000-0000-0000-000000000000")";
  p += R"(,"device_os":"Linux","source":"Organic","campaign":"","creative":"","tracker":"d3sk70")";
  p += R"(,"external_device_id":"","source_app_id":"","placement":"","ad_network":"")";
  p +=
      R"(,"network_placement_id":"","init_app_ver":"0.1.0","init_ts":1700000000,"bundle_id":"com.cakeants.game")";
  p +=
      R"(,"sdk_version":"02032026","play_time":1234,"revenue":0.0,"install_store":"com.example.store","batch_mode":false})";
  return p;
}

struct Folder {
  Folder() {
    path = fs::temp_directory_path() / ("cakeants_bench_outbox_" + std::to_string(::getpid()));
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~Folder() { fs::remove_all(path); }
  // An earlier run's outbox file of count events.
  void Backlog(int count) const {
    std::ofstream out(path / "VarnetEvents-1-backlog.outbox", std::ios::binary);
    const std::string payload = Payload();
    for (int i = 0; i < count; ++i)
      out << VarnetEventOutbox::FormatLine("backlog-" + std::to_string(i), "level_start", payload, "60")
          << "\n";
  }
  fs::path path;
};

// Times each of APPENDS appends; reports p99, max and the rate.
void TimeAppends(benchmark::State& state, VarnetEventOutbox& outbox) {
  const std::string payload = Payload();
  std::vector<double> micros;
  micros.reserve(APPENDS);
  const double start = Now();
  for (int i = 0; i < APPENDS; ++i) {
    const double t0 = Now();
    benchmark::DoNotOptimize(outbox.Append("level_start", payload, "60"));
    micros.push_back((Now() - t0) * 1e6);
  }
  const double seconds = Now() - start;
  std::sort(micros.begin(), micros.end());
  state.counters["p99_us"] = micros[static_cast<std::size_t>(micros.size() * 0.99)];
  state.counters["max_us"] = micros.back();
  // On a shared machine the max is mostly the thread being descheduled: how many were slow.
  state.counters["over_1ms"] =
      static_cast<double>(micros.end() - std::upper_bound(micros.begin(), micros.end(), 1000.0));
  state.counters["appends_per_s"] = APPENDS / seconds;
}

void WaitFor(const std::function<bool()>& done, double seconds) {
  const double until = Now() + seconds;
  while (!done() && Now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

void BM_AppendEmpty(benchmark::State& state) {
  for (auto _ : state) {
    Folder folder;
    VarnetEventOutbox::Settings s;
    s.dir = folder.path.string();
    VarnetEventOutbox outbox(s);
    TimeAppends(state, outbox);
  }
}
BENCHMARK(BM_AppendEmpty)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_AppendAtTheCap(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Folder folder;
    folder.Backlog(BACKLOG);
    VarnetEventOutbox::Settings s;
    s.dir = folder.path.string();
    VarnetEventOutbox outbox(s);
    WaitFor([&] { return outbox.Adopted(); }, 30.0);
    state.ResumeTiming();
    TimeAppends(state, outbox);  // each one past the cap drops the oldest
    state.counters["waiting"] = static_cast<double>(outbox.PendingCount());
  }
}
BENCHMARK(BM_AppendAtTheCap)->Iterations(1)->Unit(benchmark::kMillisecond);

// A folder holding an earlier run's BACKLOG events, and a devserver to
// deliver them to over real HTTP.
struct Backlogged {
  Backlogged() {
    folder.Backlog(BACKLOG);
    settings.dir = folder.path.string();
    settings.endpoint = server.base;
    settings.token = "bench";
    settings.http = &http;
  }
  Folder folder;
  DevServerChild server{folder.path / "server", {}};
  cakeants::CurlHttpClient http;
  VarnetEventOutbox::Settings settings;
};

void BM_AppendWhileDraining(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Backlogged backlog;
    state.ResumeTiming();
    const double start = Now();
    VarnetEventOutbox outbox(backlog.settings);
    WaitFor([&] { return outbox.Adopted(); }, 30.0);
    TimeAppends(state, outbox);
    WaitFor([&] { return outbox.PendingCount() == 0; }, 60.0);
    state.counters["drain_s"] = Now() - start;
    state.counters["left"] = static_cast<double>(outbox.PendingCount());
    state.counters["batches"] = static_cast<double>(outbox.BatchesSent());
  }
}
BENCHMARK(BM_AppendWhileDraining)->Iterations(1)->Unit(benchmark::kMillisecond);

// Only the drain: 50 000 events of an earlier run to the devserver.
void BM_Drain50000(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Backlogged backlog;
    state.ResumeTiming();
    const double start = Now();
    VarnetEventOutbox outbox(backlog.settings);
    WaitFor([&] { return outbox.Adopted() && outbox.PendingCount() == 0; }, 60.0);
    state.counters["drain_s"] = Now() - start;
    state.counters["left"] = static_cast<double>(outbox.PendingCount());
  }
}
BENCHMARK(BM_Drain50000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
