/*
 * Drives a server clock with a hand-moved `now` and an HTTP client that holds each request until
 * the test answers it. Now() returns at once: the last answer carried forward by the time passed
 * since it was asked for, or -1 when none is held, and it sends a request when one is due.
 * Record() brings in answers obtained elsewhere, and they update the same held time.
 */
#include "services/analytics/VarnetServerTime.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "HeldHttpClient.h"
#include "core/HttpClient.h"
#include "core/Log.h"

namespace cakeants {
namespace {

class ServerTimeTest : public ::testing::Test {
 protected:
  void SetUp() override { Log::SetStderrEnabled(false); }
  void TearDown() override { Log::SetStderrEnabled(true); }
  // http and now stand before time because members are built in order: time takes the address of
  // http and a callback that reads now.
  HeldHttpClient http;
  double now = 100.0;
  VarnetServerTime time{VarnetServerManager{&http, "http://127.0.0.1:9", "tok", "AB"},
                        [this] { return now; }};
};

TEST_F(ServerTimeTest, AsksInTheBackgroundAndCarriesTheAnswerForward) {
  EXPECT_EQ(time.Now(), -1);  // asked, not answered yet: the frame goes on
  ASSERT_EQ(http.requests.size(), 1u);
  EXPECT_EQ(http.requests[0].url, "http://127.0.0.1:9/info");
  EXPECT_EQ(http.requests[0].maxBodyBytes, VarnetServerManager::MAX_ANSWER_BYTES);
  now += 0.5;
  EXPECT_EQ(time.Now(), -1);
  EXPECT_EQ(http.requests.size(), 1u);  // one ask at a time
  http.Answer(200, R"({"ts_int":1700000000})");
  now += 0.2;
  EXPECT_EQ(time.Now(), 1700000000);  // carried from when it was asked: 0.7 s ago
  now += 10.0;
  EXPECT_EQ(time.Now(), 1700000010);
  EXPECT_EQ(http.requests.size(), 1u);
}

TEST_F(ServerTimeTest, AFailedRefreshIsMinusOneNotTheStaleTime) {
  time.Now();
  http.Answer(200, R"({"ts_int":1700000000})");
  EXPECT_EQ(time.Now(), 1700000000);
  now += VarnetServerTime::REFRESH_SECONDS;
  EXPECT_EQ(time.Now(), 1700000030);  // refreshing; the answer held is still good
  ASSERT_EQ(http.requests.size(), 2u);
  http.Answer(503, "busy");
  EXPECT_EQ(time.Now(), -1);
  now += 1.0;
  EXPECT_EQ(time.Now(), -1);
  EXPECT_EQ(http.requests.size(), 2u);  // waits before asking again
  // One second after the failure was too soon to ask again; RETRY_SECONDS more brings the third
  // request, and -1 stays until its answer is in.
  now += VarnetServerTime::RETRY_SECONDS;
  EXPECT_EQ(time.Now(), -1);
  ASSERT_EQ(http.requests.size(), 3u);
  http.Answer(200, R"({"ts_int":1700000100})");
  EXPECT_EQ(time.Now(), 1700000100);
}

TEST_F(ServerTimeTest, TheOfflineTrackersAnswersKeepItFreshAndOfflineIsMinusOne) {
  time.Record(1700000000, now);
  EXPECT_EQ(time.Now(), 1700000000);
  now += 1.0;
  time.Record(-1, now);  // the tracker's ask failed: offline
  EXPECT_EQ(time.Now(), -1);
  time.Record(1600000000, now - 5.0);  // older than what is held: ignored
  EXPECT_EQ(time.Now(), -1);
  now += 1.0;
  time.Record(1700000002, now);
  EXPECT_EQ(time.Now(), 1700000002);
  // Now() returned -1 twice above and still sent nothing: a recorded failure holds off asking just
  // as a failed request does.
  EXPECT_TRUE(http.requests.empty());
}

TEST(ServerTimeWithoutServerTest, NoEndpointIsAlwaysMinusOneWithoutAsking) {
  HeldHttpClient http;
  VarnetServerTime time{VarnetServerManager{&http, "", "tok", ""}};
  EXPECT_EQ(time.Now(), -1);
  EXPECT_TRUE(http.requests.empty());
}

}  // namespace
}  // namespace cakeants
