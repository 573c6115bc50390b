// End to end on the built executable: the incomplete-parameters stop and a failed start. The password
// hidden from the process list and the ELF identification record are Linux's (test_binary_linux.cpp);
// the scripted runs have their own file (test_scripted_runs.cpp).
#include "tests/support/ProgramRun.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(Binary, IncompleteCommandLineShowsMessageAndExitsZero) {
  struct Row {
    const char* Name;
    QStringList Args;
  } rows[] = {
      {"no arguments", {}},
      {"login equals server",
       {u"/RepSqlServer"_s, u"same"_s, u"/RepDBSource"_s, u"db"_s, u"/RepUserLogin"_s, u"same"_s, u"/RepUserPass"_s,
        u""_s, u"/RepExtraData"_s, u""_s}},
      {"lower-case switches", {u"/repsqlserver"_s, u"s"_s, u"/repdbsource"_s, u"d"_s, u"/repuserlogin"_s, u"u"_s}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    const auto result = TestSupport::RunProgram(row.Args, {.Env = {u"PPR_MESSAGES=stderr"_s}, .TimeoutMs = 30000});
    EXPECT_EQ(result.ExitCode, 0) << result.Stderr.toStdString();
    EXPECT_TRUE(result.Stderr.contains(u"Приложение будет закрыто: Не полный список параметров."_s))
        << result.Stderr.toStdString();
  }
}

TEST(Binary, FailedConnectionAtStartShowsTheErrorAndExitsZero) {
  QTemporaryDir dir;
  // Without a display the window's platform is offscreen; the error ends the program before any loop.
  const auto result =
      TestSupport::RunProgram(TestSupport::SqliteHostArgs(dir.filePath(u"absent.db"_s)),
                              {.Env = {u"PPR_MESSAGES=stderr"_s, u"QT_QPA_PLATFORM=offscreen"_s}, .TimeoutMs = 30000});
  EXPECT_EQ(result.ExitCode, 0) << result.Stderr.toStdString();
  EXPECT_TRUE(result.Stderr.contains(u"Приложение будет закрыто: Ошибка выполнения отчета: "_s))
      << result.Stderr.toStdString();
  EXPECT_TRUE(result.Stderr.contains(u"absent.db"_s)) << result.Stderr.toStdString();
  EXPECT_FALSE(QFile::exists(dir.filePath(u"absent.db"_s)));
}

}  // namespace
