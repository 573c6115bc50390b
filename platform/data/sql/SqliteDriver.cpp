#include "platform/data/sql/SqliteDriver.h"

#include "platform/base/Exception.h"
#include "platform/base/IdArray.h"
#include "platform/data/cursor/RowStore.h"
#include "platform/data/sql/ExecStatement.h"
#include "platform/data/sql/Parameters.h"
#include "platform/data/sql/SqliteResult.h"

#include <sqlite3.h>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// idarray_contains(array BLOB, id INTEGER): is id one of the array's big-endian signed 32-bit elements.
void IdArrayContains(sqlite3_context* Context, int, sqlite3_value** Args) {
  if (sqlite3_value_type(Args[0]) == SQLITE_NULL || sqlite3_value_type(Args[1]) == SQLITE_NULL) {
    sqlite3_result_int(Context, 0);
    return;
  }
  const auto* bytes = static_cast<const unsigned char*>(sqlite3_value_blob(Args[0]));
  const int size = sqlite3_value_bytes(Args[0]);
  const sqlite3_int64 id = sqlite3_value_int64(Args[1]);
  for (int i = 0; i + IdArrayElementSize <= size; i += IdArrayElementSize) {
    if (LoadIdArrayElement(bytes + i) == id) {
      sqlite3_result_int(Context, 1);
      return;
    }
  }
  sqlite3_result_int(Context, 0);
}

// A prepared statement; Rc() is the preparation's result, for the driver to report.
class TStatement {
public:
  TStatement(sqlite3* Db, const QByteArray& Sql, const char** Tail = nullptr)
      : FRc(sqlite3_prepare_v2(Db, Sql.constData(), static_cast<int>(Sql.size()), &FStmt, Tail)) {}
  TStatement(const TStatement&) = delete;
  TStatement& operator=(const TStatement&) = delete;
  ~TStatement() { sqlite3_finalize(FStmt); }
  sqlite3_stmt* Get() const { return FStmt; }
  int Rc() const { return FRc; }

private:
  sqlite3_stmt* FStmt = nullptr;
  int FRc;
};

bool IsLock(int Rc) { return (Rc & 0xff) == SQLITE_BUSY || (Rc & 0xff) == SQLITE_LOCKED; }

QString LockMessage(const QString& FileName, int Seconds, const QString& SqliteText) {
  return Format(
      u"База данных «%s» заблокирована другим процессом: блокировка не снята за %s с "
      u"(PPR_SQLITE_BUSY_TIMEOUT). SQLite: %s"_s,
      {FileName, QString::number(Seconds), SqliteText});
}

void BindValue(sqlite3_stmt* Stmt, int Index, const QVariant& Value) {
  int rc = SQLITE_OK;
  if (Value.isNull() || !Value.isValid()) {
    rc = sqlite3_bind_null(Stmt, Index);
  } else {
    switch (Value.typeId()) {
    case QMetaType::QByteArray: {
      // constData() is never a null pointer, so an empty array binds a zero-length blob, not NULL.
      const QByteArray bytes = Value.toByteArray();
      rc = sqlite3_bind_blob64(Stmt, Index, bytes.constData(), static_cast<sqlite3_uint64>(bytes.size()),
                               SQLITE_TRANSIENT);
      break;
    }
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
      rc = sqlite3_bind_int64(Stmt, Index, Value.toLongLong());
      break;
    case QMetaType::Double:
      rc = sqlite3_bind_double(Stmt, Index, Value.toDouble());
      break;
    default: {
      const QByteArray text = Value.toString().toUtf8();
      rc = sqlite3_bind_text64(Stmt, Index, text.constData(), static_cast<sqlite3_uint64>(text.size()),
                               SQLITE_TRANSIENT, SQLITE_UTF8);
      break;
    }
    }
  }
  if (rc != SQLITE_OK) ThrowSqliteError(sqlite3_db_handle(Stmt));
}

}  // namespace

// One read transaction around a procedure run, so that its statements read one snapshot. A savepoint
// is a deferred transaction of its own outside one, and nests inside one the caller began.
class TSqliteDriver::TSnapshot {
public:
  explicit TSnapshot(const TSqliteDriver& Driver) : FDriver(Driver) {
    if (const int rc = sqlite3_exec(FDriver.FDb, "SAVEPOINT ppr_run", nullptr, nullptr, nullptr); rc != SQLITE_OK)
      FDriver.Fail(rc);
  }
  TSnapshot(const TSnapshot&) = delete;
  TSnapshot& operator=(const TSnapshot&) = delete;
  ~TSnapshot() {
    if (FOpen) sqlite3_exec(FDriver.FDb, "ROLLBACK TO ppr_run; RELEASE ppr_run", nullptr, nullptr, nullptr);
  }
  void Release() {
    FOpen = false;
    if (const int rc = sqlite3_exec(FDriver.FDb, "RELEASE ppr_run", nullptr, nullptr, nullptr); rc != SQLITE_OK)
      FDriver.Fail(rc);
  }

private:
  const TSqliteDriver& FDriver;
  bool FOpen = true;
};

TSqliteDriver::TSqliteDriver(const QString& FileName, int BusyTimeoutSeconds)
    : FFileName(FileName), FBusyTimeoutSeconds(BusyTimeoutSeconds) {
  const QFileInfo info(FileName);
  if (FileName.isEmpty() || !info.exists() || !info.isFile())
    throw Exception(Format(u"Cannot open database '%s': the file does not exist"_s, {FileName}));
  const QByteArray path = FileName.toUtf8();
  int rc = sqlite3_open_v2(path.constData(), &FDb, SQLITE_OPEN_READWRITE, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_close(FDb);
    FDb = nullptr;
    rc = sqlite3_open_v2(path.constData(), &FDb, SQLITE_OPEN_READONLY, nullptr);
  }
  if (rc == SQLITE_OK) {
    // A host writing to the file holds its lock for a moment at each commit: wait for it.
    sqlite3_busy_handler(FDb, &TSqliteDriver::WaitForLock, this);
    // A file that is not a database is found out on its first read.
    rc = sqlite3_exec(FDb, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
  }
  if (IsLock(rc)) {
    const QString message = QString::fromUtf8(sqlite3_errmsg(FDb));
    sqlite3_close(FDb);
    FDb = nullptr;
    throw Exception(LockMessage(FFileName, FBusyTimeoutSeconds, message));
  }
  if (rc != SQLITE_OK) {
    const QString reason = QString::fromUtf8(FDb ? sqlite3_errmsg(FDb) : sqlite3_errstr(rc));
    sqlite3_close(FDb);
    FDb = nullptr;
    throw Exception(Format(u"Cannot open database '%s': %s"_s, {FileName, reason}));
  }
  sqlite3_create_function_v2(FDb, "idarray_contains", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, &IdArrayContains,
                             nullptr, nullptr, nullptr);
}

TSqliteDriver::~TSqliteDriver() { sqlite3_close(FDb); }

// SQLite's own busy time-out sleeps ever longer between tries (up to 100 ms), so a host committing
// one small transaction after another can keep the file locked at every try until the time is up.
// Trying again each millisecond finds the gaps between its commits.
int TSqliteDriver::WaitForLock(void* Driver, int Tries) {
  auto* driver = static_cast<TSqliteDriver*>(Driver);
  if (Tries == 0) driver->FLockWait.start();
  if (driver->FLockWait.hasExpired(static_cast<qint64>(driver->FBusyTimeoutSeconds) * 1000)) return 0;
  sqlite3_sleep(1);
  return 1;
}

void TSqliteDriver::Fail(int Rc) const {
  if (IsLock(Rc)) throw Exception(LockMessage(FFileName, FBusyTimeoutSeconds, QString::fromUtf8(sqlite3_errmsg(FDb))));
  ThrowSqliteError(FDb);
}

QString TSqliteDriver::ProcedureBody(const QString& Name) {
  const QString notFound = Format(u"Procedure '%s' not found"_s, {Name});
  // "Not found" only when the table answered without the row: a lock or a read error says itself.
  const TStatement stmt(FDb, "SELECT body FROM procedures WHERE name = ?1 COLLATE NOCASE");
  if (IsLock(stmt.Rc())) Fail(stmt.Rc());
  if (stmt.Rc() != SQLITE_OK) throw Exception(notFound);  // a database without the procedures table
  BindValue(stmt.Get(), 1, Name);
  const int rc = sqlite3_step(stmt.Get());
  if (rc == SQLITE_DONE) throw Exception(notFound);
  if (rc != SQLITE_ROW) Fail(rc);
  return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt.Get(), 0)),
                           sqlite3_column_bytes(stmt.Get(), 0));
}

namespace {

// A body is one read-only statement: nothing after it, and nothing that writes.
void CheckBody(const QString& Name, sqlite3_stmt* Stmt, const char* Tail) {
  if (!Stmt || !sqlite3_stmt_readonly(Stmt) || !QByteArray(Tail).trimmed().isEmpty())
    throw Exception(Format(u"Procedure '%s': its body must be one SELECT statement"_s, {Name}));
}

}  // namespace

std::shared_ptr<TRowStore> TSqliteDriver::ExecQuery(const QString& Sql) {
  const auto fail = [this](int Rc) { Fail(Rc); };
  if (const auto exec = TExecStatement::Parse(Sql)) {
    TSnapshot snapshot(*this);
    std::shared_ptr<TRowStore> rows;
    {
      const QByteArray body = ProcedureBody(exec->ProcedureName).toUtf8();
      const char* tail = nullptr;
      const TStatement stmt(FDb, body, &tail);
      if (stmt.Rc() != SQLITE_OK) Fail(stmt.Rc());
      CheckBody(exec->ProcedureName, stmt.Get(), tail);
      if (static_cast<int>(exec->Arguments.size()) > sqlite3_bind_parameter_count(stmt.Get()))
        throw Exception(Format(u"Procedure '%s' has too many arguments specified"_s, {exec->ProcedureName}));
      for (std::size_t i = 0; i < exec->Arguments.size(); ++i)
        BindValue(stmt.Get(), static_cast<int>(i + 1), exec->Arguments[i]);
      rows = FetchSqliteRows(stmt.Get(), fail);
    }
    snapshot.Release();
    return rows;
  }
  // Plain SQL: the statements run in turn; the first one with columns gives the rows.
  const QByteArray text = Sql.toUtf8();
  const char* cursor = text.constData();
  const char* end = cursor + text.size();
  std::shared_ptr<TRowStore> result;
  while (cursor < end) {
    const char* tail = nullptr;
    sqlite3_stmt* raw = nullptr;
    if (const int rc = sqlite3_prepare_v2(FDb, cursor, static_cast<int>(end - cursor), &raw, &tail); rc != SQLITE_OK)
      Fail(rc);
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> stmt(raw, &sqlite3_finalize);
    cursor = tail;
    if (!raw) continue;  // whitespace or a comment
    if (!result && sqlite3_column_count(raw) > 0) {
      result = FetchSqliteRows(raw, fail);
    } else {
      int rc;
      while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {}
      if (rc != SQLITE_DONE) Fail(rc);
    }
  }
  return result ? result : std::make_shared<TRowStore>(std::vector<TFieldDef>{});
}

std::shared_ptr<TRowStore> TSqliteDriver::ExecProc(const QString& ProcedureName, const TParameters& Params) {
  TSnapshot snapshot(*this);
  std::shared_ptr<TRowStore> rows;
  {
    const QByteArray body = ProcedureBody(ProcedureName).toUtf8();
    const char* tail = nullptr;
    const TStatement stmt(FDb, body, &tail);
    if (stmt.Rc() != SQLITE_OK) Fail(stmt.Rc());
    CheckBody(ProcedureName, stmt.Get(), tail);
    const int count = sqlite3_bind_parameter_count(stmt.Get());
    for (int i = 1; i <= count; ++i) {
      const char* name = sqlite3_bind_parameter_name(stmt.Get(), i);
      if (!name) continue;
      if (const TParameter* parameter = Params.FindParam(QString::fromUtf8(name)))
        BindValue(stmt.Get(), i, parameter->TypedValue());
    }
    rows = FetchSqliteRows(stmt.Get(), [this](int Rc) { Fail(Rc); });
  }
  snapshot.Release();
  return rows;
}
