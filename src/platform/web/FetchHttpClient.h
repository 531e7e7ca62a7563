// The HTTP client of the web build: the browser's Fetch API, on the page's
// one thread. A request starts at once and its answer arrives between frames;
// the connect time-out is the wait for the answer's headers, the total one the
// wait for its whole body. Keep-alive requests (the last batch before the page
// goes away) may outlive the page. The publisher services fetch through it.
#pragma once

#include "core/HttpClient.h"

namespace cakeants {

class FetchHttpClient : public HttpClient {
 public:
  std::shared_ptr<HttpTransfer> Get(const HttpRequest& request) override;
};

}  // namespace cakeants
