// The dev server's public socket: it admits a connection to the HTTP server
// behind it (on a loopback port of its own) only once the request's head has
// arrived whole, within a time and a size limit, and with a body no larger
// than allowed. A client that connects and sends nothing, or trickles its
// headers, costs a sleeping thread of its own and is dropped at the deadline,
// so it never holds up another client. One request per connection.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>

namespace cakeants {

class FrontDoor {
 public:
  struct Limits {
    int headMs = 5000;                                 // the whole head (request line and headers)
    std::size_t maxHeadBytes = 64 * 1024;              // answered 431 beyond
    std::size_t maxBodyBytes = std::size_t{16} << 20;  // a declared larger body is answered 413
    int bodyIdleMs = 10000;                            // the body stops arriving for this long: dropped
  };

  FrontDoor() = default;
  explicit FrontDoor(Limits l) : limits(l) {}
  ~FrontDoor();
  FrontDoor(const FrontDoor&) = delete;
  FrontDoor& operator=(const FrontDoor&) = delete;

  // Listens on host:port (0: any free port). False with the reason in *error.
  bool Listen(const std::string& host, int port, std::string* error);
  int Port() const { return port; }
  // Serves until Stop(): each connection on a thread of its own, forwarded to
  // 127.0.0.1:backendPort.
  void Serve(int backendPort);
  // Ends Serve(); safe in a signal handler.
  void Stop();

 private:
  // On a detached thread that may outlive the door: everything it needs is its own.
  static void Handle(int client, int backendPort, Limits limits);

  Limits limits;
  int listenFd = -1;
  int port = 0;
  std::atomic<bool> stopping{false};
};

// True for addresses of this machine only: 127.0.0.0/8, ::1 and "localhost".
bool IsLoopbackHost(const std::string& host);

}  // namespace cakeants
