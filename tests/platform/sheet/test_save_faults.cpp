// A failing device under the save and the template read: each file operation made to fail in turn.
// Every failure names the file, leaves nothing at the target or beside it, leaves the template as it
// was, and the same workbook saves once the device works again.
#include "platform/base/Exception.h"
#include "platform/sheet/Workbook.h"
#include "platform/sheet/Worksheet.h"
#include "tests/platform/sheet/SaveFaultFixture.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <utility>

using namespace SheetFixture;
using namespace SaveFaultFixture;
using namespace Qt::StringLiterals;

namespace {

struct TSaveFault {
  const char* Name;
  TDeviceStep Step;
  int Error;
  std::size_t Budget;
};

TEST(SaveFaults, EachFailingStepNamesTheFileAndLeavesNothingBehind) {
  const TSaveFault cases[] = {
      {"the temporary file cannot be made", TDeviceStep::CreateNew, EROFS, 0},
      {"the disk is full at once", TDeviceStep::Write, ENOSPC, 0},
      {"the disk fills after 512 bytes", TDeviceStep::Write, ENOSPC, 512},
      {"the device fails mid-write", TDeviceStep::Write, EIO, 2000},
      {"the device cannot go back to finish an entry's header", TDeviceStep::Seek, EIO, 0},
      {"the data cannot be flushed to the disk", TDeviceStep::Sync, EIO, 0},
      {"closing reports a lost write", TDeviceStep::Close, EIO, 0},
      {"the rename is refused", TDeviceStep::Rename, EACCES, 0},
      {"no no-replace rename, and the link is refused", TDeviceStep::Link, EPERM, 0},
  };
  for (const TSaveFault& c : cases) {
    SCOPED_TRACE(c.Name);
    QTemporaryDir dir;
    const QString in = dir.filePath(u"in.xltx"_s), out = dir.filePath(u"out.xlsx"_s);
    SomeBook().Write(in);
    const QByteArray templateBytes = Bytes(in);
    auto workbook = TWorkbook::Load(in);
    TFailingDevice device(c.Step, c.Error, c.Budget);
    QString message;
    {
      TDeviceScope scope(device);
      message = MessageOf([&] { workbook->SaveAs(out); });
    }
    EXPECT_EQ(message, u"Не удалось записать книгу «"_s + out + u"»: "_s +
                           QString::fromLocal8Bit(std::strerror(c.Error)) + u"."_s);
    EXPECT_EQ(Files(dir), QStringList{u"in.xltx"_s}) << "no target, no temporary file";
    EXPECT_EQ(Bytes(in), templateBytes);
    // The device works again: the same workbook saves, and what it saved reads back.
    workbook->SaveAs(out);
    EXPECT_EQ(Files(dir), (QStringList{u"in.xltx"_s, u"out.xlsx"_s}));
    EXPECT_EQ(TWorkbook::Load(out)->SheetCount(), 1);
  }
}

TEST(SaveFaults, TheFileIsOnTheDiskBeforeItTakesItsName) {
  QTemporaryDir dir;
  SomeBook().Write(dir.filePath(u"in.xltx"_s));
  auto workbook = TWorkbook::Load(dir.filePath(u"in.xltx"_s));
  TFailingDevice device;
  {
    TDeviceScope scope(device);
    workbook->SaveAs(dir.filePath(u"out.xlsx"_s));
  }
  EXPECT_EQ(device.Calls, (QStringList{u"create"_s, u"write"_s, u"sync"_s, u"close"_s, u"rename"_s}));
}

TEST(SaveFaults, ShortWritesAndTheLinkFallbackStillGiveTheWholeFile) {
  QTemporaryDir dir;
  const QString in = dir.filePath(u"in.xltx"_s), out = dir.filePath(u"out.xlsx"_s);
  SomeBook().Write(in);
  auto workbook = TWorkbook::Load(in);
  TFailingDevice device;
  device.MaxChunk = 7;
  device.Step = TDeviceStep::Rename;
  device.Error = EINVAL;  // no RENAME_NOREPLACE here: the save links, then drops the temporary name
  {
    TDeviceScope scope(device);
    workbook->SaveAs(out);
  }
  EXPECT_TRUE(device.Calls.contains(u"link"_s));
  EXPECT_EQ(Files(dir), (QStringList{u"in.xltx"_s, u"out.xlsx"_s}));
  // Seven bytes at a time, every byte arrived: the last row reads back.
  const auto sheet = TWorkbook::Load(out)->ActiveSheet();
  EXPECT_EQ(sheet->Value(60, 1), QVariant(u"строка 475140"_s));
  EXPECT_EQ(sheet->Value(60, 2), QVariant(75.0));
}

// A signal may interrupt any write part-way through the archive (the batch run takes SIGINT and
// SIGTERM while it saves): the write is tried again, and every byte still arrives.
TEST(SaveFaults, WritesInterruptedBySignalsStillGiveTheWholeFile) {
  struct TCase {
    const char* Name;
    std::size_t MaxChunk;
    int InterruptEvery;
  } cases[] = {
      {"every other write interrupted", SIZE_MAX, 2},
      {"short writes, every third interrupted", 7, 3},
      {"pieces of 1000 bytes, every fifth interrupted", 1000, 5},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    QTemporaryDir dir;
    const QString in = dir.filePath(u"in.xltx"_s), out = dir.filePath(u"out.xlsx"_s);
    SomeBook().Write(in);
    auto workbook = TWorkbook::Load(in);
    TFailingDevice device;
    device.MaxChunk = c.MaxChunk;
    device.InterruptEvery = c.InterruptEvery;
    {
      TDeviceScope scope(device);
      workbook->SaveAs(out);
    }
    EXPECT_GT(device.Interrupted, 0);
    EXPECT_EQ(Files(dir), (QStringList{u"in.xltx"_s, u"out.xlsx"_s}));
    // The same workbook saved with no interruption: as long (the entries' times may differ).
    const QString plain = dir.filePath(u"plain.xlsx"_s);
    workbook->SaveAs(plain);
    EXPECT_EQ(Bytes(out).size(), Bytes(plain).size());
    const auto sheet = TWorkbook::Load(out)->ActiveSheet();
    EXPECT_EQ(sheet->Value(60, 1), QVariant(u"строка 475140"_s));
  }
}

// The system's no-replace rename itself, with no device in between: a file that took the name after
// the existence check is kept, and the rename fails with EEXIST.
TEST(SaveFaults, TheSystemRenameNeverReplacesAnExistingFile) {
  QTemporaryDir dir;
  const QString from = dir.filePath(u"new.tmp"_s), to = dir.filePath(u"out.xlsx"_s);
  for (const auto& [path, text] : {std::pair{from, "ours"}, std::pair{to, "theirs"}}) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }
  TFileOperations system;
  errno = 0;
  const int result = system.RenameNoReplace(SystemFileName(from).constData(), SystemFileName(to).constData());
  const int error = errno;
  if (result != 0 && error == EINVAL) GTEST_SKIP() << "the file system here has no no-replace rename";
  EXPECT_EQ(result, -1);
  EXPECT_EQ(error, EEXIST);
  EXPECT_EQ(Bytes(to), QByteArray("theirs"));
  EXPECT_EQ(Bytes(from), QByteArray("ours"));
  // To a free name it does rename.
  const QString free = dir.filePath(u"free.xlsx"_s);
  EXPECT_EQ(system.RenameNoReplace(SystemFileName(from).constData(), SystemFileName(free).constData()), 0);
  EXPECT_EQ(Bytes(free), QByteArray("ours"));
  EXPECT_FALSE(QFile::exists(from));
}

// Someone takes the name between the existence check and the step that gives the file its name: the
// system's own rename, or the hard link on a file system without the no-replace rename. The save
// refuses, keeps their file and leaves no temporary file.
TEST(SaveFaults, ANameTakenJustBeforeItIsGivenReplacesNothing) {
  struct TCase {
    const char* Name;
    TDeviceStep TakenAt;
    TDeviceStep Step;  // the rename failing with EINVAL sends the save to the link
  } cases[] = {
      {"rename", TDeviceStep::Rename, TDeviceStep::None},
      {"link", TDeviceStep::Link, TDeviceStep::Rename},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    QTemporaryDir dir;
    const QString in = dir.filePath(u"in.xltx"_s), out = dir.filePath(u"out.xlsx"_s);
    SomeBook().Write(in);
    auto workbook = TWorkbook::Load(in);
    TFailingDevice device;
    device.TakenName = out;
    device.TakenAt = c.TakenAt;
    device.Step = c.Step;
    device.Error = EINVAL;
    QString message;
    {
      TDeviceScope scope(device);
      message = MessageOf([&] { workbook->SaveAs(out); });
    }
    EXPECT_EQ(message, u"Файл «"_s + out + u"» уже существует; он не будет перезаписан."_s);
    EXPECT_EQ(Bytes(out), QByteArray("theirs"));
    EXPECT_EQ(Files(dir), (QStringList{u"in.xltx"_s, u"out.xlsx"_s}));
  }
}

TEST(TemplateReadFaults, AFailingReadNamesTheTemplateAndLeavesItAsItWas) {
  const TSaveFault cases[] = {
      {"the template cannot be opened", TDeviceStep::OpenForReading, EACCES, 0},
      {"the device fails at the first read", TDeviceStep::Read, EIO, 0},
      {"the device fails after 700 bytes", TDeviceStep::Read, EIO, 700},
  };
  for (const TSaveFault& c : cases) {
    SCOPED_TRACE(c.Name);
    QTemporaryDir dir;
    const QString in = dir.filePath(u"in.xltx"_s);
    SomeBook().Write(in);
    const QByteArray templateBytes = Bytes(in);
    TFailingDevice device(c.Step, c.Error, c.Budget);
    QString message;
    {
      TDeviceScope scope(device);
      message = MessageOf([&] { TWorkbook::Load(in); });
    }
    EXPECT_EQ(message, u"Не удалось открыть книгу «"_s + in + u"»: "_s +
                           QString::fromLocal8Bit(std::strerror(c.Error)) + u"."_s);
    EXPECT_EQ(Bytes(in), templateBytes);
    EXPECT_EQ(Files(dir), QStringList{u"in.xltx"_s});
    EXPECT_EQ(TWorkbook::Load(in)->SheetCount(), 1);
  }
}

}  // namespace

namespace {

// Found by the template fuzzer: an empty file read into memory leaked the buffer handed to libzip
// (the sanitizer build reports the leak). It is refused with its name.
TEST(TemplateReadFaults, AnEmptyFileIsRefusedWithItsName) {
  QTemporaryDir dir;
  const QString empty = dir.filePath(u"empty.xltx"_s);
  {
    QFile file(empty);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  const QString message = MessageOf([&] { TWorkbook::Load(empty); });
  EXPECT_TRUE(message.contains(u"«"_s + empty + u"»"_s)) << message.toStdString();
}

}  // namespace
