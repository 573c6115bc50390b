// What a report request comes to is a value of its run, not the wording of a message: the batch run's
// exit code 3 is read from it. Runs the form's btn1Click over the demo database, each case in a run
// of its own.
#include "app/frMain.h"
#include "platform/base/MessageService.h"
#include "platform/base/RunContext.h"
#include "tests/support/FakeApplication.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestSupport.h"
#include "tree/DBTreeViewCore.h"

#include <gtest/gtest.h>
#include <QFileInfo>
#include <QTemporaryDir>
#include <ostream>

using namespace Qt::StringLiterals;

// A failure names the outcome rather than its number.
static void PrintTo(TRunOutcome Outcome, std::ostream* Out) {
  *Out << (Outcome == TRunOutcome::NoData ? "NoData" : Outcome == TRunOutcome::Shown ? "Shown" : "None");
}

namespace {

TEST(RequestOutcome, TheRunRecordsWhatTheRequestCameTo) {
  struct TCase {
    const char* Name;
    bool Checked;  // every node of the three trees, or none
    QString Year;
    TRunOutcome Outcome;
    int Messages;
    bool Written;
  } cases[] = {
      {"a tree without marks", false, u"2027"_s, TRunOutcome::None, 1, false},
      {"a year that is no integer", true, u"20-1"_s, TRunOutcome::None, 1, false},
      {"a year without instruments", true, u"1900"_s, TRunOutcome::NoData, 1, false},
      {"the schedule", true, u"2027"_s, TRunOutcome::Shown, 0, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    QTemporaryDir dir;
    TRunContext run;
    run.Connection = {u"sqlite"_s, TestSupport::ProgramDir() + u"/demo.db"_s, u"demo"_s, u""_s, u""_s};
    run.OutputFile = dir.filePath(u"schedule.xlsx"_s);
    run.Outcome = TRunOutcome::Shown;  // what a previous request left: the next one sets its own
    const TRunScope scope(run);
    TFakeApplication app;
    TMessageRecorder boxes;
    TfrMain form(app, run);
    form.FormCreate();
    for (TLxADOTree* tree : {&form.LxADOTree1, &form.LxADOTree2, &form.LxADOTree3})
      SetAllCheckState(*tree, c.Checked ? csCheckedNormal : csUncheckedNormal);
    form.meYear.SetText(c.Year);
    form.btn1Click();
    EXPECT_EQ(run.Outcome, c.Outcome);
    EXPECT_EQ(static_cast<int>(boxes.Shown.size()), c.Messages);
    EXPECT_EQ(QFileInfo::exists(run.OutputFile), c.Written);
    EXPECT_EQ(run.LastSavedPath, c.Written ? run.OutputFile : QString());
  }
}

}  // namespace
