#include "app/PdfPrint.h"

#include "platform/base/Exception.h"
#include "platform/base/TemporaryName.h"
#include "platform/base/TerminationDeferral.h"
#include "platform/desktop/LibreOffice.h"
#include "platform/sheet/FileOperations.h"
#include "platform/sheet/Workbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

QString Refusal(const QString& Path) {
  return Format(QStringLiteral("Файл «%s» уже существует; он не будет перезаписан."), {Path});
}

// rename(2) that never replaces: fails with EEXIST on a taken name.
bool RenameNoReplace(const QString& From, const QString& To) {
  return FileOperations().RenameNoReplace(SystemFileName(From).constData(), SystemFileName(To).constData()) == 0;
}

// From into place at To. Across file systems (the temporary folder is often tmpfs) through a
// temporary copy beside To, renamed the same way; the copy never stays.
void MoveIntoPlace(const QString& From, const QString& To) {
  if (RenameNoReplace(From, To)) return;
  if (errno == EEXIST) throw Exception(Refusal(To));
  const QString part = TemporaryNameBeside(To);
  if (!QFile::copy(From, part)) throw Exception(Format(QStringLiteral("Не удалось записать «%s»."), {To}));
  if (!RenameNoReplace(part, To)) {
    const int error = errno;
    QFile::remove(part);
    throw Exception(error == EEXIST ? Refusal(To)
                                    : Format(QStringLiteral("Не удалось записать «%s»: %s."),
                                             {To, QString::fromLocal8Bit(std::strerror(error))}));
  }
}

QString NotPrinted(const QString& Pdf, const QString& Cause) {
  return Format(QStringLiteral("Не удалось напечатать график в PDF «%s»: %s."), {Pdf, Cause});
}

}  // namespace

QString NoLibreOfficeText() {
  return QStringLiteral(
      "Для вывода в PDF нужен LibreOffice (soffice), он не установлен. "
      "Укажите файл .xlsx или установите LibreOffice.");
}

bool IsPdfName(const QString& Path) { return Path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive); }

int PdfTimeoutSeconds(qint64 WorkbookBytes) {
  bool number = false;
  const int given = qEnvironmentVariableIntValue("PPR_PDF_TIMEOUT", &number);
  if (number && given > 0) return given;
  const qint64 perMiB = 60 * (WorkbookBytes >> 20);
  return static_cast<int>(std::min<qint64>(120 + perMiB, 24 * 3600));
}

bool IsWholePdf(const QString& Path) {
  QFile file(Path);
  if (!file.open(QIODevice::ReadOnly) || file.read(5) != "%PDF-") return false;
  // The end of the file, past any blanks and line ends a writer adds after the trailer.
  const qint64 tail = std::min<qint64>(file.size(), 4096);
  if (!file.seek(file.size() - tail)) return false;
  QByteArray end = file.read(tail);
  while (!end.isEmpty() && (end.back() == ' ' || end.back() == '\t' || end.back() == '\r' || end.back() == '\n' ||
                            end.back() == '\f' || end.back() == '\0'))
    end.chop(1);
  return end.endsWith("%%EOF");
}

void PrintToPdf(TWorkbook& Book, const QString& Pdf) {
  if (LibreOfficeProgram().isEmpty()) throw Exception(NoLibreOfficeText());
  const TTerminationDeferral deferral;  // made first, gone last: the folder goes before a signal acts
  QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/ppr-schedule-pdf-XXXXXX"));
  if (!folder.isValid())
    throw Exception(Format(QStringLiteral("Не удалось создать временную папку: %s."), {folder.errorString()}));
  // A short fixed name: one made from the PDF's would be a byte longer than a PDF name the file system
  // only just takes, and LibreOffice fails on names near the limit before that.
  const QString workbook = folder.filePath(QStringLiteral("schedule.xlsx"));
  Book.SaveAs(workbook);
  const int timeout = PdfTimeoutSeconds(QFileInfo(workbook).size());
  const TConversion printed = ConvertWithLibreOffice(workbook, QStringLiteral("pdf"), folder.path(), timeout);
  if (printed.File.isEmpty())
    throw Exception(NotPrinted(Pdf, printed.TimedOut ? printed.Failure + QStringLiteral(" (срок в секундах задаёт "
                                                                                        "переменная PPR_PDF_TIMEOUT)")
                                                     : printed.Failure));
  if (!IsWholePdf(printed.File))
    throw Exception(NotPrinted(Pdf, QStringLiteral("его файл — не PDF (нет «%PDF-» в начале или «%%EOF» в конце)")));
  MoveIntoPlace(printed.File, Pdf);
}
