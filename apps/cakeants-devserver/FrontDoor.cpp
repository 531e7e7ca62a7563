/*
 * Accepts connections on the public address and passes each one that sends an acceptable request
 * on to an HTTP server on a loopback port. Listen() must succeed before Serve() runs; Serve() then
 * accepts in a loop and gives each client a detached thread, until Stop() wakes it. Such a thread
 * reads the head under a deadline, rewrites it, checks the declared body, and only then connects
 * to the server behind and copies bytes both ways. The threads share no state with the door: they
 * work on copies of the limits and on their own sockets.
 */
#include "FrontDoor.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <optional>
#include <thread>

namespace cakeants {
namespace {

using Clock = std::chrono::steady_clock;

// Never negative, because poll() takes a negative timeout as "wait for ever": a deadline already
// passed must give 0, which only looks and returns.
int MsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return static_cast<int>(std::max<long long>(0, left));
}

// Waits up to ms for fd to be readable; false on a timeout or an error.
bool WaitReadable(int fd, int ms) {
  // A hangup or socket error also makes poll() return 1. The caller's recv() then reports it.
  pollfd p{fd, POLLIN, 0};
  for (;;) {
    const int n = ::poll(&p, 1, ms);
    if (n < 0 && errno == EINTR) continue;
    return n > 0;
  }
}

// send() may take only part of the data, so the loop goes on from where it stopped. MSG_NOSIGNAL
// turns a write to a closed peer into an error, where the default SIGPIPE would end the whole
// process. A size of 0 succeeds without a call.
bool SendAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// The length counts the added newline: "Bad Request" has 11 characters, so 12 is sent. A failed
// send is ignored, since the connection is closed next in any case. The caller still owns the
// socket.
void Refuse(int client, int status, const char* reason) {
  const std::string text = std::string(reason) + "\n";
  const std::string answer =
      "HTTP/1.1 " + std::to_string(status) + " " + reason +
      "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(text.size()) +
      "\r\nConnection: close\r\n\r\n" + text;
  SendAll(client, answer.data(), answer.size());
}

// The cast to unsigned char is needed because tolower() is undefined for negative values, which
// bytes above 127 are where char is signed.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

struct Head {
  std::string text;                 // rewritten: "Connection: close", ends in a blank line
  std::optional<std::size_t> body;  // Content-Length, when given
  bool chunked = false;
  bool bad = false;
};

// The head (without its blank line) with every Connection header replaced by
// "Connection: close", so the server behind closes after its one answer.
Head Rewrite(std::string_view raw) {
  Head head;
  std::size_t at = 0;
  bool first = true;
  while (at < raw.size()) {
    std::size_t end = raw.find("\r\n", at);
    // The caller cuts the text before the blank line, so the last header has no line end of its
    // own. It runs to the end of the text, and at then passes the size and ends the loop.
    if (end == std::string_view::npos) end = raw.size();
    const std::string_view line = raw.substr(at, end - at);
    at = end + 2;
    if (first) {
      // The request line is copied as it is and never searched for a colon, which a URL may
      // contain.
      head.text.append(line).append("\r\n");
      first = false;
      continue;
    }
    const std::size_t colon = line.find(':');
    const std::string name = Lower(line.substr(0, colon == std::string_view::npos ? line.size() : colon));
    std::string value(colon == std::string_view::npos ? std::string_view() : line.substr(colon + 1));
    value.erase(0, value.find_first_not_of(" \t"));
    if (name == "connection" || name == "keep-alive") continue;
    if (name == "content-length") {
      std::size_t n = 0;
      bool digits = !value.empty();
      for (char c : value) {
        if (c == ' ' || c == '\t') break;
        // The bound is tested before the multiplication, so n is at most 2^50 there and n * 10 + 9
        // stays far below what 64 bits hold. A longer number marks the head bad instead of
        // wrapping round to a small length.
        if (c < '0' || c > '9' || n > (std::size_t{1} << 50)) {
          digits = false;
          break;
        }
        n = n * 10 + static_cast<std::size_t>(c - '0');
      }
      // The same length twice is accepted; 5 and then 7 is not, because the two servers could then
      // disagree on where the body ends.
      if (!digits || (head.body && *head.body != n)) head.bad = true;
      head.body = n;
    }
    if (name == "transfer-encoding" && Lower(value).find("chunked") != std::string::npos) head.chunked = true;
    head.text.append(line).append("\r\n");
  }
  head.text += "Connection: close\r\n\r\n";
  return head;
}

int ConnectBackend(int backendPort) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(backendPort));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

bool IsLoopbackHost(const std::string& host) {
  if (host == "localhost" || host == "::1" || host == "[::1]") return true;
  in_addr v4{};
  return ::inet_pton(AF_INET, host.c_str(), &v4) == 1 && (ntohl(v4.s_addr) >> 24) == 127;
}

FrontDoor::~FrontDoor() {
  if (listenFd >= 0) ::close(listenFd);
}

bool FrontDoor::Listen(const std::string& host, int wantedPort, std::string* error) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(wantedPort);
  if (const int rc = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found); rc != 0) {
    if (error) *error = "cannot listen on " + host + ": " + ::gai_strerror(rc);
    return false;
  }
  std::string why = "no address";
  // A name can resolve to several addresses, such as an IPv4 and an IPv6 one. The first that can
  // be bound is used, and the others are not listened on.
  for (addrinfo* a = found; a; a = a->ai_next) {
    const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    // Address reuse only: port sharing would let a second server take half
    // the connections of a port already in use.
    int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    if (::bind(fd, a->ai_addr, a->ai_addrlen) == 0 && ::listen(fd, 128) == 0) {
      // With port 0 the system picks the port at bind(), so the real number has to be read back.
      // The storage type has room for either address family.
      sockaddr_storage bound{};
      socklen_t length = sizeof(bound);
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length);
      port = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port
                                               : reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
      listenFd = fd;
      break;
    }
    // Read before close(), which may change errno. If every address fails, the message carries the
    // last reason noted.
    why = std::strerror(errno);
    ::close(fd);
  }
  ::freeaddrinfo(found);
  if (listenFd < 0 && error) *error = "cannot listen on " + host + ":" + service + " (" + why + ")";
  return listenFd >= 0;
}

// shutdown() wakes an accept4() that is already blocked, which the flag alone would not do. The
// descriptor is left for the destructor to close, so its number cannot be reused while Serve() may
// still pass it to accept4().
void FrontDoor::Stop() {
  stopping = true;
  if (listenFd >= 0) ::shutdown(listenFd, SHUT_RDWR);
}

void FrontDoor::Serve(int backendPort) {
  while (!stopping) {
    const int client = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) {
      if (errno == EINTR || errno == ECONNABORTED || errno == EMFILE || errno == ENFILE) {
        // When descriptors run out, the waiting connection stays in the queue and accept4() would
        // fail again at once. The pause keeps the loop from spinning while running threads close
        // theirs; each may hold two, the client and the server behind.
        if (errno == EMFILE || errno == ENFILE) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        continue;
      }
      break;
    }
    // Captures copies and not the door itself, which may be gone before the thread ends. Handle()
    // returns from many places without closing the client, so the close after it is the only one.
    std::thread([l = limits, client, backendPort] {
      Handle(client, backendPort, l);
      ::close(client);
    }).detach();
  }
}

void FrontDoor::Handle(int client, int backendPort, Limits limits) {
  // The head, whole, before the deadline.
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(limits.headMs);
  std::string raw;
  std::size_t headEnd = std::string::npos;
  char buffer[16384];
  while (headEnd == std::string::npos) {
    // One deadline covers all the reads, so slow bytes do not extend it: with 5000 ms, a client
    // still sending at 4900 has 100 left. One that sent nothing is dropped without an answer.
    if (!WaitReadable(client, MsLeft(deadline))) {
      if (!raw.empty()) Refuse(client, 408, "Request Timeout");
      return;
    }
    const ssize_t n = ::recv(client, buffer, sizeof(buffer), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    raw.append(buffer, static_cast<std::size_t>(n));
    headEnd = raw.find("\r\n\r\n");
    // Until the blank line is found everything read counts; after that only the head does, as the
    // same read may have brought body bytes. The check follows each read, so by default raw never
    // grows past 65536 + 16384 bytes.
    if ((headEnd == std::string::npos ? raw.size() : headEnd) > limits.maxHeadBytes) {
      Refuse(client, 431, "Request Header Fields Too Large");
      return;
    }
  }
  const Head head = Rewrite(std::string_view(raw).substr(0, headEnd));
  if (head.bad) {
    Refuse(client, 400, "Bad Request");
    return;
  }
  // A chunked body's end is known only by reading its chunks: the game and
  // the tools send a length.
  if (head.chunked) {
    Refuse(client, 411, "Length Required");
    return;
  }
  // Judged by the declared length, before any more of the body is read and before the server
  // behind is contacted.
  if (head.body && *head.body > limits.maxBodyBytes) {
    Refuse(client, 413, "Payload Too Large");
    return;
  }
  const int backend = ConnectBackend(backendPort);
  if (backend < 0) {
    Refuse(client, 503, "Service Unavailable");
    return;
  }
  // What came with the head, and then the rest of a declared body.
  std::string early = raw.substr(headEnd + 4);
  std::size_t bodyLeft = head.body.value_or(0);
  // Bytes past the declared body, such as a second request, are dropped. With a length of 10 and 4
  // bytes already here, 6 remain to be read; with a length of 4 and 9 bytes here, early is cut to
  // 4 and none remain.
  if (early.size() > bodyLeft) early.resize(bodyLeft);
  bodyLeft -= early.size();
  bool ok =
      SendAll(backend, head.text.data(), head.text.size()) && SendAll(backend, early.data(), early.size());
  bool clientOpen = bodyLeft > 0;
  while (ok) {
    // Without POLLIN the client is still watched, since poll() reports hangups and errors unasked.
    // bodyLeft is 0 by then, so the recv() below gets no bytes and the relay ends.
    pollfd fds[2] = {{backend, POLLIN, 0}, {client, static_cast<short>(clientOpen ? POLLIN : 0), 0}};
    // The idle limit holds only while body bytes are due, and starts again with each event. After
    // that the wait has no limit, because an answer may be held back on purpose, by --delay-ms for
    // up to 600000 ms.
    const int n = ::poll(fds, 2, clientOpen ? limits.bodyIdleMs : -1);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) break;  // the body stopped arriving
    if (n < 0) break;
    if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
      // Asking for no more than bodyLeft keeps the subtraction below from wrapping and leaves
      // later bytes unread.
      const ssize_t got = ::recv(client, buffer, std::min(sizeof(buffer), bodyLeft), 0);
      if (got <= 0) break;  // gone before its body was whole
      ok = SendAll(backend, buffer, static_cast<std::size_t>(got));
      bodyLeft -= static_cast<std::size_t>(got);
      clientOpen = bodyLeft > 0;
    }
    // Watched while the body is still arriving too, so an early answer from the server behind
    // reaches the client. The end of its stream marks the end of the answer, which is why
    // Rewrite() forces "Connection: close".
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      const ssize_t got = ::recv(backend, buffer, sizeof(buffer), 0);
      if (got <= 0) break;  // the answer is complete
      if (!SendAll(client, buffer, static_cast<std::size_t>(got))) break;
    }
  }
  ::shutdown(client, SHUT_WR);
  ::close(backend);
}

}  // namespace cakeants
