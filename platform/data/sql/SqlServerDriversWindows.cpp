#include "platform/data/sql/SqlServerOdbc.h"

// Microsoft's drivers, newest first; "SQL Server" ships with Windows itself but knows no TLS 1.2.
QStringList TSqlServerOdbc::PreferredDrivers() {
  return {QStringLiteral("ODBC Driver 18 for SQL Server"), QStringLiteral("ODBC Driver 17 for SQL Server"),
          QStringLiteral("SQL Server")};
}
