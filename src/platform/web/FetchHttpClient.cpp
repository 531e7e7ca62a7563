#include "platform/web/FetchHttpClient.h"

#include <emscripten.h>

#include <cstdint>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "core/Url.h"

namespace cakeants {
namespace {

// Transfers waiting for their answer, by the id the page's script knows them by.
class FetchTransfer : public HttpTransfer {
 public:
  explicit FetchTransfer(int transferId, std::size_t maxBytes) : id(transferId), maxBodyBytes(maxBytes) {}
  ~FetchTransfer() override;
  bool Done() const override { return done; }
  HttpResponse Result() const override { return response; }

  int id = 0;
  std::size_t maxBodyBytes = 0;
  bool keepAlive = false;
  bool done = false;
  HttpResponse response;
};

std::unordered_map<int, std::weak_ptr<FetchTransfer>>& Waiting() {
  static std::unordered_map<int, std::weak_ptr<FetchTransfer>> waiting;
  return waiting;
}

// Keep-alive bodies are limited to 64 KiB by the browsers.
constexpr std::size_t KEEP_ALIVE_LIMIT = 60000;

}  // namespace
}  // namespace cakeants

extern "C" {

// Called by the page's script when a transfer ended: status 0 is no answer,
// -1 an answer cut off at the transfer's size limit.
EMSCRIPTEN_KEEPALIVE void cakeants_fetch_finished(int id, int status, const char* body, int bodyLength,
                                                  const char* error) {
  auto& waiting = cakeants::Waiting();
  const auto it = waiting.find(id);
  if (it == waiting.end()) return;
  std::shared_ptr<cakeants::FetchTransfer> transfer = it->second.lock();
  waiting.erase(it);
  if (!transfer) return;
  cakeants::HttpResponse& r = transfer->response;
  transfer->done = true;
  if (status < 0) {
    r.error = cakeants::BodyTooLargeError(transfer->maxBodyBytes);
    return;
  }
  r.status = status;
  r.body.assign(body ? body : "", body ? static_cast<std::size_t>(bodyLength) : 0);
  r.ok = status >= 200 && status < 300;
  r.error = r.ok ? "" : (status > 0 ? "HTTP " + std::to_string(status) : std::string(error ? error : ""));
}

}  // extern "C"

// Starts one fetch; its end calls cakeants_fetch_finished. Aborted when the
// headers take longer than connectMs or the whole answer longer than totalMs.
// The body goes over as bytes, the answer's too, so nothing is re-encoded.
// clang-format off
EM_JS(void, cakeants_fetch_start,
      (int id, const char* method, const char* url, const char* headersJson, const char* body, int bodyLength,
       int connectMs, int totalMs, int keepAlive, double maxBytes), {
  const finish = (status, bytes, error) => {
    delete (Module.cakeantsFetches || {})[id];
    const size = bytes ? bytes.length : 0;
    const bodyPtr = _malloc(size + 1);
    if (size) HEAPU8.set(bytes, bodyPtr);
    const errorText = String(error || "");
    const errorSize = lengthBytesUTF8(errorText) + 1;
    const errorPtr = _malloc(errorSize);
    stringToUTF8(errorText, errorPtr, errorSize);
    _cakeants_fetch_finished(id, status, bodyPtr, size, errorPtr);
    _free(bodyPtr);
    _free(errorPtr);
  };
  const options = {
    method: UTF8ToString(method),
    headers: JSON.parse(UTF8ToString(headersJson)),
    redirect: "error",
    cache: "no-store",
    keepalive: keepAlive != 0,
  };
  if (options.method != "GET") options.body = HEAPU8.slice(body, body + bodyLength);
  const abort = new AbortController();
  (Module.cakeantsFetches || (Module.cakeantsFetches = {}))[id] = abort;
  options.signal = abort.signal;
  let phase = "Connection timed out";
  let tooLarge = false;
  const cutOff = () => { tooLarge = true; abort.abort(); throw new Error("too large"); };
  const connectTimer = setTimeout(() => abort.abort(), connectMs);
  const totalTimer = setTimeout(() => { phase = "Timeout was reached"; abort.abort(); }, totalMs);
  fetch(UTF8ToString(url), options)
    .then((response) => {
      clearTimeout(connectTimer);
      phase = "Timeout was reached";
      if (Number(response.headers.get("Content-Length") || 0) > maxBytes) cutOff();
      // Read piece by piece, so an endless or huge answer is cut off at the limit.
      const reader = response.body.getReader();
      const parts = [];
      let size = 0;
      const next = () => reader.read().then(({done, value}) => {
        if (done) {
          const all = new Uint8Array(size);
          let at = 0;
          for (const part of parts) { all.set(part, at); at += part.length; }
          return [response.status, all];
        }
        size += value.length;
        if (size > maxBytes) cutOff();
        parts.push(value);
        return next();
      });
      return next();
    })
    .then(([status, bytes]) => {
      clearTimeout(totalTimer);
      finish(status, bytes, "");
    })
    .catch((error) => {
      clearTimeout(connectTimer);
      clearTimeout(totalTimer);
      if (tooLarge) return finish(-1, null, "");
      finish(0, null, abort.signal.aborted ? phase : (error && error.message) || "Network error");
    });
});

// A transfer nobody waits for any more.
EM_JS(void, cakeants_fetch_abort, (int id), {
  const abort = (Module.cakeantsFetches || {})[id];
  if (abort) {
    delete Module.cakeantsFetches[id];
    abort.abort();
  }
});
// clang-format on

namespace cakeants {

FetchTransfer::~FetchTransfer() {
  // A keep-alive request is meant to go on without anyone waiting for it.
  if (!done && !keepAlive) cakeants_fetch_abort(id);
}

std::shared_ptr<HttpTransfer> FetchHttpClient::Get(const HttpRequest& request) {
  if (!IsBrowserUrl(request.url))
    return std::make_shared<FinishedHttpTransfer>(
        HttpResponse{false, 0, "", "Unsupported address (only http and https are fetched): " + request.url});
  static int nextId = 0;
  const int id = ++nextId;
  auto transfer = std::make_shared<FetchTransfer>(id, request.maxBodyBytes);
  Waiting()[id] = transfer;
  nlohmann::json headers = nlohmann::json::object();
  for (const auto& [name, value] : request.headers) headers[name] = value;
  const std::string headersJson = headers.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  const bool keepAlive = request.keepAlive && request.body.size() <= KEEP_ALIVE_LIMIT;
  transfer->keepAlive = keepAlive;
  auto millis = [](double seconds) { return static_cast<int>(seconds > 0.0 ? seconds * 1000.0 : 1.0); };
  cakeants_fetch_start(id, request.method.c_str(), request.url.c_str(), headersJson.c_str(),
                       request.body.data(), static_cast<int>(request.body.size()),
                       millis(request.connectTimeoutSeconds), millis(request.totalTimeoutSeconds),
                       keepAlive ? 1 : 0, static_cast<double>(request.maxBodyBytes));
  return transfer;
}

}  // namespace cakeants
