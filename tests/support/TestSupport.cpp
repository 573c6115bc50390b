/*
 * Implements the shared test helpers: the project folders from build definitions, python3 runs
 * through the host helpers, an openpyxl probe, a scoped C library locale, and a python rewrite of
 * a form's first worksheet.
 */
#include "tests/support/TestSupport.h"

#include "tests/support/HostSystem.h"

#include <QFile>
#include <clocale>

namespace TestSupport {

QString SourceDir() { return QStringLiteral(PPR_SOURCE_DIR); }
QString BuildDir() { return QStringLiteral(PPR_BINARY_DIR); }
QString ProgramDir() { return BuildDir() + QStringLiteral("/bin"); }

// The interpreter is the host's: under Wine the paths it is given are the host's, too.
ProcessResult RunPython(const QString& Script, const QStringList& Args) {
  return RunHostPython(QStringList{QStringLiteral("-c"), Script} + HostArguments(Args), 120000);
}

ProcessResult RunPythonFile(const QString& Path, const QStringList& Args, int TimeoutMs) {
  return RunHostPython(HostArguments(QStringList{Path} + Args), TimeoutMs);
}

bool HaveOpenpyxl() {
  // The static runs the import probe once per test program; later calls reuse its answer.
  static const bool have = RunPython(QStringLiteral("import openpyxl")).ExitCode == 0;
  return have;
}

// The previous name is copied at once, as the string setlocale returns may be overwritten by the
// next call; a failing set leaves the locale as it was.
TLocaleScope::TLocaleScope(const char* Name) : FPrevious(std::setlocale(LC_ALL, nullptr)) {
  FOk = std::setlocale(LC_ALL, CLibraryLocaleName(QString::fromLatin1(Name)).toLatin1().constData()) != nullptr;
}

TLocaleScope::~TLocaleScope() { std::setlocale(LC_ALL, FPrevious.c_str()); }

ProcessResult MakeMarkedForm(const QString& Source, const QString& Target, const QString& From, const QString& To) {
  // The script asserts that From occurs in xl/worksheets/sheet1.xml, so a missing From gives a
  // nonzero exit; every entry is rewritten with its own entry info.
  return RunPython(QStringLiteral(R"PY(
import sys, zipfile
source, target, old, new = sys.argv[1:5]
with zipfile.ZipFile(source) as zin, zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as zout:
    for item in zin.infolist():
        data = zin.read(item.filename)
        if item.filename == "xl/worksheets/sheet1.xml":
            assert old.encode() in data, old
            data = data.replace(old.encode(), new.encode())
        zout.writestr(item, data)
)PY"),
                   {Source, Target, From, To});
}

}  // namespace TestSupport
