/*
 * Programs under test start with the current environment plus "NAME=value" additions. The helpers
 * wait for the program to end and gather its exit code and output into a ProcessResult. Run serves
 * any program with plain arguments. StartProgram and RunProgram serve the built program with
 * host-style arguments and can strip variables, add them, or set a working folder.
 */
#include "tests/support/ProgramRun.h"

#include "tests/support/HostSystem.h"

#include <QProcessEnvironment>

namespace TestSupport {

namespace {

// Sets "NAME=value" entries in Env.
void Insert(QProcessEnvironment& Env, const QStringList& Entries) {
  for (const QString& entry : Entries) {
    // The entry is split at its first '=', so "A=b=c" sets A to "b=c".
    const qsizetype eq = entry.indexOf(u'=');
    Env.insert(entry.left(eq), entry.mid(eq + 1));
  }
}

// Waits for the started Process to end; one that outlives TimeoutMs is killed.
ProcessResult Finish(QProcess& Process, int TimeoutMs) {
  ProcessResult result;
  // Standard input is closed, so a program that reads it sees end of input instead of waiting.
  Process.closeWriteChannel();
  // A program that outlives TimeoutMs is killed and reaped. It is reported as Crashed with "timed
  // out", and its output is not collected.
  if (!Process.waitForFinished(TimeoutMs)) {
    Process.kill();
    Process.waitForFinished();
    result.Crashed = true;
    result.Stderr = QStringLiteral("timed out");
    return result;
  }
  result.Crashed = Process.exitStatus() == QProcess::CrashExit;
  // A crash reports an exit code of -1, since QProcess's exit code means nothing after a crash.
  result.ExitCode = result.Crashed ? -1 : Process.exitCode();
  result.Stdout = QString::fromUtf8(Process.readAllStandardOutput());
  result.Stderr = QString::fromUtf8(Process.readAllStandardError());
  return result;
}

}  // namespace

ProcessResult Run(const QString& Program, const QStringList& Args, const QStringList& Env, int TimeoutMs) {
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  Insert(env, Env);
  process.setProcessEnvironment(env);
  process.start(Program, Args);
  // When the program fails to start, Stderr holds QProcess's error text and the other fields keep
  // ProcessResult's defaults.
  if (!process.waitForStarted(TimeoutMs)) {
    ProcessResult result;
    result.Stderr = process.errorString();
    return result;
  }
  return Finish(process, TimeoutMs);
}

QString ProgramPath() { return ProgramDir() + u'/' + ProgramFileName(); }

QStringList SqliteHostArgs(const QString& Database, const QString& Login) {
  // The switch values come in the host's order: server kind, database, login, then an empty
  // password and empty extra data.
  return {QStringLiteral("/RepSqlServer"), QStringLiteral("sqlite"),
          QStringLiteral("/RepDBSource"),  Database,
          QStringLiteral("/RepUserLogin"), Login,
          QStringLiteral("/RepUserPass"),  QString(),
          QStringLiteral("/RepExtraData"), QString()};
}

QStringList AllSelected() {
  return {QStringLiteral("--types"), QStringLiteral("all"),       QStringLiteral("--states"),
          QStringLiteral("all"),     QStringLiteral("--subdivs"), QStringLiteral("all")};
}

bool StartProgram(QProcess& Process, const QStringList& Args, const TProgramOptions& Options) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // With Scheduler set, the display and message variables are removed, so the program runs as it
  // would with no desktop session.
  if (Options.Scheduler)
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "PPR_MESSAGES"})
      env.remove(QString::fromLatin1(name));
  // Removals come before insertions, so an Options.Env entry wins over an Unset entry of the same
  // name.
  for (const QString& name : Options.Unset) env.remove(name);
  Insert(env, Options.Env);
  Process.setProcessEnvironment(env);
  if (!Options.WorkingDir.isEmpty()) Process.setWorkingDirectory(Options.WorkingDir);
  if (Options.InChild) SetChildModifier(Process, Options.InChild);
  // An empty Program means the built ppr-schedule beside the tests.
  Process.setProgram(Options.Program.isEmpty() ? ProgramPath() : Options.Program);
  SetProgramArguments(Process, Args);
  Process.start();
  // This waits only for the start; the caller reads the output and waits for the end itself.
  return Process.waitForStarted(Options.TimeoutMs);
}

ProcessResult RunProgram(const QStringList& Args, const TProgramOptions& Options) {
  QProcess process;
  if (!StartProgram(process, Args, Options)) {
    ProcessResult result;
    result.Stderr = process.errorString();
    return result;
  }
  return Finish(process, Options.TimeoutMs);
}

}  // namespace TestSupport
