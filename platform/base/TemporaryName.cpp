#include "platform/base/TemporaryName.h"

#include <QDir>
#include <QRandomGenerator>

QString TemporaryNameBeside(const QString& Path) {
  // C:\x\y.xlsx as well as C:/x/y.xlsx on Windows (a no-op elsewhere, where \ is a letter of a name).
  const QString path = QDir::fromNativeSeparators(Path);
  const QString folder = path.left(path.lastIndexOf(u'/') + 1);
  return folder + QStringLiteral(".ppr-") + QString::number(QRandomGenerator::global()->generate64(), 36) +
         QStringLiteral(".part");
}
