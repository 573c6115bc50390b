/*
 * Starts openers on Windows. StartOpener builds one quoted command line for CreateProcessW, and
 * OpenWithDesktop uses ShellExecuteExW's default verb. Either passes any process handle to Watch,
 * which waits one second and reports a nonzero exit code. SystemText turns system error numbers
 * into text.
 */
#include "platform/desktop/Opener.h"

#include "platform/base/CommandLineWords.h"

#include <windows.h>

#include <shellapi.h>

#include <QDir>

#include <string>

namespace {

QString SystemText(DWORD Error) {
  wchar_t* text = nullptr;
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, Error, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
  // FormatMessageW allocates the text; a length of 0 means it found none, and then the number is
  // given as "ошибка N".
  QString said = length ? QString::fromWCharArray(text, static_cast<int>(length)).trimmed() : QString();
  if (text) LocalFree(text);
  return said.isEmpty() ? QStringLiteral("ошибка %1").arg(Error) : said;
}

// A started program watched through its first second, as on the other platforms.
QString Watch(HANDLE Process) {
  QString failure;
  // A timeout (still running) or a failed wait gives no failure; Watch closes the handle in every
  // case.
  if (WaitForSingleObject(Process, 1000) == WAIT_OBJECT_0) {
    DWORD code = 0;
    if (GetExitCodeProcess(Process, &code) && code != 0) failure = QStringLiteral("завершилась с кодом %1").arg(code);
  }
  CloseHandle(Process);
  return failure;
}

}  // namespace

QString StartOpener(const QString& Program, const QStringList& Args) {
  // Each word goes through QuoteWord, so a path with blanks stays one argument.
  QString line = QuoteWord(QDir::toNativeSeparators(Program));
  for (const QString& a : Args) line += u' ' + QuoteWord(a);
  // CreateProcessW may write into the command line, so it gets a writable buffer.
  std::wstring text = line.toStdWString();
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  // No application name: Windows finds Program as the command interpreter would (PATH, ".exe").
  if (!CreateProcessW(nullptr, text.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started)) {
    const DWORD error = GetLastError();
    // The same words as POSIX's exit status 127, so messages read alike on both platforms.
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return QStringLiteral("не найдена");
    return QStringLiteral("не запускается (%1)").arg(SystemText(error));
  }
  // Only the process handle is watched; the thread handle is not needed.
  CloseHandle(started.hThread);
  return Watch(started.hProcess);
}

QString OpenWithDesktop(const QString& Path) {
  const std::wstring file = QDir::toNativeSeparators(Path).toStdWString();
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  // The default verb, not "open": for a template Excel's default is "New".
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
  info.lpFile = file.c_str();
  info.nShow = SW_SHOWNORMAL;
  if (!ShellExecuteExW(&info)) {
    const DWORD error = GetLastError();
    if (error == ERROR_NO_ASSOCIATION) return QStringLiteral("не нашла программы для файлов .xltx");
    return QStringLiteral("не открыла файл (%1)").arg(SystemText(error));
  }
  // An application already running takes the file over DDE and leaves no process to watch.
  return info.hProcess ? Watch(info.hProcess) : QString();
}

QString DesktopOpenerName() { return QStringLiteral("ShellExecute"); }

QStringList LibreOfficeFolders() {
  QStringList folders;
  // ProgramW6432 comes first, so the 64-bit folder is tried before the others.
  for (const char* name : {"ProgramW6432", "ProgramFiles", "ProgramFiles(x86)"}) {
    const QString root = qEnvironmentVariable(name);
    if (root.isEmpty()) continue;
    const QString folder = QDir::fromNativeSeparators(root) + QStringLiteral("/LibreOffice/program");
    // Duplicates are skipped, e.g. ProgramW6432 and ProgramFiles both "C:\Program Files" give one
    // folder "C:/Program Files/LibreOffice/program".
    if (!folders.contains(folder)) folders << folder;
  }
  return folders;
}
