// The run context: the innermost scope's is current, the one before comes back on every way out of a
// scope, and the message service is the current run's.
#include "platform/base/MessageService.h"
#include "platform/base/RunContext.h"
#include "tests/support/MessageRecorder.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A message service that only counts what reaches it and answers every box with Ok, so a test can
// tell which run's service got a message.
class TCounting : public TMessageService {
public:
  TMessageAnswer Show(const TMessageBox&) override {
    ++Shown;
    return TMessageAnswer::Ok;
  }
  int Shown = 0;
};

// Scopes stack: each brings back the context that was current when it was made. Leaving inner
// brings back outer, and leaving both brings back whatever was current before.
TEST(RunContext, TheInnermostScopeIsCurrentAndTheOuterComesBack) {
  TRunContext* const outside = &RunContext();
  TRunContext outer;
  TRunContext inner;
  {
    const TRunScope a(outer);
    EXPECT_EQ(&RunContext(), &outer);
    {
      const TRunScope b(inner);
      EXPECT_EQ(&RunContext(), &inner);
    }
    EXPECT_EQ(&RunContext(), &outer);
  }
  EXPECT_EQ(&RunContext(), outside);
}

TEST(RunContext, AnExceptionThroughTheScopeLeavesThePreviousRunCurrent) {
  TRunContext* const outside = &RunContext();
  TRunContext run;
  run.OutputFile = QStringLiteral("/tmp/never.xlsx");
  EXPECT_THROW(
      {
        const TRunScope scope(run);
        throw std::runtime_error("a failed assertion in a test, a failed request");
      },
      std::runtime_error);
  EXPECT_EQ(&RunContext(), outside);
  // The OutputFile set on the run leaves no trace once the scope is gone; the context outside has
  // none.
  EXPECT_TRUE(RunContext().OutputFile.isEmpty()) << "nothing of the run stays behind";
}

TEST(RunContext, MessagesGoToTheCurrentRunsService) {
  struct TCase {
    const char* Name;
    bool InnerHasService;
    int Outer;  // messages the outer run's service gets
    int Inner;
  } cases[] = {
      {"the inner run's own service", true, 0, 1},
      {"an inner run without one writes to stderr, not to the outer's", false, 0, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TCounting outerBoxes;
    TCounting innerBoxes;
    TRunContext outer;
    outer.Messages = &outerBoxes;
    TRunContext inner;
    // In the second case the inner run has no service of its own, and neither counter moves while
    // it is current.
    if (c.InnerHasService) inner.Messages = &innerBoxes;
    const TRunScope a(outer);
    {
      const TRunScope b(inner);
      ShowMessage(QStringLiteral("Выберите тип СИ"));
    }
    EXPECT_EQ(outerBoxes.Shown, c.Outer);
    EXPECT_EQ(innerBoxes.Shown, c.Inner);
    // Once the inner scope has ended, the same message reaches the outer service, one more than
    // the case expects of it.
    ShowMessage(QStringLiteral("Выберите тип СИ"));
    EXPECT_EQ(outerBoxes.Shown, c.Outer + 1) << "the outer run's service is current again";
  }
}

TEST(RunContext, ARecorderServesTheRunItWasMadeInAndLeavesItAsItFoundIt) {
  TCounting own;
  TRunContext run;
  run.Messages = &own;
  const TRunScope scope(run);
  {
    // The recorder takes the place of the current run's service. When it ends, the run's own
    // service comes back without having seen the message.
    TMessageRecorder recorder;
    EXPECT_EQ(run.Messages, &recorder);
    ShowMessage(QStringLiteral("x"));
    EXPECT_EQ(recorder.Shown.size(), 1u);
  }
  EXPECT_EQ(run.Messages, &own);
  EXPECT_EQ(own.Shown, 0);
}

}  // namespace
