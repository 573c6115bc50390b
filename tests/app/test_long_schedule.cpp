// The long schedule through the whole program: 150,000 generated instruments in 37,500 subdivisions, so that
// the body runs far past sheet row 65,535 and most header rows lie below it. The check
// (long_schedule/check_long_schedule.py) reads the saved sheet's XML row by row: every body row framed,
// wrapped and aligned like the template's body, every header row merged B:U with nothing but its caption.
// It prints its figures (time of each step, rows, headers, instruments), shown with ctest -V.
#include "tests/support/ProgramRun.h"

#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <iostream>

using namespace Qt::StringLiterals;

TEST(LongSchedule, Instruments150000PastRow65535AreFramedAndMerged) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The database and the check by the script, the batch run in between from here, where the program
  // is started as every scripted test starts it (under Wine a Linux script cannot start it).
  const QString script = TestSupport::SourceDir() + u"/tests/app/long_schedule/check_long_schedule.py"_s;
  QElapsedTimer clock;
  clock.start();
  const TestSupport::ProcessResult made =
      TestSupport::RunPythonFile(script, {u"--make"_s, dir.path(), u"150000"_s, u"4"_s}, 300000);
  ASSERT_EQ(made.ExitCode, 0) << made.Stdout.toStdString() << made.Stderr.toStdString();
  const qint64 madeMs = clock.restart();
  const QString output = dir.filePath(u"long.xlsx"_s);
  const TestSupport::ProcessResult run =
      TestSupport::RunProgram(QStringList{u"--batch"_s, u"--output"_s, output, u"--year"_s, u"2024"_s} +
                                  TestSupport::AllSelected() + TestSupport::SqliteHostArgs(dir.filePath(u"long.db"_s)),
                              {.TimeoutMs = 300000});
  ASSERT_EQ(run.ExitCode, 0) << run.Stderr.toStdString();
  const qint64 ranMs = clock.restart();
  const TestSupport::ProcessResult check = TestSupport::RunPythonFile(script, {u"--check"_s, dir.path()}, 300000);
  std::cout << "150000 instruments, 4 per subdivision: database " << static_cast<double>(madeMs) / 1000
            << " s, batch run " << static_cast<double>(ranMs) / 1000 << " s, check "
            << static_cast<double>(clock.elapsed()) / 1000 << " s\n"
            << check.Stdout.toStdString();
  EXPECT_EQ(check.ExitCode, 0) << check.Stdout.toStdString() << check.Stderr.toStdString();
  // What makes it the long one: the body passes row 65,535 and has many headers.
  const QRegularExpressionMatch last = QRegularExpression(u"last row (\\d+)"_s).match(check.Stdout);
  ASSERT_TRUE(last.hasMatch()) << check.Stdout.toStdString();
  EXPECT_GT(last.captured(1).toInt(), 2 * 65536);
  EXPECT_TRUE(check.Stdout.contains(u"headers 37499"_s)) << "the generated database changed shape";
}
