#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/Log.h"
#include "services/Varnet.h"
#include "services/VarnetStandIn.h"
#include "services/ads/VarnetAds.h"
#include "services/config/IRemoteGameConfig.h"

namespace cakeants {
namespace {

class FakeGameConfig : public IRemoteGameConfig {
 public:
  void ApplyJson(const nlohmann::json& gameConfig) override { applied.push_back(gameConfig); }
  std::vector<nlohmann::json> applied;
};

class VarnetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Varnet::SetBackend(std::make_unique<VarnetStandIn>("1.4.2"));
    // The listener gets a string_view, so the pair stores its own std::string copy that outlives
    // the logging call.
    listener =
        Log::AddListener([this](LogLevel level, std::string_view line) { logged.emplace_back(level, line); });
  }
  void TearDown() override {
    // The listener captures this, so it has to go before the fixture and its logged vector are
    // destroyed.
    Log::RemoveListener(listener);
    Varnet::SetBackend(nullptr);
  }
  std::vector<std::string> Lines(LogLevel level, std::string_view part) const {
    std::vector<std::string> out;
    for (const auto& [l, line] : logged) {
      // Matches the exact level, not a minimum: an Error line is not found by a search for Info.
      if (l == level && line.find(part) != std::string::npos) out.push_back(line);
    }
    return out;
  }

  FakeGameConfig config;
  std::vector<std::pair<LogLevel, std::string>> logged;
  Log::ListenerId listener = 0;
};

// Calls the game makes with no ad available: the answer must be in before the call returns.
void ExpectRewardedAnswersFalseAtOnce(const std::function<void(std::function<void(bool)>)>& show) {
  // Collecting answers in a vector checks their number as well as their value: no answer gives {},
  // a second one gives {false, false}, and both differ from {false}.
  std::vector<bool> results;
  show([&](bool rewarded) { results.push_back(rewarded); });
  EXPECT_EQ(results, std::vector<bool>{false});
}

TEST_F(VarnetTest, BeforeInitTheGameGetsSafeAnswersAndReportsAreDropped) {
  EXPECT_FALSE(Varnet::initialized());
  EXPECT_EQ(Varnet::appVersion(), "1.4.2");
  EXPECT_EQ(Varnet::remoteConfig(), nullptr);
  EXPECT_FALSE(Varnet::ShowInterstitial("LevelEnd", false));
  ExpectRewardedAnswersFalseAtOnce(
      [](auto cb) { VarnetAds::ShowRewarded("SimulationBoost", std::move(cb)); });
  // The drop is seen through the log: once started, this same call would write a level_start line.
  Varnet::LevelStart(1, "");
  EXPECT_TRUE(Lines(LogLevel::Info, "level_").empty());
}

TEST_F(VarnetTest, InitKeepsTheSameBlockAndRunsOnce) {
  Varnet::Init("01ARZ3NDEKTSV4RRFFQ69G5FAV", &config);
  EXPECT_TRUE(Varnet::initialized());
  EXPECT_EQ(Varnet::remoteConfig(), &config);

  FakeGameConfig other;
  Varnet::Init("SOMETHINGELSE", &other);
  EXPECT_EQ(Varnet::remoteConfig(), &config);
  auto* standIn = dynamic_cast<VarnetStandIn*>(&Varnet::Backend());
  ASSERT_NE(standIn, nullptr);
  EXPECT_EQ(standIn->GameId(), "01ARZ3NDEKTSV4RRFFQ69G5FAV");
  EXPECT_EQ(Lines(LogLevel::Info, "Started").size(), 1u);
}

TEST_F(VarnetTest, LevelReportsAreWrittenToTheLogOnceStarted) {
  Varnet::Init("01ARZ3NDEKTSV4RRFFQ69G5FAV", &config);
  struct Case {
    std::function<void()> report;
    const char* line;
  };
  const Case cases[] = {
      {[] { Varnet::LevelStart(3, ""); }, "[Varnet] level_start level=3 context=\"\""},
      {[] { Varnet::LevelComplete(3, ""); }, "[Varnet] level_complete level=3 context=\"\""},
      {[] { Varnet::LevelFail(12, "x"); }, "[Varnet] level_fail level=12 context=\"x\""},
      {[] { Varnet::LevelComplete(0, ""); }, "[Varnet] level_complete level=0 context=\"\""},
  };
  for (const Case& c : cases) {
    // Clearing first lets the comparison below demand exactly one line per report, so a doubled or
    // extra [Varnet] line fails too.
    logged.clear();
    c.report();
    EXPECT_EQ(Lines(LogLevel::Info, "[Varnet]"), std::vector<std::string>{c.line});
  }
}

TEST_F(VarnetTest, AdsDeclineAndOtherCallsAreHarmless) {
  Varnet::Init("01ARZ3NDEKTSV4RRFFQ69G5FAV", &config);
  for (const bool showAlways : {false, true}) EXPECT_FALSE(Varnet::ShowInterstitial("LevelEnd", showAlways));
  ExpectRewardedAnswersFalseAtOnce([](auto cb) { VarnetAds::ShowRewarded("Shuffle", std::move(cb)); });
  ExpectRewardedAnswersFalseAtOnce([](auto cb) { Varnet::ShowRewarded("SimulationBoost", std::move(cb)); });
  EXPECT_NO_THROW(VarnetAds::ShowRewarded("Shuffle", nullptr));
  EXPECT_NO_THROW(Varnet::ShowRatePopup());

  Varnet::LogGameLoadTime();
  // The second call must add nothing: the load time is reported once per start, which the count of
  // one game_start line below checks.
  Varnet::LogGameLoadTime();
  EXPECT_EQ(Lines(LogLevel::Info, "game_start").size(), 1u);
  EXPECT_TRUE(Lines(LogLevel::Error, "").empty());
}

// A backend that breaks its promises, to show the facade keeps them anyway.
class MisbehavingBackend : public VarnetStandIn {
 public:
  bool ShowInterstitial(std::string_view, bool) override { throw std::runtime_error("network down"); }
  void ShowRewarded(std::string_view, RewardedCallback onResult) override {
    if (answerTwice) {
      onResult(true);
      onResult(false);
      return;
    }
    throw std::runtime_error("sdk crashed");
  }
  // An int is not a std::exception, so a facade that catches only std::exception would let this
  // one through to the game.
  void LevelStart(int, std::string_view) override { throw 42; }
  bool answerTwice = false;
};

TEST_F(VarnetTest, FailuresOfTheBackendNeverReachTheGame) {
  auto backend = std::make_unique<MisbehavingBackend>();
  MisbehavingBackend* raw = backend.get();
  Varnet::SetBackend(std::move(backend));

  // Init is not called in this test, yet the calls reach the backend: its errors are logged below,
  // and its true answer arrives at the end.
  EXPECT_FALSE(Varnet::ShowInterstitial("LevelEnd", false));
  EXPECT_NO_THROW(Varnet::LevelStart(1, ""));
  ExpectRewardedAnswersFalseAtOnce([](auto cb) { VarnetAds::ShowRewarded("Shuffle", std::move(cb)); });
  EXPECT_EQ(Lines(LogLevel::Error, "ShowInterstitial").size(), 1u);
  EXPECT_EQ(Lines(LogLevel::Error, "LevelStart").size(), 1u);
  EXPECT_EQ(Lines(LogLevel::Error, "ShowRewarded").size(), 1u);

  // raw stays valid because the facade owns the backend until TearDown replaces it. The backend
  // now answers true and then false; only the first may reach the game.
  raw->answerTwice = true;
  std::vector<bool> results;
  VarnetAds::ShowRewarded("Shuffle", [&](bool r) { results.push_back(r); });
  EXPECT_EQ(results, std::vector<bool>{true});
}

}  // namespace
}  // namespace cakeants
