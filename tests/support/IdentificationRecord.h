#pragma once
// The identification record's keys and values, as a host reads them from the executable without running
// it: the ELF section on Linux, the version resource on Windows.
#include "Version.h"

#include <QMap>
#include <QString>

namespace TestSupport {

inline QMap<QString, QString> IdentificationRecord() {
  return {
      {QStringLiteral("FileDescription"), QStringLiteral("График ППР")},
      {QStringLiteral("InternalName"), QStringLiteral("График ППР")},
      {QStringLiteral("FileVersion"), QStringLiteral(PPR_VERSION)},
      {QStringLiteral("ReportName"), QStringLiteral("Form11.1")},
      {QStringLiteral("ReportDescription"), QStringLiteral("График ППР")},
      {QStringLiteral("ReportVersion"), QStringLiteral(PPR_VERSION)},
      {QStringLiteral("ReportParametersEntity"), QString()},
      {QStringLiteral("IsMultiParameter"), QStringLiteral("false")},
  };
}

}  // namespace TestSupport
