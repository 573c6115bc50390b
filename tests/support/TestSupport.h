#pragma once
// Small helpers shared by the tests: a scratch folder, the project's folders, and running an
// independent reader (python3 with openpyxl) over a file we wrote.
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <string>

namespace TestSupport {

QString SourceDir();   // the project's root
QString BuildDir();    // the build tree's root
QString ProgramDir();  // where the executable, the template and the demo database land

struct ProcessResult {
  int ExitCode = -1;     // -1 when it did not start, did not end in time, or ended by a signal
  bool Crashed = false;  // ended by a signal
  QString Stdout;
  QString Stderr;
};

// Runs Program with Args and waits (at most TimeoutMs); Env entries "NAME=value" are added. The built
// program itself is run with RunProgram (ProgramRun.h).
ProcessResult Run(const QString& Program, const QStringList& Args, const QStringList& Env = {}, int TimeoutMs = 120000);

// Runs a python3 script (given as text) with Args; the Debian python3, which has openpyxl.
ProcessResult RunPython(const QString& Script, const QStringList& Args = {});

// Runs the python3 script file at Path with Args, as RunPython does.
ProcessResult RunPythonFile(const QString& Path, const QStringList& Args = {}, int TimeoutMs = 120000);

// True when the Debian python3 can import openpyxl.
bool HaveOpenpyxl();

// The C library's whole locale (LC_ALL) set to Name for the scope's life, as QCoreApplication sets it from
// the environment, and the previous one put back after. Ok() is false when the system lacks Name
// (scripts/setup.sh generates the ones the tests use); nothing changes then.
class TLocaleScope {
public:
  explicit TLocaleScope(const char* Name);
  ~TLocaleScope();
  TLocaleScope(const TLocaleScope&) = delete;
  TLocaleScope& operator=(const TLocaleScope&) = delete;
  bool Ok() const { return FOk; }

private:
  std::string FPrevious;
  bool FOk = false;
};

// Writes Target, a copy of the form Source with the text From in its sheet replaced by To (a plant's own
// form, told apart by To); the result of the python3 run that made it.
ProcessResult MakeMarkedForm(const QString& Source, const QString& Target, const QString& From, const QString& To);

}  // namespace TestSupport

#include <QVariant>
#include <ostream>

// Readable failure output for Qt values in GoogleTest assertions.
inline void PrintTo(const QString& Value, std::ostream* Os) { *Os << '"' << Value.toStdString() << '"'; }
inline void PrintTo(const QVariant& Value, std::ostream* Os) {
  *Os << "QVariant(" << Value.typeName() << ", " << Value.toString().toStdString() << ')';
}
