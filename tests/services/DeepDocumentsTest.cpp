// Documents nested far deeper than any reader follows, from the network and
// from the services' own files: refused as "not valid JSON" with the reason,
// never a crash, and the fallback taken as for any unreadable document.
#include <gtest/gtest.h>

#include <string>

#include "ServicesFixture.h"
#include "core/BoundedJson.h"
#include "services/VarnetSavedSettings.h"
#include "services/analytics/VarnetEventOutbox.h"
#include "services/analytics/VarnetServerManager.h"
#include "services/attribution/VarnetAttribution.h"
#include "services/desktop/DesktopAttributionSdk.h"

namespace cakeants::testing {
namespace {

// Far beyond the 64 levels that the error texts name. Arrays of this depth make a text of 100001
// bytes and Objects one of 300001, so the first-stage case, held to 64 KiB (65536 bytes), uses
// 20000 levels instead.
constexpr int DEEP = 50000;

// The depth counts only the brackets added around inner: Arrays(2) gives [[1]], and Arrays(0)
// gives inner alone.
std::string Arrays(int depth, const std::string& inner = "1") {
  return std::string(static_cast<std::size_t>(depth), '[') + inner +
         std::string(static_cast<std::size_t>(depth), ']');
}

// Objects(2) gives {"a":{"a":1}}, which costs six bytes a level against two for arrays.
std::string Objects(int depth, const std::string& inner = "1") {
  std::string text;
  for (int i = 0; i < depth; ++i) text += "{\"a\":";
  return text + inner + std::string(static_cast<std::size_t>(depth), '}');
}

using DeepDocumentsTest = ServicesTest;

TEST_F(DeepDocumentsTest, DeepAnswersAndFilesFallBackLikeAnyUnreadableDocument) {
  // The remaining blocks are present and empty, so the nesting is what is wrong with a document.
  // In the second case ad_config therefore appears twice, the deep one first.
  const std::string blocks = R"("internals":{},"game_settings":{},"ad_config":{},"ad_internals":{})";
  // The value "stored" marks this copy: finding it in the applied config proves that the local
  // file was used and not the network's answer.
  const std::string stored = "{\"game_config\":{\"levelSequence\":\"stored\"}," + blocks + "}";
  // A good first-stage answer, so that the next answer in the list is taken as the config
  // document.
  const HttpResponse first{true, 200, FirstStage(), ""};
  struct Case {
    const char* name;
    std::vector<HttpResponse> answers;
    std::string storedCopy;  // "" for none
    // Null means that no game config may be applied at all, since the network and the stored copy
    // both fail.
    const char* expectedSequence;
  };
  const Case cases[] = {
      // 20 000 deep: the first stage's answer may be at most 64 KiB.
      {"first stage nested", {{true, 200, "{\"url\":" + Arrays(20000) + "}", ""}}, stored, "stored"},
      {"wrong-typed member nested in the document",
       {first, {true, 200, "{\"ad_config\":{\"after_start\":" + Objects(DEEP) + "}," + blocks + "}", ""}},
       stored,
       "stored"},
      {"game block nested in the document",
       {first, {true, 200, "{\"game_config\":" + Arrays(DEEP) + "," + blocks + "}", ""}},
       stored,
       "stored"},
      {"stored copy nested, network down",
       {{false, 0, "", "Couldn't connect to server"}},
       "{\"game_config\":" + Objects(DEEP) + "," + blocks + "}",
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Preferences, log and local copy outlive a manager, so each is cleared; otherwise a case
    // could pass on what the one before it left behind.
    prefs.DeleteAll();
    logged.clear();
    std::filesystem::remove(LocalCopyPath());
    if (!c.storedCopy.empty()) WriteFile(LocalCopyPath(), c.storedCopy);
    gameConfig.applied.clear();
    http.answers = c.answers;
    // StartServices keeps a manager that already exists, so a fresh one has to be made for each
    // case.
    MakeManager();
    // An unreadable document must not stop the services from starting, even with nothing to fall
    // back on.
    ASSERT_TRUE(StartServices());
    if (c.expectedSequence) {
      ASSERT_EQ(gameConfig.applied.size(), 1u);
      EXPECT_EQ(gameConfig.applied[0]["levelSequence"], c.expectedSequence);
    } else {
      EXPECT_TRUE(gameConfig.applied.empty());
    }
    EXPECT_TRUE(Logged(LogLevel::Error, "nested deeper than 64 levels"));
    // The ad_config in blocks is empty, so 30 is a value that no document here supplies.
    EXPECT_EQ(manager->Remote().adsConfig.after_start, 30);
  }
}

TEST_F(DeepDocumentsTest, DeepSavedSettingsAreReportedAndTheStoreKeepsItsValues) {
  // The preference and the file are both in place before StartServices, which creates the manager
  // that reads them.
  prefs.SetString("varnet_deviceId", "kept");
  WriteFile(dir / "persistent" / "VarnetSettings.json", "{\"level\":" + Arrays(DEEP) + "}");
  ASSERT_TRUE(StartServices());
  EXPECT_TRUE(Logged(LogLevel::Error, "Error loading settings from JSON: nested deeper than 64 levels"));
  EXPECT_EQ(prefs.GetString("varnet_deviceId"), "kept");
}

TEST(DeepDocumentReadersTest, EveryReaderRefusesNestingPastTheLimit) {
  // The refusals below are expected, so their messages are kept off the test output. The switch is
  // global and is turned back on at the end; the checks between are EXPECT_, which carry on after
  // a failure and so still reach that line.
  Log::SetStderrEnabled(false);
  std::string error;
  EXPECT_EQ(VarnetServerManager::ParseServerTime("{\"ts_int\":" + Arrays(DEEP) + "}"), -1);
  EXPECT_EQ(VarnetServerManager::ParseServerTime(Objects(DEEP)), -1);
  EXPECT_FALSE(VarnetSavedSettings::FromJsonText(Objects(DEEP), &error));
  EXPECT_EQ(error, "nested deeper than 64 levels");
  EXPECT_FALSE(FbInstallReferrerData::FromJsonText(Arrays(DEEP), &error));
  DesktopAttributionSettings attribution;
  EXPECT_FALSE(attribution.ReadText("{\"record\":" + Objects(DEEP) + "}", "profile"));
  EXPECT_FALSE(VarnetEventOutbox::ParseLine(R"({"id":"a1","name":"e","payload":)" + Arrays(DEEP) + "}"));
  Log::SetStderrEnabled(true);
}

TEST(DeepDocumentReadersTest, OutboxKeepsPayloadsTooDeepForABatchAsText) {
  // A batch wraps a record's line in an object and an array, and the line is itself an object
  // around the payload, so a payload has to stay some levels below the reader's own limit.
  const int limit = VarnetEventOutbox::MAX_PAYLOAD_DEPTH;
  struct Case {
    std::string payload;
    bool keptAsJson;
  };
  const Case cases[] = {
      {Arrays(limit), true},
      {Arrays(limit + 1), false},
      {Objects(DEEP), false},
  };
  for (const Case& c : cases) {
    // The size names the case, as the payload itself can run to 300001 characters.
    SCOPED_TRACE(c.payload.size());
    const std::string line = VarnetEventOutbox::FormatLine("a1", "e", c.payload, "");
    const std::optional<OutboxRecord> record = VarnetEventOutbox::ParseLine(line);
    ASSERT_TRUE(record);
    // An array payload kept as JSON still begins with its bracket after the round trip through
    // FormatLine and ParseLine; one kept as text does not.
    EXPECT_EQ(record->payload.front() == '[', c.keptAsJson) << record->payload.substr(0, 20);
    // The batch the sender makes of it stays within the limit.
    EXPECT_TRUE(BoundedJson::DepthWithin("{\"events\":[" + record->line + "]}"));
  }
  // A line written elsewhere with a payload deeper than a batch carries: read, sent as text.
  const std::optional<OutboxRecord> foreign =
      VarnetEventOutbox::ParseLine(R"({"id":"a2","name":"e","payload":)" + Arrays(limit + 2) + "}");
  ASSERT_TRUE(foreign);
  EXPECT_TRUE(BoundedJson::DepthWithin("{\"events\":[" + foreign->line + "]}"));
  EXPECT_EQ(foreign->id, "a2");
}

}  // namespace
}  // namespace cakeants::testing
