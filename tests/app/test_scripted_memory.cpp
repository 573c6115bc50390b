// A batch run of 100,000 instruments given less address space than it needs, as a host or a scheduler
// with a memory limit would start it: whichever stage runs short (the lookups, the fetch, the sort
// and layout, the save), the run ends with exit code 1 and one sentence saying that memory ran out
// and what was not done; never the runtime's raw "std::bad_alloc" or an abort, and nothing at
// --output or beside it.
#include "tests/support/ProgramRun.h"

#include <QDir>
#include <QFileInfo>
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

// The program with its address space limited to Megabytes (setrlimit in the child, as ulimit -v does).
TestSupport::ProcessResult RunLimited(const QStringList& Args, int Megabytes) {
  const rlim_t bytes = static_cast<rlim_t>(Megabytes) * 1024 * 1024;
  return TestSupport::RunProgram(Args, {.Scheduler = true,
                                        .InChild =
                                            [bytes] {
                                              const rlimit limit{bytes, bytes};
                                              setrlimit(RLIMIT_AS, &limit);
                                            },
                                        .TimeoutMs = 300000});
}

TEST(ScriptedMemory, EveryStageThatRunsShortSaysSoInASentence) {
  if (kSanitized) GTEST_SKIP() << "the sanitizer reserves more address space than any limit here";
  QTemporaryDir dir;
  const QString database = dir.filePath(u"report.db"_s);
  const auto made =
      TestSupport::RunPythonFile(TestSupport::SourceDir() + u"/db/make_report_db.py"_s, {database, u"100000"_s});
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
    const TestSupport::ProcessResult run =
        RunLimited(QStringList{u"--batch"_s, u"--output"_s, output, u"--year"_s, u"2024"_s} +
                       TestSupport::AllSelected() + TestSupport::SqliteHostArgs(database, u"memory"_s),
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
