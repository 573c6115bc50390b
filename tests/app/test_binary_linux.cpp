// The built executable as Linux shows it: the password gone from /proc/PID/cmdline once read, and the
// identification record in its ELF section, read without running it.
#include "Version.h"
#include "tests/support/IdentificationRecord.h"
#include "tests/support/ProgramRun.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// What the process list shows of a running window: /proc/PID/cmdline, its arguments split at NULs.
QStringList ProcessArguments(qint64 Pid) {
  QFile file(u"/proc/%1/cmdline"_s.arg(Pid));
  if (!file.open(QIODevice::ReadOnly)) return {};
  QByteArray raw = file.readAll();
  if (raw.endsWith('\0')) raw.chop(1);
  QStringList arguments;
  for (const QByteArray& part : raw.split('\0')) arguments << QString::fromUtf8(part);
  return arguments;
}

TEST(Binary, ThePasswordLeavesTheProcessListOnceRead) {
  const QString secret = u"s3cret-пароль"_s;
  for (const bool split : {false, true}) {
    SCOPED_TRACE(split ? "the password split into two words" : "as a host passes it");
    QStringList args = TestSupport::SqliteHostArgs(TestSupport::ProgramDir() + u"/demo.db"_s);
    const qsizetype at = args.indexOf(u"/RepUserPass"_s) + 1;
    if (split) {
      args.replace(at, u"s3cret"_s);
      args.insert(at + 1, u"пароль"_s);
    } else {
      args.replace(at, secret);
    }
    QProcess p;
    // PPR_PRINT_FIRST_PAINT: report the window's first paint and stay open.
    ASSERT_TRUE(TestSupport::StartProgram(p, args,
                                          {.Env = {u"QT_QPA_PLATFORM=offscreen"_s, u"PPR_MESSAGES=stderr"_s,
                                                   u"PPR_OPEN_COMMAND=true"_s, u"PPR_PRINT_FIRST_PAINT=stay"_s},
                                           .TimeoutMs = 30000}));
    QDeadlineTimer deadline(60000);
    while (!p.readAllStandardOutput().contains("first paint") && p.state() == QProcess::Running &&
           !deadline.hasExpired())
      p.waitForReadyRead(200);
    const QStringList shown = ProcessArguments(p.processId());
    const bool running = p.state() == QProcess::Running;
    p.kill();
    p.waitForFinished(30000);
    ASSERT_TRUE(running) << "the window ended: " << p.readAllStandardError().toStdString();
    ASSERT_FALSE(deadline.hasExpired()) << "no window within a minute";
    // The list read is the running program's own: everything else is still there as it was passed.
    ASSERT_EQ(shown.size(), args.size() + 1) << shown.join(u' ').toStdString();
    for (qsizetype i = 0; i < args.size(); ++i) {
      const bool password = i == at || (split && i == at + 1);
      EXPECT_EQ(shown[i + 1], password ? QString(args[i].toUtf8().size(), u'x') : args[i]) << i;
    }
    EXPECT_FALSE(shown.join(u' ').contains(u"s3cret"_s));
  }
}

TEST(Binary, IdentificationRecordIsReadableWithoutRunning) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString out = dir.filePath(u"record.bin"_s);
  const auto dump = TestSupport::Run(
      u"objcopy"_s, {u"-O"_s, u"binary"_s, u"--only-section=.ppr_version"_s, TestSupport::ProgramPath(), out});
  ASSERT_EQ(dump.ExitCode, 0) << dump.Stderr.toStdString();
  QFile file(out);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QByteArray raw = file.readAll();
  ASSERT_TRUE(raw.endsWith('\0'));
  raw.chop(1);
  QMap<QString, QString> record;
  for (const QString& line : QString::fromUtf8(raw).split(u'\n', Qt::SkipEmptyParts)) {
    const qsizetype eq = line.indexOf(u'=');
    ASSERT_GT(eq, 0) << line.toStdString();
    record.insert(line.left(eq), line.mid(eq + 1));
  }
  QMap<QString, QString> expected = TestSupport::IdentificationRecord();
  expected.insert(u"Language"_s, u"0419"_s);
  expected.insert(u"CodePage"_s, u"1251"_s);
  EXPECT_EQ(record, expected);
}

}  // namespace
