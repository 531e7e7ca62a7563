// The publisher's server time: GET <server-time endpoint>/info with the bearer
// token and the signing hash, 3 s time-out, the answer's ts_int or -1.
// GetServerTime blocks the calling thread, so only the offline tracker's worker
// calls it; without threads the tracker starts the request and looks again.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace cakeants {

class HttpClient;
struct HttpRequest;
class HttpTransfer;
struct HttpResponse;

struct VarnetServerManager {
  static constexpr double TIMEOUT_SECONDS = 3.0;
  // A longer answer to /info is cut off in the transfer: no server time.
  static constexpr std::size_t MAX_ANSWER_BYTES = 4 * 1024;

  HttpClient* http = nullptr;
  std::string endpoint;  // "" : no server, always -1
  std::string appToken;
  std::string signatureHash;

  // The GET of /info, started by GetServerTime and by VarnetServerTime.
  HttpRequest InfoRequest() const;
  // Unix seconds from the server, or -1 on any failure. Blocks up to 3 s; gives
  // up early when cancel becomes true. Never on the main thread.
  int GetServerTime(const std::atomic<bool>* cancel = nullptr) const;
  // The same request started without waiting, for callers that look at it
  // again later (a platform without threads); nullptr without a server.
  std::shared_ptr<HttpTransfer> StartServerTimeRequest() const;
  // What GetServerTime makes of a finished answer.
  static int ServerTimeOf(const HttpResponse& response);
  // ts_int of an answer body; -1 (logged) when it cannot be read.
  static int ParseServerTime(std::string_view body);
};

}  // namespace cakeants
