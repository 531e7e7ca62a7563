// cakeants-devserver: a local publisher server (remote configuration in two
// stages and server time) for level makers, QA and the tests, with faults on
// purpose. See --help.
#include <httplib.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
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

namespace {

using namespace cakeants;

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::mutex printMutex;

void Print(const std::string& line) {
  std::lock_guard<std::mutex> lock(printMutex);
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

httplib::Server* runningServer = nullptr;

void StopOnSignal(int) {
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
            try {
              const nlohmann::json members = nlohmann::json::parse(*extra);
              if (members.is_object()) {
                for (const auto& [key, value] : members.items()) answer[key] = value;
              }
            } catch (const std::exception& e) {
              Print(std::string("  first_stage.json is not valid JSON: ") + e.what());
            }
          }
          answer["url"] = base + "/configs/document/" + req.matches[1].str() + "/" + req.matches[2].str();
          res.set_content(answer.dump(), "application/json");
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
          res.set_content(*doc, "application/json");
        });
    server.Get("/info", [this](const httplib::Request& req, httplib::Response& res) {
      if (!Authorized(req, res)) return;
      res.set_content(nlohmann::json{{"ts_int", static_cast<long long>(std::time(nullptr))}}.dump(),
                      "application/json");
    });
    server.Post("/events", [this](const httplib::Request& req, httplib::Response& res) {
      if (!Authorized(req, res)) return;
      std::lock_guard<std::mutex> lock(eventsMutex);
      if (failedBatches < options.failEvents) {
        ++failedBatches;
        res.status = 503;
        res.set_content("collector failing on purpose", "text/plain");
        return;
      }
      // Ordered, so each payload is written with its members as sent.
      nlohmann::ordered_json batch = nlohmann::ordered_json::parse(req.body, nullptr, false);
      if (!batch.is_object() || !batch.contains("events") || !batch["events"].is_array()) {
        res.status = 400;
        res.set_content("expected {\"events\": [...]}", "text/plain");
        return;
      }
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
        std::ofstream out(options.eventsOut, std::ios::app | std::ios::binary);
        out << lines;
        out.flush();
        if (!out) {
          res.status = 500;
          res.set_content("cannot write " + options.eventsOut, "text/plain");
          return;
        }
      }
      seenIds.insert(batchIds.begin(), batchIds.end());
      res.set_content(
          nlohmann::json{{"accepted", static_cast<int>(batchIds.size())}, {"duplicates", duplicates}}.dump(),
          "application/json");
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
      Print(line);
    });

    // Address reuse only: the library's default also sets port sharing, which
    // would let a second server take half the requests of a port already in use.
    server.set_socket_options([](socket_t sock) {
      int yes = 1;
      setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const void*>(&yes), sizeof(yes));
    });
    int port = options.port;
    if (port == 0) {
      port = server.bind_to_any_port(options.host);
      if (port < 0) return Fail();
    } else if (!server.bind_to_port(options.host, port)) {
      return Fail();
    }
    base = "http://" + options.host + ":" + std::to_string(port);
    runningServer = &server;
    std::signal(SIGTERM, StopOnSignal);
    std::signal(SIGINT, StopOnSignal);
    Print("cakeants-devserver listening on " + base);
    server.listen_after_bind();
    runningServer = nullptr;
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

  int Fail() {
    std::fprintf(stderr, "cakeants-devserver: cannot listen on %s:%d\n", options.host.c_str(), options.port);
    return 1;
  }

  std::string AuthState(const httplib::Request& req) const {
    if (!req.has_header("Authorization")) return "none";
    return req.get_header_value("Authorization") == "Bearer " + options.token ? "ok" : "wrong";
  }

  bool Authorized(const httplib::Request& req, httplib::Response& res) const {
    if (AuthState(req) == "ok") return true;
    res.status = 401;
    res.set_content("bearer token missing or wrong", "text/plain");
    return false;
  }

  // Answers with the faults asked for this stage; true when it answered.
  bool Fault(int stage, httplib::Response& res) const {
    if (!options.FaultsStage(stage)) return false;
    if (options.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(options.delayMs));
    const bool onlyStage = !options.status && options.delayMs == 0 && options.bodyFile.empty();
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
  // Ids of an earlier --events-out file, so a restarted collector still drops duplicates.
  void LoadSeenIds() {
    if (options.eventsOut.empty()) return;
    std::ifstream in(options.eventsOut);
    for (std::string line; std::getline(in, line);) {
      const nlohmann::json e = nlohmann::json::parse(line, nullptr, false);
      if (e.is_object() && e.contains("id") && e["id"].is_string())
        seenIds.insert(e["id"].get<std::string>());
    }
  }

 private:
  std::string base;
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
    const std::optional<std::string> text = ReadFile(options.bodyFile);
    if (!text) {
      std::fprintf(stderr, "cakeants-devserver: cannot read --body-file %s\n", options.bodyFile.c_str());
      return 2;
    }
    body = *text;
  }
  if (!options.eventsOut.empty() && !std::ofstream(options.eventsOut, std::ios::app | std::ios::binary)) {
    std::fprintf(stderr, "cakeants-devserver: cannot write --events-out %s\n", options.eventsOut.c_str());
    return 2;
  }
  if (options.token.empty()) {
    const char* env = std::getenv("CAKEANTS_APP_TOKEN");
    options.token = env && *env ? env : CAKEANTS_APP_TOKEN;
  }
  DevServer server(options, body);
  server.LoadSeenIds();
  return server.Run();
}
