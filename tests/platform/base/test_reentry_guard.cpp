// The re-entry guard: a depth counter nests and comes back to where it was, a flag is set and then
// cleared; both on a normal exit and when the guarded section throws.
#include "platform/base/ReentryGuard.h"

#include <gtest/gtest.h>
#include <ostream>
#include <stdexcept>
#include <string>

namespace {

// Runs Body inside a guard over Mark; Body may throw, which is swallowed here.
template <typename T, typename F>
void Guarded(T& Mark, F Body) {
  try {
    TReentryGuard guard(Mark);
    Body();
  } catch (const std::runtime_error&) {}
}

struct TCase {
  const char* Name;
  bool Throws;
};
void PrintTo(const TCase& Case, std::ostream* Os) { *Os << Case.Name; }

class ReentryGuard : public ::testing::TestWithParam<TCase> {
protected:
  void Leave() const {
    if (GetParam().Throws) throw std::runtime_error("left by an exception");
  }
};

TEST_P(ReentryGuard, ACounterNestsAndIsBackWhereItWasAfterEachGuard) {
  int depth = 0;
  int seenOuter = -1, seenInner = -1, seenAfterInner = -1;
  Guarded(depth, [&] {
    seenOuter = depth;
    Guarded(depth, [&] {
      seenInner = depth;
      Leave();
    });
    seenAfterInner = depth;
    Leave();
  });
  EXPECT_EQ(seenOuter, 1);
  EXPECT_EQ(seenInner, 2);
  EXPECT_EQ(seenAfterInner, 1);  // the outer section is still running
  EXPECT_EQ(depth, 0);
}

TEST_P(ReentryGuard, AFlagIsSetInsideAndClearedOnTheWayOut) {
  bool flag = false;
  bool seen = false;
  Guarded(flag, [&] {
    seen = flag;
    Leave();
  });
  EXPECT_TRUE(seen);
  EXPECT_FALSE(flag);
}

TEST_P(ReentryGuard, AnInnerFlagGuardClearsTheFlagAsTheDocumentedFieldsDo) {
  bool flag = false;
  bool seenAfterInner = true;
  Guarded(flag, [&] {
    Guarded(flag, [&] { Leave(); });
    seenAfterInner = flag;
  });
  EXPECT_FALSE(seenAfterInner);
  EXPECT_FALSE(flag);
}

INSTANTIATE_TEST_SUITE_P(Exits, ReentryGuard, ::testing::Values(TCase{"Normal", false}, TCase{"Exception", true}),
                         [](const ::testing::TestParamInfo<TCase>& Info) { return std::string(Info.param.Name); });

}  // namespace
