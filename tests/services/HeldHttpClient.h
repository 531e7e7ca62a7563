// A network the test answers by hand: each request gets a transfer that stays
// open until the test finishes it, as a browser's do between frames. Used by
// the services' tests of their frame-stepped asks and deliveries.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/HttpClient.h"

namespace cakeants {

// Done may be read on another thread than the test's.
struct HeldTransfer : HttpTransfer {
  bool Done() const override { return done.load(); }
  HttpResponse Result() const override { return response; }
  std::atomic<bool> done{false};
  HttpResponse response;
};

class HeldHttpClient : public HttpClient {
 public:
  std::shared_ptr<HttpTransfer> Get(const HttpRequest& request) override {
    requests.push_back(request);
    transfers.push_back(std::make_shared<HeldTransfer>());
    return transfers.back();
  }
  // Finishes the last request with this answer.
  void Answer(HttpResponse response) {
    transfers.back()->response = std::move(response);
    transfers.back()->done = true;
  }
  // Finishes the last request with status and body; only 200 is ok.
  void Answer(long status, std::string body) {
    Answer(HttpResponse{status == 200, status, std::move(body),
                        status == 200 ? "" : "HTTP " + std::to_string(status)});
  }
  std::vector<HttpRequest> requests;
  std::vector<std::shared_ptr<HeldTransfer>> transfers;
};

}  // namespace cakeants
