/*
 * Exercises the event outbox on a real temporary folder, with scripted HTTP clients in place of a
 * collector. An appended event goes to a file first; a sender, either the outbox's own thread or
 * calls to Poll, then posts batches, and a record leaves the file only when an answer confirms the
 * whole batch. Whatever is undelivered when an outbox ends stays on disk for a later one to take
 * over. Many cases therefore close the outbox in an inner scope and then compare two sides: what
 * the client received and what ReadFolder still finds.
 */
#include "services/analytics/VarnetEventOutbox.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "HeldHttpClient.h"
#include "core/HttpClient.h"
#include "core/Log.h"
#include "services/common/SteadySeconds.h"

namespace cakeants {
namespace {

namespace fs = std::filesystem;

// A collector answering from the sender's thread: the first `failures` batches
// fail, later ones are acknowledged and their ids kept.
class FakeCollector : public HttpClient {
 public:
  // Runs on the outbox's thread while the test thread reads the results, hence the lock. The order
  // of the branches matters: planned failures come first, then held transfers, then a fixed
  // answer, and only then a normal acknowledgement.
  std::shared_ptr<HttpTransfer> Get(const HttpRequest& request) override {
    std::lock_guard<std::mutex> lock(mutex);
    ++batches;
    lastUrl = request.url;
    lastHeaders = request.headers;
    const nlohmann::json body = nlohmann::json::parse(request.body);
    // Noted before the outcome is chosen, so failed attempts show up in Requests() too.
    requests.push_back({SteadySeconds(), body["events"].size(), request.totalTimeoutSeconds});
    // The counter has already been raised, so failures = 3 fails batches 1, 2 and 3 and lets the
    // fourth through.
    if (batches <= failures) return std::make_shared<FinishedHttpTransfer>(failure);
    if (hold) {
      // Answered by the test, with the acknowledgement of this batch.
      for (const nlohmann::json& e : body["events"]) acknowledged.push_back(e["id"].get<std::string>());
      // The ids were stored when the request came in, not when it is answered. In hold mode
      // Acknowledged() therefore lists what was sent, which lets a test spot an event sent twice.
      held.push_back(std::make_shared<HeldTransfer>());
      held.back()->response = {true, 200, "{\"accepted\":" + std::to_string(body["events"].size()) + "}", ""};
      return held.back();
    }
    if (!answer.empty()) return std::make_shared<FinishedHttpTransfer>(HttpResponse{true, 200, answer, ""});
    for (const nlohmann::json& e : body["events"]) {
      acknowledged.push_back(e["id"].get<std::string>());
      names.push_back(e["name"].get<std::string>());
    }
    const std::string ack = "{\"accepted\":" + std::to_string(body["events"].size()) + "}";
    return std::make_shared<FinishedHttpTransfer>(HttpResponse{true, 200, ack, ""});
  }
  // Returns a copy made under the lock, as do the other accessors, so the caller can go through it
  // while the sender keeps adding.
  std::vector<std::string> Acknowledged() {
    std::lock_guard<std::mutex> lock(mutex);
    return acknowledged;
  }
  int Batches() {
    std::lock_guard<std::mutex> lock(mutex);
    return batches;
  }

  struct Request {
    double at;  // steady seconds
    std::size_t events;
    double timeoutSeconds;
  };
  std::vector<Request> Requests() {
    std::lock_guard<std::mutex> lock(mutex);
    return requests;
  }
  std::vector<std::shared_ptr<HeldTransfer>> Held() {
    std::lock_guard<std::mutex> lock(mutex);
    return held;
  }

  std::mutex mutex;
  int failures = 0;
  HttpResponse failure{false, 503, "", "HTTP 503"};  // what the first `failures` batches get
  bool hold = false;                                 // every batch waits for the test to answer it
  std::vector<std::shared_ptr<HeldTransfer>> held;
  std::vector<Request> requests;
  std::string answer;  // set: every batch gets this 200 answer and nothing is kept
  int batches = 0;
  std::string lastUrl;
  std::vector<std::pair<std::string, std::string>> lastHeaders;
  std::vector<std::string> acknowledged;
  std::vector<std::string> names;
};

class OutboxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test name is part of the path, so neither another process nor another case of this one
    // shares the folder. SetUp also clears leftovers of a run that ended before TearDown.
    dir = fs::temp_directory_path() / ("cakeants-outbox-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Without a collector no endpoint, token or client is set, and events simply stay on disk. The
  // retry waits of 0.01 to 0.05 s let cases with several failures finish quickly. The outbox gets
  // a plain pointer to the fixture's collector, which outlives any outbox local to a test body.
  VarnetEventOutbox::Settings Settings(bool withCollector) {
    VarnetEventOutbox::Settings s;
    s.dir = dir.string();
    if (withCollector) {
      s.endpoint = "http://127.0.0.1:1";
      s.token = "tok";
      s.http = &collector;
    }
    s.firstRetrySeconds = 0.01;
    s.maxRetrySeconds = 0.05;
    return s;
  }
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Waits (bounded) until the condition holds.
  template <typename Condition>
  static bool Eventually(Condition condition) {
    // 2000 rounds of 5 ms give a limit of at least 10 s. The condition is tried once more after
    // the last sleep, so a change during that sleep still counts.
    for (int i = 0; i < 2000; ++i) {
      if (condition()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return condition();
  }

  fs::path dir;
  FakeCollector collector;
};

TEST_F(OutboxTest, AnEventIsInTheFileWhenAppendReturns) {
  VarnetEventOutbox outbox(Settings(false));
  const std::string id = outbox.Append("level_start", R"({"level":1,"context":"x"})", "60");
  // Read straight away, without Eventually: the line has to be there as soon as Append returns.
  const std::string text = Read(outbox.FilePath());
  EXPECT_EQ(text,
            VarnetEventOutbox::FormatLine(id, "level_start", R"({"level":1,"context":"x"})", "60") + "\n");
  EXPECT_EQ(text, "{\"id\":\"" + id +
                      R"(","name":"level_start","payload":{"level":1,"context":"x"},"fps":"60"})" + "\n");
  // Without a collector it stays for inspection.
  const std::vector<OutboxRecord> waiting = VarnetEventOutbox::ReadFolder(dir.string());
  ASSERT_EQ(waiting.size(), 1u);
  EXPECT_EQ(waiting[0].id, id);
  EXPECT_EQ(waiting[0].payload, R"({"level":1,"context":"x"})");
}

TEST_F(OutboxTest, ALaterRunTakesOverAnEndedRunsEventsAndSkipsATornLastLine) {
  const std::string good1 = VarnetEventOutbox::FormatLine("id-1", "app_start", "{}", "");
  const std::string good2 = VarnetEventOutbox::FormatLine("id-2", "level_start", R"({"level":2})", "");
  // Four pieces: two whole records, one line of garbage between them, and half a record without a
  // newline. That gives the two records and two skipped lines expected below.
  std::ofstream(dir / "VarnetEvents-1-dead.outbox", std::ios::binary)
      << good1 << "\n"
      << "garbage that is not a record\n"
      << good2 << "\n"
      << good1.substr(0, good1.size() / 2);  // killed mid-write
  std::size_t skipped = 0;
  EXPECT_EQ(VarnetEventOutbox::ReadFolder(dir.string(), &skipped).size(), 2u);
  EXPECT_EQ(skipped, 2u);
  {
    VarnetEventOutbox outbox(Settings(false));
    // Taken over on the outbox's own thread, where the file stays (locked) until delivered.
    ASSERT_TRUE(Eventually([&] { return outbox.Adopted(); }));
    EXPECT_EQ(outbox.PendingCount(), 2u);
    // flock locks belong to an open file description, so a second open conflicts with the outbox's
    // lock even within the same process. LOCK_NB makes the attempt fail at once instead of
    // blocking the test.
    const int probe = ::open((dir / "VarnetEvents-1-dead.outbox").c_str(), O_RDONLY);
    EXPECT_NE(::flock(probe, LOCK_EX | LOCK_NB), 0) << "another run could take it over too";
    ::close(probe);
    // The outbox's own file stays empty: records taken over are counted as pending but not copied
    // into it.
    EXPECT_EQ(Read(outbox.FilePath()), "");
  }
  // Undelivered, so the file stays for the next run.
  EXPECT_EQ(VarnetEventOutbox::ReadFolder(dir.string()).size(), 2u);
}

TEST_F(OutboxTest, TwoRunningInstancesOnOneFolderKeepTheirOwnEvents) {
  VarnetEventOutbox first(Settings(false));
  first.Append("a", "{}", "");
  // Both outboxes are alive at once, so each must count just its own event, while ReadFolder,
  // which goes by the folder, sees both.
  VarnetEventOutbox second(Settings(false));  // the first's file is locked: not taken over
  second.Append("b", "{}", "");
  EXPECT_EQ(first.PendingCount(), 1u);
  EXPECT_EQ(second.PendingCount(), 1u);
  EXPECT_EQ(VarnetEventOutbox::ReadFolder(dir.string()).size(), 2u);
}

TEST_F(OutboxTest, AnUnnamedSegmentIsRemovedOnlyWhenItIsOlderThanTheRun) {
  // Another outbox makes its segment, then locks it: a free lock on a segment
  // made since this run started does not mean it is abandoned.
  const fs::path fresh = dir / "VarnetEvents-1-fresh-000000.outbox.new";
  const fs::path old = dir / "VarnetEvents-1-old-000000.outbox.new";
  std::ofstream(fresh) << "";
  std::ofstream(old) << "";
  // Both files are empty and unlocked, so age is all that separates them: one is set back an hour,
  // the other keeps the present time.
  fs::last_write_time(old, fs::file_time_type::clock::now() - std::chrono::hours(1));
  {
    VarnetEventOutbox outbox(Settings(false));
    // Waits for the takeover pass to end; before that, a file that still exists would prove
    // nothing.
    ASSERT_TRUE(Eventually([&] { return outbox.Adopted(); }));
  }
  EXPECT_TRUE(fs::exists(fresh));
  EXPECT_FALSE(fs::exists(old));
}

TEST_F(OutboxTest, TheSenderRetriesWhileTheCollectorFailsAndSendsNothingTwice) {
  collector.failures = 3;
  std::set<std::string> handed;
  {
    VarnetEventOutbox outbox(Settings(true));
    // The sender already works while these are appended, so the split into batches varies from run
    // to run. That is why the batch count below is a lower bound: 250 events at 200 per batch need
    // at least two successes.
    for (int i = 0; i < 250; ++i) handed.insert(outbox.Append("e" + std::to_string(i), "{}", ""));
    ASSERT_TRUE(Eventually([&] { return outbox.PendingCount() == 0; }));
    EXPECT_EQ(outbox.DeliveredCount(), 250u);
    // Once all is acknowledged the segment goes: nothing left in the file.
    EXPECT_TRUE(Eventually([&] { return Read(outbox.FilePath()).empty(); }));
  }
  const std::vector<std::string> acked = collector.Acknowledged();
  // Size and set together rule out both faults: 250 ids that form exactly the set handed out means
  // none is missing and none is repeated.
  EXPECT_EQ(acked.size(), 250u);
  EXPECT_EQ(std::set<std::string>(acked.begin(), acked.end()), handed);
  EXPECT_GE(collector.Batches(), 3 + 2);  // three failures, then at most 200 per batch
  EXPECT_EQ(collector.lastUrl, "http://127.0.0.1:1/events");
  EXPECT_EQ(collector.lastHeaders[0], (std::pair<std::string, std::string>{"Authorization", "Bearer tok"}));
  EXPECT_EQ(collector.names.front(), "e0");  // oldest first
  EXPECT_TRUE(VarnetEventOutbox::ReadFolder(dir.string()).empty());
}

TEST(OutboxAnswerTest, OnlyAnAcceptedCountOfTheWholeBatchAcknowledgesIt) {
  struct Case {
    const char* answer;
    bool acknowledges;
  };
  // The batch has three events, and only the integer 3 confirms it. The last case is 2^64 + 3,
  // which would wrap round to 3 in 64 bits and must still be refused.
  const Case cases[] = {
      {R"({"accepted":3})", true},
      {R"({"accepted":3,"duplicates":1})", true},
      {R"({"accepted":3.0})", false},
      {R"({"accepted":2})", false},
      {R"({"accepted":4})", false},
      {R"({"accepted":-3})", false},
      {R"({"accepted":"3"})", false},
      {R"({})", false},
      {"", false},
      {"<html><body>Sign in to the hotel network</body></html>", false},
      {"[3]", false},
      {R"({"accepted":18446744073709551619})", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    std::string why;
    EXPECT_EQ(VarnetEventOutbox::AcknowledgesAll(c.answer, 3, &why), c.acknowledges) << why;
    // A refusal has to give a reason, since the caller has nothing else to report.
    if (!c.acknowledges) {
      EXPECT_FALSE(why.empty());
    }
  }
  // 50,000 nested arrays are valid JSON but could exhaust the stack of code that walks them
  // recursively. The answer must be refused without a crash, and a caller that wants no reason may
  // pass nullptr.
  std::string deep = R"({"accepted":)" + std::string(50000, '[') + std::string(50000, ']') + "}";
  EXPECT_FALSE(VarnetEventOutbox::AcknowledgesAll(deep, 3, nullptr));
}

TEST_F(OutboxTest, AnAnswerThatDoesNotAcknowledgeKeepsTheEventsAndWarnsOnce) {
  std::vector<std::string> warnings;
  const auto id = Log::AddListener([&](LogLevel level, std::string_view line) {
    if (level == LogLevel::Warning) warnings.emplace_back(line);
  });
  // The client reports this page as a successful 200, so a good status alone must not remove
  // events.
  collector.answer = "<html>Welcome to the free Wi-Fi</html>";
  {
    VarnetEventOutbox outbox(Settings(true));
    for (int i = 0; i < 5; ++i) outbox.Append("e" + std::to_string(i), "{}", "");
    // At least three refused batches are needed before "warned once" means anything.
    ASSERT_TRUE(Eventually([&] { return collector.Batches() >= 3; }));
    EXPECT_EQ(outbox.PendingCount(), 5u);
    EXPECT_EQ(outbox.DeliveredCount(), 0u);
  }
  // Removed only after the outbox has gone, as its thread may log until then and the listener
  // writes to a local vector.
  Log::RemoveListener(id);
  EXPECT_EQ(VarnetEventOutbox::ReadFolder(dir.string()).size(), 5u);
  EXPECT_EQ(
      std::count_if(warnings.begin(), warnings.end(),
                    [](const std::string& w) { return w.find("does not acknowledge") != std::string::npos; }),
      1);
}

TEST_F(OutboxTest, ClosingWaitsForTheBatchInFlightAndNeverSendsItTwice) {
  collector.hold = true;
  VarnetEventOutbox::Settings s = Settings(true);
  s.shutdownWaitSeconds = 60.0;  // the test answers long before
  auto outbox = std::make_unique<VarnetEventOutbox>(s);
  for (int i = 0; i < 5; ++i) outbox->Append("e" + std::to_string(i), "{}", "");
  ASSERT_TRUE(Eventually([&] { return !collector.Held().empty(); }));
  std::atomic<bool> closed{false};
  // Destroying the outbox blocks until the open batch is answered, so it runs on a second thread
  // and leaves this one free to answer.
  std::thread closing([&] {
    outbox.reset();
    closed = true;
  });
  // Each answer arrives while the outbox is closing: it still counts.
  while (!closed) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The list is fetched anew each round because closing may start further batches. If the first
    // one took only e0, the other four events go out in a later transfer that needs its own
    // answer.
    for (const auto& transfer : collector.Held()) transfer->done = true;
  }
  closing.join();
  const std::vector<std::string> sent = collector.Acknowledged();
  EXPECT_EQ(sent.size(), 5u);
  EXPECT_EQ(std::set<std::string>(sent.begin(), sent.end()).size(), sent.size()) << "an event was sent twice";
  EXPECT_TRUE(VarnetEventOutbox::ReadFolder(dir.string()).empty());
}

TEST_F(OutboxTest, ABatchStillInFlightAfterTheWaitIsLeftForALaterRunNotSentAgain) {
  collector.hold = true;
  VarnetEventOutbox::Settings s = Settings(true);
  // Far shorter than the wait for an answer that never comes, so closing has to give up with the
  // batch still open.
  s.shutdownWaitSeconds = 0.05;
  {
    VarnetEventOutbox outbox(s);
    for (int i = 0; i < 5; ++i) outbox.Append("e" + std::to_string(i), "{}", "");
    ASSERT_TRUE(Eventually([&] { return !collector.Held().empty(); }));
  }  // never answered
  // One request and five records on disk: the sender waited for all five or took some of them, but
  // in either case it neither sent again nor deleted what was unconfirmed.
  EXPECT_EQ(collector.Requests().size(), 1u);
  EXPECT_EQ(VarnetEventOutbox::ReadFolder(dir.string()).size(), 5u);
}

TEST_F(OutboxTest, AfterATimeOutTheBatchIsHalvedAndTheTimeOutLengthenedWithinBounds) {
  // Six time-outs take the batch size from 200 down to 3; the seventh request is the first to
  // succeed.
  collector.failures = 6;
  collector.failure = {false, 0, "", "Timeout was reached"};
  collector.failure.timedOut = true;
  VarnetEventOutbox::Settings s = Settings(true);
  s.requestTimeoutSeconds = 10.0;
  s.maxRequestTimeoutSeconds = 40.0;
  // Waiting from an earlier run, so the first batch is a full one.
  {
    std::ofstream earlier(dir / "VarnetEvents-1-dead.outbox", std::ios::binary);
    for (int i = 0; i < 300; ++i)
      earlier << VarnetEventOutbox::FormatLine("id-" + std::to_string(i), "e", "{}", "") << "\n";
  }
  {
    VarnetEventOutbox outbox(s);
    // Adopted() has to be part of the condition, because the pending count may also be zero before
    // the earlier file has been taken over.
    ASSERT_TRUE(Eventually([&] { return outbox.Adopted() && outbox.PendingCount() == 0; }));
  }
  const std::vector<FakeCollector::Request> requests = collector.Requests();
  ASSERT_GE(requests.size(), 8u);
  // Each time-out halves the size, rounding down: 200, 100, 50, 25, 12, 6, 3. The request with 3
  // succeeds, so the next one doubles to 6. The time-out doubles from 10 to 20 to 40 s, stops at
  // the maximum, and is not shortened by that first success.
  const std::size_t sizes[] = {200, 100, 50, 25, 12, 6, 3, 6};
  const double timeouts[] = {10, 20, 40, 40, 40, 40, 40, 40};
  for (std::size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(requests[i].events, sizes[i]) << i;
    EXPECT_EQ(requests[i].timeoutSeconds, timeouts[i]) << i;
  }
  EXPECT_EQ(collector.Acknowledged().size(), 300u);
}

TEST_F(OutboxTest, RetryAfterOn429And503IsHonoured) {
  for (const long status : {429L, 503L}) {
    SCOPED_TRACE(status);
    collector.requests.clear();
    // Without this reset the second round would start at batch 3, past the single planned failure,
    // and there would be no retry to measure.
    collector.batches = 0;
    collector.failures = 1;
    collector.failure = {false, status, "", "HTTP " + std::to_string(status)};
    collector.failure.retryAfterSeconds = 0.3;
    VarnetEventOutbox::Settings s = Settings(true);  // its own back-off would retry after 0.01 s
    // Raised from the 0.05 s of Settings, so that the maximum back-off lies above the 0.3 s the
    // collector asks for.
    s.maxRetrySeconds = 5.0;
    {
      VarnetEventOutbox outbox(s);
      outbox.Append("e", "{}", "");
      ASSERT_TRUE(Eventually([&] { return outbox.PendingCount() == 0; }));
    }
    const std::vector<FakeCollector::Request> requests = collector.Requests();
    ASSERT_EQ(requests.size(), 2u);
    // Only a lower bound: the retry may come later on a busy machine, but not before the time
    // asked for.
    EXPECT_GE(requests[1].at - requests[0].at, 0.3);
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
}

TEST_F(OutboxTest, BeyondTheCapTheOldestAreDroppedWithOneWarning) {
  // Every record's line has the same length: the byte cap holds five too.
  const std::size_t lineBytes = VarnetEventOutbox::FormatLine(std::string(32, '0'), "e0", "{}", "").size();
  struct Case {
    const char* cap;
    std::size_t maxEvents;
    std::size_t maxBytes;
  };
  // Each case puts the other cap out of reach. The byte cap is five lines plus 10 bytes, enough
  // for a newline after each of the five but not for a sixth line.
  const Case cases[] = {{"events", 5, VarnetEventOutbox::MAX_BYTES}, {"bytes", 1000, 5 * lineBytes + 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cap);
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::vector<std::string> warnings;
    const auto id = Log::AddListener([&](LogLevel level, std::string_view line) {
      if (level == LogLevel::Warning) warnings.emplace_back(line);
    });
    VarnetEventOutbox::Settings s = Settings(false);
    s.maxEvents = c.maxEvents;
    s.maxBytes = c.maxBytes;
    {
      VarnetEventOutbox outbox(s);
      // Eight events against room for five: e0, e1 and e2 go, e3 to e7 stay in order, and the
      // three losses give a single warning.
      for (int i = 0; i < 8; ++i) outbox.Append("e" + std::to_string(i), "{}", "");
      EXPECT_TRUE(Eventually([&] { return outbox.PendingCount() == 5u; }));
    }
    Log::RemoveListener(id);
    EXPECT_EQ(warnings.size(), 1u);
    const std::vector<OutboxRecord> left = VarnetEventOutbox::ReadFolder(dir.string());
    ASSERT_EQ(left.size(), 5u);
    EXPECT_EQ(left.front().name, "e3");
    EXPECT_EQ(left.back().name, "e7");
  }
}

// Transfers that stay open until the test answers them, as the browser's do
// between frames.
class HeldCollector : public HeldHttpClient {
 public:
  // Answers the last request: acknowledged (200) or refused (503).
  void Answer(bool ok) {
    // The collector's answer counts the events it stored.
    const std::string stored = "{\"accepted\": " + std::to_string(EventsIn(requests.size() - 1)) + "}";
    HeldHttpClient::Answer(ok ? HttpResponse{true, 200, stored, ""}
                              : HttpResponse{false, 503, "", "HTTP 503"});
  }
  // Counts from the body that was really sent, so Answer can confirm the exact number the outbox
  // expects. at() throws on an index for which no request exists.
  std::size_t EventsIn(std::size_t request) const {
    return nlohmann::json::parse(requests.at(request).body)["events"].size();
  }
};

TEST_F(OutboxTest, WithoutThreadsPollSendsOneBatchAtATimeAndRetriesARefusedOne) {
  HeldCollector held;
  VarnetEventOutbox::Settings s = Settings(true);
  // Replaces the fixture's collector but keeps its endpoint and token, which sending needs.
  s.http = &held;
  // With no thread, sending moves on only when the test calls Poll, so every step below can be
  // checked exactly and without waiting.
  s.threads = false;
  s.firstRetrySeconds = 0.0;  // the retry is due at once
  VarnetEventOutbox outbox(s);
  for (int i = 0; i < 250; ++i) outbox.Append("e" + std::to_string(i), "{}", "");
  outbox.Poll();
  ASSERT_EQ(held.requests.size(), 1u);
  EXPECT_EQ(held.EventsIn(0), VarnetEventOutbox::MAX_BATCH);
  EXPECT_FALSE(held.requests[0].keepAlive);
  outbox.Poll();  // still in flight: nothing new starts, nothing waits
  EXPECT_EQ(held.requests.size(), 1u);

  held.Answer(false);
  outbox.Poll();  // the refusal is taken in; nothing was delivered
  EXPECT_EQ(outbox.PendingCount(), 250u);
  // Each turn takes two calls: the first takes in the answer, and by the end of the second the
  // next request is out.
  outbox.Poll();
  ASSERT_EQ(held.requests.size(), 2u);
  EXPECT_EQ(held.requests[1].body, held.requests[0].body);  // the same batch again

  held.Answer(true);
  outbox.Poll();
  // 250 less the confirmed 200. The file is checked as well, since delivered records must leave
  // the disk and not just the count.
  EXPECT_EQ(outbox.PendingCount(), 50u);
  EXPECT_EQ(VarnetEventOutbox::ReadFolder(dir.string()).size(), 50u);
  outbox.Poll();
  ASSERT_EQ(held.requests.size(), 3u);
  EXPECT_EQ(held.EventsIn(2), 50u);
  held.Answer(true);
  outbox.Poll();
  EXPECT_EQ(outbox.PendingCount(), 0u);
  EXPECT_EQ(outbox.DeliveredCount(), 250u);
}

TEST_F(OutboxTest, WithoutThreadsAPageBeingHiddenSendsAKeepAliveBatchThatStaysUntilConfirmed) {
  HeldCollector held;
  VarnetEventOutbox::Settings s = Settings(true);
  s.http = &held;
  s.threads = false;
  // An hour's wait after a refusal makes sure that a second request can come only from
  // SendBeforeHidden.
  s.firstRetrySeconds = 3600.0;
  VarnetEventOutbox outbox(s);
  outbox.Append("a", "{}", "");
  outbox.Poll();
  held.Answer(false);
  outbox.Poll();  // refused: the next attempt is an hour away
  outbox.Append("b", "{}", "");
  // The new event must not get round the back-off: the wait holds for the whole outbox, not only
  // for the refused record.
  outbox.Poll();
  ASSERT_EQ(held.requests.size(), 1u);

  // Hidden: sent now despite the wait, as a request that may outlive the page.
  outbox.SendBeforeHidden();
  ASSERT_EQ(held.requests.size(), 2u);
  EXPECT_TRUE(held.requests[1].keepAlive);
  // Both the refused "a" and the newer "b" travel in the one batch.
  EXPECT_EQ(held.EventsIn(1), 2u);
  outbox.SendBeforeHidden();  // one in flight is enough
  EXPECT_EQ(held.requests.size(), 2u);
  // No answer yet (the page may be gone): the records stay in the file.
  outbox.Poll();
  EXPECT_EQ(VarnetEventOutbox::ReadFolder(dir.string()).size(), 2u);
  // A late confirmation of the keep-alive batch counts like any other, and the next Poll clears
  // the count and the file.
  held.Answer(true);
  outbox.Poll();
  EXPECT_EQ(outbox.PendingCount(), 0u);
  EXPECT_TRUE(VarnetEventOutbox::ReadFolder(dir.string()).empty());
}

}  // namespace
}  // namespace cakeants
