/*
 * This code runs both on Windows and under Wine. Wine is recognised by kernel32 exporting
 * wine_get_unix_file_name; HostPath and HostArguments use that function to turn Windows paths into
 * Linux ones. Under Wine, RunHostPython starts the Linux python3 detached through a job folder and
 * polls for the folder's exit file. Sockets go through Winsock, which is started once per process.
 * The program's command line is built by hand, so each host switch keeps its value in quotation
 * marks.
 */
#include "tests/support/HostSystem.h"

#include "platform/base/CommandLineWords.h"
#include "tests/support/TestSupport.h"

// winsock2.h before windows.h, which would bring the old winsock.h.
#include <winsock2.h>
//
#include <windows.h>

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

namespace TestSupport {

namespace {

// Wine's own export for the Linux name of a Windows path; absent on Windows itself.
using TUnixFileName = char*(CDECL*)(const wchar_t*);

// The export is looked up once and kept in a function-local static. It is null on Windows itself,
// which sends every Wine branch to its plain fallback.
TUnixFileName UnixFileName() {
  static const auto function = reinterpret_cast<TUnixFileName>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  return function;
}

void StartWinsock() {
  // WSAStartup runs once, on first use. A failure is not retried; the socket calls that follow
  // would then return -1.
  static const bool started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  (void)started;
}

}  // namespace

QString HostPath(const QString& Path) {
  const TUnixFileName unixName = UnixFileName();
  if (!unixName) return Path;
  // Wine's function takes a backslashed native path. The returned buffer is copied into a QString
  // first, then released with HeapFree on the process heap.
  const std::wstring wide = QDir::toNativeSeparators(Path).toStdWString();
  char* name = unixName(wide.c_str());
  if (!name) return Path;
  const QString result = QString::fromUtf8(name);
  HeapFree(GetProcessHeap(), 0, name);
  return result;
}

QStringList HostArguments(const QStringList& Args) {
  // Only drive-letter paths such as "C:\x" or "C:/x" are mapped; relative paths and options pass
  // through unchanged.
  static const QRegularExpression absolute(QStringLiteral("^[A-Za-z]:[\\\\/]"));
  QStringList mapped;
  for (const QString& arg : Args) mapped << (absolute.match(arg).hasMatch() ? HostPath(arg) : arg);
  return mapped;
}

namespace {

// Runs python3 (sys.executable is not known when Wine starts it) with the job folder's "args" (NUL-separated, UTF-8) with the rest, its
// streams into "stdout" and "stderr", and writes its exit code into "exit" last.
const char* const kHostRunner = R"PY(import os, subprocess, sys
job = sys.argv[1]
with open(os.path.join(job, "args"), "rb") as f:
    args = [a.decode("utf-8") for a in f.read().split(b"\0")]
with open(os.path.join(job, "stdout"), "wb") as out, open(os.path.join(job, "stderr"), "wb") as err:
    try:
        code = subprocess.run(["/usr/bin/python3"] + args, stdin=subprocess.DEVNULL, stdout=out, stderr=err).returncode
    except Exception as e:
        err.write(repr(e).encode())
        code = 127
with open(os.path.join(job, "exit.part"), "w") as f:
    f.write(str(code))
os.rename(os.path.join(job, "exit.part"), os.path.join(job, "exit"))
)PY";

QByteArray ReadAll(const QString& Path) {
  QFile file(Path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

ProcessResult RunHostPython(const QStringList& Args, int TimeoutMs) {
  const QString python = QStringLiteral("Z:/usr/bin/python3");
  // Outside Wine, or when the Linux python3 is not visible through drive Z:, the Windows "python"
  // is run the ordinary way.
  if (!UnixFileName() || !QFile::exists(python)) return Run(QStringLiteral("python"), Args, {}, TimeoutMs);
  ProcessResult result;
  QTemporaryDir job;
  {
    // Both files are written inside this block, so they are closed and flushed before python3
    // starts reading them.
    QFile runner(job.filePath(QStringLiteral("runner.py"))), args(job.filePath(QStringLiteral("args")));
    if (!runner.open(QIODevice::WriteOnly) || !args.open(QIODevice::WriteOnly)) {
      result.Stderr = QStringLiteral("no job folder for python3");
      return result;
    }
    runner.write(kHostRunner);
    // The arguments are joined with NUL, which cannot occur in an argument, so the runner's split
    // on b"\0" gives them back one for one.
    args.write(Args.join(QChar(0)).toUtf8());
  }
  // The runner and job folder are passed as Linux paths, since the Linux python3 cannot read
  // "C:\..." names.
  if (!QProcess::startDetached(python, {HostPath(job.filePath(QStringLiteral("runner.py"))), HostPath(job.path())})) {
    result.Stderr = QStringLiteral("python3 did not start");
    return result;
  }
  const QString exitFile = job.filePath(QStringLiteral("exit"));
  QDeadlineTimer deadline(TimeoutMs);
  // The runner writes exit.part and renames it to exit as its last step. Once exit exists, the
  // stdout, stderr and code files are complete. The loop polls every 10 ms until the deadline.
  while (!QFile::exists(exitFile)) {
    if (deadline.hasExpired()) {
      result.Stderr = QStringLiteral("timed out");
      return result;
    }
    QThread::msleep(10);
  }
  result.ExitCode = ReadAll(exitFile).trimmed().toInt();
  result.Stdout = QString::fromUtf8(ReadAll(job.filePath(QStringLiteral("stdout"))));
  result.Stderr = QString::fromUtf8(ReadAll(job.filePath(QStringLiteral("stderr"))));
  return result;
}

// "cmd /c exit N" ends with code N, 0 included.
QString ExitCommand(int Code) { return QStringLiteral("cmd /c exit %1").arg(Code); }

QString ExecutableName(const QString& Name) { return Name + QStringLiteral(".exe"); }

QString ProgramFileName() { return QStringLiteral("ppr-schedule.com"); }

void SetProgramArguments(QProcess& Process, const QStringList& Args) {
  // The host's five switch names (app/HostSwitches.h), which a host writes bare, their values quoted.
  static const QStringList switches{QStringLiteral("/RepSqlServer"), QStringLiteral("/RepDBSource"),
                                    QStringLiteral("/RepUserLogin"), QStringLiteral("/RepUserPass"),
                                    QStringLiteral("/RepExtraData")};
  QString line;
  bool value = false;  // the word follows a switch name
  for (const QString& arg : Args) {
    if (!line.isEmpty()) line += u' ';
    // A word that follows one of the five switch names is wrapped in quotation marks as it stands;
    // every other word goes through QuoteWord. An empty password therefore becomes /RepUserPass
    // "".
    line += value ? u'"' + arg + u'"' : QuoteWord(arg);
    // The flag covers a single value. So in "/RepUserLogin /RepUserPass" the second word is quoted
    // as the login, and the word after it is not treated as a value.
    value = !value && switches.contains(arg);
  }
  // The argument list is cleared so QProcess starts the program with the native line alone.
  Process.setArguments({});
  Process.setNativeArguments(line);
}

QString SearchPathOf(const QString& Folder) {
  QStringList path{QDir::toNativeSeparators(Folder)};
  // Only the PATH entries holding Qt6Core.dll are kept, so the program can still load its Qt
  // libraries.
  for (const QString& entry : qEnvironmentVariable("PATH").split(u';', Qt::SkipEmptyParts))
    if (QFileInfo::exists(entry + QStringLiteral("/Qt6Core.dll"))) path << entry;
  return path.join(u';');
}

QString CLibraryLocaleName(const QString& Name) {
  // The C runtime names a locale by its language and country, and its ANSI code page.
  if (Name.startsWith(u"ru_RU")) return QStringLiteral("Russian_Russia.1251");
  if (Name.startsWith(u"tr_TR")) return QStringLiteral("Turkish_Turkey.1254");
  return Name;
}

void SetChildModifier(QProcess& /*Process*/, const std::function<void()>& /*InChild*/) {
  ADD_FAILURE() << "a child process modifier needs POSIX";
}

bool IsPrivateFolder(const QString& Folder) {
  const QFileInfo folder(Folder);
  const QString temp = QDir(QDir::tempPath()).canonicalPath();
  // A folder counts as private when its canonical path lies inside the canonical temporary folder.
  // The appended '/' stops "C:/Temp2" from matching "C:/Temp", and the comparison ignores case.
  return folder.isDir() && !temp.isEmpty() && folder.canonicalFilePath().startsWith(temp + u'/', Qt::CaseInsensitive);
}

TSocket ListenOnLoopback(int& Port) {
  // Winsock has to be started before the first socket call.
  StartWinsock();
  const SOCKET listener = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (listener == INVALID_SOCKET) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  int length = sizeof address;
  if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener, 8) != 0 ||
      ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::closesocket(listener);
    return -1;
  }
  Port = ntohs(address.sin_port);
  return static_cast<TSocket>(listener);
}

TSocket AcceptClient(TSocket Listener) {
  const SOCKET client = ::accept(static_cast<SOCKET>(Listener), nullptr, nullptr);
  // INVALID_SOCKET is mapped to -1, the failure value TSocket uses on both platforms.
  return client == INVALID_SOCKET ? -1 : static_cast<TSocket>(client);
}

std::vector<bool> WaitReadable(const std::vector<TSocket>& Sockets, int TimeoutMs) {
  std::vector<WSAPOLLFD> fds;
  for (TSocket socket : Sockets) fds.push_back({static_cast<SOCKET>(socket), POLLRDNORM, 0});
  std::vector<bool> ready(Sockets.size(), false);
  // POLLRDNORM is Winsock's readable flag. A timeout or error leaves every entry false, just as on
  // POSIX.
  if (WSAPoll(fds.data(), static_cast<ULONG>(fds.size()), TimeoutMs) <= 0) return ready;
  for (std::size_t i = 0; i < fds.size(); ++i) ready[i] = (fds[i].revents & (POLLRDNORM | POLLHUP | POLLERR)) != 0;
  return ready;
}

std::int64_t Receive(TSocket Socket, char* Buffer, std::int64_t Size) {
  // Size is narrowed to int, the length type Winsock's recv and send take.
  return ::recv(static_cast<SOCKET>(Socket), Buffer, static_cast<int>(Size), 0);
}

std::int64_t Send(TSocket Socket, const char* Data, std::int64_t Size) {
  return ::send(static_cast<SOCKET>(Socket), Data, static_cast<int>(Size), 0);
}

void CloseSocket(TSocket Socket) { ::closesocket(static_cast<SOCKET>(Socket)); }

}  // namespace TestSupport
