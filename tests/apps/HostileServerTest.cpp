// The game against cakeants-devserver's hostile modes over real HTTP: answers
// that never end, a valid 200 MB document, JSON nested 100 000 deep and a
// collector that answers a captive portal's page. Each is a failed fetch: play
// is reached with the stored copy, which stays as it was, and no event leaves
// the outbox without its acknowledgement.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "DevServerProcess.h"
#include "ProcessRun.h"
#include "platform/CurlHttpClient.h"
#include "services/analytics/VarnetEventOutbox.h"
#include "support/ScratchDir.h"

namespace cakeants {
namespace {

namespace fs = std::filesystem;
using testing::DevServerProcess;
using testing::ProcessResult;

constexpr const char* REMOTE_DOC = R"({"game_config":{"levelSequence":"castle,heart"}})";
constexpr const char* STORED_DOC = R"({"game_config":{"levelSequence":"pizza,heart"}})";

class HostileServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir / "cfg");
    std::ofstream(dir / "cfg" / "config.json") << REMOTE_DOC;
  }
  fs::path LocalCopy() const { return dir / "persistent" / "GameConfig_01JGCAKEANTS5QRZ8X4M2N7WVB_0.1.0"; }
  // A second of play with every services endpoint on the server.
  ProcessResult Play(const std::string& base) const {
    return testing::RunProcess(
        "/usr/bin/env",
        {"CAKEANTS_CONFIG_ENDPOINT=" + base, "CAKEANTS_SERVER_TIME_ENDPOINT=" + base,
         "CAKEANTS_EVENTS_ENDPOINT=" + base, (fs::path(CAKEANTS_BIN_DIR) / "cakeants").string(), "--headless",
         "--no-render", "--autoplay", "--summary", "--seed", "1", "--max-seconds", "1", "--persistent-dir",
         (dir / "persistent").string()},
        dir / "stderr.txt");
  }
  static std::string LevelPlayed(const ProcessResult& run) {
    if (run.lines.empty()) return "(no summary)";
    const nlohmann::json summary = nlohmann::json::parse(run.lines.back(), nullptr, false);
    return summary.is_object() && summary["level"].is_string() ? summary["level"].get<std::string>()
                                                               : "(no summary)";
  }
  std::size_t Stored() const {
    std::ifstream in(dir / "events.jsonl");
    std::size_t n = 0;
    for (std::string line; std::getline(in, line);) ++n;
    return n;
  }

  test::ScratchDir dir{"cakeants_hostile"};
};

TEST_F(HostileServerTest, EveryHostileAnswerIsAFailedFetchAndPlayStartsWithTheStoredCopy) {
  struct Case {
    const char* name;
    std::vector<std::string> serverArgs;
    bool collectorAnswers;  // the collector itself answers as it should
  };
  const Case cases[] = {
      {"endless bodies", {"--endless-body"}, false},
      {"200 MB answers", {"--huge-body", "200000000"}, false},
      {"answers nested 100 000 deep", {"--deep-json", "100000"}, false},
      {"a document just over the limit", {"--fail-stage", "2", "--huge-body", "2097153"}, true},
      {"a captive portal's acknowledgement", {"--fail-stage", "1", "--ack-garbage"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir / "persistent");
    fs::create_directories(dir / "persistent");
    fs::remove(dir / "events.jsonl");
    std::ofstream(LocalCopy()) << STORED_DOC;
    std::vector<std::string> args = {"--config-dir", (dir / "cfg").string(), "--events-out",
                                     (dir / "events.jsonl").string()};
    args.insert(args.end(), c.serverArgs.begin(), c.serverArgs.end());
    DevServerProcess server(args, dir / "server.txt");
    ASSERT_GT(server.Port(), 0);
    const ProcessResult run = Play(server.Base());
    EXPECT_TRUE(run.status == 0 || run.status == 3) << run.status << run.err;
    EXPECT_EQ(LevelPlayed(run), "pizza") << run.err;
    EXPECT_EQ(test::ReadText(LocalCopy()), STORED_DOC);
    const std::size_t waiting = VarnetEventOutbox::ReadFolder((dir / "persistent").string()).size();
    if (!c.collectorAnswers) {
      // The collector may have stored them, but they were not acknowledged.
      EXPECT_GT(waiting, 0u) << "events left the outbox without an acknowledgement";
      EXPECT_GE(waiting, Stored());
    }
  }
}

// A collector that answers long after the game has closed: the batch in flight
// is waited for a bounded time, then left in the outbox, not dropped.
TEST_F(HostileServerTest, ClosingDuringALateAnswerKeepsTheBatchForTheNextRun) {
  fs::create_directories(dir / "persistent");
  DevServerProcess server({"--config-dir", (dir / "cfg").string(), "--events-out",
                           (dir / "events.jsonl").string(), "--slow-ms", "20000"},
                          dir / "server.txt");
  ASSERT_GT(server.Port(), 0);
  const ProcessResult run = Play(server.Base());
  EXPECT_TRUE(run.status == 0 || run.status == 3) << run.status << run.err;
  EXPECT_EQ(LevelPlayed(run), "castle") << run.err;
  const std::vector<OutboxRecord> waiting = VarnetEventOutbox::ReadFolder((dir / "persistent").string());
  EXPECT_FALSE(waiting.empty());
  EXPECT_GE(waiting.size(), Stored()) << "a stored but unacknowledged event left the outbox";
}

// A collector slower than the time-out: the outbox sends smaller batches with
// more time until the answers come in time, and then everything is delivered.
TEST_F(HostileServerTest, ACollectorSlowerThanTheTimeOutIsDrainedWithLongerTimeOuts) {
  DevServerProcess server({"--config-dir", (dir / "cfg").string(), "--token", "t0k", "--events-out",
                           (dir / "events.jsonl").string(), "--slow-ms", "1500"},
                          dir / "server.txt");
  ASSERT_GT(server.Port(), 0);
  CurlHttpClient http;
  VarnetEventOutbox::Settings s;
  s.dir = (dir / "outbox").string();
  s.endpoint = server.Base();
  s.token = "t0k";
  s.http = &http;
  s.firstRetrySeconds = 0.05;
  s.requestTimeoutSeconds = 1.0;  // below the collector's 1.5 s
  s.maxRequestTimeoutSeconds = 4.0;
  VarnetEventOutbox outbox(s);
  for (int i = 0; i < 10; ++i) outbox.Append("e" + std::to_string(i), "{}", "");
  for (int i = 0; i < 3000 && outbox.PendingCount() > 0; ++i) ::usleep(10000);
  EXPECT_EQ(outbox.PendingCount(), 0u);
  EXPECT_EQ(outbox.DeliveredCount(), 10u);
  EXPECT_GE(outbox.BatchesSent(), 2u);  // the first timed out
  EXPECT_EQ(Stored(), 10u);
}

}  // namespace
}  // namespace cakeants
