/*
 * On POSIX, paths, arguments, locale names and search paths pass through unchanged, and python
 * runs directly through Run. The socket helpers are thin wrappers over BSD sockets, with -1 as
 * their failure value. The loopback listener binds port 0 and reads back the port the kernel
 * picked.
 */
#include "tests/support/HostSystem.h"

#include "tests/support/TestSupport.h"

#include <QFile>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TestSupport {

QString HostPath(const QString& Path) { return Path; }

QStringList HostArguments(const QStringList& Args) { return Args; }

ProcessResult RunHostPython(const QStringList& Args, int TimeoutMs) {
  // The Debian interpreter: it is the one that python3-openpyxl installs into.
  const QString python = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                           : QStringLiteral("python3");
  // When /usr/bin/python3 is absent, the bare "python3" is left for QProcess to find on PATH.
  return Run(python, Args, {}, TimeoutMs);
}

QString ExitCommand(int Code) {
  // A code of 0 gives "true". Any other code gives a shell that exits with it; 3, for example,
  // gives sh -c "exit 3".
  return Code == 0 ? QStringLiteral("true") : QStringLiteral("sh -c \"exit %1\"").arg(Code);
}

QString ExecutableName(const QString& Name) { return Name; }

QString ProgramFileName() { return QStringLiteral("ppr-schedule"); }

void SetProgramArguments(QProcess& Process, const QStringList& Args) { Process.setArguments(Args); }

QString CLibraryLocaleName(const QString& Name) { return Name; }

// The search path is the folder alone, so a program started with it finds nothing else.
QString SearchPathOf(const QString& Folder) { return Folder; }

void SetChildModifier(QProcess& Process, const std::function<void()>& InChild) {
  Process.setChildProcessModifier(InChild);
}

bool IsPrivateFolder(const QString& Folder) {
  // Only the permission bits are compared, and they must be exactly 0700. So 0750 or 0701 fails,
  // while setuid and sticky bits are masked off.
  struct stat status {};
  return stat(QFile::encodeName(Folder).constData(), &status) == 0 && S_ISDIR(status.st_mode) &&
         (status.st_mode & 0777) == 0700;
}

TSocket ListenOnLoopback(int& Port) {
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  if (listener < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 asks the kernel for a free port. getsockname below reads it back, and ntohs converts it
  // from network order.
  address.sin_port = 0;
  socklen_t length = sizeof address;
  // A failure in bind, listen (backlog 8) or getsockname closes the socket before -1 is returned,
  // so no descriptor is left open.
  if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener, 8) != 0 ||
      ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(listener);
    return -1;
  }
  Port = ntohs(address.sin_port);
  return listener;
}

TSocket AcceptClient(TSocket Listener) { return ::accept(static_cast<int>(Listener), nullptr, nullptr); }

std::vector<bool> WaitReadable(const std::vector<TSocket>& Sockets, int TimeoutMs) {
  std::vector<pollfd> fds;
  for (TSocket socket : Sockets) fds.push_back({static_cast<int>(socket), POLLIN, 0});
  std::vector<bool> ready(Sockets.size(), false);
  // On a timeout (0) or an error (-1), every entry stays false. POLLHUP and POLLERR count as
  // ready, so a peer that closed is reported and the next Receive sees 0 or -1.
  if (::poll(fds.data(), fds.size(), TimeoutMs) <= 0) return ready;
  for (std::size_t i = 0; i < fds.size(); ++i) ready[i] = (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
  return ready;
}

std::int64_t Receive(TSocket Socket, char* Buffer, std::int64_t Size) {
  return ::recv(static_cast<int>(Socket), Buffer, static_cast<std::size_t>(Size), 0);
}

std::int64_t Send(TSocket Socket, const char* Data, std::int64_t Size) {
  // MSG_NOSIGNAL makes a send to a closed peer return -1 with EPIPE instead of raising SIGPIPE,
  // which would end the test process.
  return ::send(static_cast<int>(Socket), Data, static_cast<std::size_t>(Size), MSG_NOSIGNAL);
}

void CloseSocket(TSocket Socket) { ::close(static_cast<int>(Socket)); }

}  // namespace TestSupport
