#pragma once
// The embedded SQLite engine on one existing database file, and the report database contract:
// - procedures are rows of procedures(name TEXT PRIMARY KEY, body TEXT NOT NULL); a body is one
//   SELECT (or WITH ... SELECT) statement;
// - the SQL text "exec NAME 'lit', 12, ..." (name without regard to case) runs NAME's body with the
//   literals bound to ?1, ?2, ...; any other text runs as SQLite SQL;
// - a procedure call binds each declared parameter to the body's parameter of the same name
//   ("@MiTypesArray" ...): binary values as BLOB, text as TEXT, integers as INTEGER, empty as NULL;
//   a body parameter without a declared parameter is NULL;
// - the SQL function idarray_contains(array BLOB, id INTEGER) is 1 when id is one of the big-endian
//   signed 32-bit elements of array, else 0 (a NULL array gives 0).
// Another connection's lock (a host committing) is waited for up to BusyTimeoutSeconds (0: not at
// all). A procedure run (looking the body up, then running it) reads one snapshot of the file, so
// a writer committing between the two is not half seen.
// Errors: "Cannot open database '%s': %s" (a missing file is never created), "Procedure '%s' not
// found" (only when the procedures table has no such row), a lock still held when the wait ends as
// "База данных «%s» заблокирована другим процессом: блокировка не снята за %s с
// (PPR_SQLITE_BUSY_TIMEOUT). SQLite: %s", and SQLite's own message for any other failure.
#include "platform/data/sql/DatabaseTimeouts.h"
#include "platform/data/sql/SqlDriver.h"

#include <QElapsedTimer>

struct sqlite3;

class TSqliteDriver : public TSqlDriver {
public:
  explicit TSqliteDriver(const QString& FileName, int BusyTimeoutSeconds = TDatabaseTimeouts::DefaultSqliteBusy);
  ~TSqliteDriver() override;

  std::shared_ptr<TRowStore> ExecQuery(const QString& Sql) override;
  std::shared_ptr<TRowStore> ExecProc(const QString& ProcedureName, const TParameters& Params) override;
  sqlite3* Handle() const { return FDb; }

private:
  class TSnapshot;
  QString ProcedureBody(const QString& Name);
  // Throws the error SQLite gave as Rc: a lock as a lock, naming the file, anything else as SQLite says.
  [[noreturn]] void Fail(int Rc) const;
  // SQLite's busy handler: true (1) to try again, while the wait for this lock is within the time-out.
  static int WaitForLock(void* Driver, int Tries);
  sqlite3* FDb = nullptr;
  QString FFileName;
  int FBusyTimeoutSeconds = 0;
  QElapsedTimer FLockWait;  // since the first try on the lock being waited for
};
