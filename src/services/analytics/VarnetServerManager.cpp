/*
 * Asks the server for its time and reduces each outcome to one int, with -1 for every failure. The
 * blocking and the non-blocking way share the same request and the same reading of the answer;
 * they differ only in who waits for the transfer.
 */
#include "services/analytics/VarnetServerManager.h"

#include <chrono>
#include <thread>

#include "core/BoundedJson.h"
#include "core/HttpClient.h"
#include "core/Log.h"
#include "services/common/VarnetJson.h"

namespace cakeants {

int VarnetServerManager::ParseServerTime(std::string_view body) {
  std::string error;
  const std::optional<nlohmann::json> doc = VarnetJson::Parse(body, &error);
  int ts = -1;
  if (!doc) {
    Log::Error("Error parsing server response: " + error);
    return -1;
  }
  // The order matters: on a const document, operator[] needs the key to exist, so contains must
  // come first.
  if (!doc->is_object() || !doc->contains("ts_int") || !VarnetJson::ToInt((*doc)["ts_int"], ts)) {
    Log::Error("Error parsing server response: no whole number ts_int in " + BoundedJson::Brief(*doc, 80));
    return -1;
  }
  return ts;
}

HttpRequest VarnetServerManager::InfoRequest() const {
  HttpRequest request;
  request.url = endpoint + "/info";
  request.headers = {{"Authorization", "Bearer " + appToken}, {"X-SIGN", signatureHash}};
  request.connectTimeoutSeconds = TIMEOUT_SECONDS;
  request.totalTimeoutSeconds = TIMEOUT_SECONDS;
  request.maxBodyBytes = MAX_ANSWER_BYTES;
  return request;
}

// Callers must check for nullptr, which means there is no client or endpoint to ask.
std::shared_ptr<HttpTransfer> VarnetServerManager::StartServerTimeRequest() const {
  if (!http || endpoint.empty()) return nullptr;
  return http->Get(InfoRequest());
}

int VarnetServerManager::ServerTimeOf(const HttpResponse& response) {
  // Any status but 200 counts as no answer, without a log line; only an unreadable body is logged.
  if (!response.ok || response.status != 200) return -1;
  return ParseServerTime(response.body);
}

int VarnetServerManager::GetServerTime(const std::atomic<bool>* cancel) const {
  std::shared_ptr<HttpTransfer> transfer = StartServerTimeRequest();
  if (!transfer) return -1;
  // One second beyond the request's own 3 s time-outs, so the transfer normally ends first and
  // this only bounds the wait.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(4000);
  while (!transfer->Done()) {
    // Looked at about every 5 ms, which is how soon a cancel ends the wait.
    if ((cancel && cancel->load()) || std::chrono::steady_clock::now() > giveUp) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return ServerTimeOf(transfer->Result());
}

}  // namespace cakeants
