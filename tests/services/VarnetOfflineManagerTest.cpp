#include "services/analytics/VarnetOfflineManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "HeldHttpClient.h"
#include "core/HttpClient.h"

namespace cakeants {
namespace {

TEST(OfflineTrackerWithoutThreads, EachAskIsStartedAndAnsweredBetweenFramesWithoutWaiting) {
  HeldHttpClient server;
  VarnetOfflineManager tracker(VarnetServerManager{&server, "http://127.0.0.1:1", "tok", "sig"}, 0, false);
  EXPECT_TRUE(tracker.TakeSamples().empty());  // not tracking yet: nothing asked
  EXPECT_TRUE(server.requests.empty());
  tracker.StartTracking();

  EXPECT_TRUE(tracker.TakeSamples().empty());  // the first ask starts
  ASSERT_EQ(server.requests.size(), 1u);
  EXPECT_EQ(server.requests[0].url, "http://127.0.0.1:1/info");
  EXPECT_TRUE(tracker.TakeSamples().empty());  // unanswered: no sample, no second ask
  EXPECT_EQ(server.requests.size(), 1u);

  server.Answer(200, R"({"ts_int": 1767225600})");
  std::vector<VarnetOfflineManager::Sample> samples = tracker.TakeSamples();
  ASSERT_EQ(samples.size(), 1u);
  EXPECT_EQ(samples[0].serverTime, 1767225600);
  EXPECT_EQ(tracker.LastServerTime(), 1767225600);

  tracker.TakeSamples();  // the next ask (no wait between asks here)
  ASSERT_EQ(server.requests.size(), 2u);
  server.Answer(503, "");
  samples = tracker.TakeSamples();
  ASSERT_EQ(samples.size(), 1u);
  EXPECT_EQ(samples[0].serverTime, -1);  // offline
  EXPECT_EQ(tracker.LastServerTime(), 1767225600);

  tracker.CancelOfflineTask();
  tracker.TakeSamples();
  EXPECT_EQ(server.requests.size(), 2u);
}

TEST(OfflineTrackerWithoutThreads, WithoutAServerEveryAskIsOffline) {
  VarnetOfflineManager tracker(VarnetServerManager{nullptr, "", "tok", "sig"}, 0, false);
  tracker.StartTracking();
  const std::vector<VarnetOfflineManager::Sample> samples = tracker.TakeSamples();
  ASSERT_EQ(samples.size(), 1u);
  EXPECT_EQ(samples[0].serverTime, -1);
}

}  // namespace
}  // namespace cakeants
