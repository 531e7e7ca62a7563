// The command line of cakeants-devserver, parsed by a pure function so the
// flags and their errors can be tested.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace cakeants {

struct DevServerOptions {
  std::string host = "127.0.0.1";
  bool allowRemote = false;  // a host that is not a loopback address is refused without it
  int headTimeoutMs = 5000;  // a request's head must arrive whole within this time
  int port = 0;              // 0: any free port (printed at start)
  std::string configDir;
  std::string token;  // expected bearer token; "" takes CAKEANTS_APP_TOKEN or the build's token
  std::string country = "DE";
  // Faults on purpose, for the stage given (both stages when none is given).
  std::optional<int> failStage;  // 1 or 2
  std::optional<int> status;     // answer this HTTP status
  int delayMs = 0;               // wait this long before answering
  std::string bodyFile;          // answer with these bytes
  std::string eventsOut;         // append each accepted event here (one JSON line, duplicates by id dropped)
  int failEvents = 0;            // answer 503 to this many event batches first
  // Hostile answers, to every request (only the --fail-stage stage when given):
  bool endlessBody = false;     // a chunked body that never ends
  long long hugeBodyBytes = 0;  // the real answer padded to this many bytes
  int deepJson = 0;             // the real answer with a member nested this deep
  int slowMs = 0;               // the collector answers this late (the batch is stored at once)
  bool ackGarbage = false;      // the collector stores the batch but answers a captive portal's page
  std::string webRoot;          // also serve the files of this folder (the web build's page)
  bool help = false;

  bool HostileBody() const { return endlessBody || hugeBodyBytes > 0 || deepJson > 0; }
  // Whether the hostile body modes answer this request: stage 1 or 2, or 0
  // for /info and /events.
  bool HostileFor(int stage) const { return HostileBody() && (!failStage || *failStage == stage); }

  bool FaultsStage(int stage) const {
    const bool anyFault = failStage || status || delayMs > 0 || !bodyFile.empty();
    return anyFault && (!failStage || *failStage == stage);
  }
};

struct DevServerOptionsResult {
  DevServerOptions options;
  std::string error;
  bool Ok() const { return error.empty(); }
};

DevServerOptionsResult ParseDevServerOptions(std::span<const std::string_view> args);
std::string DevServerUsage();

}  // namespace cakeants
