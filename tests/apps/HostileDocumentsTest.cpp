// The game and the devserver against documents nested far deeper than any
// reader follows: the services' own files in the persistent folder and a
// collector batch over real HTTP. Each is refused; nothing crashes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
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

// Arrays(2) gives "[[]]": every bracket is closed, so the text is valid JSON and remarkable only
// for its depth. The depth must not be negative, because the cast would turn it into a huge
// length.
std::string Arrays(int depth) {
  return std::string(static_cast<std::size_t>(depth), '[') +
         std::string(static_cast<std::size_t>(depth), ']');
}

HttpResponse Post(CurlHttpClient& http, const std::string& url, std::string body) {
  HttpRequest request;
  request.method = "POST";
  request.url = url;
  request.body = std::move(body);
  request.headers = {{"Authorization", "Bearer t0k"}, {"Content-Type", "application/json"}};
  // The request's method field says POST although the call is named Get. The transfer is then
  // polled every 2 ms until Done, with no limit in this loop, so a transfer that never finished
  // would hang the test.
  const std::shared_ptr<HttpTransfer> transfer = http.Get(request);
  while (!transfer->Done()) ::usleep(2000);
  return transfer->Result();
}

TEST(HostileDocumentsTest, TheCollectorRefusesABatchNested100000DeepAndKeepsServing) {
  test::ScratchDir dir{"cakeants_deep_collector"};
  fs::create_directories(dir / "cfg");
  DevServerProcess server({"--config-dir", (dir / "cfg").string(), "--token", "t0k", "--events-out",
                           (dir / "events.jsonl").string()},
                          dir / "server.txt");
  ASSERT_GT(server.Port(), 0);
  CurlHttpClient http;
  // The text after the arrays closes the event, the list and the document, so the batch is
  // complete JSON and not a truncated one.
  const std::string deep = R"({"events":[{"id":"a1","name":"e","payload":)" + Arrays(100000) + "}]}";
  EXPECT_EQ(Post(http, server.Base() + "/events", deep).status, 400);
  // Events it had already by id count as stored: the whole batch is accepted.
  const std::string batch =
      R"({"events":[{"id":"a2","name":"e","payload":{}},{"id":"a3","name":"e","payload":{}}]})";
  // The same server process gets this batch after the refused one, so an answer here shows it
  // survived. Sent first, a2 and a3 are new; sent again, both count as accepted and as duplicates.
  EXPECT_EQ(Post(http, server.Base() + "/events", batch).body, R"({"accepted":2,"duplicates":0})");
  EXPECT_EQ(Post(http, server.Base() + "/events", batch).body, R"({"accepted":2,"duplicates":2})");
}

TEST(HostileDocumentsTest, DeepServicesFilesInThePersistentFolderNeitherCrashStartNorPrintOutbox) {
  const std::string deepLine = R"({"id":"d1","name":"e","payload":)" + Arrays(50000) + "}";
  // A record in the outbox's own format comes before the deep one, so the reader meets a usable
  // line first.
  const std::string goodLine = VarnetEventOutbox::FormatLine("g1", "level_start", R"({"level":3})", "");
  struct Case {
    const char* file;
    std::string text;
  };
  const Case cases[] = {
      {"VarnetSettings.json", "{\"level\":" + Arrays(50000) + "}"},
      {"GameConfig_01JGCAKEANTS5QRZ8X4M2N7WVB_0.1.0", "{\"game_config\":" + Arrays(50000) + "}"},
      {"VarnetEvents-1-deep.outbox", goodLine + "\n" + deepLine + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    test::ScratchDir dir{"cakeants_deep_files"};
    fs::create_directories(dir / "persistent");
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the game starts.
    std::ofstream(dir / "persistent" / c.file, std::ios::binary) << c.text;
    // env sets the two variables for the game alone and then runs it with the remaining arguments.
    const testing::ProcessResult run = testing::RunProcess(
        "/usr/bin/env",
        {"CAKEANTS_CONFIG_ENDPOINT=http://127.0.0.1:9",
         "CAKEANTS_EVENTS_ENDPOINT=", (fs::path(CAKEANTS_BIN_DIR) / "cakeants").string(), "--headless",
         "--no-render", "--frames", "30", "--persistent-dir", (dir / "persistent").string()},
        dir / "err.txt");
    EXPECT_EQ(run.status, 0) << run.err;
    // This second run reads the same folder as the game left it. Only the exit status is checked,
    // not what is printed.
    const testing::ProcessResult print = testing::RunProcess(
        fs::path(CAKEANTS_BIN_DIR) / "cakeants",
        {"--print-outbox", "--persistent-dir", (dir / "persistent").string()}, dir / "err.txt");
    EXPECT_EQ(print.status, 0) << print.err;
  }
}

}  // namespace
}  // namespace cakeants
