// Events through the durable outbox to cakeants-devserver's collector: the game
// is killed with SIGKILL at random moments, then started once more, and every
// event it ever handed over arrives exactly once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "DevServerProcess.h"
#include "ProcessRun.h"
#include "services/analytics/VarnetEventOutbox.h"
#include "support/ScratchDir.h"

namespace cakeants {
namespace {

namespace fs = std::filesystem;
using testing::DevServerProcess;

// The tests share one folder layout: "cfg" is served by the dev server, "persistent" is the game's
// own folder, and "events.jsonl" is what the collector writes. Runs within a test use the same
// persistent folder, so a later start finds the outbox files an earlier one left. GoogleTest
// builds a new fixture for each test, so nothing carries over between tests.
class EventDeliveryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir / "cfg");
    fs::create_directories(dir / "persistent");
    // An empty JSON object is a valid config to serve. The unnamed stream closes at the end of
    // this statement, so the file is complete before a server starts.
    std::ofstream(dir / "cfg" / "config.json") << "{}";
  }

  // Unbounded arguments give the game no time limit: the caller has to kill it or append its own
  // "--max-seconds". Bounded ones stop it after one second.
  std::vector<std::string> GameArgs(const std::string& seed, bool bounded) const {
    std::vector<std::string> args = {(fs::path(CAKEANTS_BIN_DIR) / "cakeants").string(),
                                     "--headless",
                                     "--no-render",
                                     "--autoplay",
                                     "--seed",
                                     seed,
                                     "--persistent-dir",
                                     (dir / "persistent").string()};
    if (bounded) args.insert(args.end(), {"--max-seconds", "1"});
    return args;
  }
  // Starts the game against the server with its output thrown away.
  pid_t Spawn(const std::string& base, std::vector<std::string> args) const {
    // The variables and redirections set after the fork touch the child alone. The parent gets the
    // pid back at once and has to reap the child with waitpid.
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::setenv("CAKEANTS_CONFIG_ENDPOINT", base.c_str(), 1);
      ::setenv("CAKEANTS_EVENTS_ENDPOINT", base.c_str(), 1);
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 1);
      ::dup2(null, 2);
      // execv wants writable char pointers with a null at the end. They point into args, which is
      // this function's own copy and is not changed after this, so they stay valid up to the exec.
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    // A failed fork returns -1. Callers must check for that before they signal, since kill(-1,
    // SIGKILL) goes to every process the user may signal.
    return pid;
  }
  // The ids come back in file order with repeats kept, so a caller can tell an event that arrived
  // twice. With no file yet the stream fails to open and the list is empty.
  std::vector<std::string> ServerIds() const {
    std::vector<std::string> ids;
    std::ifstream in(dir / "events.jsonl");
    for (std::string line; std::getline(in, line);) {
      // With exceptions turned off, a line that is not whole JSON gives a discarded value, which
      // fails is_object() and is skipped.
      const nlohmann::json e = nlohmann::json::parse(line, nullptr, false);
      if (e.is_object() && e["id"].is_string()) ids.push_back(e["id"].get<std::string>());
    }
    return ids;
  }

  test::ScratchDir dir{"cakeants_events"};
};

TEST_F(EventDeliveryTest, KilledRunsLoseNoEventAndTheCollectorGetsEachOnce) {
  DevServerProcess server({"--config-dir", (dir / "cfg").string(), "--events-out",
                           (dir / "events.jsonl").string(), "--fail-events", "3"},
                          dir / "server.txt");
  ASSERT_GT(server.Port(), 0);
  // The fixed seed repeats the same series of delays, though where in the game's work a kill lands
  // still depends on the machine.
  std::mt19937 rng(20261223);
  // This is the union over all killed runs. An event seen in several rounds, or both in the outbox
  // and at the collector, counts once.
  std::set<std::string> handedOver;
  for (int run = 0; run < 8; ++run) {
    const pid_t pid = Spawn(server.Base(), GameArgs(std::to_string(run + 1), false));
    ASSERT_GT(pid, 0);
    // The delay is 30 to 500 ms, both ends included, so kills can land early in the start as well
    // as well into play.
    std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(30, 500)(rng)));
    ::kill(pid, SIGKILL);
    // Waiting for the child to be gone matters before the folder is read: after it no process of
    // this run can still add or remove outbox records.
    int status = 0;
    ::waitpid(pid, &status, 0);
    // What the run handed over is in the outbox files or already at the collector.
    for (const OutboxRecord& r : VarnetEventOutbox::ReadFolder((dir / "persistent").string()))
      handedOver.insert(r.id);
    // An event delivered before the kill may have left the outbox already, so the collector's file
    // is the second place to look.
    for (const std::string& id : ServerIds()) handedOver.insert(id);
  }
  // One more start delivers what the killed runs left. The collector refuses
  // its first three batches, which killed runs may not have reached on a busy
  // machine; a refused batch waits for a retry the short run does not live to
  // see, so the start is repeated (each refusal is used up once) until the
  // outbox is empty.
  for (int start = 0; start < 4; ++start) {
    // The program run is env, which sets the variables for the game alone and leaves this test's
    // own environment as it is.
    const testing::ProcessResult last = testing::RunProcess(
        "/usr/bin/env",
        [&] {
          // The assignments have to come before the game's path: env takes the first argument
          // without "=" as the command and passes it the rest.
          std::vector<std::string> args = {"CAKEANTS_CONFIG_ENDPOINT=" + server.Base(),
                                           "CAKEANTS_EVENTS_ENDPOINT=" + server.Base()};
          for (const std::string& a : GameArgs(std::to_string(99 + start), true)) args.push_back(a);
          return args;
        }(),
        dir / "last.txt");
    // A run cut short by its time limit may end with 3 instead of 0, and both are accepted. Any
    // other status fails the test, yet the loop goes on so that the later checks still report.
    EXPECT_TRUE(last.status == 0 || last.status == 3) << last.err;
    // Four starts cover the worst case: if the killed runs used up none of the three refusals,
    // starts one to three can each meet one and the fourth delivers.
    if (VarnetEventOutbox::ReadFolder((dir / "persistent").string()).empty()) break;
  }
  const std::vector<std::string> delivered = ServerIds();
  const std::set<std::string> unique(delivered.begin(), delivered.end());
  // A repeated id shrinks the set but not the list: five lines with one id twice give 5 delivered
  // and 4 unique.
  EXPECT_EQ(unique.size(), delivered.size()) << "an event arrived twice";
  // With nothing handed over the loop below would pass without checking a single event.
  EXPECT_FALSE(handedOver.empty());
  // The check goes one way only. The last starts create events of their own that were not added to
  // handedOver, so the collector may hold more.
  for (const std::string& id : handedOver) EXPECT_TRUE(unique.count(id)) << "lost: " << id;
  EXPECT_TRUE(VarnetEventOutbox::ReadFolder((dir / "persistent").string()).empty());

  // The collector kept the payload's members in their order.
  std::ifstream in(dir / "events.jsonl");
  std::string first;
  std::getline(in, first);
  // The raw text is searched because nlohmann::json sorts keys when it parses, which would hide
  // the order sent. Had the members been sorted on the way, "ad_network" would stand first instead
  // of "level".
  EXPECT_NE(first.find(R"("payload":{"level":)"), std::string::npos) << first;
}

// Short runs killed at random while the collector is down, then runs with it
// up: every event arrives, and at most one batch is sent twice in all.
TEST_F(EventDeliveryTest, KilledRunsWithTheCollectorDownThenUpLoseNothingAndDuplicateAtMostOneBatch) {
  std::string base;
  {
    DevServerProcess probe({"--config-dir", (dir / "cfg").string()}, dir / "probe.txt");
    // The probe server is started only to learn an address that was free to listen on. The string
    // is copied out, so it outlives the server that ends with this block.
    base = probe.Base();
  }  // nothing listens there now
  std::mt19937 rng(20270102);
  std::set<std::string> handedOver;
  for (int run = 0; run < 10; ++run) {
    const pid_t pid = Spawn(base, GameArgs(std::to_string(run + 1), false));
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(20, 400)(rng)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // No collector is up in this phase, so the outbox is the only place to look. Reading it after
    // each kill also catches a record that a later run would lose.
    for (const OutboxRecord& r : VarnetEventOutbox::ReadFolder((dir / "persistent").string()))
      handedOver.insert(r.id);
  }
  // An empty outbox would skip the delivery loop altogether and leave nothing to prove.
  ASSERT_FALSE(handedOver.empty());
  // This server has its own address, which need not be the probe's, so the runs below are given
  // server.Base() and not base.
  DevServerProcess server(
      {"--config-dir", (dir / "cfg").string(), "--events-out", (dir / "events.jsonl").string()},
      dir / "server.txt");
  ASSERT_GT(server.Port(), 0);
  // The folder is read before each start, so the loop ends as soon as nothing waits. The limit of
  // 20 keeps a delivery that makes no progress from looping forever; the check after the loop then
  // fails.
  for (int start = 0; start < 20 && !VarnetEventOutbox::ReadFolder((dir / "persistent").string()).empty();
       ++start) {
    std::vector<std::string> args = {"CAKEANTS_CONFIG_ENDPOINT=" + server.Base(),
                                     "CAKEANTS_EVENTS_ENDPOINT=" + server.Base()};
    for (const std::string& a : GameArgs(std::to_string(50 + start), true)) args.push_back(a);
    const testing::ProcessResult run = testing::RunProcess("/usr/bin/env", args, dir / "last.txt");
    EXPECT_TRUE(run.status == 0 || run.status == 3) << run.err;
    // What this run handed over counts too.
    for (const OutboxRecord& r : VarnetEventOutbox::ReadFolder((dir / "persistent").string()))
      handedOver.insert(r.id);
  }
  EXPECT_TRUE(VarnetEventOutbox::ReadFolder((dir / "persistent").string()).empty());
  const std::vector<std::string> delivered = ServerIds();
  // The sizes are not compared here, unlike in the test above, because a kill between sending and
  // recording the answer may cause a repeat. Repeats are bounded through the server's own count
  // instead.
  const std::set<std::string> unique(delivered.begin(), delivered.end());
  for (const std::string& id : handedOver) EXPECT_TRUE(unique.count(id)) << "lost: " << id;
  long duplicates = 0;
  for (const std::string& line : server.Lines()) {
    // The text searched for is 12 characters long, so at + 12 is where the number starts. A line
    // with " duplicates=4" adds 4, and stol stops at the first character that is not a digit.
    const std::size_t at = line.find(" duplicates=");
    if (line.starts_with("POST /events") && at != std::string::npos)
      duplicates += std::stol(line.substr(at + 12));
  }
  // The bound holds for the sum over all requests, not for each one. The cast keeps the comparison
  // between signed values.
  EXPECT_LE(duplicates, static_cast<long>(VarnetEventOutbox::MAX_BATCH));
}

TEST_F(EventDeliveryTest, AWonRunDeliversItsEventsWithThePayloadMembersInOrder) {
  DevServerProcess server(
      {"--config-dir", (dir / "cfg").string(), "--events-out", (dir / "events.jsonl").string()},
      dir / "server.txt");
  ASSERT_GT(server.Port(), 0);
  std::vector<std::string> args = {"CAKEANTS_CONFIG_ENDPOINT=" + server.Base(),
                                   "CAKEANTS_EVENTS_ENDPOINT=" + server.Base()};
  for (const std::string& a : GameArgs("1", false)) args.push_back(a);
  // The unbounded arguments get a limit of 600 seconds here, which leaves time to win the level
  // and still ends a run that hangs.
  args.insert(args.end(), {"--max-seconds", "600"});
  const testing::ProcessResult run = testing::RunProcess("/usr/bin/env", args, dir / "run.txt");
  // Only 0 will do here, while the bounded runs above may also end with 3: the events checked
  // below need a level that was completed.
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::string> names;
  std::ifstream in(dir / "events.jsonl");
  // The comparison below is between whole vectors, so a missing, added or moved member fails. A
  // change to the payload's members has to be made here too, in the same place.
  const std::vector<std::string> members = {"level",
                                            "stage",
                                            "context",
                                            "app_ver",
                                            "device",
                                            "device_id",
                                            "device_idfa",
                                            "device_os",
                                            "source",
                                            "campaign",
                                            "creative",
                                            "tracker",
                                            "external_device_id",
                                            "source_app_id",
                                            "placement",
                                            "ad_network",
                                            "network_placement_id",
                                            "init_app_ver",
                                            "init_ts",
                                            "bundle_id",
                                            "sdk_version",
                                            "play_time",
                                            "revenue",
                                            "install_store",
                                            "batch_mode"};
  for (std::string line; std::getline(in, line);) {
    // ordered_json keeps the members as they stand in the text, where plain json would sort them.
    // A line that is not JSON throws here and fails the test.
    const nlohmann::ordered_json e = nlohmann::ordered_json::parse(line);
    names.push_back(e["name"].get<std::string>());
    std::vector<std::string> keys;
    for (const auto& item : e["payload"].items()) keys.push_back(item.key());
    EXPECT_EQ(keys, members) << line;
  }
  for (const char* expected : {"app_start", "app_store", "app_signature", "remote_config",
                               "ads_timing_config", "level_start", "level_complete"}) {
    // Each name has to occur at least once. Their order, repeats and other events are left open.
    EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
  }
  EXPECT_TRUE(VarnetEventOutbox::ReadFolder((dir / "persistent").string()).empty());
}

TEST_F(EventDeliveryTest, ACollectorThatCannotWriteKeepsTheEventsWithTheGame) {
  // The events file gets a folder of its own, so it can be taken away without touching the config
  // or the game's persistent folder.
  fs::create_directories(dir / "out");
  DevServerProcess server(
      {"--config-dir", (dir / "cfg").string(), "--events-out", (dir / "out" / "events.jsonl").string()},
      dir / "server.txt");
  ASSERT_GT(server.Port(), 0);
  // Both calls play the same seed to its end in the same persistent folder, so the second run
  // starts with what the first could not deliver.
  const auto play = [&] {
    std::vector<std::string> args = {"CAKEANTS_CONFIG_ENDPOINT=" + server.Base(),
                                     "CAKEANTS_EVENTS_ENDPOINT=" + server.Base()};
    for (const std::string& a : GameArgs("1", false)) args.push_back(a);
    args.insert(args.end(), {"--max-seconds", "600"});
    return testing::RunProcess("/usr/bin/env", args, dir / "run.txt");
  };
  // The file's folder goes away: the collector cannot keep what it is sent.
  fs::remove_all(dir / "out");
  // Events that cannot be delivered must not change how the game ends, so 0 is expected here as
  // well.
  ASSERT_EQ(play().status, 0);
  std::set<std::string> waiting;
  for (const OutboxRecord& r : VarnetEventOutbox::ReadFolder((dir / "persistent").string()))
    waiting.insert(r.id);
  EXPECT_FALSE(waiting.empty()) << "the events were answered as delivered and are gone";

  // Once it can write again, the next run delivers them, none dropped as already seen.
  fs::create_directories(dir / "out");
  ASSERT_EQ(play().status, 0);
  std::set<std::string> delivered;
  std::ifstream in(dir / "out" / "events.jsonl");
  for (std::string line; std::getline(in, line);) {
    const nlohmann::json e = nlohmann::json::parse(line, nullptr, false);
    if (e.is_object() && e["id"].is_string()) delivered.insert(e["id"].get<std::string>());
  }
  // The second run sends events of its own too, so the test asks only that the waiting ids are
  // among those delivered.
  for (const std::string& id : waiting) EXPECT_TRUE(delivered.count(id)) << "lost: " << id;
}

TEST_F(EventDeliveryTest, PrintOutboxListsWhatWaits) {
  const std::string line = VarnetEventOutbox::FormatLine("abc", "level_start", R"({"level":3})", "");
  // The second record is cut off without a closing quote or newline, as a write stopped midway
  // would leave it. The listing has to pass over it and still print the whole one.
  std::ofstream(dir / "persistent" / "VarnetEvents-1-x.outbox") << line << "\n"
                                                                << "{\"torn";
  const testing::ProcessResult run = testing::RunProcess(
      fs::path(CAKEANTS_BIN_DIR) / "cakeants",
      {"--print-outbox", "--persistent-dir", (dir / "persistent").string()}, dir / "err.txt");
  EXPECT_EQ(run.status, 0);
  // Standard output holds the record exactly as FormatLine made it and nothing more; the count
  // goes to stderr.
  EXPECT_EQ(run.lines, std::vector<std::string>{line});
  EXPECT_NE(run.err.find("1 events waiting"), std::string::npos) << run.err;
}

TEST_F(EventDeliveryTest, PrintOutboxLeavesNoTemporaryFolderBehind) {
  fs::create_directories(dir / "tmp");
  // No "--persistent-dir" is given, so the tool has to pick a folder itself, and TMPDIR steers it
  // into one that this test can inspect.
  const testing::ProcessResult run =
      testing::RunProcess("/usr/bin/env",
                          {"CAKEANTS_NO_USER_DATA=1", "TMPDIR=" + (dir / "tmp").string(),
                           (fs::path(CAKEANTS_BIN_DIR) / "cakeants").string(), "--print-outbox"},
                          dir / "err.txt");
  EXPECT_EQ(run.status, 0) << run.err;
  // This shows that the folder used really was under "tmp". Without it the emptiness check below
  // would also pass if the tool had worked elsewhere.
  EXPECT_NE(run.err.find("0 events waiting in " + (dir / "tmp").string()), std::string::npos) << run.err;
  EXPECT_TRUE(fs::is_empty(dir / "tmp"));
}

}  // namespace
}  // namespace cakeants
