#include "platform/desktop/DesktopHandover.h"

#include "platform/base/Exception.h"
#include "platform/base/RunContext.h"
#include "platform/base/TerminationDeferral.h"
#include "platform/desktop/Opener.h"
#include "platform/sheet/Workbook.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

QString TDesktopHandover::HandOver(TWorkbook& Book) {
  const TRunContext& run = RunContext();
  if (!run.OutputFile.isEmpty()) {
    const QString output = run.OutputFile;
    if (run.OutputWriter)
      run.OutputWriter(Book, output);
    else
      Book.SaveAs(output);
    return output;
  }
  // From the folder's making to the opener's start: a signal meanwhile would leave a folder nobody opens.
  const TTerminationDeferral deferral;
  QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/ppr-schedule-XXXXXX"));
  if (!folder.isValid())
    throw Exception(Format(QStringLiteral("Не удалось создать папку для книги: %s."), {folder.errorString()}));
  QString base = QFileInfo(Book.SourcePath()).completeBaseName();
  if (base.isEmpty()) base = QStringLiteral("Книга");
  const QString path = folder.filePath(base + QStringLiteral(".xltx"));
  Book.SaveAs(path, TWorkbook::TFileKind::Template);  // a failure removes the folder with the object
  folder.setAutoRemove(false);                        // the user's application opens the file after we are gone

  QString command = qEnvironmentVariable("PPR_OPEN_COMMAND");
  QStringList args = QProcess::splitCommand(command);
  QString failure;
  if (args.isEmpty()) {
    command = DesktopOpenerName();
    failure = OpenWithDesktop(path);
  } else {
    const QString program = args.takeFirst();
    args << QDir::toNativeSeparators(path);  // a Windows program may not take "/" for "\\"
    failure = StartOpener(program, args);
  }
  if (!failure.isEmpty())
    throw Exception(Format(QStringLiteral("График сохранён в «%s», но открыть его не удалось: команда «%s» %s."),
                           {path, command, failure}));
  return path;
}
