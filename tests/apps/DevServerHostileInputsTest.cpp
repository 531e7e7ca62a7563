// cakeants-devserver against hostile command lines and clients: files that
// are not regular files, a network address without --allow-remote, clients
// that connect and say nothing, trickle their headers or announce huge bodies.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>  // Required for: mkfifo()
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "DevServerProcess.h"
#include "ProcessRun.h"
#include "support/ScratchDir.h"

namespace cakeants {
namespace {

namespace fs = std::filesystem;
using testing::DevServerProcess;

// Opens a blocking TCP connection to the loopback address; the caller closes the descriptor. The
// check is an EXPECT because ASSERT cannot be used in a function that returns a value, so a failed
// connect marks the test failed and still returns fd.
int Connect(int port) {
  // SOCK_CLOEXEC keeps the descriptor out of programs the test process starts later; an inherited
  // copy would hold the connection open after close().
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
  return fd;
}

void Send(int fd, const std::string& text) {
  // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE that
  // would end the test program. The text has to go out in one send; a failed ASSERT leaves only
  // this helper, not the test that called it.
  ASSERT_EQ(::send(fd, text.data(), text.size(), MSG_NOSIGNAL), static_cast<ssize_t>(text.size()));
}

// Everything the server sends until it closes (waiting at most 30 s in all).
std::string ReadToClose(int fd) {
  std::string text;
  char buffer[4096];
  // 300 rounds of at most 100 ms give the 30 s. A round that receives data counts too, so at most
  // 300 x 4096 bytes are read.
  for (int i = 0; i < 300; ++i) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
    // 0 is an orderly close and a negative value an error such as a reset; both end the reading
    // and keep what came before.
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return text;
}

// True while the server has neither written to nor closed fd.
bool StillWaiting(int fd) {
  pollfd p{fd, POLLIN, 0};
  // A timeout of 0 makes poll return at once. Data, a close and an error all count as events, so a
  // result of 0 means nothing has happened on fd.
  return ::poll(&p, 1, 0) == 0;
}

// Gives each test its own scratch folder with an empty JSON object as the server's configuration.
// dir refers into scratch, so scratch must stay declared before it.
class DevServerHostileInputsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir / "cfg");
    // The temporary stream is closed at the end of the statement, so the file is complete before a
    // server reads it.
    std::ofstream(dir / "cfg" / "config.json") << "{}";
  }
  // The token here has to match the "--token t0k" the tests start the server with. The closing
  // blank line ends the request head.
  std::string Info() const { return "GET /info HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer t0k\r\n\r\n"; }

  test::ScratchDir scratch{"cakeants_devserver_hostile"};
  const fs::path& dir = scratch.Path();
};

TEST_F(DevServerHostileInputsTest, BadFilesAndAddressesAreRefusedAtTheStart) {
  fs::create_directories(dir / "folder");
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
  // The link's target is relative to its own folder, so "loop" points at itself and can never be
  // resolved.
  fs::create_symlink("loop", dir / "loop");
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const std::string cfg = (dir / "cfg").string();
  const Case cases[] = {
      {{"--host", "0.0.0.0"}, "--host 0.0.0.0 is not a loopback address; add --allow-remote"},
      {{"--host", "192.168.1.20"}, "add --allow-remote"},
      {{"--body-file", (dir / "folder").string()}, "cannot be read: it is not a regular file (a folder)"},
      {{"--body-file", (dir / "pipe").string()}, "cannot be read: it is not a regular file (a named pipe)"},
      {{"--body-file", "/dev/zero"}, "cannot be read: it is not a regular file (a device)"},
      {{"--body-file", (dir / "loop").string()}, "it is a loop of symbolic links"},
      {{"--events-out", (dir / "pipe").string()}, "is a named pipe (FIFO), not a regular file"},
      {{"--events-out", (dir / "folder").string()}, "is a folder, not a regular file"},
      {{"--events-out", "/dev/null"}, "is a device, not a regular file"},
      {{"--head-timeout-ms", "0"}, "bad value for --head-timeout-ms"},
  };
  for (const Case& c : cases) {
    // These are arguments of the timeout tool: it stops the server after 5 s and then exits with
    // 124. A server that starts serving, or blocks opening the pipe, therefore fails the check for
    // status 2 instead of hanging the test.
    std::vector<std::string> args{
        "5", (fs::path(CAKEANTS_BIN_DIR) / "cakeants-devserver").string(), "--port", "0", "--config-dir",
        cfg};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto run = testing::RunProcess("/usr/bin/timeout", args, dir / "err.txt");
    EXPECT_EQ(run.status, 2) << c.args.back() << "\n" << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  // A refusal must leave the paths as they were: the pipe not replaced by a file, the folder with
  // nothing written into it.
  EXPECT_TRUE(fs::is_fifo(dir / "pipe"));
  EXPECT_TRUE(fs::is_empty(dir / "folder"));
}

TEST_F(DevServerHostileInputsTest, ANetworkAddressIsServedWithAllowRemote) {
  DevServerProcess server({"--config-dir", (dir / "cfg").string(), "--host", "0.0.0.0", "--allow-remote"},
                          dir / "out.txt");
  ASSERT_FALSE(server.Lines().empty());
  EXPECT_NE(server.Lines()[0].find("listening on http://0.0.0.0:"), std::string::npos) << server.Lines()[0];
}

TEST_F(DevServerHostileInputsTest, SilentClientsDoNotHoldUpAnotherOne) {
  // The 60 s head timeout is longer than the 30 s ReadToClose may take, so the silent connections
  // are not dropped for lateness while the client is being answered.
  DevServerProcess server(
      {"--config-dir", (dir / "cfg").string(), "--token", "t0k", "--head-timeout-ms", "60000"},
      dir / "out.txt");
  ASSERT_GT(server.Port(), 0);
  std::vector<int> silent;
  // The silent clients connect first, so a server that handled connections strictly one after
  // another would be stuck on them before reaching the real client.
  for (int i = 0; i < 20; ++i) silent.push_back(Connect(server.Port()));
  const int client = Connect(server.Port());
  Send(client, Info());
  const std::string answer = ReadToClose(client);
  EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer;
  EXPECT_NE(answer.find("ts_int"), std::string::npos) << answer;
  // Answered while every silent connection was still waiting: none of them
  // had to be dropped to make room.
  for (int fd : silent) {
    EXPECT_TRUE(StillWaiting(fd));
    ::close(fd);
  }
  ::close(client);
}

TEST_F(DevServerHostileInputsTest, HostileRequestsGetTheirAnswerWithoutTheServerWaitingForThem) {
  // A short head timeout of 300 ms lets the trickled and silent cases end quickly. The trickle
  // could last 200 x 50 ms = 10 s, far beyond it.
  DevServerProcess server(
      {"--config-dir", (dir / "cfg").string(), "--token", "t0k", "--head-timeout-ms", "300"},
      dir / "out.txt");
  ASSERT_GT(server.Port(), 0);
  struct Case {
    const char* name;
    std::function<void(int)> send;
    const char* answer;  // the start of what the server sends back; "" for a plain close
  };
  const std::string post = "POST /events HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer t0k\r\n";
  // The lambdas capture post by reference, which holds because they run within this test. The
  // first case declares 500000000 bytes but sends none, so its 413 has to come from the head
  // alone.
  const Case cases[] = {
      {"huge declared body", [&](int fd) { Send(fd, post + "Content-Length: 500000000\r\n\r\n"); },
       "HTTP/1.1 413"},
      {"chunked body", [&](int fd) { Send(fd, post + "Transfer-Encoding: chunked\r\n\r\n"); },
       "HTTP/1.1 411"},
      {"two lengths", [&](int fd) { Send(fd, post + "Content-Length: 2\r\nContent-Length: 3\r\n\r\n{}"); },
       "HTTP/1.1 400"},
      {"huge head", [&](int fd) { Send(fd, "GET /info HTTP/1.1\r\nX-Pad: " + std::string(70000, 'x')); },
       "HTTP/1.1 431"},
      {"trickled head",
       [&](int fd) {
         Send(fd, "GET /info HTTP/1.1\r\n");
         // A byte at a time, far longer than the head may take: the server
         // drops the connection before the bytes run out.
         for (int i = 0; i < 200 && StillWaiting(fd); ++i) {
           ::send(fd, "X", 1, MSG_NOSIGNAL);
           ::usleep(50000);
         }
       },
       "HTTP/1.1 408"},
      {"silent", [](int) {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int fd = Connect(server.Port());
    c.send(fd);
    const std::string answer = ReadToClose(fd);
    // rfind with position 0 tests for a prefix. An empty c.answer is a prefix of anything, so the
    // silent case needs the separate emptiness check below.
    EXPECT_EQ(answer.rfind(c.answer, 0), 0u) << answer.substr(0, 200);
    if (!*c.answer) {
      EXPECT_TRUE(answer.empty());
    }
    ::close(fd);
  }
  // A well-behaved client is still served.
  const int client = Connect(server.Port());
  Send(client, Info());
  EXPECT_EQ(ReadToClose(client).rfind("HTTP/1.1 200", 0), 0u);
  ::close(client);
}

TEST_F(DevServerHostileInputsTest, AnEventsFileTurnedIntoAPipeIsNotWaitedOn) {
  const fs::path events = dir / "events.jsonl";
  DevServerProcess server(
      {"--config-dir", (dir / "cfg").string(), "--token", "t0k", "--events-out", events.string()},
      dir / "out.txt");
  ASSERT_GT(server.Port(), 0);
  // The swap happens after the server has started, so the checks made on the path at start-up
  // cannot catch it. Nothing opens the pipe for reading, and a plain blocking open for writing
  // would wait for a reader.
  fs::remove(events);
  ASSERT_EQ(::mkfifo(events.c_str(), 0644), 0);
  const std::string batch = R"({"events":[{"id":"a1","name":"n","payload":"{}","fps":"60"}]})";
  const int client = Connect(server.Port());
  Send(client, "POST /events HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer t0k\r\nContent-Length: " +
                   std::to_string(batch.size()) + "\r\n\r\n" + batch);
  const std::string answer = ReadToClose(client);
  // Getting a 500 shows that the request was answered as a failure rather than left waiting on the
  // pipe.
  EXPECT_EQ(answer.rfind("HTTP/1.1 500", 0), 0u) << answer;
  ::close(client);
  EXPECT_TRUE(fs::is_fifo(events));
}

}  // namespace
}  // namespace cakeants
