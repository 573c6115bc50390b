// The long schedule through the whole program: 150,000 generated instruments in 37,500 subdivisions, so that
// the body runs far past sheet row 65,535 and most header rows lie below it. The check
// (long_schedule/check_long_schedule.py) reads the saved sheet's XML row by row: every body row framed,
// wrapped and aligned like the template's body, every header row merged B:U with nothing but its caption.
// It prints its figures (time of each step, rows, headers, instruments), shown with ctest -V.
#include "tests/support/ProgramRun.h"

#include <gtest/gtest.h>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <iostream>

using namespace Qt::StringLiterals;

TEST(LongSchedule, Instruments150000PastRow65535AreFramedAndMerged) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const TestSupport::ProcessResult check =
      TestSupport::RunPythonFile(TestSupport::SourceDir() + u"/tests/app/long_schedule/check_long_schedule.py"_s,
                                 {TestSupport::ProgramPath(), dir.path(), u"150000"_s, u"4"_s}, 540000);
  std::cout << check.Stdout.toStdString();
  EXPECT_EQ(check.ExitCode, 0) << check.Stdout.toStdString() << check.Stderr.toStdString();
  // What makes it the long one: the body passes row 65,535 and has many headers.
  const QRegularExpressionMatch last = QRegularExpression(u"last row (\\d+)"_s).match(check.Stdout);
  ASSERT_TRUE(last.hasMatch()) << check.Stdout.toStdString();
  EXPECT_GT(last.captured(1).toInt(), 2 * 65536);
  EXPECT_TRUE(check.Stdout.contains(u"headers 37499"_s)) << "the generated database changed shape";
}
