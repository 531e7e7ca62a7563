/*
 * Runs each HTTP request as a blocking curl transfer on its own detached thread, so the caller
 * never waits for the network. Get returns a handle at once; the caller polls Done and then takes
 * Result. The worker publishes its response through a SharedState that both sides hold by
 * shared_ptr, so either may finish first. Dropping the handle raises a flag that curl's progress
 * callback reads to abort the transfer.
 */
#include "platform/CurlHttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <ctime>
#include <exception>
#include <mutex>
#include <string>
#include <thread>

namespace cakeants {
namespace {

// State shared by the worker and the transfer handle; whichever lets go last frees it.
struct SharedState {
  std::mutex mutex;
  // Guarded by the mutex; it stays default-constructed until the worker stores the outcome.
  HttpResponse response;
  std::atomic<bool> done{false};
  std::atomic<bool> cancelled{false};
};

class CurlTransfer : public HttpTransfer {
 public:
  explicit CurlTransfer(std::shared_ptr<SharedState> s) : state(std::move(s)) {}
  // The worker sees the flag at its next progress call and gives up.
  ~CurlTransfer() override { state->cancelled = true; }
  bool Done() const override { return state->done.load(); }
  HttpResponse Result() const override {
    std::lock_guard<std::mutex> lock(state->mutex);
    return state->response;
  }

 private:
  std::shared_ptr<SharedState> state;
};

// Where the body goes, and how much of it may come.
struct BodySink {
  std::string* body;
  std::size_t limit;
  bool tooLarge = false;
};

// Returning less than was handed over makes curl abort the transfer.
std::size_t AppendBody(char* data, std::size_t size, std::size_t count, void* target) {
  BodySink& sink = *static_cast<BodySink*>(target);
  const std::size_t n = size * count;
  // The room left is computed by subtraction capped at zero, so the unsigned arithmetic cannot
  // wrap. With a limit of 100 and 90 bytes stored, a chunk of 10 fits and one of 11 is refused.
  if (n > sink.limit - std::min(sink.limit, sink.body->size())) {
    // curl reports the short return only as a write error, so this flag tells Fetch the real
    // cause.
    sink.tooLarge = true;
    return 0;
  }
  sink.body->append(data, n);
  return n;
}

// Retry-After as delta-seconds or as an HTTP date; -1 when absent or unreadable.
std::size_t ReadHeader(char* data, std::size_t size, std::size_t count, void* target) {
  const std::size_t n = size * count;
  // curl's header data is not null-terminated, so the length must be given.
  std::string line(data, n);
  // Each answer's headers start with its status line (a 100 Continue comes first).
  if (line.starts_with("HTTP/")) *static_cast<double*>(target) = -1.0;
  constexpr std::string_view NAME = "retry-after:";
  if (line.size() > NAME.size()) {
    // Header names are case-insensitive; only the name is lowered, and the value is passed on as
    // it came.
    std::string lower = line.substr(0, NAME.size());
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == NAME) {
      const double seconds =
          RetryAfterSeconds(std::string_view(line).substr(NAME.size()), std::time(nullptr));
      if (seconds >= 0.0) *static_cast<double*>(target) = seconds;
    }
  }
  // Any other count would make curl abort the transfer, so unrelated and unreadable headers are
  // accepted too.
  return n;
}

// A non-zero return aborts the transfer. curl also calls this while no data flows, so a stalled
// request can be cancelled as well.
int CheckCancelled(void* state, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<SharedState*>(state)->cancelled.load() ? 1 : 0;
}

long Milliseconds(double seconds) {
  // curl takes a time-out of 0 as "use the default", so the lower bound is one millisecond: 0
  // gives 1, 2.5 gives 2500 and 7200 is cut to 3600000.
  return static_cast<long>(std::clamp(seconds, 0.001, 3600.0) * 1000.0);
}

HttpResponse Fetch(const HttpRequest& request, SharedState& state) {
  HttpResponse response;
  CURL* curl = curl_easy_init();
  if (!curl) {
    response.error = "could not start an HTTP request";
    return response;
  }
  // Must outlive the transfer; the zero fill lets an empty first character mean that curl wrote no
  // message.
  char errorText[CURL_ERROR_SIZE] = {};
  curl_slist* headers = nullptr;
  for (const auto& [name, value] : request.headers) {
    // "Name;" is how curl is told to send a header with an empty value ("Name:" would remove it).
    const std::string line = value.empty() ? name + ";" : name + ": " + value;
    headers = curl_slist_append(headers, line.c_str());
  }
  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  if (request.method == "POST") {
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // curl keeps this pointer without copying, so the request must live until the transfer ends.
    // The explicit size lets the body contain zero bytes.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  } else {
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  }
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // A redirect therefore ends as an error such as "HTTP 302".
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  // Keeps curl from using signals for time-outs, which do not work well with several threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // Connecting may not take longer than the whole request: 10 seconds to connect and 4 in total
  // give 4000 ms for both.
  curl_easy_setopt(
      curl, CURLOPT_CONNECTTIMEOUT_MS,
      std::min(Milliseconds(request.connectTimeoutSeconds), Milliseconds(request.totalTimeoutSeconds)));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, Milliseconds(request.totalTimeoutSeconds));
  BodySink sink{&response.body, request.maxBodyBytes};
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, ReadHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &response.retryAfterSeconds);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, AppendBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  // A declared length over the limit is refused before any of it comes.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBodyBytes));
  // Progress calls are off by default; without this CheckCancelled would not run.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, CheckCancelled);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &state);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  const CURLcode code = curl_easy_perform(curl);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
  // Tested before the general failure, because an oversized body also ends in a curl error whose
  // text would hide the reason. The partial body is dropped.
  if (sink.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
    response.body.clear();
    response.error = BodyTooLargeError(request.maxBodyBytes);
  } else if (code != CURLE_OK) {
    response.error = errorText[0] ? errorText : curl_easy_strerror(code);
    response.timedOut = code == CURLE_OPERATION_TIMEDOUT;
  } else if (response.status < 200 || response.status > 299) {
    response.error = "HTTP " + std::to_string(response.status);
  } else {
    response.ok = true;
  }
  // curl does not copy the header list, so it is freed only after the transfer.
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return response;
}

}  // namespace

CurlHttpClient::CurlHttpClient() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::shared_ptr<HttpTransfer> CurlHttpClient::Get(const HttpRequest& request) {
  auto state = std::make_shared<SharedState>();
  try {
    // The request is captured by value, since the caller's object may be gone before the worker
    // reads it.
    std::thread([state, request] {
      HttpResponse response;
      // An exception leaving a thread's function would terminate the process, so it becomes the
      // response's error.
      try {
        response = Fetch(request, *state);
      } catch (const std::exception& e) {
        response = HttpResponse{false, 0, "", e.what()};
      }
      {
        std::lock_guard<std::mutex> lock(state->mutex);
        state->response = std::move(response);
      }
      // Set after the response is stored, so a caller that sees Done finds the final result.
      state->done = true;
    }).detach();
  } catch (const std::exception& e) {
    // Starting a thread can throw; the caller still gets a transfer to poll, carrying the error.
    return std::make_shared<FinishedHttpTransfer>(
        HttpResponse{false, 0, "", std::string("could not start an HTTP request: ") + e.what()});
  }
  return std::make_shared<CurlTransfer>(std::move(state));
}

}  // namespace cakeants
