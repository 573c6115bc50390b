// Scripted runs on what Linux alone has: the longest output name the file system takes (NAME_MAX bytes,
// pathconf), no display at all (Windows always has a desktop), an X or Wayland display that does not answer, and PDF output printed by the host's
// LibreOffice and read back with pdftotext.
#include "tests/support/ProgramRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// As from a scheduler: no display and no Qt platform given.
TestSupport::ProcessResult Ppr(const QStringList& Args, const QString& WorkingDir = {}) {
  return TestSupport::RunProgram(Args, {.Scheduler = true, .WorkingDir = WorkingDir});
}

TEST(ScriptedRun, AnOutputNameAsLongAsTheFileSystemTakesIsWritten) {
  QTemporaryDir dir;
  const long nameMax = pathconf(QFile::encodeName(dir.path()).constData(), _PC_NAME_MAX);
  // Cyrillic letters (two bytes each) and ".xlsx", exactly the limit (255 bytes on the usual file systems).
  QString name = QString(static_cast<qsizetype>(nameMax - 5) / 2, u'ж');
  if ((nameMax - 5) % 2) name += u'x';
  name += u".xlsx"_s;
  ASSERT_EQ(QFile::encodeName(name).size(), nameMax);
  const QString out = dir.filePath(name);
  const TestSupport::ProcessResult run =
      Ppr(QStringList{u"--demo"_s, u"--batch"_s, u"--output"_s, out} + TestSupport::AllSelected());
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr.toStdString();
  EXPECT_EQ(run.Stdout, out + u'\n');
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
}

TEST(ScriptedRun, WindowWithoutADisplaySaysWhatToRunInstead) {
  const TestSupport::ProcessResult run = Ppr({u"--demo"_s});
  EXPECT_FALSE(run.Crashed);
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Stderr.count(u'\n'), 1) << run.Stderr.toStdString();
  EXPECT_TRUE(run.Stderr.contains(u"--demo"_s) && run.Stderr.contains(u"--batch --output"_s))
      << run.Stderr.toStdString();
}

// A display named but not answering, or a platform that cannot start: Qt would abort; the window says so
// in one line and ends with 1, as without a display.
TEST(ScriptedRun, WindowOnADisplayThatDoesNotAnswerSaysSoInOneLine) {
  // A display number with no server: no socket and no lock file for it.
  int free = 90;
  while (QFileInfo::exists(u"/tmp/.X11-unix/X%1"_s.arg(free)) || QFileInfo::exists(u"/tmp/.X%1-lock"_s.arg(free)))
    ++free;
  QTemporaryDir runtime;  // an empty XDG_RUNTIME_DIR: no Wayland socket in it
  struct Row {
    const char* Name;
    QStringList Env;
    QString Names;  // what the line says of the cause
  } rows[] = {
      {"DISPLAY with no server", {u"DISPLAY=:%1"_s.arg(free)}, u":%1"_s.arg(free)},
      {"WAYLAND_DISPLAY with no compositor", {u"WAYLAND_DISPLAY=ppr-test-none"_s}, u"display"_s},
      {"QT_QPA_PLATFORM naming no platform", {u"QT_QPA_PLATFORM=nosuch"_s}, u"nosuch"_s},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    const auto run = TestSupport::RunProgram(
        {u"--demo"_s},
        {.Scheduler = true, .Env = QStringList{u"XDG_RUNTIME_DIR="_s + runtime.path()} + row.Env, .TimeoutMs = 60000});
    const QString& err = run.Stderr;
    EXPECT_FALSE(run.Crashed) << "no abort: " << err.toStdString();
    EXPECT_EQ(run.ExitCode, 1) << err.toStdString();
    EXPECT_EQ(err.count(u'\n'), 1) << err.toStdString();
    EXPECT_TRUE(err.startsWith(u"ppr-schedule: "_s) && err.contains(row.Names)) << err.toStdString();
    EXPECT_TRUE(err.contains(u"--demo"_s) && err.contains(u"--batch --output"_s)) << err.toStdString();
  }
}

TEST(ScriptedRun, PdfOutputIsThePrintedSchedule) {
  if (QStandardPaths::findExecutable(u"soffice"_s).isEmpty() ||
      QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
    GTEST_SKIP() << "LibreOffice (soffice) or pdftotext is not installed";
  QTemporaryDir dir;
  const QString out = dir.filePath(u"schedule.pdf"_s);
  const TestSupport::ProcessResult run = Ppr({u"--demo"_s, u"--batch"_s, u"--output"_s, out, u"--year"_s, u"2027"_s,
                                              u"--types"_s, u"all"_s, u"--states"_s, u"all"_s, u"--subdivs"_s, u"3"_s});
  ASSERT_EQ(run.ExitCode, 0) << run.Stderr.toStdString();
  EXPECT_EQ(run.Stdout, out + u'\n');
  const auto text = TestSupport::Run(u"pdftotext"_s, {out, u"-"_s});
  ASSERT_EQ(text.ExitCode, 0);
  EXPECT_TRUE(text.Stdout.contains(u"2027"_s)) << text.Stdout.left(400).toStdString();
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{u"schedule.pdf"_s}));
}

}  // namespace
