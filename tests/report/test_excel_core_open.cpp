// Starting the engine, finding the template, and handing the workbook over.
#include "platform/base/Exception.h"
#include "tests/report/ExcelCoreFixture.h"
#include "tests/support/HostSystem.h"
#include "tests/support/TestSupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

using namespace ExcelCore;
using namespace SheetFixture;
using namespace Qt::StringLiterals;

namespace {

// PPR_OPEN_COMMAND for the tests' own opener, which writes the file it is given into Marker.
QString RecordingOpener(const QString& Marker) {
  // Each path is wrapped in double quotes and uses native separators, so a program or scratch path
  // holding spaces stays one argument when the command is split.
  const QString program = TestSupport::ProgramDir() + u'/' + TestSupport::ExecutableName(u"ppr_recording_opener"_s);
  return u'"' + QDir::toNativeSeparators(program) + u"\" \""_s + QDir::toNativeSeparators(Marker) + u'"';
}

}  // namespace

TEST_F(TExcelCoreTest, AnEngineThatCannotStartGivesTheOpeningMessageWithItsReason) {
  // The factory throws before any sheet exists, so OpenExcel must fail without an engine. The
  // expected message is the opening prefix followed directly by the reason, and ExcelApp stays
  // empty.
  FRun.SheetFactory = []() -> std::shared_ptr<TSheetApplication> { throw Exception(u"нет доступа к движку"_s); };
  EXPECT_EQ(MessageOf([] { OpenExcel(u"PPR.xlt"_s); }), u"Ошибка открытия Excel.нет доступа к движку"_s);
  EXPECT_FALSE(ExcelApp);
}

TEST_F(TExcelCoreTest, TemplateProblemsNameTheFile) {
  const QString bin = TestSupport::ProgramDir() + u'/';
  const QString garbage = PlaceFile("not a workbook", u".xltx"_s);
  const QString binary = PlaceFile(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + "old", u".xlt"_s);
  struct TCase {
    const char* Name;
    QString Asked;
    QString Named;  // the file the message must name
  };
  const TCase cases[] = {
      {"missing .xlt: the .xltx it prefers is named", u"absent.xlt"_s, bin + u"absent.xltx"_s},
      {"missing other name", u"absent.xlsx"_s, bin + u"absent.xlsx"_s},
      {"damaged", garbage, bin + garbage},
      // Without LibreOffice a clear refusal, with it a failed conversion: both name the binary file.
      {"binary .xlt alone", binary, bin + binary},
  };
  // Every case expects the full path beside the executable, not just the name asked for. A missing
  // .xlt is reported as the .xltx that would have been taken instead.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const QString message = MessageOf([&] { OpenExcel(c.Asked); });
    EXPECT_TRUE(message.contains(c.Named)) << message.toStdString();
    // Without the opening prefix, the failure is known to come from the template and not from
    // starting the engine.
    EXPECT_FALSE(message.startsWith(u"Ошибка открытия Excel."_s));  // the engine started; the file failed
    // Released after each case, so the next OpenExcel starts without the previous engine.
    ReleaseExcel();
  }
  // Where LibreOffice cannot be found the refusal says what to do.
  const QByteArray path = qgetenv("PATH");
  // With PATH pointing only at the scratch folder, LibreOffice cannot be found. PATH is restored
  // before the checks, so a failed expectation leaves later tests with the original PATH.
  qputenv("PATH", FScratch.path().toLocal8Bit());
  const QString refusal = MessageOf([&] { OpenExcel(binary); });
  qputenv("PATH", path);
  EXPECT_TRUE(refusal.contains(u"LibreOffice"_s)) << refusal.toStdString();
  // The refusal names the .xltx the user should place beside the binary template, with the same
  // base name.
  EXPECT_TRUE(refusal.contains(QFileInfo(binary).completeBaseName() + u".xltx"_s)) << refusal.toStdString();
}

TEST_F(TExcelCoreTest, ShowWorkbookSavesOnceAtTheBatchPathAndNeverOverwrites) {
  TBook book;
  book.Rows = Row(2, {Text("A2", "#year#")});
  const QString name = PlaceTemplate(book);
  const QString out = OutputTo(u"batch.xlsx"_s);
  OpenExcel(name);
  ReplaceText(u"#year#"_s, u"2025"_s);
  ShowWorkbook();
  // LastSavedPath still being the batch path shows the second call wrote nowhere else.
  ShowWorkbook();  // already the user's: not saved again
  EXPECT_EQ(FRun.LastSavedPath, out);
  ReleaseExcel();
  ASSERT_TRUE(QFileInfo::exists(out));
  const QByteArray first = PartBytes(out, u"xl/worksheets/sheet1.xml"_s);

  // A second run naming the same file is refused and the file stays as it was.
  OpenExcel(name);
  // The second run's workbook is never saved: the message names the existing file and its sheet
  // part stays byte for byte as the first run wrote it.
  const QString message = MessageOf([] { ShowWorkbook(); });
  EXPECT_TRUE(message.contains(out)) << message.toStdString();
  EXPECT_EQ(PartBytes(out, u"xl/worksheets/sheet1.xml"_s), first);
  // Hidden files are listed too, so a temporary file left next to the batch file would also fail
  // this check.
  EXPECT_EQ(QDir(FScratch.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{u"batch.xlsx"_s}));
}

TEST_F(TExcelCoreTest, TheOpenCommandGetsTheSavedFile) {
  const QString marker = FScratch.filePath(u"opened.txt"_s);
  const QByteArray previous = qgetenv("PPR_OPEN_COMMAND");
  qputenv("PPR_OPEN_COMMAND", RecordingOpener(marker).toUtf8());
  OpenExcel(PlaceTemplate(TBook()));
  ShowWorkbook();
  // Restored right after the hand-over, since only ShowWorkbook reads the variable here.
  qputenv("PPR_OPEN_COMMAND", previous);
  const QString saved = FRun.LastSavedPath;
  EXPECT_TRUE(QFileInfo::exists(saved));
  QDeadlineTimer deadline(10000);
  QByteArray got;
  // The opener may still be running when ShowWorkbook returns, so the marker is polled every 20 ms
  // for up to 10 seconds until it holds any text.
  while (!deadline.hasExpired()) {
    QFile file(marker);
    if (file.open(QIODevice::ReadOnly) && !(got = file.readAll()).isEmpty()) break;
    QThread::msleep(20);
  }
  // The system's own form of the path: a Windows program may not take "/" for "\\".
  EXPECT_EQ(QString::fromUtf8(got), QDir::toNativeSeparators(saved));
  // The saved workbook sits in its own folder, removed whole so nothing is left between tests.
  QDir(QFileInfo(saved).absolutePath()).removeRecursively();
}

TEST_F(TExcelCoreTest, AnOpenerThatFailsIsReportedWithTheSavedFile) {
  struct TCase {
    const char* Name;
    QByteArray Command;
    QString Says;
  } cases[] = {
      {"ends with an error", TestSupport::ExitCommand(1).toUtf8(),
       u"«"_s + TestSupport::ExitCommand(1) + u"» завершилась с кодом 1"_s},
      {"cannot start", "/nonexistent/opener --now", u"«/nonexistent/opener --now»"_s},
  };
  const QByteArray previous = qgetenv("PPR_OPEN_COMMAND");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    qputenv("PPR_OPEN_COMMAND", c.Command);
    OpenExcel(PlaceTemplate(TBook()));
    const QString message = MessageOf([] { ShowWorkbook(); });
    ReleaseExcel();
    // The path between the first « and the first » is the saved file. For example,
    // "…«/tmp/a/PPR.xltx»…«cmd»…" yields /tmp/a/PPR.xltx, so the file must come before the quoted
    // command.
    const qsizetype from = message.indexOf(u'«') + 1;
    const QString saved = message.mid(from, message.indexOf(u'»') - from);
    EXPECT_TRUE(saved.endsWith(u".xltx"_s)) << message.toStdString();
    EXPECT_TRUE(QFileInfo::exists(saved)) << "the message names the file the user can open by hand";
    EXPECT_TRUE(message.contains(c.Says)) << message.toStdString();
    QDir(QFileInfo(saved).absolutePath()).removeRecursively();
  }
  qputenv("PPR_OPEN_COMMAND", previous);
}

TEST_F(TExcelCoreTest, ABatchFileIsNotOpened) {
  const QString marker = FScratch.filePath(u"opened.txt"_s);
  const QByteArray previous = qgetenv("PPR_OPEN_COMMAND");
  qputenv("PPR_OPEN_COMMAND", RecordingOpener(marker).toUtf8());
  const QString out = OutputTo(u"batch.xlsx"_s);
  OpenExcel(PlaceTemplate(TBook()));
  ShowWorkbook();
  qputenv("PPR_OPEN_COMMAND", previous);
  EXPECT_EQ(FRun.LastSavedPath, out);
  // Any opener would run apart from this process, so the test waits briefly before checking that
  // no marker was written for a batch output.
  QThread::msleep(300);
  EXPECT_FALSE(QFileInfo::exists(marker));
}
