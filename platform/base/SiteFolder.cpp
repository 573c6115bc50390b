#include "platform/base/SiteFolder.h"

#include <QDir>

QString SiteFolder() {
#if defined(PPR_SITE_DIR)
  return QStringLiteral(PPR_SITE_DIR);
#elif defined(Q_OS_WIN)
  // Machine-wide data every user may read; absent from the environment only on a broken system.
  const QString programData = qEnvironmentVariable("ProgramData", QStringLiteral("C:\\ProgramData"));
  return QDir::fromNativeSeparators(programData) + QStringLiteral("/ppr-schedule");
#else
  return QStringLiteral("/etc/ppr-schedule");
#endif
}
