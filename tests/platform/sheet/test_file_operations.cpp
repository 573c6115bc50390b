// The system's file operations themselves, with no device in between, on the names a user gives:
// Cyrillic letters and blanks, and a path longer than Windows' old limit of 260 characters. Create-new
// and the rename never replace what is there (EEXIST); a whole workbook saves and loads at such a path.
#include "platform/sheet/FileOperations.h"
#include "platform/sheet/Workbook.h"
#include "tests/platform/sheet/SaveFaultFixture.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <functional>

using namespace SaveFaultFixture;
using namespace Qt::StringLiterals;

namespace {

// A folder under Root by the name kind; made, and its path returned.
QString Folder(const QTemporaryDir& Root, const char* Kind) {
  QString path = Root.path();
  if (qstrcmp(Kind, "Cyrillic and blanks") == 0) path += u"/Графики ППР/Цех №2 (сборка)"_s;
  if (qstrcmp(Kind, "longer than 260 characters") == 0)
    for (int i = 1; i <= 8; ++i) path += u"/Папка с длинным именем номер %1"_s.arg(i);
  EXPECT_TRUE(QDir().mkpath(path)) << path.toStdString();
  return path;
}

const char* const kKinds[] = {"plain", "Cyrillic and blanks", "longer than 260 characters"};
const QString kName = u"График на 2027 год.xlsx"_s;

void WriteFile(const QString& Path, const QByteArray& Bytes) {
  QFile file(Path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << Path.toStdString();
  file.write(Bytes);
}

TEST(FileOperations, MadeWrittenRenamedReadAndRemovedWhateverTheName) {
  for (const char* kind : kKinds) {
    SCOPED_TRACE(kind);
    QTemporaryDir root;
    const QString folder = Folder(root, kind);
    const QString temp = folder + u"/~ppr-tmp.part"_s, target = folder + u'/' + kName;
    if (qstrcmp(kind, "longer than 260 characters") == 0) {
      EXPECT_GT(target.size(), 260);
    }
    TFileOperations system;
    const int fd = system.CreateNew(SystemFileName(temp).constData());
    ASSERT_GE(fd, 0) << std::strerror(errno);
    const QByteArray bytes("PK\x03\x04 рабочая книга", 30);
    EXPECT_EQ(system.Write(fd, bytes.constData(), static_cast<std::size_t>(bytes.size())), bytes.size());
    EXPECT_EQ(system.Sync(fd), 0);
    EXPECT_EQ(system.Close(fd), 0);
    EXPECT_EQ(system.RenameNoReplace(SystemFileName(temp).constData(), SystemFileName(target).constData()), 0)
        << std::strerror(errno);
    EXPECT_EQ(Files(folder), QStringList{kName});
    EXPECT_EQ(Bytes(target), bytes);
    const int in = system.OpenForReading(SystemFileName(target).constData());
    ASSERT_GE(in, 0) << std::strerror(errno);
    char buffer[64] = {};
    EXPECT_EQ(system.Seek(in, 4), 4);
    EXPECT_EQ(system.Read(in, buffer, sizeof buffer), bytes.size() - 4);
    EXPECT_EQ(QByteArray(buffer, static_cast<qsizetype>(bytes.size() - 4)), bytes.mid(4));
    EXPECT_EQ(system.Close(in), 0);
    EXPECT_EQ(system.Remove(SystemFileName(target).constData()), 0);
    EXPECT_TRUE(Files(folder).isEmpty());
    errno = 0;
    EXPECT_EQ(system.Remove(SystemFileName(target).constData()), -1);
    EXPECT_EQ(errno, ENOENT);
  }
}

TEST(FileOperations, NothingThereIsEverReplaced) {
  for (const char* kind : kKinds) {
    SCOPED_TRACE(kind);
    QTemporaryDir root;
    const QString folder = Folder(root, kind);
    const QString ours = folder + u"/наш файл.tmp"_s, theirs = folder + u'/' + kName;
    WriteFile(ours, "ours");
    WriteFile(theirs, "theirs");
    TFileOperations system;
    struct {
      const char* Name;
      std::function<int()> Call;
    } steps[] = {
        {"create-new on a taken name", [&] { return system.CreateNew(SystemFileName(theirs).constData()); }},
        {"the no-replace rename",
         [&] { return system.RenameNoReplace(SystemFileName(ours).constData(), SystemFileName(theirs).constData()); }},
        {"the hard link",
         [&] { return system.Link(SystemFileName(ours).constData(), SystemFileName(theirs).constData()); }},
    };
    for (const auto& step : steps) {
      SCOPED_TRACE(step.Name);
      errno = 0;
      const int result = step.Call();
      const int error = errno;
      EXPECT_EQ(result, -1);
      EXPECT_EQ(error, EEXIST) << std::strerror(error);
      EXPECT_EQ(Bytes(theirs), QByteArray("theirs"));
      EXPECT_EQ(Bytes(ours), QByteArray("ours"));
      EXPECT_EQ(Files(folder).size(), 2);
    }
  }
}

TEST(FileOperations, AWorkbookSavesAndLoadsWhateverTheName) {
  for (const char* kind : kKinds) {
    SCOPED_TRACE(kind);
    QTemporaryDir root;
    const QString folder = Folder(root, kind);
    const QString in = folder + u"/Шаблон ППР.xltx"_s, out = folder + u'/' + kName;
    SomeBook().Write(in);
    auto workbook = TWorkbook::Load(in);
    workbook->SaveAs(out);
    EXPECT_EQ(Files(folder), (QStringList{kName, u"Шаблон ППР.xltx"_s}));
    EXPECT_EQ(TWorkbook::Load(out)->SheetCount(), 1);
    // A second save to the same name is refused and leaves the first.
    const QByteArray first = Bytes(out);
    EXPECT_EQ(TestSupport::MessageOf([&] { workbook->SaveAs(out); }),
              u"Файл «"_s + out + u"» уже существует; он не будет перезаписан."_s);
    EXPECT_EQ(Bytes(out), first);
    EXPECT_EQ(Files(folder).size(), 2);
  }
}

}  // namespace
