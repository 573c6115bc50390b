#pragma once
// What the tests need of the system they run on, in one place per platform (HostSystemPosix.cpp,
// HostSystemWindows.cpp): the host's own tools (python3) and the names it gives paths, a command that
// opens nothing, and a TCP listener on the loopback.
//
// Under Wine a Windows test runs on a Linux host: python3 and the ODBC drivers are Linux programs and
// libraries, which take Linux paths (HostPath) rather than "C:\..." ones.
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

namespace TestSupport {

// Path as the host's own programs name it: unchanged on Linux and Windows; under Wine the Linux path
// of the Windows one.
QString HostPath(const QString& Path);

// Arguments for a host program: every absolute Windows path among them as HostPath gives it.
QStringList HostArguments(const QStringList& Args);

// Runs the host's python3 (the one with openpyxl: Debian's /usr/bin/python3) with Args, which
// HostArguments has made the host's, and waits at most TimeoutMs. Under Wine a Linux program is started
// but not watched (no process handle, no pipes of ours), so there a small script of ours runs it and
// leaves its output and exit code in files.
struct ProcessResult;
ProcessResult RunHostPython(const QStringList& Args, int TimeoutMs);

// A command line (PPR_OPEN_COMMAND's form) for a program that opens nothing and ends with Code.
QString ExitCommand(int Code);

// Names of files beside the built programs: "name" here, "name.exe" on Windows.
QString ExecutableName(const QString& Name);

// The file name of the program the tests run: ppr-schedule; on Windows its console twin
// ppr-schedule.com, which has the same options and gives scripts its output and exit code.
QString ProgramFileName();

// Args as Process's arguments. On Windows the command line is written as a host writes it, since the
// program reads the host's switches from that text: each switch's value in quotation marks, every
// other word quoted only where it has to be (QuoteWord).
void SetProgramArguments(QProcess& Process, const QStringList& Args);

// A search path (PATH) of Folder alone, for a program that is to find nothing there. On Windows the
// folders the program's libraries are found in stay (a built program finds its DLLs through PATH).
QString SearchPathOf(const QString& Folder);

// The C library's name of a locale named as glibc names it ("ru_RU.UTF-8"): the same here; on Windows
// the C runtime's ("Russian_Russia.1251").
QString CLibraryLocaleName(const QString& Name);

// Runs InChild in Process's child before the program starts (POSIX alone: a test that needs it, a
// resource limit, is Linux's; on Windows it fails the test).
void SetChildModifier(QProcess& Process, const std::function<void()>& InChild);

// Whether Folder is the user's alone: mode 0700 here; on Windows inside the user's own temporary
// folder, whose access list (inherited by what is made in it) admits the user alone.
bool IsPrivateFolder(const QString& Folder);

// A TCP socket of the system's, -1 for none.
using TSocket = std::intptr_t;

// A socket listening on 127.0.0.1 at a free port, which Port receives; -1 when none could be made.
TSocket ListenOnLoopback(int& Port);
TSocket AcceptClient(TSocket Listener);
// Waits at most TimeoutMs for some of Sockets to have data or an end; true for each that has.
std::vector<bool> WaitReadable(const std::vector<TSocket>& Sockets, int TimeoutMs);
// recv and send: the bytes moved, 0 at the end of the stream, -1 on failure.
std::int64_t Receive(TSocket Socket, char* Buffer, std::int64_t Size);
std::int64_t Send(TSocket Socket, const char* Data, std::int64_t Size);
void CloseSocket(TSocket Socket);

}  // namespace TestSupport
