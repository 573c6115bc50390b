// The longest name the file system takes (NAME_MAX bytes, as pathconf gives it) saves, and its temporary
// name fits beside it; one byte more is refused with the file named.
#include "platform/base/Exception.h"
#include "platform/sheet/Workbook.h"
#include "tests/platform/sheet/SaveFaultFixture.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

using namespace SheetFixture;
using namespace SaveFaultFixture;
using namespace Qt::StringLiterals;

namespace {

// A name of Bytes bytes ending in ".xlsx": Cyrillic letters (two bytes each), one "x" to make it even.
QString LongName(long Bytes) {
  QString name = QString(static_cast<qsizetype>(Bytes - 5) / 2, u'ж');
  if ((Bytes - 5) % 2) name += u'x';
  return name + u".xlsx"_s;
}

TEST(SaveFaults, EveryNameTheFileSystemTakesSavesAndTheTemporaryNameFitsBesideIt) {
  QTemporaryDir dir;
  const QString in = dir.filePath(u"in.xltx"_s);
  SomeBook().Write(in);
  const long nameMax = pathconf(QFile::encodeName(dir.path()).constData(), _PC_NAME_MAX);
  ASSERT_GE(nameMax, 236) << "a file system with short names";
  const struct {
    const char* Name;
    long Bytes;
  } cases[] = {{"a short name", 12}, {"236 bytes", 236}, {"the file system's limit", nameMax}};
  auto workbook = TWorkbook::Load(in);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const QString name = LongName(c.Bytes), out = dir.filePath(name);
    ASSERT_EQ(QFile::encodeName(name).size(), c.Bytes);
    // Refused at the rename first: the temporary file goes again.
    TFailingDevice refusing(TDeviceStep::Rename, EACCES);
    {
      TDeviceScope scope(refusing);
      EXPECT_EQ(MessageOf([&] { workbook->SaveAs(out); }), u"Не удалось записать книгу «"_s + out + u"»: "_s +
                                                               QString::fromLocal8Bit(std::strerror(EACCES)) + u"."_s);
    }
    EXPECT_EQ(Files(dir), QStringList{u"in.xltx"_s});
    TFailingDevice device;
    {
      TDeviceScope scope(device);
      EXPECT_EQ(MessageOf([&] { workbook->SaveAs(out); }), TestSupport::NoErrorMessage);
    }
    EXPECT_EQ(Files(dir), (QStringList{u"in.xltx"_s, name}));
    EXPECT_EQ(TWorkbook::Load(out)->SheetCount(), 1);
    ASSERT_EQ(device.Created.size(), 1);
    const QFileInfo temp(device.Created[0]);
    EXPECT_EQ(temp.absolutePath(), QFileInfo(out).absolutePath()) << "beside the target";
    EXPECT_LE(QFile::encodeName(temp.fileName()).size(), 23) << temp.fileName().toStdString();
    QFile::remove(out);
  }
  // One byte more is the file system's refusal, with the file named and nothing left.
  const QString tooLong = dir.filePath(LongName(nameMax + 1));
  EXPECT_EQ(MessageOf([&] { workbook->SaveAs(tooLong); }), u"Не удалось записать книгу «"_s + tooLong + u"»: "_s +
                                                               QString::fromLocal8Bit(std::strerror(ENAMETOOLONG)) +
                                                               u"."_s);
  EXPECT_EQ(Files(dir), QStringList{u"in.xltx"_s});
}

}  // namespace
