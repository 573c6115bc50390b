/*
 * Finds LibreOffice and runs one headless conversion with it. LibreOfficeProgram looks on PATH and
 * then in LibreOfficeFolders(). FileUrl gives the encoded file: URLs that every argument is passed
 * as. ConvertWithLibreOffice starts soffice in a process group of its own, with a profile and
 * temporary folder inside the output folder. It polls the process every 100 ms against a deadline
 * and any termination signal noted meanwhile, and kills the whole group when either trips. It
 * removes the profile and temporary folder whatever happened, and then judges success by how
 * soffice ended and by the expected file.
 */
#include "platform/desktop/LibreOffice.h"

#include "platform/base/TerminationDeferral.h"
#include "platform/desktop/Opener.h"
#include "platform/desktop/ProcessGroup.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

// "soffice" is tried before "libreoffice", and both are tried on PATH before the extra folders. On
// POSIX those folders are an empty list, so a missing PATH entry gives an empty result.
QString LibreOfficeProgram() {
  // On Windows "soffice" finds soffice.com before soffice.exe (PATHEXT): the console one, which waits.
  for (const QString& name : {QStringLiteral("soffice"), QStringLiteral("libreoffice")}) {
    const QString found = QStandardPaths::findExecutable(name);
    if (!found.isEmpty()) return found;
  }
  const QStringList folders = LibreOfficeFolders();
  return folders.isEmpty() ? QString() : QStandardPaths::findExecutable(QStringLiteral("soffice"), folders);
}

QString FileUrl(const QString& Path) {
  return QUrl::fromLocalFile(QFileInfo(Path).absoluteFilePath()).toString(QUrl::FullyEncoded);
}

namespace {

// What LibreOffice said on stderr, on one line, without the Java launcher's note every headless start prints.
QString Said(QProcess& Process) {
  QStringList lines;
  // Stderr is decoded in the local 8-bit encoding and split at newlines, e.g. "javaldx: …\nError:
  // x\n" leaves just "Error: x"; several kept lines are joined with "; ".
  for (const QString& line : QString::fromLocal8Bit(Process.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts))
    if (!line.contains(QStringLiteral("javaldx")) && !line.trimmed().isEmpty()) lines << line.trimmed();
  return lines.join(QStringLiteral("; "));
}

QString WithWords(const QString& Failure, const QString& Words) {
  // With no words the failure is returned as it is; otherwise the words follow in parentheses,
  // e.g. "… с кодом 1 (Error: x)".
  return Words.isEmpty() ? Failure : Failure + QStringLiteral(" (") + Words + u')';
}

}  // namespace

TConversion ConvertWithLibreOffice(const QString& Source, const QString& Filter, const QString& Folder,
                                   int TimeoutSeconds) {
  const QString program = LibreOfficeProgram();
  // A missing program is reported as a failure with File empty, not thrown.
  if (program.isEmpty()) return {{}, QStringLiteral("LibreOffice (soffice) не установлен")};
  // A profile per Folder keeps parallel conversions apart, and it goes with the rest of Folder's
  // scratch files below.
  const QString profile = QDir(Folder).filePath(QStringLiteral("profile"));
  // Its own temporary files ("lu*.tmp") stay in Folder too: a LibreOffice we kill cannot remove them.
  const QString temporary = QDir(Folder).filePath(QStringLiteral("tmp"));
  QDir().mkpath(temporary);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // All three names point at Folder/tmp, whichever one the office reads.
  for (const char* name : {"TMPDIR", "TMP", "TEMP"}) environment.insert(QString::fromLatin1(name), temporary);
  QProcess process;
  process.setProcessEnvironment(environment);
  // A group of its own: soffice starts the office, which may start more; all of them go when we stop it.
  TProcessGroup group;
  // Must come before start: on POSIX the group is set up in the child before it runs soffice.
  group.Prepare(process);
  // Standard input is the null device, so soffice reads nothing from the terminal.
  process.setStandardInputFile(QProcess::nullDevice());
  process.start(program, {QStringLiteral("--headless"), QStringLiteral("--norestore"),
                          QStringLiteral("-env:UserInstallation=") + FileUrl(profile), QStringLiteral("--convert-to"),
                          Filter, QStringLiteral("--outdir"), FileUrl(Folder), FileUrl(Source)});
  TConversion result;
  // Up to 30 s to start; on failure the process is killed, waited for up to 5 s, and the scratch
  // folders are removed before returning.
  if (!process.waitForStarted(30000)) {
    result.Failure = QStringLiteral("LibreOffice («%1») не запускается: %2").arg(program, process.errorString());
    process.kill();
    process.waitForFinished(5000);
    QDir(profile).removeRecursively();
    QDir(temporary).removeRecursively();
    return result;
  }
  // Only after start, because the Windows job needs the process id; on POSIX this does nothing.
  group.Adopt(process);
  // The deadline counts from a successful start, so the up to 30 s of starting is not part of
  // TimeoutSeconds.
  const QDeadlineTimer deadline{std::chrono::seconds(TimeoutSeconds)};
  QString stopped;
  // Waiting in 100 ms slices lets a noted signal stop LibreOffice within about 100 ms. A signal
  // wins over the deadline in the same pass, so TimedOut is true only when the time ran out with
  // no signal noted.
  while (process.state() != QProcess::NotRunning && !process.waitForFinished(100)) {
    if (const int signal = TTerminationDeferral::Noted(); signal != 0)
      stopped = QStringLiteral("LibreOffice остановлен: программу прервали сигналом %1").arg(signal);
    else if ((result.TimedOut = deadline.hasExpired()))
      stopped = QStringLiteral("LibreOffice не закончил работу за %1 с и остановлен").arg(TimeoutSeconds);
    if (!stopped.isEmpty()) {
      // After the kill the wait has no limit, so the process is reaped and its stderr is complete
      // for Said.
      group.KillAll(process);
      process.waitForFinished(-1);
      break;
    }
  }
  // Reached on success, failure and kill alike, so no profile or temporary files are left in
  // Folder.
  QDir(profile).removeRecursively();
  QDir(temporary).removeRecursively();
  const QString words = Said(process);
  const QString converted =
      QDir(Folder).filePath(QFileInfo(Source).completeBaseName() + u'.' + Filter.section(u':', 0, 0));
  // Checked in order: our own stop, a crash, a nonzero exit code, then a missing file; only when
  // all pass is File set.
  if (!stopped.isEmpty())
    result.Failure = stopped;
  else if (process.exitStatus() == QProcess::CrashExit)
    result.Failure = WithWords(QStringLiteral("LibreOffice прерван сигналом %1").arg(process.exitCode()), words);
  else if (process.exitCode() != 0)
    result.Failure = WithWords(QStringLiteral("LibreOffice завершился с кодом %1").arg(process.exitCode()), words);
  else if (!QFileInfo(converted).isFile())
    result.Failure =
        WithWords(QStringLiteral("LibreOffice не создал файл «%1»").arg(QFileInfo(converted).fileName()), words);
  else
    result.File = converted;
  return result;
}
