// The services' remote configuration through the curl client against
// cakeants-devserver: the shared deadline of both stages, slow answers, and
// the server-time answer, without blocking a frame.
#include <gtest/gtest.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "DevServerProcess.h"
#include "core/Clock.h"
#include "core/PreferenceStore.h"
#include "core/Random.h"
#include "core/Routine.h"
#include "platform/CurlHttpClient.h"
#include "services/VarnetManager.h"
#include "services/analytics/VarnetOfflineManager.h"
#include "services/analytics/VarnetServerManager.h"
#include "services/config/IRemoteGameConfig.h"
#include "services/desktop/DesktopVarnetNative.h"
#include "support/ScratchDir.h"

namespace cakeants {
namespace {

namespace fs = std::filesystem;
using testing::DevServerProcess;

// Stands both in the stored config's file name and in the Init call. The two must agree, or the
// fallback copy written by SetUp is not the one the services look for.
constexpr const char* GAME_ID = "01JGCAKEANTS5QRZ8X4M2N7WVB";

// Keeps each config it is handed, in order, so a test can tell whether one was applied and what
// the last one held.
class RecordingGameConfig : public IRemoteGameConfig {
 public:
  void ApplyJson(const nlohmann::json& gameConfig) override { applied.push_back(gameConfig); }
  std::vector<nlohmann::json> applied;
};

// Two configs that differ in one word, "remote" on the server's side and "stored" on disk, let a
// test read from the applied value which source won. StartAgainst wires the services to a running
// server and drives the frames, and Applied reads the outcome.
class RemoteConfigHttpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir / "cfg");
    fs::create_directories(dir / "persistent");
    std::ofstream(dir / "cfg" / "config.json") << R"({"game_config":{"levelSequence":"remote"}})";
    // The name is built from the game id and the version "0.1.0", the same pair StartAgainst
    // passes on; changing one side alone would leave the fallback tests without a stored config.
    std::ofstream(dir / "persistent" / (std::string("GameConfig_") + GAME_ID + "_0.1.0"))
        << R"({"game_config":{"levelSequence":"stored"}})";
  }
  // Members are destroyed in reverse order, which would take gameConfig away before the manager
  // that was given its address. The reset makes the manager go first, while all it points to is
  // still there.
  void TearDown() override { manager.reset(); }

  // Starts the services against the server; runs frames until they report started.
  void StartAgainst(const DevServerProcess& server, double deadlineSeconds) {
    VarnetBuildSettings build;
    build.gameId = GAME_ID;
    build.appToken = "t0k";
    build.configEndpoint = server.Base();
    native = std::make_unique<DesktopVarnetNative>(build, 1);
    VarnetEnvironment env;
    env.prefs = &prefs;
    env.native = native.get();
    env.http = &http;
    env.routines = &routines;
    env.clock = &clock;
    env.random = &random;
    env.persistentDir = (dir / "persistent").string();
    env.applicationVersion = "0.1.0";
    env.build = build;
    manager = std::make_unique<VarnetManager>(std::move(env));
    // Set before Init, which starts the fetch this deadline is to bound.
    manager->Remote().fetchDeadlineSeconds = deadlineSeconds;
    manager->Init(GAME_ID, &gameConfig);
    // Frames go as fast as they can; the wait is the network's, never the frame's.
    for (long frame = 0; frame < 50'000'000 && !manager->initialized; ++frame) {
      // Each pass adds a sixtieth of a second of game time, however short the pass really was: 480
      // passes make 8 s on this clock, long before 8 s have gone by outside.
      clock.Advance(1.0 / 60.0);
      manager->Update();
      routines.StepFrame();
      // One millisecond of sleep per thousand passes, the first included, gives the server process
      // some CPU time without slowing each frame.
      if (frame % 1000 == 0) usleep(1000);
    }
  }
  // Gives an empty string when nothing was applied, so a comparison fails with a readable value.
  // What is applied is the inner game_config object, hence levelSequence directly at the top; the
  // key must be there, as a const lookup does not add it.
  std::string Applied() const {
    return gameConfig.applied.empty() ? "" : gameConfig.applied.back()["levelSequence"].get<std::string>();
  }

  test::ScratchDir dir{"cakeants_remote_http"};
  MemoryPreferenceStore prefs;
  CurlHttpClient http;
  Clock clock;
  // Takes the address of clock, so clock has to be declared above it.
  RoutineRunner routines{&clock};
  // A fixed seed keeps runs repeatable.
  Random random{3};
  std::unique_ptr<DesktopVarnetNative> native;
  std::unique_ptr<VarnetManager> manager;
  RecordingGameConfig gameConfig;
};

TEST_F(RemoteConfigHttpTest, BothStagesOverRealHttp) {
  DevServerProcess server({"--config-dir", (dir / "cfg").string(), "--token", "t0k"}, dir / "server.txt");
  ASSERT_GT(server.Port(), 0);
  StartAgainst(server, 8.0);
  ASSERT_TRUE(manager->initialized);
  EXPECT_EQ(Applied(), "remote");
  EXPECT_EQ(manager->country, "DE");
  // One request line for each of the two stages.
  EXPECT_EQ(server.RequestLines(2).size(), 2u);
}

TEST_F(RemoteConfigHttpTest, AFirstStageSlowerThanTheDeadlineFallsBackBeforeItAnswers) {
  // The answer would take 4 s against a deadline of 0.5 s, so the start has to finish on the
  // stored config about 3.5 s before the server is ready.
  DevServerProcess server(
      {"--config-dir", (dir / "cfg").string(), "--token", "t0k", "--fail-stage", "1", "--delay-ms", "4000"},
      dir / "server.txt");
  ASSERT_GT(server.Port(), 0);
  StartAgainst(server, 0.5);
  ASSERT_TRUE(manager->initialized);
  EXPECT_EQ(Applied(), "stored");
  // The server prints a request once it has answered: it has not yet.
  EXPECT_TRUE(server.RequestLines().empty());
}

TEST_F(RemoteConfigHttpTest, ASlowFirstStageLeavesTheSecondLessTime) {
  // Each stage takes 1 s; together they get 1.5 s, so the second runs out.
  DevServerProcess server({"--config-dir", (dir / "cfg").string(), "--token", "t0k", "--delay-ms", "1000"},
                          dir / "server.txt");
  ASSERT_GT(server.Port(), 0);
  // After the first stage about 0.5 s is left for a request that needs 1 s. If each stage had 1.5
  // s of its own, both would be answered and the value would be "remote".
  StartAgainst(server, 1.5);
  ASSERT_TRUE(manager->initialized);
  EXPECT_EQ(Applied(), "stored");
  // No lines at all also passes; what must not appear is an answered document request.
  for (const std::string& line : server.RequestLines()) {
    EXPECT_EQ(line.find("/configs/document/"), std::string::npos) << "the second stage was answered in time";
  }
}

TEST_F(RemoteConfigHttpTest, ServerTimeAnswersWithTheTokenAndRefusesWithout) {
  DevServerProcess server({"--config-dir", (dir / "cfg").string(), "--token", "t0k"}, dir / "server.txt");
  ASSERT_GT(server.Port(), 0);
  // Sends one request to /info and polls until the transfer is done, since the result is read only
  // after that. Blocking is fine here: no frames run in this test.
  auto get = [&](std::vector<std::pair<std::string, std::string>> headers) {
    HttpRequest request;
    request.url = server.Base() + "/info";
    request.headers = std::move(headers);
    std::shared_ptr<HttpTransfer> transfer = http.Get(request);
    while (!transfer->Done()) usleep(1000);
    return transfer->Result();
  };
  const HttpResponse ok = get({{"Authorization", "Bearer t0k"}, {"X-SIGN", "AB12"}});
  ASSERT_TRUE(ok.ok) << ok.error;
  // With exceptions turned off, malformed text gives a discarded value instead of throwing.
  const nlohmann::json info = nlohmann::json::parse(ok.body, nullptr, false);
  EXPECT_TRUE(info["ts_int"].is_number_integer()) << ok.body;
  // The refusal is a complete HTTP answer, so its status is kept, yet the response does not count
  // as ok.
  const HttpResponse denied = get({});
  EXPECT_FALSE(denied.ok);
  EXPECT_EQ(denied.status, 401);
  EXPECT_EQ(denied.error, "HTTP 401");
  const std::vector<std::string> lines = server.RequestLines(2);
  ASSERT_EQ(lines.size(), 2u);
  // The first line belongs to the accepted request and shows that both headers arrived.
  EXPECT_EQ(lines[0], "GET /info auth=ok x-sign=AB12 -> 200");
}

TEST_F(RemoteConfigHttpTest, ServerTimeIsTsIntOrMinusOne) {
  DevServerProcess server({"--config-dir", (dir / "cfg").string(), "--token", "t0k"}, dir / "server.txt");
  ASSERT_GT(server.Port(), 0);
  const VarnetServerManager good{&http, server.Base(), "t0k", "AB12"};
  // Server and test share one machine's clock; five seconds either way leave room for a slow run.
  const int now = static_cast<int>(std::time(nullptr));
  const int ts = good.GetServerTime();
  EXPECT_GE(ts, now - 5);
  EXPECT_LE(ts, now + 5);
  // A refused token and an empty base address end in the same -1 as an unusable body, so callers
  // have one failure value to check.
  EXPECT_EQ((VarnetServerManager{&http, server.Base(), "wrong", "AB12"}).GetServerTime(), -1);
  EXPECT_EQ((VarnetServerManager{&http, "", "t0k", ""}).GetServerTime(), -1);
  // Only an integer ts_int counts. The others are a string, an array, text cut off after the
  // colon, and 1e400, which is too large for a double.
  const std::pair<const char*, int> bodies[] = {{R"({"ts_int": 1700000000})", 1700000000},
                                                {R"({"ts_int": "x"})", -1},
                                                {"[1]", -1},
                                                {"{\"ts_int\":", -1},
                                                {R"({"ts_int": 1e400})", -1}};
  for (const auto& [body, expected] : bodies)
    EXPECT_EQ(VarnetServerManager::ParseServerTime(body), expected) << body;
  // The offline tracker's worker asks in the background and stops at once when cancelled.
  const std::string base = server.Base();
  // With the server gone each request fails, so the samples show that tracking goes on without
  // server time: -1 for the server, while the local seconds still grow.
  server.Stop();
  VarnetOfflineManager tracker(VarnetServerManager{&http, base, "t0k", ""}, 10);
  tracker.StartTracking();
  std::vector<VarnetOfflineManager::Sample> samples;
  // Collects over up to 2000 passes of about a millisecond, as the two samples may come in
  // different batches.
  for (int i = 0; i < 2000 && samples.size() < 2; ++i) {
    for (const auto& s : tracker.TakeSamples()) samples.push_back(s);
    usleep(1000);
  }
  tracker.CancelOfflineTask();
  ASSERT_GE(samples.size(), 2u);
  EXPECT_EQ(samples[0].serverTime, -1);
  EXPECT_LT(samples[0].realSeconds, samples[1].realSeconds);
  EXPECT_EQ(tracker.LastServerTime(), -1);
}

TEST_F(RemoteConfigHttpTest, NothingListeningFailsQuickly) {
  DevServerProcess server({"--config-dir", (dir / "cfg").string()}, dir / "server.txt");
  // The address is taken while the server runs; once it is stopped, nothing listens on that port.
  const std::string base = server.Base();
  server.Stop();
  HttpRequest request;
  request.url = base + "/info";
  std::shared_ptr<HttpTransfer> transfer = http.Get(request);
  while (!transfer->Done()) usleep(1000);
  EXPECT_FALSE(transfer->Result().ok);
  // No HTTP answer came, so the status stays 0 and only the error text tells what happened, unlike
  // the 401 case above.
  EXPECT_EQ(transfer->Result().status, 0);
  EXPECT_FALSE(transfer->Result().error.empty());
}

}  // namespace
}  // namespace cakeants
