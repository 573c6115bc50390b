// The window's request fills the form found in the same order as a scripted run, without --template:
// PPR_TEMPLATE before the site file and the shipped form, and a message about the form names the file
// actually used. Runs the form's btn1Click over the demo database, the workbook handed over as in the
// window (the test main's opener opens nothing).
#include "app/frMain.h"
#include "platform/base/RunContext.h"
#include "tests/support/FakeApplication.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestSupport.h"
#include "tree/DBTreeViewCore.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

TEST(RequestTemplate, TheWindowFillsTheFormNamedByPprTemplate) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString marked = dir.filePath(u"plant.xltx"_s);
  const auto made = TestSupport::MakeMarkedForm(TestSupport::ProgramDir() + u"/PPR.xltx"_s, marked,
                                                u"Главный инженер"_s, u"Главный инженер завода"_s);
  ASSERT_EQ(made.ExitCode, 0) << made.Stderr.toStdString();
  const QString absent = dir.filePath(u"absent.xltx"_s);

  TRunContext run;
  run.Connection = {u"sqlite"_s, TestSupport::ProgramDir() + u"/demo.db"_s, u"demo"_s, u""_s, u""_s};
  const TRunScope scope(run);
  TFakeApplication app;
  TMessageRecorder boxes;
  TfrMain form(app, run);
  form.GetCurrentYear = [] { return 2027; };
  form.FormCreate();
  for (TLxADOTree* tree : {&form.LxADOTree1, &form.LxADOTree2, &form.LxADOTree3})
    SetAllCheckState(*tree, csCheckedNormal);

  qputenv("PPR_TEMPLATE", QFile::encodeName(absent));
  form.btn1Click();
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_TRUE(boxes.Shown[0].Text.contains(absent)) << boxes.Shown[0].Text.toStdString();

  qputenv("PPR_TEMPLATE", QFile::encodeName(marked));
  form.btn1Click();
  qunsetenv("PPR_TEMPLATE");
  EXPECT_EQ(boxes.Shown.size(), 1u) << "no message this time";
  const QString saved = run.LastSavedPath;
  ASSERT_FALSE(saved.isEmpty());
  const auto texts = TestSupport::RunPython(
      uR"PY(
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).active
print("\n".join(v for row in ws.iter_rows(values_only=True) for v in row if isinstance(v, str)))
)PY"_s,
      {saved});
  ASSERT_EQ(texts.ExitCode, 0) << texts.Stderr.toStdString();
  EXPECT_TRUE(texts.Stdout.contains(u"Главный инженер завода"_s)) << texts.Stdout.left(400).toStdString();
}

}  // namespace
