// The remote configuration document filling the game's settings block in place.
#include <gtest/gtest.h>

#include "core/PreferenceStore.h"
#include "game/RemoteGameConfig.h"
#include "services/VarnetManager.h"

namespace cakeants {
namespace {

TEST(RemoteDocumentTest, AGameConfigWithOneMemberChangesOnlyThatMember) {
  MemoryPreferenceStore prefs;
  VarnetEnvironment env;
  env.prefs = &prefs;
  VarnetManager manager(std::move(env));
  RemoteGameConfig block;
  block.debugEnabled = 1;  // a value changed earlier stays
  const nlohmann::ordered_json before = block.ToJson();
  manager.remoteConfig = &block;
  RemoteConfigResponse response;
  ASSERT_TRUE(
      manager.Remote().ApplyDocument(R"({"game_config":{"levelSequence":"castle,heart"}})", &response));
  EXPECT_EQ(block.levelSequence, "castle,heart");
  nlohmann::ordered_json expected = before;
  expected["levelSequence"] = "castle,heart";
  EXPECT_EQ(block.ToJson(), expected);
}

}  // namespace
}  // namespace cakeants
