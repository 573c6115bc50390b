/*
 * Each ExcelCore test starts and ends with the engine released. Files a test places get unique
 * names beside the executable and are removed in TearDown. A workbook the run saved into this
 * test's scratch folder is checked by the strict reader.
 */
#include "tests/report/ExcelCoreFixture.h"

#include "platform/base/Exception.h"
#include "tests/support/HostSystem.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WorkbookCheck.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

void TExcelCoreTest::SetUp() {
  ExcelCore::ReleaseExcel();
  // Whatever the runner passes, a test never opens a workbook on a desktop.
  qputenv("PPR_OPEN_COMMAND", TestSupport::ExitCommand(0).toUtf8());
}

// The strict check runs before the engine is released, and only on a saved path that lies inside
// this test's scratch folder and still exists.
void TExcelCoreTest::TearDown() {
  // Every workbook a test had the layer save passes the strict reader.
  if (const QString saved = FRun.LastSavedPath;
      !saved.isEmpty() && saved.startsWith(FScratch.path()) && QFileInfo::exists(saved))
    ExpectStrictWorkbook(saved);
  ExcelCore::ReleaseExcel();
  for (const QString& name : FPlaced) QFile::remove(TestSupport::ProgramDir() + u'/' + name);
}

static QString FreshName(const QString& Extension) {
  static int counter = 0;
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // Test name, process id and a counter shared by all tests keep names apart across tests in one
  // run and across runs side by side, e.g. excelcore-Foo-4242-3.xltx.
  return QStringLiteral("excelcore-%1-%2-%3%4")
      .arg(QString::fromLatin1(info->name()))
      .arg(QCoreApplication::applicationPid())
      .arg(++counter)
      .arg(Extension);
}

QString TExcelCoreTest::PlaceTemplate(const SheetFixture::TBook& Book, const QString& Extension) {
  const QString name = FreshName(Extension);
  Book.Write(TestSupport::ProgramDir() + u'/' + name);
  FPlaced << name;
  return name;
}

QString TExcelCoreTest::PlaceFile(const QByteArray& Bytes, const QString& Extension) {
  const QString name = FreshName(Extension);
  QFile file(TestSupport::ProgramDir() + u'/' + name);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(Bytes);
  FPlaced << name;
  return name;
}

QString TExcelCoreTest::OutputTo(const QString& Name) {
  const QString path = FScratch.filePath(Name);
  FRun.OutputFile = path;
  return path;
}
