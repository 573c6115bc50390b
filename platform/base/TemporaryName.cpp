#include "platform/base/TemporaryName.h"

#include <QRandomGenerator>

QString TemporaryNameBeside(const QString& Path) {
  const QString folder = Path.left(Path.lastIndexOf(u'/') + 1);
  return folder + QStringLiteral(".ppr-") + QString::number(QRandomGenerator::global()->generate64(), 36) +
         QStringLiteral(".part");
}
