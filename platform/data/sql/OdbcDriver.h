#pragma once
// A connection through unixODBC with an ODBC connection string, and the fetch of the first row set
// that a statement returns (statements that return only row counts are skipped, as SET NOCOUNT OFF
// procedures produce them). Text travels as UTF-16 (the W functions), so Cyrillic is kept.
//   TOdbcDriver odbc(u"Driver={SQLite3};Database={/tmp/x.db}"_s);
//   odbc.ExecParams(u"INSERT INTO t VALUES(?, ?)"_s, {QByteArray("\0\1", 2), u"Лаборатория"_s});
#include "platform/data/sql/SqlDriver.h"

#include <QStringList>
#include <QVariant>
#include <vector>

// How long the driver waits for the server, in seconds: 0 is no limit, -1 leaves the driver's own.
struct TOdbcTimeouts {
  int LoginSeconds = -1;  // the login; also the connection's other requests
  int QuerySeconds = -1;  // each statement
};

class TOdbcDriver : public TSqlDriver {
public:
  // "ODBC connection failed: %s" with the driver's diagnostics. A login that timed out (SQLSTATE
  // HYT00 or HYT01) is first said in words, naming Server as the user gave it:
  // "Сервер «%s» не ответил за %s с (PPR_LOGIN_TIMEOUT). ODBC connection failed: %s"; a statement
  // likewise: "Сервер «%s» не ответил на запрос за %s с (PPR_QUERY_TIMEOUT): %s".
  explicit TOdbcDriver(const QString& OdbcConnectionString, const QString& Server = {}, TOdbcTimeouts Timeouts = {});
  ~TOdbcDriver() override;

  std::shared_ptr<TRowStore> ExecQuery(const QString& Sql) override;
  // Calls the procedure through "exec NAME @p1=?, @p2=?, ..." with one marker per declared input
  // parameter, so that the server matches them by name (see TSqlServerOdbc::ProcedureCall).
  std::shared_ptr<TRowStore> ExecProc(const QString& ProcedureName, const TParameters& Params) override;
  // Runs Sql with its ? markers bound in order: QByteArray as binary, QString as text, integers,
  // doubles, and a null QVariant as NULL.
  std::shared_ptr<TRowStore> ExecParams(const QString& Sql, const std::vector<QVariant>& Values);

private:
  struct THandles;
  std::unique_ptr<THandles> FHandles;
};

// The names of the ODBC drivers installed (the driver manager's list), empty when it has none.
QStringList InstalledOdbcDrivers();
