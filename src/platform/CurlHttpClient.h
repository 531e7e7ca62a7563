// The HTTP client of the desktop build: libcurl, one worker thread per request,
// TLS verification on, connect and total time-outs from the request, no
// redirects. The publisher services fetch through it.
#pragma once

#include "core/HttpClient.h"

namespace cakeants {

class CurlHttpClient : public HttpClient {
 public:
  CurlHttpClient();
  std::shared_ptr<HttpTransfer> Get(const HttpRequest& request) override;
};

}  // namespace cakeants
