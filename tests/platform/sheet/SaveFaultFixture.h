#pragma once
// What the save-fault tests share: a run whose file operations are a failing device, a template of
// some kilobytes, and a look at the bytes and the files a save left.
#include "platform/base/RunContext.h"
#include "platform/sheet/FileOperations.h"
#include "tests/platform/sheet/SheetFixture.h"
#include "tests/support/FailingDevice.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <string>

namespace SaveFaultFixture {

// A run of its own whose file operations are the device, for one scope.
class TDeviceScope {
public:
  explicit TDeviceScope(TFileOperations& Device) : FScope(WithFiles(FRun, Device)) {}

private:
  static TRunContext& WithFiles(TRunContext& Run, TFileOperations& Files) {
    Run.Files = &Files;
    return Run;
  }
  TRunContext FRun;
  TRunScope FScope;
};

inline QByteArray Bytes(const QString& Path) {
  QFile file(Path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline QStringList Files(const QString& Folder) {
  return QDir(Folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

inline QStringList Files(const QTemporaryDir& Dir) { return Files(Dir.path()); }

// A template with enough in it that its archive is some kilobytes.
inline SheetFixture::TBook SomeBook() {
  using namespace SheetFixture;
  TBook book;
  for (int r = 1; r <= 60; ++r)
    book.Rows += Row(r, {Text("A" + std::to_string(r), "строка " + std::to_string(r * 7919)),
                         Number("B" + std::to_string(r), r * 1.25)});
  return book;
}

}  // namespace SaveFaultFixture
