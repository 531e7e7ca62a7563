/*
 * Turns the command line into one DevServerOptions value, or into a message saying why it cannot.
 * The parser walks the arguments once from left to right, splits each flag from its value, checks
 * number ranges as it goes and returns at the first bad flag. Rules that join several flags wait
 * until the walk is over, so the order of the flags does not matter to them. Nothing here opens a
 * file or prints: the caller looks at Ok() before it uses the options, then prints the error or
 * the usage text itself.
 */
#include "DevServerOptions.h"

#include <charconv>
#include <string>

#include "FrontDoor.h"

namespace cakeants {
namespace {

// The whole text must be one decimal number within lo and hi. from_chars stops at the first
// character it cannot use, so "80x" leaves end short of the text's end and fails; "", " 80", "+80"
// and a number too large for int fail too. On failure out is not written, so an option passed in
// directly keeps its default.
bool ToInt(std::string_view text, int lo, int hi, int& out) {
  int v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || v < lo || v > hi) return false;
  out = v;
  return true;
}

}  // namespace

// A flag given twice keeps its last value, as each one simply assigns its field. When an error is
// returned the options may be half filled, so they mean something only when Ok() is true. Text
// values are copied into strings, so args need not outlive the call.
DevServerOptionsResult ParseDevServerOptions(std::span<const std::string_view> args) {
  DevServerOptionsResult r;
  DevServerOptions& o = r.options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view flag = args[i];
    std::string_view value;
    bool hasValue = false;
    // Only the first '=' splits, so "--token=a=b" gives the flag "--token" and the value "a=b". An
    // argument without the leading "--" is left whole.
    if (const std::size_t eq = flag.find('='); flag.starts_with("--") && eq != std::string_view::npos) {
      value = flag.substr(eq + 1);
      flag = flag.substr(0, eq);
      hasValue = true;
    }
    // Parsing goes on after the help flag, so "--help --bogus" is still an error. Help only lifts
    // the need for --config-dir below.
    if (flag == "--help" || flag == "-h") {
      o.help = true;
      continue;
    }
    if (flag == "--endless-body" || flag == "--ack-garbage") {
      (flag == "--endless-body" ? o.endlessBody : o.ackGarbage) = true;
      continue;
    }
    if (flag == "--allow-remote") {
      o.allowRemote = true;
      continue;
    }
    // This list and the chain of comparisons below must name the same flags. One missing here is
    // refused as unknown before the chain sees it; one missing from the chain would have its value
    // read and silently dropped.
    const bool takesValue =
        flag == "--port" || flag == "--config-dir" || flag == "--token" || flag == "--host" ||
        flag == "--country" || flag == "--fail-stage" || flag == "--status" || flag == "--delay-ms" ||
        flag == "--body-file" || flag == "--events-out" || flag == "--fail-events" || flag == "--huge-body" ||
        flag == "--deep-json" || flag == "--slow-ms" || flag == "--head-timeout-ms" || flag == "--web-root";
    if (!takesValue) {
      r.error = "unknown flag '" + std::string(flag) + "'";
      return r;
    }
    // The test is hasValue and not an empty value, so "--token=" passes an empty string on purpose
    // and does not take the next argument.
    if (!hasValue) {
      if (i + 1 >= args.size()) {
        r.error = std::string(flag) + " needs a value";
        return r;
      }
      // Moving i past the value keeps the loop from reading it as a flag. The next argument is
      // taken whatever it looks like: "--token --port" sets the token to "--port".
      value = args[++i];
    }
    // Holds references, so the message shows the flag and value of the current round: "--port
    // 70000" gives "bad value for --port: '70000'".
    auto bad = [&] {
      r.error = "bad value for " + std::string(flag) + ": '" + std::string(value) + "'";
      return r;
    };
    // A plain int for ToInt to fill, since failStage and status are optional and must stay empty
    // until a value has passed its check.
    int n = 0;
    if (flag == "--port") {
      if (!ToInt(value, 0, 65535, o.port)) return bad();
    } else if (flag == "--config-dir") {
      o.configDir = std::string(value);
    } else if (flag == "--token") {
      o.token = std::string(value);
    } else if (flag == "--host") {
      o.host = std::string(value);
    } else if (flag == "--country") {
      o.country = std::string(value);
    } else if (flag == "--fail-stage") {
      if (!ToInt(value, 1, 2, n)) return bad();
      o.failStage = n;
    } else if (flag == "--status") {
      if (!ToInt(value, 100, 599, n)) return bad();
      o.status = n;
    } else if (flag == "--delay-ms") {
      if (!ToInt(value, 0, 600000, o.delayMs)) return bad();
    } else if (flag == "--body-file") {
      o.bodyFile = std::string(value);
    } else if (flag == "--events-out") {
      o.eventsOut = std::string(value);
    } else if (flag == "--web-root") {
      o.webRoot = std::string(value);
    } else if (flag == "--fail-events") {
      if (!ToInt(value, 0, 1000000, o.failEvents)) return bad();
    } else if (flag == "--huge-body") {
      // Parsed apart from ToInt because the upper bound, 1 << 40 or 1099511627776 bytes, does not
      // fit an int. The rules are the same: the whole text must be the number.
      long long bytes = 0;
      const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), bytes);
      if (ec != std::errc() || end != value.data() + value.size() || bytes < 64 || bytes > (1LL << 40))
        return bad();
      o.hugeBodyBytes = bytes;
    } else if (flag == "--deep-json") {
      // Starts at 1 because 0 means "off" to HostileBody(). The answer holds one '[' and one ']'
      // for each level in memory, so the top value makes 20000000 characters.
      if (!ToInt(value, 1, 10000000, o.deepJson)) return bad();
    } else if (flag == "--head-timeout-ms") {
      // Starts at 1, unlike the delays: with 0 the head's deadline would be over as soon as the
      // connection was accepted.
      if (!ToInt(value, 1, 600000, o.headTimeoutMs)) return bad();
    } else if (flag == "--slow-ms") {
      if (!ToInt(value, 0, 600000, o.slowMs)) return bad();
    }
  }
  // Each mode that is on counts as 1: "--huge-body 100 --deep-json 5" gives 0 + 1 + 1 = 2 and is
  // refused. One answer can take only one of these forms.
  if (o.endlessBody + (o.hugeBodyBytes > 0) + (o.deepJson > 0) > 1)
    r.error = "--endless-body, --huge-body and --deep-json exclude each other";
  // Replaces the message above when both apply, so only one problem is reported at a time.
  if (!o.help && o.configDir.empty()) r.error = "--config-dir is required";
  if (r.error.empty() && !o.allowRemote && !IsLoopbackHost(o.host))
    r.error = "--host " + o.host + " is not a loopback address; add --allow-remote to listen on the network";
  return r;
}

// The limits and defaults in this text are typed by hand. A change to a default in
// DevServerOptions, to a range in the parser or to FrontDoor::Limits has to be repeated here.
std::string DevServerUsage() {
  return R"(Usage: cakeants-devserver --config-dir DIR [options]

A local publisher server for level makers, QA and tests. It answers the game's
remote configuration (both stages) and the server-time request over plain HTTP
on a loopback address, and prints one line per request.

  GET /configs/version/GAME/VERSION?...  first stage (bearer token checked):
        {"version","debug","mediation_debugger","gdpr","country","country_code",
         "url"} with url pointing back at this server; members of
        DIR/first_stage.json, when present, replace the defaults
  GET /configs/document/GAME/VERSION     second stage (no token): the file
        DIR/GameConfig_GAME_VERSION.json, else DIR/config.json
  GET /info                              {"ts_int": Unix seconds} (token checked)
  POST /events                           the event collector (token checked):
        {"events": [{"id", "name", "payload", "fps"}, ...]}, answered 200
        {"accepted": N, "duplicates": D}: N events of the batch stored (D of
        them it had already by id); 400 for a body that is not such a batch

Options:
  --port N          port to listen on; 0 (the default) picks a free one
  --host ADDR       address to listen on (default 127.0.0.1); an address that
                    is not a loopback one needs --allow-remote
  --allow-remote    listen on a network address given with --host (e.g. for a
                    phone on the same network): anyone there can reach it
  --head-timeout-ms N  a request's line and headers must arrive whole within
                    N ms (default 5000), else the connection is dropped (408);
                    heads over 64 KiB are answered 431, bodies declared over
                    16 MiB 413 and bodies without a length 411
  --config-dir DIR  folder of the second-stage documents (required)
  --token T         bearer token to expect (default: CAKEANTS_APP_TOKEN, else the build's token)
  --country CC      country of the first-stage answer (default DE)
  --fail-stage 1|2  apply the faults below to this stage only (alone: answer 500)
  --status CODE     answer with this HTTP status
  --delay-ms N      wait N milliseconds before answering
  --body-file F     answer with the bytes of F (malformed answers)
  --events-out FILE append each event the collector accepts to FILE (one JSON
                    line; an id already in FILE is dropped)
  --fail-events N   answer 503 to the first N event batches
  --web-root DIR    also serve the files of DIR (the web build's folder, e.g.
                    build-web): the page then reaches these answers on its own
                    origin; no other origin is answered cross-origin

Hostile servers (each answer of both stages, /info and /events; with
--fail-stage only that stage's):
  --endless-body    a chunked body that never ends
  --huge-body N     the real answer padded with a string to N bytes (N >= 64),
                    sent with its length, without holding it in memory
  --deep-json N     the real answer with a member nested N arrays deep
  --slow-ms N       the collector stores a batch, then waits N ms to answer
  --ack-garbage     the collector stores a batch, then answers 200 with an
                    HTML page instead of {"accepted": N}
  --help            this text

The first line printed is "cakeants-devserver listening on http://HOST:PORT".
Run the game against it:
  CAKEANTS_CONFIG_ENDPOINT=http://127.0.0.1:PORT CAKEANTS_SERVER_TIME_ENDPOINT=http://127.0.0.1:PORT \
  CAKEANTS_EVENTS_ENDPOINT=http://127.0.0.1:PORT cakeants

Exit status: 0 after a clean stop, 1 when the address cannot be bound,
2 for a bad command line, an unreadable --config-dir or --body-file, or an
--events-out file that cannot be written.
)";
}

}  // namespace cakeants
