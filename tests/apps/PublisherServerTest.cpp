// The game against cakeants-devserver through real HTTP on 127.0.0.1: both
// stages with their path, query order and headers, the document applied (the
// remote level sequence decides the level played), the local copy kept for the
// next start, and every fault ending in play with a fallback.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "DevServerProcess.h"
#include "ProcessRun.h"

namespace cakeants {
namespace {

namespace fs = std::filesystem;
using testing::DevServerProcess;
using testing::ProcessResult;

// Part of both request paths and of the stored copy's file name, so it has to equal the id that
// the game itself uses.
constexpr const char* GAME_ID = "01JGCAKEANTS5QRZ8X4M2N7WVB";
// The first level of a sequence shows where the configuration came from: "castle" is this document
// from the server, "pizza" the stored copy below, and "heart" the built-in values. Keep the three
// different, or the tests can no longer tell the sources apart.
constexpr const char* REMOTE_DOC =
    R"({"game_config":{"levelSequence":"castle,heart"},"internals":{},"game_settings":{},"ad_config":{},)"
    R"("ad_internals":{}})";
constexpr const char* STORED_DOC = R"({"game_config":{"levelSequence":"pizza,heart"}})";

// Fixture that pairs the game with a local server. "cfg" holds the document being served and
// "persistent" the game's saved state; both lie in one folder per test, which is removed
// afterwards.
class PublisherServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep tests that run at the same time apart. Process ids
    // are reused, so whatever an earlier run left under this name is removed first.
    dir = fs::temp_directory_path() / ("cakeants_publisher_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "cfg");
    fs::create_directories(dir / "persistent");
    Write(dir / "cfg" / "config.json", REMOTE_DOC);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Binary mode and the unnamed stream, closed at the end of the statement, make sure that the
  // exact bytes are on disk before a program starts.
  static void Write(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  // A file that cannot be opened reads as an empty string, so a missing copy shows up as a failed
  // comparison.
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The name contains the game's version, 0.1.0, which the request paths repeat. All of them have
  // to change together with the version.
  fs::path LocalCopy() const {
    return dir / "persistent" / (std::string("GameConfig_") + GAME_ID + "_0.1.0");
  }

  // A plain player's start: the loading screen, then the current level, for a
  // second of play.
  ProcessResult Play(const std::string& endpoint, const std::vector<std::string>& env = {}) {
    // env takes NAME=value words up to the first word without "=", which is the program to run.
    // The variables must therefore come before the path of the game, and they reach that one
    // process without changing the test's own environment.
    std::vector<std::string> args = {"CAKEANTS_CONFIG_ENDPOINT=" + endpoint};
    args.insert(args.end(), env.begin(), env.end());
    args.insert(args.end(), {(fs::path(CAKEANTS_BIN_DIR) / "cakeants").string(), "--headless", "--no-render",
                             "--autoplay", "--summary", "--seed", "1", "--max-seconds", "1",
                             "--persistent-dir", (dir / "persistent").string()});
    return testing::RunProcess("/usr/bin/env", args, dir / "stderr.txt");
  }
  // Gives a fixed text when there is no usable summary, so a run that failed early is reported as
  // a wrong level instead of throwing.
  static std::string LevelPlayed(const ProcessResult& run) {
    if (run.lines.empty()) return "(no summary)";
    const nlohmann::json summary = nlohmann::json::parse(run.lines.back(), nullptr, false);
    return summary.is_object() && summary["level"].is_string() ? summary["level"].get<std::string>()
                                                               : "(no summary)";
  }
  // Each server gets a numbered file, server0.txt, then server1.txt, so servers within one test do
  // not overwrite each other's.
  DevServerProcess Server(std::vector<std::string> args) {
    args.insert(args.begin(), {"--config-dir", (dir / "cfg").string()});
    return DevServerProcess(args, dir / ("server" + std::to_string(servers++) + ".txt"));
  }

  fs::path dir;
  int servers = 0;
};

TEST_F(PublisherServerTest, BothStagesAreFetchedAppliedAndKeptForTheNextStart) {
  {
    // The inner block ends this server's lifetime before the offline run further down.
    DevServerProcess server = Server({});
    ASSERT_GT(server.Port(), 0);
    const ProcessResult run = Play(server.Base());
    EXPECT_EQ(LevelPlayed(run), "castle") << run.err;
    const std::vector<std::string> requests = server.RequestLines(2);
    // ASSERT, because both entries are indexed below.
    ASSERT_EQ(requests.size(), 2u);
    const std::string first = std::string("GET /configs/version/") + GAME_ID + "/0.1.0?request_id=";
    EXPECT_EQ(requests[0].rfind(first, 0), 0u) << requests[0];
    // Pieces of the logged request in the order they must appear. The leading "&" or space ties a
    // piece to the start of a field, so it cannot match the tail of a longer name.
    const std::vector<std::string> order = {"request_id=",
                                            "&device_idfa=",
                                            "&device_id=",
                                            "&bundle_id=",
                                            "&sdk_version=02032026",
                                            "&init_app_ver=",
                                            "&init_ts=",
                                            "&install_store=desktop",
                                            " auth=ok",
                                            " x-sign=5AC0FFEE0D15EA5E5AC0FFEE0D15EA5E5AC0FFEE",
                                            " -> 200"};
    // Each search starts behind the previous match, which is what checks the order. "request_id="
    // has 11 characters, so a match at 60 makes the next search start at 71, and a field that came
    // earlier is no longer found.
    std::size_t at = 0;
    for (const std::string& part : order) {
      const std::size_t found = requests[0].find(part, at);
      ASSERT_NE(found, std::string::npos) << part << " in " << requests[0];
      at = found + part.size();
    }
    // Compared as a whole, unlike the first request: the second stage must carry neither a query
    // nor an authorisation.
    EXPECT_EQ(requests[1], std::string("GET /configs/document/") + GAME_ID + "/0.1.0 auth=none -> 200");
    // The copy has to equal the served document byte for byte, not merely in meaning.
    EXPECT_EQ(Read(LocalCopy()), REMOTE_DOC);
  }
  // Without the server the stored copy applies.
  const ProcessResult offline = Play("http://127.0.0.1:9");
  // "castle" comes from the copy saved by the first run, as the built-in values would give
  // "heart".
  EXPECT_EQ(LevelPlayed(offline), "castle") << offline.err;
  EXPECT_NE(offline.err.find("[REMOTECONFIG] 1st remote config error"), std::string::npos) << offline.err;
  // The token never reaches the log.
  EXPECT_EQ(offline.err.find("3f0c9e2b-7d41-4c8a-b6e5-19a7f24d0c83"), std::string::npos);
}

TEST_F(PublisherServerTest, EveryFaultReachesPlayWithTheStoredCopyOrTheBuiltInValues) {
  Write(dir / "empty.txt", "");
  Write(dir / "array.txt", "[1,2]");
  Write(dir / "truncated.txt", R"({"url":"http://127.0.0.1:)");
  // 1e400 is well-formed JSON, but the largest double is about 1.8e308, so the number cannot be
  // represented.
  Write(dir / "huge.txt", R"({"url":[1e400]})");
  Write(dir / "truncated_doc.txt", R"({"game_config":{"levelSequence":"cas)");
  // One fault. "stored" selects a usable local copy or one cut off in the middle, and so whether
  // "pizza" or "heart" is expected.
  struct Case {
    const char* name;
    std::vector<std::string> serverArgs;
    std::vector<std::string> env;
    bool stored;
    std::string expected;
  };
  const Case cases[] = {
      {"first stage 500", {"--fail-stage", "1"}, {}, true, "pizza"},
      {"first stage 503", {"--fail-stage", "1", "--status", "503"}, {}, true, "pizza"},
      {"wrong token", {}, {"CAKEANTS_APP_TOKEN=not-the-token"}, true, "pizza"},
      {"first stage empty",
       {"--fail-stage", "1", "--body-file", (dir / "empty.txt").string()},
       {},
       true,
       "pizza"},
      {"first stage not an object",
       {"--fail-stage", "1", "--body-file", (dir / "array.txt").string()},
       {},
       true,
       "pizza"},
      {"first stage truncated",
       {"--fail-stage", "1", "--body-file", (dir / "truncated.txt").string()},
       {},
       true,
       "pizza"},
      {"first stage out of range",
       {"--fail-stage", "1", "--body-file", (dir / "huge.txt").string()},
       {},
       true,
       "pizza"},
      {"second stage 500", {"--fail-stage", "2"}, {}, true, "pizza"},
      {"second stage truncated",
       {"--fail-stage", "2", "--body-file", (dir / "truncated_doc.txt").string()},
       {},
       true,
       "pizza"},
      {"second stage empty",
       {"--fail-stage", "2", "--body-file", (dir / "empty.txt").string()},
       {},
       false,
       "heart"},
      {"corrupt stored copy", {"--fail-stage", "1"}, {}, false, "heart"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The state folder is rebuilt for each case, so neither progress nor a configuration from the
    // case before can decide the level.
    fs::remove_all(dir / "persistent");
    fs::create_directories(dir / "persistent");
    // A case without a stored copy still gets a file, but a truncated one, so the game must cope
    // with a damaged copy as well as with the fault of the server.
    Write(LocalCopy(), c.stored ? STORED_DOC : R"({"game_config":{"levelSe)");
    DevServerProcess server = Server(c.serverArgs);
    ASSERT_GT(server.Port(), 0);
    const ProcessResult run = Play(server.Base(), c.env);
    EXPECT_EQ(LevelPlayed(run), c.expected) << run.err;
    // One second of play may end with the level won (0) or unfinished (3). Any other status means
    // that the game did not get as far as playing.
    EXPECT_TRUE(run.status == 0 || run.status == 3) << run.status;
    // A failed fetch leaves the stored copy as it was.
    EXPECT_EQ(Read(LocalCopy()), c.stored ? STORED_DOC : R"({"game_config":{"levelSe)");
  }
}

TEST_F(PublisherServerTest, ADocumentMissingBlocksOrWithWrongTypesStillApplies) {
  struct Case {
    const char* doc;
    std::string expected;
  };
  // In the second document the sequence is a number. The result is "heart" and not the stored
  // "pizza": the new document is in force, and just the unusable value falls back to the built-in
  // one.
  const Case cases[] = {
      {R"({"game_config":{"levelSequence":"castle"}})", "castle"},
      {R"({"game_config":{"levelSequence":5},"ad_config":{"after_start":"x"}})", "heart"},
  };
  for (const Case& c : cases) {
    fs::remove_all(dir / "persistent");
    fs::create_directories(dir / "persistent");
    // A valid older copy is put in place first, so that the checks show it being replaced.
    Write(LocalCopy(), STORED_DOC);
    Write(dir / "cfg" / "config.json", c.doc);
    DevServerProcess server = Server({});
    const ProcessResult run = Play(server.Base());
    EXPECT_EQ(LevelPlayed(run), c.expected) << c.doc << run.err;
    // The document is kept as it was received, wrong types included.
    EXPECT_EQ(Read(LocalCopy()), c.doc);
  }
}

// Without a backend the start-up waits only for frames, so a seeded run is the
// same frame for frame, with fresh or with earlier saved state.
TEST_F(PublisherServerTest, ASeededRunWithoutABackendIsReproducible) {
  std::vector<std::string> summaries;
  // Runs 0 and 1 start from an empty state folder and run 2 from what run 1 saved, so the two
  // comparisons below cover fresh and earlier state.
  for (int run = 0; run < 3; ++run) {
    if (run == 1) fs::remove_all(dir / "persistent");
    fs::create_directories(dir / "persistent");
    // Does not go through Play, which sets an endpoint for each run; this test needs the game
    // without one.
    const ProcessResult r =
        testing::RunProcess(fs::path(CAKEANTS_BIN_DIR) / "cakeants",
                            {"--headless", "--no-render", "--autoplay", "--summary", "--seed", "5",
                             "--max-seconds", "4", "--persistent-dir", (dir / "persistent").string()},
                            dir / "stderr.txt");
    ASSERT_FALSE(r.lines.empty()) << r.err;
    summaries.push_back(r.lines.back());
  }
  EXPECT_EQ(summaries[0], summaries[1]);
  EXPECT_EQ(summaries[0], summaries[2]);
}

TEST_F(PublisherServerTest, BadCommandLinesExitWithTwo) {
  const fs::path program = fs::path(CAKEANTS_BIN_DIR) / "cakeants-devserver";
  // The first entry lacks the required --config-dir. Most others name an existing folder and add
  // one bad option, so that the option is the reason for the refusal.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"--config-dir", (dir / "missing").string()},
      {"--config-dir", dir.string(), "--fail-stage", "3"},
      {"--config-dir", dir.string(), "--body-file", (dir / "missing.txt").string()},
      {"--config-dir", dir.string(), "--events-out", (dir / "missing" / "events.jsonl").string()},
      {"--config-dir", dir.string(), "--huge-body", "10"},
      {"--config-dir", dir.string(), "--huge-body", "2x"},
      {"--config-dir", dir.string(), "--deep-json", "0"},
      {"--config-dir", dir.string(), "--slow-ms", "-1"},
      {"--config-dir", dir.string(), "--endless-body", "--deep-json", "5"},
      {"--config-dir", dir.string(), "--web-root", (dir / "missing").string()},
      {"--bogus"}};
  for (const auto& args : cases) {
    const ProcessResult run = testing::RunProcess(program, args, dir / "err.txt");
    // back() on an empty vector is undefined, and the first case has no arguments.
    EXPECT_EQ(run.status, 2) << (args.empty() ? "" : args.back()) << run.err;
  }
  const ProcessResult help = testing::RunProcess(program, {"--help"}, dir / "err.txt");
  EXPECT_EQ(help.status, 0);
}

TEST_F(PublisherServerTest, APortAlreadyListenedOnExitsWithOne) {
  // This server lives until the end of the test and so holds its port while the second one tries
  // to start.
  DevServerProcess first = Server({});
  ASSERT_GT(first.Port(), 0);
  // A second server on the same port would otherwise share the requests with
  // the first one, each answering from its own folder.
  const ProcessResult second =
      testing::RunProcess("/usr/bin/timeout",
                          {"5", (fs::path(CAKEANTS_BIN_DIR) / "cakeants-devserver").string(), "--config-dir",
                           (dir / "cfg").string(), "--port", std::to_string(first.Port())},
                          dir / "err.txt");
  // timeout passes on the status of the command it runs, but exits with 124 when the five seconds
  // run out. A second server that did start would therefore fail this check instead of hanging the
  // test.
  EXPECT_EQ(second.status, 1) << second.err;
  EXPECT_NE(second.err.find("cannot listen on 127.0.0.1:" + std::to_string(first.Port())), std::string::npos)
      << second.err;
}

}  // namespace
}  // namespace cakeants
