/*
 * Checks small core helpers: rounding, the random generator, event subscription and the in-memory
 * preference store. Each test builds its own objects, so nothing carries over between tests. The
 * rounding tests are tables of inputs and expected results that print the input on failure. The
 * others replay a short run of calls, where an expectation depends on the calls before it.
 */
#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>
#include <vector>

#include "core/Event.h"
#include "core/PreferenceStore.h"
#include "core/Random.h"
#include "core/Rounding.h"

namespace cakeants {
namespace {

TEST(RoundingTest, HalvesGoToTheEvenNeighbour) {
  struct Case {
    double in;
    double out;
  };
  // For -0.5 a result of negative zero passes too, because == treats both zeros as equal.
  const Case cases[] = {{493.5, 494}, {492.5, 492}, {0.5, 0},  {1.5, 2},
                        {-0.5, 0},    {-1.5, -2},   {2.49, 2}, {2.51, 3}};
  for (const Case& c : cases) EXPECT_EQ(RoundHalfEven(c.in), c.out) << c.in;
}

TEST(RoundingTest, DoublesFromFilesBecomeTheNearestFloat) {
  // Neighbouring floats just below this limit are 2^104 apart. Adding 2^102 is a quarter of a step
  // and rounds back to LARGEST, while adding 2^103 is exactly half a step and the tie goes up to
  // infinity.
  constexpr float LARGEST = std::numeric_limits<float>::max();
  struct Case {
    double in;
    bool ok;
    float out;
  };
  const Case cases[] = {
      {0.1, true, 0.1f},
      {-2.5, true, -2.5f},
      {std::numeric_limits<double>::denorm_min(), true, 0.0f},
      // The largest float as its shortest text reads as a double just above it.
      {3.4028235e38, true, LARGEST},
      {-3.4028235e38, true, -LARGEST},
      {static_cast<double>(LARGEST) + 0x1p102, true, LARGEST},
      {static_cast<double>(LARGEST) + 0x1p103, false, 0.0f},  // rounds to infinity
      {1e39, false, 0.0f},
      {std::numeric_limits<double>::infinity(), false, 0.0f},
      {std::numeric_limits<double>::quiet_NaN(), false, 0.0f},
  };
  for (const Case& c : cases) {
    // Reset for every row, so a failed conversion is compared with 0 and not with the previous
    // row's result.
    float out = 0.0f;
    EXPECT_EQ(DoubleToFloat(c.in, out), c.ok) << c.in;
    EXPECT_EQ(out, c.out) << c.in;
  }
}

TEST(RandomTest, SameSeedSameSequenceAndRangesHold) {
  Random a(42), b(42);
  std::set<int> seen;
  for (int i = 0; i < 100; ++i) ASSERT_EQ(a.NextU32(), b.NextU32());
  for (int i = 0; i < 2000; ++i) {
    const int k = a.Range(3, 7);
    ASSERT_GE(k, 3);
    ASSERT_LT(k, 7);
    seen.insert(k);
    const float f = a.Range(-1.0f, 1.0f);
    ASSERT_GE(f, -1.0f);
    ASSERT_LE(f, 1.0f);
  }
  // The integer range leaves out its upper bound, so the values are 3, 4, 5 and 6. With 2000
  // draws, missing one of them by chance is practically impossible.
  EXPECT_EQ(seen.size(), 4u);
  // An empty range gives back its bound.
  EXPECT_EQ(a.Range(5, 5), 5);
}

TEST(EventTest, HandlersRunInSubscriptionOrderAndCanBeRemoved) {
  Event<int> e;
  std::vector<int> calls;
  e.Subscribe([&](int v) { calls.push_back(v * 1); });
  const auto second = e.Subscribe([&](int v) { calls.push_back(v * 10); });
  e.Subscribe([&](int v) { calls.push_back(v * 100); });
  e.Invoke(2);
  e.Unsubscribe(second);
  e.Invoke(1);
  EXPECT_EQ(calls, (std::vector<int>{2, 20, 200, 1, 100}));
}

TEST(EventTest, HandlersMayChangeTheListWhileItRuns) {
  Event<> e;
  std::vector<std::string> calls;
  // Declared before the first handler so that handler can capture it by reference. The real token
  // is stored after the second Subscribe and read only once Invoke runs.
  Event<>::Token second = 0;
  e.Subscribe([&] {
    calls.push_back("first");
    e.Unsubscribe(second);                           // removed: does not run in this call
    e.Subscribe([&] { calls.push_back("added"); });  // runs from the next call
  });
  second = e.Subscribe([&] { calls.push_back("second"); });
  e.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
  // The first handler and the one it added are left.
  EXPECT_EQ(e.Count(), 2u);
  calls.clear();
  e.Clear();
  e.Invoke();
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(e.Empty());
}

TEST(MemoryPreferenceStoreTest, TypesDefaultsAndDelete) {
  MemoryPreferenceStore store;
  EXPECT_EQ(store.GetInt("Lives", 5), 5);
  store.SetInt("Lives", 3);
  store.SetFloat("Volume", 0.25f);
  store.SetString("Name", "ant");
  EXPECT_EQ(store.GetInt("Lives", 5), 3);
  EXPECT_FLOAT_EQ(store.GetFloat("Volume"), 0.25f);
  EXPECT_EQ(store.GetString("Name"), "ant");
  EXPECT_EQ(store.GetInt("Name", 7), 7) << "a key of another type reads as the default";
  store.DeleteKey("Lives");
  EXPECT_FALSE(store.HasKey("Lives"));
  store.DeleteAll();
  EXPECT_FALSE(store.HasKey("Name"));
}

}  // namespace
}  // namespace cakeants
