/*
 * Gets the process's arguments and its own folder from Windows rather than from main's parameters.
 * The arguments are the words SplitCommandLine finds in the wide command line. The folder is the
 * executable's, taken from its canonical path when one resolves.
 */
#include "platform/base/Process.h"

#include "platform/base/CommandLineWords.h"

#include <windows.h>

#include <QDir>
#include <QFileInfo>

#include <vector>

namespace {
QStringList Words(const QString& CommandLine) {
  QStringList arguments;
  for (const TCommandLineWord& word : SplitCommandLine(CommandLine)) arguments << word.Text;
  return arguments;
}
}  // namespace

QStringList ProcessArguments(int /*Argc*/, char** /*Argv*/) { return Words(NativeCommandLine()); }

QStringList ProcessArguments() { return Words(NativeCommandLine()); }

QString NativeCommandLine() { return QString::fromWCharArray(::GetCommandLineW()); }

QString ExecutableFolder() {
  // MAX_PATH is only a first guess. A length equal to the buffer size may be cut short, so the
  // buffer doubles and the call repeats; zero means failure and gives an empty folder.
  std::vector<wchar_t> path(MAX_PATH);
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      const QString self = QDir::fromNativeSeparators(QString::fromWCharArray(path.data(), static_cast<int>(length)));
      const QFileInfo info(self);
      const QString canonical = info.canonicalFilePath();
      return QFileInfo(canonical.isEmpty() ? self : canonical).absolutePath();
    }
    path.resize(path.size() * 2);
  }
}

bool DisplayNamed() { return true; }
