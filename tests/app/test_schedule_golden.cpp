// The schedule's content pinned: the whole program (--batch) writes the schedule of the demo database and
// of a generated database of 10,000 instruments for a fixed year, and a canonical digest of each workbook,
// as openpyxl reads it (every cell's value and resolved style, row heights, columns, merges, the print
// set-up), must equal the one committed in tests/app/golden. A change made for speed or memory must leave
// them as they are.
//
// After a change that is meant to alter the schedule, write the digests afresh and review their diff:
//   UPDATE_GOLDEN=1 ctest --test-dir build -R ScheduleGolden
// The digest gives a line per row ("row 41: A=31@8 B='Гигрометр'@9 ..."), so that the diff of a changed
// schedule shows the rows and cells that changed; on a mismatch the failure names them and the digest made
// is left in the build tree.
#include "tests/support/ProgramRun.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

QString Golden(const QString& Name) { return TestSupport::SourceDir() + u"/tests/app/golden/"_s + Name; }

QString ReadText(const QString& Path) {
  QFile file(Path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool WriteText(const QString& Path, const QString& Text) {
  QFile file(Path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(Text.toUtf8()) >= 0;
}

// The lines only Expected has and those only Actual has, at most a few of each, for the failure message: a
// row's line begins with its number ("row 41: ..."), so the message names the rows that changed.
QString FirstDifferences(const QString& Expected, const QString& Actual) {
  const QStringList want = Expected.split(u'\n'), got = Actual.split(u'\n');
  const QSet<QString> wanted(want.begin(), want.end()), gotten(got.begin(), got.end());
  QStringList shown;
  for (const auto& [lines, others, label] :
       {std::tuple{&want, &gotten, u"golden only: "_s}, std::tuple{&got, &wanted, u"now only:    "_s}}) {
    int n = 0;
    for (const QString& line : *lines)
      if (!others->contains(line) && n++ < 6) shown << label + line.left(300);
  }
  return shown.join(u'\n');
}

struct TPinnedSchedule {
  const char* Golden;  // the digest's file in tests/app/golden
  int Instruments;     // 0: the demo database; else a generated one of that many
};

TEST(ScheduleGolden, TheWorkbookKeepsItsPinnedContent) {
  if (!TestSupport::HaveOpenpyxl()) GTEST_SKIP() << "python3-openpyxl is not installed";
  const TPinnedSchedule cases[] = {
      {"demo-2024.digest", 0},
      {"generated-10000-2024.digest", 10000},
  };
  const bool update = qEnvironmentVariableIntValue("UPDATE_GOLDEN") == 1;
  for (const TPinnedSchedule& c : cases) {
    SCOPED_TRACE(c.Golden);
    QTemporaryDir dir;
    QString database = TestSupport::ProgramDir() + u"/demo.db"_s;
    if (c.Instruments > 0) {
      database = dir.filePath(u"report.db"_s);
      const auto made = TestSupport::RunPythonFile(TestSupport::SourceDir() + u"/db/make_report_db.py"_s,
                                                   {database, QString::number(c.Instruments)});
      ASSERT_EQ(made.ExitCode, 0) << made.Stderr.toStdString();
    }
    const QString output = dir.filePath(u"schedule.xlsx"_s);
    const auto run =
        TestSupport::RunProgram(QStringList{u"--batch"_s, u"--output"_s, output, u"--year"_s, u"2024"_s} +
                                TestSupport::AllSelected() + TestSupport::SqliteHostArgs(database, u"golden"_s));
    ASSERT_EQ(run.ExitCode, 0) << run.Stderr.toStdString();

    const auto digest = TestSupport::RunPythonFile(Golden(u"workbook_digest.py"_s), {output});
    ASSERT_EQ(digest.ExitCode, 0) << digest.Stderr.toStdString();
    const QString golden = Golden(QString::fromLatin1(c.Golden));
    if (update) {
      ASSERT_TRUE(WriteText(golden, digest.Stdout)) << golden.toStdString();
      continue;
    }
    const QString expected = ReadText(golden);
    ASSERT_FALSE(expected.isEmpty()) << "no golden digest at " << golden.toStdString()
                                     << "; write it with UPDATE_GOLDEN=1";
    if (digest.Stdout == expected) continue;
    const QString kept = TestSupport::BuildDir() + u"/golden-mismatch/"_s + QString::fromLatin1(c.Golden);
    QDir().mkpath(TestSupport::BuildDir() + u"/golden-mismatch"_s);
    WriteText(kept, digest.Stdout);
    ADD_FAILURE() << "the workbook's content changed (digest in " << kept.toStdString() << "):\n"
                  << FirstDifferences(expected, digest.Stdout).toStdString();
  }
  if (update) GTEST_SKIP() << "golden digests written afresh: review their diff";
}

}  // namespace
