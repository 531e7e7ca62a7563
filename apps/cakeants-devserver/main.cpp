// cakeants-devserver: a local publisher server (remote configuration in two
// stages and server time) for level makers, QA and the tests, with faults on
// purpose. See --help.
#include <fcntl.h>
#include <httplib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "DevServerOptions.h"
#include "FrontDoor.h"
#include "core/BoundedJson.h"
#include "core/DurableFile.h"
#include "core/FileRead.h"

namespace {

using namespace cakeants;

std::mutex printMutex;

void Print(const std::string& line) {
  // Requests are handled on several library threads, so the lock keeps lines whole. The flush lets
  // a program reading through a pipe see the listening line at once.
  std::lock_guard<std::mutex> lock(printMutex);
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

// Files of the configuration folder and --body-file are read as the game
// reads its own: regular files only (never a pipe or a device), bounded.
constexpr std::size_t MAX_SERVED_FILE_BYTES = std::size_t{64} << 20;
// --events-out is read back once at the start.
constexpr std::size_t MAX_EVENTS_OUT_BYTES = std::size_t{1} << 30;

// The file's bytes; none when it does not exist, or (said on the output)
// when it cannot be read.
std::optional<std::string> ReadFile(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return std::nullopt;
  std::string text;
  std::string error;
  if (!ReadRegularFile(path, text, &error, MAX_SERVED_FILE_BYTES)) {
    Print("  " + error);
    return std::nullopt;
  }
  return text;
}

httplib::Server* runningServer = nullptr;
FrontDoor* runningDoor = nullptr;

void StopOnSignal(int) {
  if (runningDoor) runningDoor->Stop();
  if (runningServer) runningServer->stop();
}

class DevServer {
 public:
  DevServer(DevServerOptions o, std::string body) : options(std::move(o)), faultBody(std::move(body)) {}

  int Run() {
    server.Get(
        R"(/configs/version/([^/]+)/([^/]+))", [this](const httplib::Request& req, httplib::Response& res) {
          if (!Authorized(req, res)) return;
          if (Fault(1, res)) return;
          nlohmann::ordered_json answer = {{"version", ""},
                                           {"debug", false},
                                           {"mediation_debugger", false},
                                           {"gdpr", false},
                                           {"country", options.country},
                                           {"country_code", options.country}};
          if (const auto extra = ReadFile(std::filesystem::path(options.configDir) / "first_stage.json")) {
            std::string error;
            if (const std::optional<nlohmann::json> members = BoundedJson::Parse(*extra, &error)) {
              if (members->is_object()) {
                for (const auto& [key, value] : members->items()) answer[key] = value;
              }
            } else {
              Print("  first_stage.json is not valid JSON: " + error);
            }
          }
          answer["url"] = base + "/configs/document/" + req.matches[1].str() + "/" + req.matches[2].str();
          Answer(1, res, answer.dump());
        });
    server.Get(
        R"(/configs/document/([^/]+)/([^/]+))", [this](const httplib::Request& req, httplib::Response& res) {
          if (Fault(2, res)) return;
          const std::filesystem::path dir(options.configDir);
          std::optional<std::string> doc =
              ReadFile(dir / ("GameConfig_" + req.matches[1].str() + "_" + req.matches[2].str() + ".json"));
          if (!doc) doc = ReadFile(dir / "config.json");
          if (!doc) {
            res.status = 404;
            res.set_content("no document in " + options.configDir, "text/plain");
            return;
          }
          Answer(2, res, *doc);
        });
    server.Get("/info", [this](const httplib::Request& req, httplib::Response& res) {
      if (!Authorized(req, res)) return;
      Answer(0, res, nlohmann::json{{"ts_int", static_cast<long long>(std::time(nullptr))}}.dump());
    });
    server.Post("/events", [this](const httplib::Request& req, httplib::Response& res) {
      if (!Authorized(req, res)) return;
      std::string answer;
      {
        std::lock_guard<std::mutex> lock(eventsMutex);
        if (!StoreBatch(req, res, answer)) return;
      }
      if (options.slowMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(options.slowMs));
      if (options.ackGarbage) {
        res.set_content("<html><body><h1>Welcome</h1><p>Sign in to use this network.</p></body></html>",
                        "text/html");
        return;
      }
      Answer(0, res, answer);
    });
    if (!options.webRoot.empty() && !ServeWebRoot()) return 2;
    server.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
      std::string line = req.method + " " + req.path;
      if (!req.params.empty()) {
        // The raw query, in the order the client sent it.
        const std::size_t q = req.target.find('?');
        if (q != std::string::npos) line += req.target.substr(q);
      }
      line += " auth=" + AuthState(req);
      if (req.has_header("X-SIGN")) line += " x-sign=" + req.get_header_value("X-SIGN");
      line += " -> " + std::to_string(res.status);
      // The collector's count of events it had already: duplicates the client sent.
      if (req.path == "/events" && res.status == 200) {
        const std::optional<nlohmann::json> answer = BoundedJson::Parse(res.body, nullptr);
        if (answer && answer->is_object() && (*answer)["duplicates"].is_number_integer())
          line += " duplicates=" + std::to_string((*answer)["duplicates"].get<long long>());
      }
      Print(line);
    });

    // Address reuse only: the library's default also sets port sharing, which
    // would let a second server take half the requests of a port already in use.
    server.set_socket_options([](socket_t sock) {
      int yes = 1;
      setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const void*>(&yes), sizeof(yes));
    });
    // The front door has bounded the head and the declared body already; the
    // server behind keeps a body limit of its own all the same.
    server.set_payload_max_length(FrontDoor::Limits{}.maxBodyBytes);
    // Clients reach the server only through the front door, which admits a
    // request once its head is whole: the server listens on a loopback port.
    FrontDoor::Limits limits;
    limits.headMs = options.headTimeoutMs;
    FrontDoor door(limits);
    std::string error;
    if (!door.Listen(options.host, options.port, &error)) {
      std::fprintf(stderr, "cakeants-devserver: %s\n", error.c_str());
      return 1;
    }
    const int backendPort = server.bind_to_any_port("127.0.0.1");
    if (backendPort < 0) {
      std::fprintf(stderr, "cakeants-devserver: cannot listen on a loopback port\n");
      return 1;
    }
    base = "http://" + options.host + ":" + std::to_string(door.Port());
    runningServer = &server;
    runningDoor = &door;
    std::signal(SIGTERM, StopOnSignal);
    std::signal(SIGINT, StopOnSignal);
    std::thread behind([this] { server.listen_after_bind(); });
    Print("cakeants-devserver listening on " + base);
    door.Serve(backendPort);
    server.stop();
    behind.join();
    runningServer = nullptr;
    runningDoor = nullptr;
    return 0;
  }

 private:
  // The web build's files: right types for the browser, and "no-cache" so a
  // reload asks again (the page's service worker keeps the offline copy).
  bool ServeWebRoot() {
    static constexpr std::pair<const char*, const char*> TYPES[] = {
        {"html", "text/html; charset=utf-8"},
        {"js", "text/javascript; charset=utf-8"},
        {"wasm", "application/wasm"},
        {"data", "application/octet-stream"},
        {"json", "application/json"},
        {"webmanifest", "application/manifest+json"},
        {"png", "image/png"},
        {"css", "text/css; charset=utf-8"}};
    for (const auto& [extension, type] : TYPES)
      server.set_file_extension_and_mimetype_mapping(extension, type);
    if (!server.set_mount_point("/", options.webRoot)) {
      std::fprintf(stderr, "cakeants-devserver: --web-root %s is not a folder\n", options.webRoot.c_str());
      return false;
    }
    server.set_file_request_handler([](const httplib::Request&, httplib::Response& res) {
      res.set_header("Cache-Control", "no-cache");
      res.set_header("X-Content-Type-Options", "nosniff");
    });
    return true;
  }

  std::string AuthState(const httplib::Request& req) const {
    if (!req.has_header("Authorization")) return "none";
    // The match is exact, including the case of "Bearer" and the single space.
    return req.get_header_value("Authorization") == "Bearer " + options.token ? "ok" : "wrong";
  }

  // On failure the 401 answer is already filled in, so a handler only has to return.
  bool Authorized(const httplib::Request& req, httplib::Response& res) const {
    if (AuthState(req) == "ok") return true;
    res.status = 401;
    res.set_content("bearer token missing or wrong", "text/plain");
    return false;
  }

  // Stores the events of a batch; false when it answered with an error.
  bool StoreBatch(const httplib::Request& req, httplib::Response& res, std::string& answer) {
    if (failedBatches < options.failEvents) {
      ++failedBatches;
      res.status = 503;
      res.set_content("collector failing on purpose", "text/plain");
      return false;
    }
    // Ordered, so each payload is written with its members as sent.
    // Depth-limited, so a hostile body cannot exhaust the stack.
    std::optional<nlohmann::ordered_json> parsed = BoundedJson::ParseOrdered(req.body, nullptr);
    if (!parsed || !parsed->is_object() || !parsed->contains("events") || !(*parsed)["events"].is_array()) {
      res.status = 400;
      res.set_content("expected {\"events\": [...]}", "text/plain");
      return false;
    }
    nlohmann::ordered_json& batch = *parsed;
    int duplicates = 0;
    std::set<std::string> batchIds;
    std::string lines;
    for (const nlohmann::ordered_json& event : batch["events"]) {
      if (!event.is_object() || !event.contains("id") || !event["id"].is_string()) continue;
      const std::string id = event["id"].get<std::string>();
      if (seenIds.count(id) || !batchIds.insert(id).second) {
        ++duplicates;
        continue;
      }
      lines += event.dump() + "\n";
    }
    // The ids count as delivered only once their lines are in the file: a
    // failed write answers 500, so the client keeps them and sends them again.
    if (!options.eventsOut.empty() && !lines.empty()) {
      if (!AppendEvents(lines)) {
        res.status = 500;
        res.set_content("cannot write " + options.eventsOut, "text/plain");
        return false;
      }
    }
    seenIds.insert(batchIds.begin(), batchIds.end());
    // Every event of the batch is stored now, those it had already by id
    // included: the client lets the batch go only when this is its size.
    answer = nlohmann::json{{"accepted", static_cast<int>(batchIds.size()) + duplicates},
                            {"duplicates", duplicates}}
                 .dump();
    return true;
  }

  // Sets the answer, or its hostile form when one is asked for this request
  // (stage 1 or 2; 0 for /info and /events).
  void Answer(int stage, httplib::Response& res, const std::string& text) const {
    if (!options.HostileFor(stage)) {
      res.set_content(text, "application/json");
      return;
    }
    if (options.endlessBody) {
      res.set_chunked_content_provider("application/json", [](std::size_t, httplib::DataSink& sink) {
        static const std::string chunk(64 * 1024, ' ');
        return sink.write(chunk.data(), chunk.size());
      });
      return;
    }
    // The answer's members, then one more: {"a":1} becomes {"a":1,"deep":...}.
    std::string head = text.substr(0, text.rfind('}'));
    if (head.find_first_not_of(" \t\r\n{") != std::string::npos) head += ",";
    if (options.deepJson > 0) {
      const std::size_t n = static_cast<std::size_t>(options.deepJson);
      res.set_content(head + "\"deep\":" + std::string(n, '[') + std::string(n, ']') + "}",
                      "application/json");
      return;
    }
    head += "\"pad\":\"";
    const std::string tail = "\"}";
    const std::size_t total =
        std::max(static_cast<std::size_t>(options.hugeBodyBytes), head.size() + tail.size());
    // Made piece by piece as the client reads: the server never holds it.
    res.set_content_provider(
        total, "application/json",
        [head, tail, total](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
          std::string piece;
          const std::size_t end = offset + std::min<std::size_t>(length, 256 * 1024);
          piece.reserve(end - offset);
          for (std::size_t at = offset; at < end; ++at) {
            if (at < head.size())
              piece += head[at];
            else if (at >= total - tail.size())
              piece += tail[at - (total - tail.size())];
            else
              piece += 'x';
          }
          return sink.write(piece.data(), piece.size());
        });
  }

  // Answers with the faults asked for this stage; true when it answered.
  bool Fault(int stage, httplib::Response& res) const {
    if (!options.FaultsStage(stage)) return false;
    if (options.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(options.delayMs));
    const bool onlyStage =
        !options.status && options.delayMs == 0 && options.bodyFile.empty() && !options.HostileBody();
    if (!options.bodyFile.empty()) {
      res.status = options.status.value_or(200);
      res.set_content(faultBody, "application/json");
      return true;
    }
    if (options.status || onlyStage) {
      res.status = options.status.value_or(500);
      res.set_content("failing on purpose", "text/plain");
      return true;
    }
    return false;  // only a delay: answer normally afterwards
  }

  DevServerOptions options;
  std::string faultBody;
  std::mutex eventsMutex;
  std::set<std::string> seenIds;  // ids already written to --events-out
  int failedBatches = 0;

 public:
  // Ids of an earlier --events-out file, so a restarted collector still drops
  // duplicates. False with the reason when the file cannot be read.
  bool LoadSeenIds(std::string& error) {
    if (options.eventsOut.empty()) return true;
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(options.eventsOut, ec))) return true;
    std::string text;
    if (!ReadRegularFile(options.eventsOut, text, &error, MAX_EVENTS_OUT_BYTES)) return false;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
      const std::optional<nlohmann::json> e = BoundedJson::Parse(line, nullptr);
      if (e && e->is_object() && e->contains("id") && (*e)["id"].is_string())
        seenIds.insert((*e)["id"].get<std::string>());
    }
    return true;
  }

  // Appends to --events-out without ever waiting on something that is not a
  // regular file (a pipe put there since the start).
  bool AppendEvents(const std::string& lines) const {
    const int fd =
        ::open(options.eventsOut.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    for (std::size_t at = 0; ok && at < lines.size();) {
      const ssize_t n = ::write(fd, lines.data() + at, lines.size() - at);
      if (n < 0 && errno == EINTR) continue;
      ok = n > 0;
      if (ok) at += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return ok;
  }

 private:
  std::string base;
  // Declared last, so it is destroyed first, while the members its handlers use still exist.
  httplib::Server server;
};

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  DevServerOptionsResult parsed = ParseDevServerOptions(args);
  if (!parsed.Ok()) {
    std::fprintf(stderr, "cakeants-devserver: %s\nRun 'cakeants-devserver --help' to see the flags.\n",
                 parsed.error.c_str());
    return 2;
  }
  DevServerOptions& options = parsed.options;
  if (options.help) {
    std::fputs(DevServerUsage().c_str(), stdout);
    return 0;
  }
  std::error_code ec;
  if (!std::filesystem::is_directory(options.configDir, ec)) {
    std::fprintf(stderr, "cakeants-devserver: --config-dir %s is not a folder\n", options.configDir.c_str());
    return 2;
  }
  std::string body;
  if (!options.bodyFile.empty()) {
    std::string error;
    if (!ReadRegularFile(options.bodyFile, body, &error, MAX_SERVED_FILE_BYTES)) {
      std::fprintf(stderr, "cakeants-devserver: --body-file %s\n", error.c_str());
      return 2;
    }
  }
  if (!options.eventsOut.empty()) {
    const SaveTarget target = InspectSaveTarget(options.eventsOut);
    if (target.Kind == SaveTargetKind::Refused) {
      std::fprintf(stderr, "cakeants-devserver: cannot write --events-out: %s\n", target.Problem.c_str());
      return 2;
    }
    const int fd =
        ::open(options.eventsOut.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
      std::fprintf(stderr, "cakeants-devserver: cannot write --events-out %s (%s)\n",
                   options.eventsOut.c_str(), std::strerror(errno));
      return 2;
    }
    ::close(fd);
  }
  if (options.token.empty()) {
    const char* env = std::getenv("CAKEANTS_APP_TOKEN");
    options.token = env && *env ? env : CAKEANTS_APP_TOKEN;
  }
  DevServer server(options, body);
  if (std::string error; !server.LoadSeenIds(error)) {
    std::fprintf(stderr, "cakeants-devserver: --events-out %s\n", error.c_str());
    return 2;
  }
  return server.Run();
}
