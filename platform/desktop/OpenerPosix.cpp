/*
 * Starts openers on POSIX with posix_spawnp and watches each for its first second by polling
 * waitpid every 20 ms. One still running then is left alone, and its pid is kept in
 * GRunningOpeners. Each later StartOpener first reaps, without blocking, those that have ended.
 */
#include "platform/desktop/Opener.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <spawn.h>
#include <sys/wait.h>
#include <cerrno>
#include <cstring>
#include <vector>

extern char** environ;

namespace {

// Openers still running after their first second (xdg-open may wait for the application): reaped
// later, so that they do not linger as zombies. Child processes belong to the process, not to a run.
std::vector<pid_t> GRunningOpeners;

void ReapFinishedOpeners() {
  // waitpid with WNOHANG returns 0 while the child runs; a pid (reaped) or -1 (no longer our
  // child) drops it from the list.
  std::erase_if(GRunningOpeners, [](pid_t Pid) { return waitpid(Pid, nullptr, WNOHANG) != 0; });
}

}  // namespace

QString StartOpener(const QString& Program, const QStringList& Args) {
  ReapFinishedOpeners();
  std::vector<QByteArray> words{QFile::encodeName(Program)};
  for (const QString& a : Args) words.push_back(QFile::encodeName(a));
  std::vector<char*> argv;
  for (QByteArray& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawnp searches PATH for argv[0] and returns its error number rather than setting errno.
  const int error = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
  if (error != 0) return QStringLiteral("не запускается (%1)").arg(QString::fromLocal8Bit(std::strerror(error)));
  QDeadlineTimer deadline(1000);
  for (;;) {
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
      // Exit status 127 is read as the program not being found.
      if (WIFEXITED(status) && WEXITSTATUS(status) == 127) return QStringLiteral("не найдена");
      return WIFEXITED(status) ? QStringLiteral("завершилась с кодом %1").arg(WEXITSTATUS(status))
                               : QStringLiteral("прервана сигналом %1").arg(WTERMSIG(status));
    }
    // Any waitpid error other than EINTR ends the watch with no failure reported.
    if (done < 0 && errno != EINTR) return {};
    if (deadline.hasExpired()) break;
    QThread::msleep(20);
  }
  // Still running after a second: counted as started, and kept to be reaped by a later call.
  GRunningOpeners.push_back(pid);
  return {};
}

QString OpenWithDesktop(const QString& Path) { return StartOpener(DesktopOpenerName(), {Path}); }

QString DesktopOpenerName() { return QStringLiteral("xdg-open"); }

QStringList LibreOfficeFolders() { return {}; }
