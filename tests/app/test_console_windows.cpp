// The console twin ppr-schedule.com as a script on Windows sees it: its streams in a pipe are UTF-8
// bytes, and the host's command line is read from the text Windows keeps (GetCommandLineW), so that
// values with blanks and Cyrillic arrive exactly as the starting program wrote them.
#include "Version.h"
#include "tests/support/HostSystem.h"
#include "tests/support/ProgramRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct TRawRun {
  int ExitCode = -1;
  QByteArray Stdout;
  QByteArray Stderr;
};

// The console twin started with Native as the rest of its command line, written as a host writes it.
TRawRun RunNative(const QString& Native) {
  QProcess process;
  process.setProgram(TestSupport::ProgramPath());
  process.setNativeArguments(Native);
  process.start();
  TRawRun run;
  if (!process.waitForStarted(60000) || !process.waitForFinished(120000)) {
    process.kill();
    process.waitForFinished();
    run.Stderr = "did not start or end: " + process.errorString().toUtf8();
    return run;
  }
  run.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.Stdout = process.readAllStandardOutput();
  run.Stderr = process.readAllStandardError();
  return run;
}

bool IsUtf8(const QByteArray& Bytes) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = decoder(Bytes);
  return !decoder.hasError() && !text.isEmpty();
}

TEST(ConsoleTwin, ItsOutputInAPipeIsUtf8) {
  const TRawRun version = RunNative(u"--version"_s);
  EXPECT_EQ(version.ExitCode, 0) << version.Stderr.toStdString();
  EXPECT_EQ(version.Stdout, QByteArray("ppr-schedule " PPR_VERSION "\n"));
  EXPECT_EQ(version.Stderr, QByteArray());

  const TRawRun help = RunNative(u"--help"_s);
  EXPECT_EQ(help.ExitCode, 0) << help.Stderr.toStdString();
  EXPECT_TRUE(help.Stdout.startsWith(u"Использование (usage):\n"_s.toUtf8()))
      << help.Stdout.left(80).toHex().toStdString();
  EXPECT_TRUE(help.Stdout.contains(u"Коды завершения"_s.toUtf8()));
  EXPECT_TRUE(IsUtf8(help.Stdout));

  // A batch run that fails: its message on stderr, in Russian, as bytes.
  QTemporaryDir dir;
  const QString out = QDir::toNativeSeparators(dir.filePath(u"none.xlsx"_s));
  const TRawRun failed =
      RunNative(u"--demo --batch --output \""_s + out + u"\" --year 1900 --types all --states all --subdivs all"_s);
  EXPECT_EQ(failed.ExitCode, 3) << failed.Stderr.toStdString();
  EXPECT_EQ(failed.Stderr, u"Для выбранной комбинации типов СИ и подразделения отсутствуют данные.\n"_s.toUtf8());
  EXPECT_EQ(failed.Stdout, QByteArray());
  EXPECT_FALSE(QFileInfo::exists(out));
}

TEST(ConsoleTwin, TheHostsValuesArriveAsWritten) {
  // The demo database under a folder and a name with blanks and Cyrillic letters.
  QTemporaryDir dir;
  ASSERT_TRUE(QDir().mkpath(dir.filePath(u"База данных ППР"_s)));
  const QString database = dir.filePath(u"База данных ППР/демо база №1.db"_s);
  ASSERT_TRUE(QFile::copy(TestSupport::ProgramDir() + u"/demo.db"_s, database));
  const QString outFolder = dir.filePath(u"Графики ППР"_s);
  ASSERT_TRUE(QDir().mkpath(outFolder));
  const QString output = outFolder + u"/график на 2027 год.xlsx"_s;

  for (const QString& tree : {u"types"_s, u"states"_s}) {
    SCOPED_TRACE(tree.toStdString());
    const auto demo = TestSupport::RunProgram({u"--demo"_s, u"--list"_s, tree});
    ASSERT_EQ(demo.ExitCode, 0) << demo.Stderr.toStdString();
    ASSERT_GT(demo.Stdout.count(u'\n'), 1);
    struct {
      const char* Name;
      QString Native;
    } rows[] = {
        {"the demo, as a script writes it", u"--demo --list "_s + tree},
        {"host switches, the database's path quoted",
         u"--list "_s + tree + u" /RepSqlServer \"sqlite\" /RepDBSource \""_s + QDir::toNativeSeparators(database) +
             u"\" /RepUserLogin \"demo\" /RepUserPass \"\" /RepExtraData \"\""_s},
        {"our option after the switches, blanks around it",
         u"/RepSqlServer \"sqlite\" /RepDBSource \""_s + QDir::toNativeSeparators(database) +
             u"\" /RepUserLogin \"demo\" /RepUserPass \"\" /RepExtraData \"\"   --list \t "_s + tree + u"  "_s},
    };
    for (const auto& row : rows) {
      SCOPED_TRACE(row.Name);
      const TRawRun run = RunNative(row.Native);
      EXPECT_EQ(run.ExitCode, 0) << run.Stderr.toStdString();
      EXPECT_EQ(QString::fromUtf8(run.Stdout), demo.Stdout);
    }
  }

  const TRawRun batch = RunNative(u"--batch --output \""_s + QDir::toNativeSeparators(output) +
                                  u"\" --year 2027 --types all --states all --subdivs all /RepSqlServer \"sqlite\" "
                                  u"/RepDBSource \""_s +
                                  QDir::toNativeSeparators(database) +
                                  u"\" /RepUserLogin \"Иван Петров\" /RepUserPass \"\" /RepExtraData \"\""_s);
  EXPECT_EQ(batch.ExitCode, 0) << batch.Stderr.toStdString();
  EXPECT_TRUE(QFileInfo::exists(output));
  EXPECT_EQ(QDir(outFolder).entryList(QDir::Files), QStringList{u"график на 2027 год.xlsx"_s});
}

}  // namespace
