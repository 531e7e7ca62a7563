// A flagged installation's markers: its start and its store go out once
// ever, nothing else does, and clearing the verdict lets both go once again.
#include "services/config/VarnetFraudRecord.h"

#include <gtest/gtest.h>

#include "core/PreferenceStore.h"

namespace cakeants::testing {
namespace {

TEST(VarnetFraudRecordTest, StartAndStoreAreMarkedOnceUntilTheVerdictIsCleared) {
  MemoryPreferenceStore prefs;
  VarnetFraudRecord::SetFlagged(prefs, true);
  struct Case {
    const char* event;
    bool firstTime;
  };
  const Case cases[] = {{"app_start", true}, {"app_store", true}, {"level_start", false}, {"", false}};
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases) {
      const int saves = prefs.SaveCount();
      const bool sent = VarnetFraudRecord::MarkSentOnce(prefs, c.event);
      EXPECT_EQ(sent, c.firstTime && round == 0) << c.event << " round " << round;
      // A marker taken is flushed at once: a crash right after must not send it again.
      EXPECT_EQ(prefs.SaveCount(), saves + (sent ? 1 : 0)) << c.event;
    }
  }
  EXPECT_EQ(prefs.GetInt("varnet_send_fraud_app_start"), 1);
  EXPECT_EQ(prefs.GetInt("varnet_send_fraud_app_store"), 1);
  EXPECT_TRUE(VarnetFraudRecord::Flagged(prefs));

  VarnetFraudRecord::Clear(prefs);
  EXPECT_FALSE(VarnetFraudRecord::Flagged(prefs));
  EXPECT_EQ(prefs.GetInt("varnet_fraud", -1), 0);
  EXPECT_TRUE(VarnetFraudRecord::MarkSentOnce(prefs, "app_store"));
  EXPECT_TRUE(VarnetFraudRecord::MarkSentOnce(prefs, "app_start"));
}

}  // namespace
}  // namespace cakeants::testing
