// The report request when the disk fails under the save: the form shows the engine's message naming
// the file, nothing is left where the workbook was to go, the template stays as it was, and the next
// request from the same form saves the schedule. Runs over the demo database the build makes.
#include "app/frMain.h"
#include "platform/base/MessageService.h"
#include "platform/base/RunContext.h"
#include "platform/sheet/FileOperations.h"
#include "report/ExcelCore.h"
#include "tests/support/FailingDevice.h"
#include "tests/support/FakeApplication.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestSupport.h"
#include "tree/DBTreeViewCore.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

QByteArray Bytes(const QString& Path) {
  QFile file(Path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(RequestSaveFaults, AFullDiskIsShownAndTheNextRequestSaves) {
  const QString demo = TestSupport::ProgramDir() + u"/demo.db"_s;
  const QString templateFile = TestSupport::ProgramDir() + u"/PPR.xltx"_s;
  ASSERT_TRUE(QFile::exists(demo)) << "the build makes " << demo.toStdString();
  const QByteArray templateBytes = Bytes(templateFile);
  ASSERT_FALSE(templateBytes.isEmpty());
  QTemporaryDir dir;
  const QString output = dir.filePath(u"schedule.xlsx"_s);
  // The test's own run: whatever fails below, nothing of it reaches the next test.
  TRunContext run;
  run.OutputFile = output;
  run.Connection = {u"sqlite"_s, demo, u"demo"_s, u""_s, u""_s};
  const TRunScope scope(run);
  TFakeApplication app;
  TMessageRecorder boxes;
  TfrMain form(app, run);
  form.GetCurrentYear = [] { return 2026; };
  form.FormCreate();
  for (TLxADOTree* tree : {&form.LxADOTree1, &form.LxADOTree2, &form.LxADOTree3})
    SetAllCheckState(*tree, csCheckedNormal);

  TFailingDevice disk(TDeviceStep::Write, ENOSPC, 4096);  // full after 4 KiB
  run.Files = &disk;
  form.btn1Click();
  run.Files = nullptr;  // the disk works again for the next request of this run
  EXPECT_EQ(run.Outcome, TRunOutcome::None) << "a failed save is no schedule shown";
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].Text, u"Не удалось записать книгу «"_s + output + u"»: "_s +
                                     QString::fromLocal8Bit(std::strerror(ENOSPC)) + u"."_s);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
  EXPECT_EQ(Bytes(templateFile), templateBytes);
  EXPECT_EQ(app.Terminations, 0);

  // The same form, the disk working again.
  form.btn1Click();
  EXPECT_EQ(boxes.Shown.size(), 1u) << "no message this time";
  EXPECT_EQ(run.Outcome, TRunOutcome::Shown);
  EXPECT_EQ(run.LastSavedPath, output);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{u"schedule.xlsx"_s});
  EXPECT_EQ(Bytes(templateFile), templateBytes);
}

}  // namespace
