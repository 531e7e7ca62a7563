// The HTTP client the publisher services fetch and post with: a request
// started now whose result is picked up later, so no frame waits for the network. The platform
// implements it with libcurl; tests use ScriptedHttpClient.
#pragma once

#include <cstddef>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cakeants {

struct HttpRequest {
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;  // name, value; in this order
  double connectTimeoutSeconds = 5.0;
  double totalTimeoutSeconds = 8.0;  // the whole transfer, connect included
  std::string method = "GET";        // "GET" or "POST"
  std::string body;                  // sent with POST
  // A longer answer is cut off in the transfer and fails with
  // "answer larger than N bytes" (nothing of it kept).
  std::size_t maxBodyBytes = DEFAULT_MAX_BODY_BYTES;

  static constexpr std::size_t DEFAULT_MAX_BODY_BYTES = 64 * 1024;
  // May outlive the program (a page being closed); no answer may ever come.
  // A client that cannot do that sends it as a plain request.
  bool keepAlive = false;
};

// The error of an answer cut off at request.maxBodyBytes.
inline std::string BodyTooLargeError(std::size_t maxBodyBytes) {
  return "answer larger than " + std::to_string(maxBodyBytes) + " bytes";
}

struct HttpResponse {
  bool ok = false;                  // a 2xx answer arrived in full
  long status = 0;                  // HTTP status; 0 when no answer arrived
  std::string body;                 // as received, also for error statuses
  std::string error;                // why ok is false ("HTTP 500", "Timeout was reached", ...)
  bool timedOut = false;            // the time-out ended it (no full answer in time)
  double retryAfterSeconds = -1.0;  // the answer's Retry-After, in seconds from now; -1: none
};

// A Retry-After header's value in seconds from now: delta-seconds ("120") or
// an HTTP date ("Wed, 21 Oct 2026 07:28:00 GMT"; a past one is 0); -1 when it
// is neither.
double RetryAfterSeconds(std::string_view value, std::time_t now);

// One request in flight. Done() may be asked every frame; Result() is valid
// once Done() is true. Dropping the last reference cancels the transfer.
class HttpTransfer {
 public:
  virtual ~HttpTransfer() = default;
  virtual bool Done() const = 0;
  virtual HttpResponse Result() const = 0;
};

class HttpClient {
 public:
  virtual ~HttpClient() = default;
  // Never blocks and never throws; a request that cannot start is a finished
  // transfer with ok false. Safe to call from any thread.
  virtual std::shared_ptr<HttpTransfer> Get(const HttpRequest& request) = 0;
};

// A transfer that is finished from the start.
class FinishedHttpTransfer : public HttpTransfer {
 public:
  explicit FinishedHttpTransfer(HttpResponse r) : response(std::move(r)) {}
  bool Done() const override { return true; }
  HttpResponse Result() const override { return response; }

 private:
  HttpResponse response;
};

// Answers every request with the next scripted response (or a failure when the
// script has run out) and records what was asked. For tests.
class ScriptedHttpClient : public HttpClient {
 public:
  std::shared_ptr<HttpTransfer> Get(const HttpRequest& request) override {
    requests.push_back(request);
    if (answers.empty())
      return std::make_shared<FinishedHttpTransfer>(HttpResponse{false, 0, "", "no answer"});
    HttpResponse next = std::move(answers.front());
    answers.erase(answers.begin());
    // As a real client does: an answer over the request's limit is a failure.
    if (next.body.size() > request.maxBodyBytes)
      next = {false, next.status, "", BodyTooLargeError(request.maxBodyBytes)};
    return std::make_shared<FinishedHttpTransfer>(std::move(next));
  }
  void AnswerOk(std::string body) { answers.push_back({true, 200, std::move(body), ""}); }
  void AnswerError(long status, std::string error) {
    answers.push_back({false, status, "", std::move(error)});
  }

  std::vector<HttpResponse> answers;
  std::vector<HttpRequest> requests;
};

}  // namespace cakeants
