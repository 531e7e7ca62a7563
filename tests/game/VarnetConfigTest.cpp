#include <gtest/gtest.h>

#include <memory>

#include "process/VarnetConfig.h"
#include "services/Varnet.h"
#include "services/VarnetStandIn.h"
#include "support/GameTestFixture.h"

namespace cakeants {
namespace {

using VarnetConfigTest = GameTestFixture;

TEST_F(VarnetConfigTest, IsUlidAcceptsOnlyTwentySixCrockfordCharacters) {
  struct Case {
    const char* text;
    bool ulid;
  };
  const Case cases[] = {
      {"01ARZ3NDEKTSV4RRFFQ69G5FAV", true},
      {"7ZZZZZZZZZZZZZZZZZZZZZZZZZ", true},
      {"8ZZZZZZZZZZZZZZZZZZZZZZZZZ", false},  // more than 128 bits
      {"01arz3ndektsv4rrffq69g5fav", false},  // lower case
      {"01ARZ3NDEKTSV4RRFFQ69G5FAI", false},  // I is not in the alphabet
      {"01ARZ3NDEKTSV4RRFFQ69G5FA", false},
      {"01ARZ3NDEKTSV4RRFFQ69G5FAVX", false},
      {"cakeants", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(VarnetConfig::IsUlid(c.text), c.ulid) << c.text;
}

// init runs once per process, so the whole hand-over is one test.
TEST_F(VarnetConfigTest, InitHandsTheOneBlockToTheServicesWhichFillItInPlace) {
  Varnet::SetBackend(std::make_unique<VarnetStandIn>("1.0.0"));
  VarnetConfig::init("01ARZ3NDEKTSV4RRFFQ69G5FAV");
  EXPECT_EQ(VarnetConfig::gameId, "01ARZ3NDEKTSV4RRFFQ69G5FAV");
  EXPECT_TRUE(Varnet::initialized());
  ASSERT_EQ(Varnet::remoteConfig(), &VarnetConfig::remoteConfig);
  EXPECT_EQ(CountLogged(LogLevel::Warning, "ULID"), 0);

  // What the remote configuration does later: fill the referenced block, which
  // the game reads afresh.
  EXPECT_FALSE(GameSettings::MusicEnabled());
  Varnet::remoteConfig()->ApplyJson({{"defaultMusicEnabled", 1}, {"levelSequence", "heart"}});
  EXPECT_TRUE(GameSettings::MusicEnabled());
  EXPECT_EQ(VarnetConfig::remoteConfig.levelSequence, "heart");

  VarnetConfig::init("SOMETHINGELSE");
  EXPECT_EQ(VarnetConfig::gameId, "01ARZ3NDEKTSV4RRFFQ69G5FAV");
  Varnet::SetBackend(nullptr);
}

}  // namespace
}  // namespace cakeants
