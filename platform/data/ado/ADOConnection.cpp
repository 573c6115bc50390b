/*
 * Keeps a connection's settings and opens it by making a driver. Parameters that name SQLite get
 * the SQLite file driver; any others need a server and get an ODBC driver with a connection string
 * built from them and timeouts read at that moment. Being connected means holding a driver. So
 * settings change only while closed, Close drops the driver, and Driver() throws when none is
 * held.
 */
#include "platform/data/ado/ADOConnection.h"

#include "platform/base/Exception.h"
#include "platform/data/sql/DatabaseTimeouts.h"
#include "platform/data/sql/OdbcDriver.h"
#include "platform/data/sql/SqlServerOdbc.h"
#include "platform/data/sql/SqliteDriver.h"

using namespace Qt::StringLiterals;

TADOConnection::TADOConnection() = default;
TADOConnection::~TADOConnection() = default;

void TADOConnection::SetConnectionString(const QString& Value) {
  if (Connected()) throw Exception(u"Cannot change the connection string of an open connection"_s);
  FConnectionString = Value;
  FParams = TConnectionParams::Parse(Value);
}

void TADOConnection::SetParams(const TConnectionParams& Value) {
  if (Connected()) throw Exception(u"Cannot change the connection string of an open connection"_s);
  FParams = Value;
}

void TADOConnection::Open() {
  if (Connected()) return;
  if (FParams.IsSqlite()) {
    FDriver = std::make_unique<TSqliteDriver>(FParams.Database, TDatabaseTimeouts::SqliteBusy());
    return;
  }
  if (FParams.Server.isEmpty()) throw Exception(u"Missing Connection or ConnectionString"_s);
  const TOdbcTimeouts timeouts{TDatabaseTimeouts::Login(), TDatabaseTimeouts::Query()};
  FDriver = std::make_unique<TOdbcDriver>(
      TSqlServerOdbc::DriverConnectionString(FParams, TSqlServerOdbc::DefaultDriver()), FParams.Server, timeouts);
}

void TADOConnection::Close() { FDriver.reset(); }

void TADOConnection::SetConnected(bool Value) {
  if (Value)
    Open();
  else
    Close();
}

// Any open driver is released first, and the one handed in is held even when the parameters would
// route elsewhere.
void TADOConnection::OpenWithDriver(std::unique_ptr<TSqlDriver> Driver) {
  Close();
  FDriver = std::move(Driver);
}

TSqlDriver& TADOConnection::Driver() {
  if (!FDriver) throw Exception(u"Connection is not open"_s);
  return *FDriver;
}
