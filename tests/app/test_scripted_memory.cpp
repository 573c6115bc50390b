// A batch run of 100,000 instruments given less address space than it needs, as a host or a scheduler
// with a memory limit would start it: whichever stage runs short (the lookups, the fetch, the sort
// and layout, the save), the run ends with exit code 1 and one sentence saying that memory ran out
// and what was not done; never the runtime's raw "std::bad_alloc" or an abort, and nothing at
// --output or beside it.
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <iostream>

using namespace Qt::StringLiterals;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// Runs the Python script at Path with Args.
TestSupport::ProcessResult RunScript(const QString& Path, const QStringList& Args) {
  return TestSupport::RunPython(
      u"import runpy, sys\nsys.argv = sys.argv[1:]\nrunpy.run_path(sys.argv[0], run_name='__main__')"_s,
      QStringList{Path} + Args);
}

struct TLimitedRun {
  int ExitCode = -1;
  bool Crashed = false;
  QString Stderr;
};

// The program with its address space limited to Megabytes (setrlimit in the child, as ulimit -v does).
TLimitedRun RunLimited(const QStringList& Args, int Megabytes) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "PPR_MESSAGES"})
    env.remove(QString::fromLatin1(name));
  p.setProcessEnvironment(env);
  const rlim_t bytes = static_cast<rlim_t>(Megabytes) * 1024 * 1024;
  p.setChildProcessModifier([bytes] {
    const rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_AS, &limit);
  });
  p.start(TestSupport::BinDir() + u"/ppr-schedule"_s, Args);
  p.waitForFinished(300000);
  return {p.exitCode(), p.exitStatus() == QProcess::CrashExit, QString::fromUtf8(p.readAllStandardError())};
}

TEST(ScriptedMemory, EveryStageThatRunsShortSaysSoInASentence) {
  if (kSanitized) GTEST_SKIP() << "the sanitizer reserves more address space than any limit here";
  QTemporaryDir dir;
  const QString database = dir.filePath(u"report.db"_s);
  const auto made = RunScript(TestSupport::SourceDir() + u"/db/make_report_db.py"_s, {database, u"100000"_s});
  ASSERT_EQ(made.ExitCode, 0) << made.Stderr.toStdString();
  QDir outputs(dir.filePath(u"out"_s));
  ASSERT_TRUE(QDir().mkpath(outputs.path()));

  // Limits that run short in each stage on a RelWithDebInfo build on x86-64 (below about 83 MB the
  // program's libraries cannot even be loaded; from about 175 MB the run may complete). A build that
  // needs more or less memory moves a limit to a neighbouring stage, which must say so just as well.
  struct TLimit {
    int Megabytes;
    const char* Stage;
  } limits[] = {
      {85, "fetch"},
      {90, "fetch"},
      {95, "fetch"},
      {100, "fetch"},
      {110, "fetch"},
      {130, "sort and layout"},
      {150, "sort and layout"},
      {165, "save"},
      {170, "save"},
  };
  for (const TLimit& l : limits) {
    SCOPED_TRACE(std::to_string(l.Megabytes) + " MB (" + l.Stage + ")");
    const QString output = outputs.filePath(u"schedule-%1.xlsx"_s.arg(l.Megabytes));
    const TLimitedRun run =
        RunLimited({u"--batch"_s, u"--output"_s,      output,   u"--year"_s,        u"2024"_s,   u"--types"_s,
                    u"all"_s,     u"--states"_s,      u"all"_s, u"--subdivs"_s,     u"all"_s,    u"/RepSqlServer"_s,
                    u"sqlite"_s,  u"/RepDBSource"_s,  database, u"/RepUserLogin"_s, u"memory"_s, u"/RepUserPass"_s,
                    u""_s,        u"/RepExtraData"_s, u""_s},
                   l.Megabytes);
    std::cout << "[          ] " << l.Megabytes << " MB: exit " << run.ExitCode << ", "
              << run.Stderr.trimmed().toStdString() << "\n";
    // The dynamic loader's own failure, before any of the program runs: no stage of ours to judge.
    if (run.ExitCode == 127 && run.Stderr.contains(u"error while loading shared libraries"_s)) continue;
    EXPECT_FALSE(run.Crashed);
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_FALSE(run.Stderr.contains(u"bad_alloc"_s)) << run.Stderr.toStdString();
    EXPECT_TRUE(run.Stderr.contains(u"Недостаточно памяти"_s)) << run.Stderr.toStdString();
    EXPECT_EQ(run.Stderr.count(u'\n'), 1) << "one line: " << run.Stderr.toStdString();
    EXPECT_EQ(outputs.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{})
        << "nothing at --output or beside it";
  }
}

}  // namespace
