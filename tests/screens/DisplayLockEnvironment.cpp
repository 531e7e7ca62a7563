// Every screen test program holds the display lock while it runs, so no other
// test program's window opens over its windows.
#include <gtest/gtest.h>

#include <memory>

#include "support/DisplayLock.h"

namespace cakeants {
namespace {

class DisplayLockEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (std::getenv("DISPLAY")) lock = std::make_unique<test::DisplayLock>();
  }
  void TearDown() override { lock.reset(); }

 private:
  std::unique_ptr<test::DisplayLock> lock;
};

[[maybe_unused]] ::testing::Environment* const displayLock =
    ::testing::AddGlobalTestEnvironment(new DisplayLockEnvironment);

}  // namespace
}  // namespace cakeants
