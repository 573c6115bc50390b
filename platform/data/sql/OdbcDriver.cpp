/*
 * Runs SQL on a server through the ODBC API and returns each statement's first row set as a
 * TRowStore. TOdbcDriver's constructor allocates the environment and connection handles into
 * THandles and sets the login time-outs before connecting. Each call then makes a TStmt on the
 * shared TConnectionContext, which sets the query time-out; the call prepares and binds TBound
 * parameters where there are any, executes, and hands the statement to FetchFirstResult. Column
 * types come from the driver's description, values are read one column at a time with SQLGetData,
 * and the store settles its types once the last row is in. Failures become Exceptions carrying the
 * driver's diagnostics, and a time-out names the server and the variable that sets the limit.
 */
#include "platform/data/sql/OdbcDriver.h"

#include "platform/base/Exception.h"
#include "platform/data/cursor/RowStore.h"
#include "platform/data/cursor/TextInterner.h"
#include "platform/data/sql/Parameters.h"
#include "platform/data/sql/SqlServerOdbc.h"

// Windows' ODBC headers use its types without including them.
#ifdef _WIN32
#include <windows.h>
#endif

#include <sql.h>
#include <sqlext.h>
#include <QDate>
#include <QDateTime>
#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

// W and every fromUtf16 below reinterpret SQLWCHAR buffers as QString's UTF-16 units, which holds
// only when the two have the same width.
static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "SQLWCHAR is UTF-16");

namespace {

// SQL_SUCCESS_WITH_INFO counts as success: the call did its work and only left a diagnostic record
// behind.
bool Ok(SQLRETURN Rc) { return Rc == SQL_SUCCESS || Rc == SQL_SUCCESS_WITH_INFO; }

SQLWCHAR* W(const QString& Text) { return reinterpret_cast<SQLWCHAR*>(const_cast<ushort*>(Text.utf16())); }

struct TDiagnostics {
  QString Text;  // the driver's messages, joined by "; "
  bool TimedOut = false;
};

// Reads diagnostic records numbered from 1 until SQLGetDiagRecW stops succeeding after the last
// one. Each message is trimmed, and any record with a time-out state marks the whole result as
// timed out, wherever it comes among the records.
TDiagnostics ReadDiagnostics(SQLSMALLINT HandleType, SQLHANDLE Handle) {
  QStringList messages;
  bool timedOut = false;
  for (SQLSMALLINT record = 1;; ++record) {
    SQLWCHAR state[6] = {};
    SQLINTEGER native = 0;
    SQLWCHAR text[1024] = {};
    SQLSMALLINT length = 0;
    if (!Ok(SQLGetDiagRecW(HandleType, Handle, record, state, &native, text, 1024, &length))) break;
    messages << QString::fromUtf16(reinterpret_cast<const char16_t*>(text)).trimmed();
    // HYT00: the login or statement time-out expired; HYT01: the connection time-out.
    const QString sqlState = QString::fromUtf16(reinterpret_cast<const char16_t*>(state));
    timedOut = timedOut || sqlState == u"HYT00"_s || sqlState == u"HYT01"_s;
  }
  // With no records at all, a fixed phrase is used so that the exception text is never empty.
  return {messages.isEmpty() ? u"unknown ODBC error"_s : messages.join(u"; "_s), timedOut};
}

QString Diagnostics(SQLSMALLINT HandleType, SQLHANDLE Handle) { return ReadDiagnostics(HandleType, Handle).Text; }

// "Сервер «name» не ответил за N с (VARIABLE)": which server, how long it was given, and where that is set.
QString NoAnswer(const QString& Server, const QString& What, int Seconds, const char* Variable) {
  // For server db1, " на запрос", 300 seconds and PPR_QUERY_TIMEOUT this gives "Сервер «db1» не
  // ответил на запрос за 300 с (PPR_QUERY_TIMEOUT)". With an empty server only "Сервер" is
  // written, and at 0 seconds the " за N с" part is left out.
  QString text = Server.isEmpty() ? u"Сервер"_s : u"Сервер «"_s + Server + u'»';
  text += u" не ответил"_s + What;
  if (Seconds > 0) text += u" за "_s + QString::number(Seconds) + u" с"_s;
  return text + u" ("_s + QString::fromLatin1(Variable) + u')';
}

// What a statement needs of its connection: the handle, and the server's name and time-out.
struct TConnectionContext {
  SQLHDBC Dbc = SQL_NULL_HDBC;
  QString Server;
  // -1 leaves the driver's own query time-out in place; 0 and above are set on each statement.
  int QuerySeconds = -1;
};

// Owns one statement handle for its lifetime and keeps a reference to the connection's context.
// Every TStmt here is a local inside a call, so the context held by THandles outlives it.
class TStmt {
public:
  explicit TStmt(const TConnectionContext& Connection) : FConnection(Connection) {
    if (!Ok(SQLAllocHandle(SQL_HANDLE_STMT, Connection.Dbc, &FHandle)))
      throw Exception(u"ODBC: cannot allocate a statement: "_s + Diagnostics(SQL_HANDLE_DBC, Connection.Dbc));
    // A driver that cannot limit a statement keeps running it as before, so a refusal is not an error.
    if (Connection.QuerySeconds >= 0)
      SQLSetStmtAttr(FHandle, SQL_ATTR_QUERY_TIMEOUT,
                     reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(Connection.QuerySeconds)), 0);
  }
  TStmt(const TStmt&) = delete;
  TStmt& operator=(const TStmt&) = delete;
  ~TStmt() { SQLFreeHandle(SQL_HANDLE_STMT, FHandle); }
  SQLHSTMT Get() const { return FHandle; }
  void Check(SQLRETURN Rc) const {
    // SQL_NO_DATA passes: it ends a fetch or the results, and it is what a statement that touched
    // no rows returns. A time-out, recognised by its SQLSTATE, keeps the driver's text but leads
    // with which server stopped answering and which variable sets the limit.
    if (Ok(Rc) || Rc == SQL_NO_DATA) return;
    const TDiagnostics diagnostics = ReadDiagnostics(SQL_HANDLE_STMT, FHandle);
    if (!diagnostics.TimedOut) throw Exception(diagnostics.Text);
    throw Exception(NoAnswer(FConnection.Server, u" на запрос"_s, FConnection.QuerySeconds, "PPR_QUERY_TIMEOUT") +
                    u": "_s + diagnostics.Text);
  }

private:
  const TConnectionContext& FConnection;
  SQLHSTMT FHandle = SQL_NULL_HSTMT;
};

// One bound input value; the buffers live until the statement has run.
struct TBound {
  explicit TBound(QVariant V) : Value(std::move(V)) {}
  QVariant Value;
  // These are filled only by ExecProc from the parameter's declaration; ExecParams leaves them
  // unset, so its values are typed by their QVariant alone.
  TFieldType DeclaredType = ftUnknown;
  int DeclaredSize = 0;
  // Text, Bytes, Integer, Real and Bit are the buffers whose addresses SQLBindParameter keeps, so
  // a TBound must not move until SQLExecute has run. The vector given to Run is complete before
  // binding starts.
  QString Text;
  QByteArray Bytes;
  qlonglong Integer = 0;
  double Real = 0;
  unsigned char Bit = 0;
  // The value's length in bytes, or SQL_NULL_DATA.
  SQLLEN Indicator = 0;
};

// A declared blob binds as binary whatever the QVariant holds, so a NULL blob still goes out as
// varbinary.
bool IsBinary(const TBound& B) { return B.DeclaredType == ftBlob || B.Value.typeId() == QMetaType::QByteArray; }

// Tries binary first, then non-null integers, doubles and booleans. Anything else, NULLs of those
// types included, is sent as UTF-16 text. The defaults, a one-character nvarchar pointing at Bit,
// are kept where a branch changes nothing.
void BindParameter(const TStmt& Stmt, SQLUSMALLINT Number, TBound& B) {
  SQLSMALLINT cType = SQL_C_WCHAR;
  SQLSMALLINT sqlType = SQL_WVARCHAR;
  SQLULEN columnSize = 1;
  SQLPOINTER buffer = &B.Bit;
  SQLLEN bufferLength = 0;
  const bool isNull = B.Value.isNull() || !B.Value.isValid();
  if (IsBinary(B)) {
    B.Bytes = B.Value.toByteArray();
    cType = SQL_C_BINARY;
    // Up to 8000 bytes a varbinary(n) carries it; beyond, only the long type reaches varbinary(max).
    sqlType = B.Bytes.size() > 8000 ? SQL_LONGVARBINARY : SQL_VARBINARY;
    // The column size never drops below 1, so an empty value binds as varbinary(1) with an
    // indicator of 0 bytes.
    columnSize = static_cast<SQLULEN>(std::max<qsizetype>(B.Bytes.size(), 1));
    // An empty value is given Bit's address, so the driver is never handed a pointer into an empty
    // array.
    buffer = B.Bytes.isEmpty() ? static_cast<SQLPOINTER>(&B.Bit) : static_cast<SQLPOINTER>(B.Bytes.data());
    bufferLength = static_cast<SQLLEN>(B.Bytes.size());
    B.Indicator = static_cast<SQLLEN>(B.Bytes.size());
  } else if (!isNull && (B.Value.typeId() == QMetaType::Int || B.Value.typeId() == QMetaType::LongLong ||
                         B.Value.typeId() == QMetaType::UInt)) {
    // All three integer types share one 64-bit buffer and differ only in the declared type. Int
    // goes as INTEGER with 10 digits; LongLong and UInt go as BIGINT with 19.
    B.Integer = B.Value.toLongLong();
    cType = SQL_C_SBIGINT;
    sqlType = B.Value.typeId() == QMetaType::Int ? SQL_INTEGER : SQL_BIGINT;
    columnSize = B.Value.typeId() == QMetaType::Int ? 10 : 19;
    buffer = &B.Integer;
    B.Indicator = 0;
  } else if (!isNull && B.Value.typeId() == QMetaType::Double) {
    B.Real = B.Value.toDouble();
    cType = SQL_C_DOUBLE;
    sqlType = SQL_DOUBLE;
    columnSize = 15;
    buffer = &B.Real;
  } else if (!isNull && B.Value.typeId() == QMetaType::Bool) {
    B.Bit = B.Value.toBool() ? 1 : 0;
    cType = SQL_C_BIT;
    sqlType = SQL_BIT;
    buffer = &B.Bit;
  } else {
    B.Text = B.Value.toString();
    const auto length = static_cast<SQLULEN>(B.Text.size());
    // The declared size wins when it is larger. For example, "abc" for a parameter declared 50
    // binds with size 50, and an empty text with no declared size binds with size 1.
    columnSize = std::max<SQLULEN>({length, static_cast<SQLULEN>(std::max(B.DeclaredSize, 0)), 1});
    if (length > 4000) sqlType = SQL_WLONGVARCHAR;  // beyond nvarchar(4000)
    buffer = B.Text.isEmpty() ? static_cast<SQLPOINTER>(&B.Bit) : static_cast<SQLPOINTER>(W(B.Text));
    // Lengths are in bytes, two per UTF-16 unit: a text of 3 characters gives 6.
    bufferLength = static_cast<SQLLEN>(B.Text.size() * 2);
    B.Indicator = bufferLength;
  }
  // This is applied last, so for a NULL blob it overrides the byte count that the binary branch
  // set.
  if (isNull) B.Indicator = SQL_NULL_DATA;
  Stmt.Check(SQLBindParameter(Stmt.Get(), Number, SQL_PARAM_INPUT, cType, sqlType, columnSize, 0, buffer, bufferLength,
                              &B.Indicator));
}

// DECIMAL and NUMERIC without a scale become integers by precision: up to 9 digits always fit 32
// bits, and up to 18 fit 64. For example, decimal(12,0) gives ftLargeint and decimal(10,2) gives
// ftFloat.
TFieldType FieldTypeOf(SQLSMALLINT SqlType, SQLULEN Size, SQLSMALLINT Scale) {
  switch (SqlType) {
  case SQL_BIT:
    return ftBoolean;
  case SQL_TINYINT:
  case SQL_SMALLINT:
  case SQL_INTEGER:
    return ftInteger;
  case SQL_BIGINT:
    return ftLargeint;
  case SQL_REAL:
  case SQL_FLOAT:
  case SQL_DOUBLE:
    return ftFloat;
  case SQL_DECIMAL:
  case SQL_NUMERIC:
    if (Scale == 0 && Size <= 9) return ftInteger;
    if (Scale == 0 && Size <= 18) return ftLargeint;
    return ftFloat;
  case SQL_BINARY:
  case SQL_VARBINARY:
  case SQL_LONGVARBINARY:
    return ftBlob;
  case SQL_TYPE_DATE:
    return ftDate;
  case SQL_TYPE_TIMESTAMP:
    return ftDateTime;
  default:
    return ftWideString;
  }
}

// Reads a text of any length in pieces; SQL_SUCCESS_WITH_INFO means the buffer was filled and more
// follows. Each piece holds at most 2047 units, because the driver ends it with a terminator. The
// indicator counts the bytes still left, or is SQL_NO_TOTAL. For example, 5000 characters arrive
// as 2047, 2047 and 906.
QVariant ReadText(const TStmt& Stmt, SQLUSMALLINT Column) {
  QString text;
  SQLWCHAR chunk[2048];
  for (;;) {
    SQLLEN indicator = 0;
    const SQLRETURN rc = SQLGetData(Stmt.Get(), Column, SQL_C_WCHAR, chunk, sizeof chunk, &indicator);
    if (rc == SQL_NO_DATA) break;
    Stmt.Check(rc);
    // A NULL comes back as a null QVariant typed QString, which the fetch then leaves out of
    // interning.
    if (indicator == SQL_NULL_DATA) return QVariant(QMetaType::fromType<QString>());
    const qsizetype capacity = static_cast<qsizetype>(sizeof chunk / sizeof(SQLWCHAR)) - 1;
    const qsizetype got = (indicator == SQL_NO_TOTAL || indicator / 2 > capacity) ? capacity : indicator / 2;
    text += QStringView(reinterpret_cast<const char16_t*>(chunk), got);
    if (rc == SQL_SUCCESS) break;
  }
  return text;
}

// Reads in pieces as ReadText does, but binary data has no terminator, so a full piece is all 8192
// bytes. For example, 20000 bytes arrive as 8192, 8192 and 3616.
QVariant ReadBinary(const TStmt& Stmt, SQLUSMALLINT Column) {
  QByteArray bytes;
  char chunk[8192];
  for (;;) {
    SQLLEN indicator = 0;
    const SQLRETURN rc = SQLGetData(Stmt.Get(), Column, SQL_C_BINARY, chunk, sizeof chunk, &indicator);
    if (rc == SQL_NO_DATA) break;
    Stmt.Check(rc);
    if (indicator == SQL_NULL_DATA) return QVariant(QMetaType::fromType<QByteArray>());
    const qsizetype got = (indicator == SQL_NO_TOTAL || indicator > static_cast<SQLLEN>(sizeof chunk))
                              ? static_cast<qsizetype>(sizeof chunk)
                              : static_cast<qsizetype>(indicator);
    bytes.append(chunk, got);
    if (rc == SQL_SUCCESS) break;
  }
  if (bytes.isNull()) bytes = QByteArray("");  // an empty value, not NULL
  return bytes;
}

// One SQLGetData call fills a fixed-size C value. A false return means the column was NULL, and
// Value should then be ignored.
template <typename T>
bool ReadFixed(const TStmt& Stmt, SQLUSMALLINT Column, SQLSMALLINT CType, T& Value) {
  SQLLEN indicator = 0;
  Stmt.Check(SQLGetData(Stmt.Get(), Column, CType, &Value, sizeof Value, &indicator));
  return indicator != SQL_NULL_DATA;
}

QVariant ReadValue(const TStmt& Stmt, SQLUSMALLINT Column, TFieldType Type) {
  switch (Type) {
  case ftBoolean: {
    unsigned char bit = 0;
    return ReadFixed(Stmt, Column, SQL_C_BIT, bit) ? QVariant(bit != 0) : QVariant(QMetaType::fromType<bool>());
  }
  case ftInteger:  // read wide: some drivers call any integer column SQL_INTEGER
  case ftLargeint: {
    SQLBIGINT number = 0;
    // Both widths come back as qlonglong here; SettleTypes in the row store later narrows an
    // integer field to int when every value fits 32 bits.
    return ReadFixed(Stmt, Column, SQL_C_SBIGINT, number) ? QVariant(static_cast<qlonglong>(number))
                                                          : QVariant(QMetaType::fromType<qlonglong>());
  }
  case ftFloat: {
    double number = 0;
    return ReadFixed(Stmt, Column, SQL_C_DOUBLE, number) ? QVariant(number) : QVariant(QMetaType::fromType<double>());
  }
  case ftBlob:
    return ReadBinary(Stmt, Column);
  case ftDate: {
    SQL_DATE_STRUCT date{};
    return ReadFixed(Stmt, Column, SQL_C_TYPE_DATE, date) ? QVariant(QDate(date.year, date.month, date.day))
                                                          : QVariant(QMetaType::fromType<QDate>());
  }
  case ftDateTime: {
    SQL_TIMESTAMP_STRUCT stamp{};
    if (!ReadFixed(Stmt, Column, SQL_C_TYPE_TIMESTAMP, stamp)) return QVariant(QMetaType::fromType<QDateTime>());
    // ODBC gives the fraction in billionths of a second, and dividing by 1000000 keeps
    // milliseconds: 123456789 gives 123 ms.
    return QDateTime(QDate(stamp.year, stamp.month, stamp.day),
                     QTime(stamp.hour, stamp.minute, stamp.second, static_cast<int>(stamp.fraction / 1000000)));
  }
  default:
    // ftWideString and every type not listed above are read as UTF-16 text.
    return ReadText(Stmt, Column);
  }
}

// The first row set of an executed statement; results that are only row counts are passed over.
std::shared_ptr<TRowStore> FetchFirstResult(const TStmt& Stmt) {
  // A result with no columns is only a row count, so SQLMoreResults moves to the next result. When
  // none is left, an empty store with no fields is returned.
  for (;;) {
    SQLSMALLINT columns = 0;
    Stmt.Check(SQLNumResultCols(Stmt.Get(), &columns));
    if (columns > 0) {
      std::vector<TFieldDef> fields;
      for (SQLUSMALLINT c = 1; c <= static_cast<SQLUSMALLINT>(columns); ++c) {
        SQLWCHAR name[256] = {};
        SQLSMALLINT nameLength = 0, sqlType = 0, scale = 0, nullable = 0;
        SQLULEN size = 0;
        Stmt.Check(SQLDescribeColW(Stmt.Get(), c, name, 256, &nameLength, &sqlType, &size, &scale, &nullable));
        fields.push_back({QString::fromUtf16(reinterpret_cast<const char16_t*>(name), nameLength),
                          FieldTypeOf(sqlType, size, scale)});
      }
      auto store = std::make_shared<TRowStore>(fields);
      // Each column has its own interner, so a column's repeated texts share one buffer, and the
      // store's text pool can find them again by that buffer's address.
      std::vector<TTextInterner> texts(fields.size());
      for (;;) {
        const SQLRETURN rc = SQLFetch(Stmt.Get());
        if (rc == SQL_NO_DATA) break;
        Stmt.Check(rc);
        std::vector<QVariant> row;
        row.reserve(fields.size());
        for (std::size_t c = 0; c < fields.size(); ++c) {
          QVariant value = ReadValue(Stmt, static_cast<SQLUSMALLINT>(c + 1), fields[c].DataType);
          if (value.typeId() == QMetaType::QString && !value.isNull()) value = texts[c].Shared(value.toString());
          row.push_back(std::move(value));
        }
        // Rows are appended as they arrive, and each column's storage kind is chosen by its first
        // non-null value.
        store->AppendRow(row);
      }
      // This must follow the last row, because an unknown or integer field's final type depends on
      // all of its values.
      store->SettleTypes();
      return store;
    }
    const SQLRETURN more = SQLMoreResults(Stmt.Get());
    if (more == SQL_NO_DATA) return std::make_shared<TRowStore>(std::vector<TFieldDef>{});
    Stmt.Check(more);
  }
}

}  // namespace

// Frees in reverse order of allocation: disconnect, then the connection handle, then the
// environment. Because the constructor fills these one by one, a throw part way through frees only
// what was allocated, and Connected stays false until SQLDriverConnectW succeeds.
struct TOdbcDriver::THandles {
  SQLHENV Env = SQL_NULL_HENV;
  TConnectionContext Connection;
  bool Connected = false;
  ~THandles() {
    if (Connected) SQLDisconnect(Connection.Dbc);
    if (Connection.Dbc) SQLFreeHandle(SQL_HANDLE_DBC, Connection.Dbc);
    if (Env) SQLFreeHandle(SQL_HANDLE_ENV, Env);
  }
};

TOdbcDriver::TOdbcDriver(const QString& OdbcConnectionString, const QString& Server, TOdbcTimeouts Timeouts)
    : FHandles(std::make_unique<THandles>()) {
  FHandles->Connection.Server = Server;
  FHandles->Connection.QuerySeconds = Timeouts.QuerySeconds;
  if (!Ok(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &FHandles->Env)))
    throw Exception(u"ODBC connection failed: cannot allocate an environment"_s);
  // The ODBC 3 behaviour is declared on the environment before a connection handle is allocated
  // from it.
  SQLSetEnvAttr(FHandles->Env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLHDBC& dbc = FHandles->Connection.Dbc;
  if (!Ok(SQLAllocHandle(SQL_HANDLE_DBC, FHandles->Env, &dbc)))
    throw Exception(u"ODBC connection failed: "_s + Diagnostics(SQL_HANDLE_ENV, FHandles->Env));
  // Without a login time-out a server that accepts the connection and never answers holds the
  // program for ever. Both attributes must be set before connecting; FreeTDS bounds the login by
  // the login time-out (by the connection time-out where that is 0) and uses neither afterwards.
  if (Timeouts.LoginSeconds >= 0) {
    // Both attributes get the same number of seconds; a negative setting leaves the driver's
    // defaults untouched.
    const auto seconds = reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(Timeouts.LoginSeconds));
    SQLSetConnectAttr(dbc, SQL_ATTR_LOGIN_TIMEOUT, seconds, 0);
    SQLSetConnectAttr(dbc, SQL_ATTR_CONNECTION_TIMEOUT, seconds, 0);
  }
  SQLWCHAR out[1024];
  SQLSMALLINT outLength = 0;
  const QString text = OdbcConnectionString;
  // With SQL_DRIVER_NOPROMPT, anything missing from the connection string fails the call instead
  // of opening a dialog.
  if (!Ok(SQLDriverConnectW(dbc, nullptr, W(text), SQL_NTS, out, 1024, &outLength, SQL_DRIVER_NOPROMPT))) {
    const TDiagnostics diagnostics = ReadDiagnostics(SQL_HANDLE_DBC, dbc);
    const QString message = u"ODBC connection failed: "_s + diagnostics.Text;
    if (!diagnostics.TimedOut) throw Exception(message);
    // The time-out message names the login variable and ends with the driver's own message.
    throw Exception(NoAnswer(Server, QString(), Timeouts.LoginSeconds, "PPR_LOGIN_TIMEOUT") + u". "_s + message);
  }
  FHandles->Connected = true;
}

TOdbcDriver::~TOdbcDriver() = default;

// Runs the text once, unprepared. The statement handle is freed when stmt goes out of scope: after
// FetchFirstResult has read every row, or as an exception leaves.
std::shared_ptr<TRowStore> TOdbcDriver::ExecQuery(const QString& Sql) {
  TStmt stmt(FHandles->Connection);
  const QString text = Sql;
  stmt.Check(SQLExecDirectW(stmt.Get(), W(text), SQL_NTS));
  return FetchFirstResult(stmt);
}

namespace {

// Parameters are numbered from 1 in the order of Values. Values must keep its size until the fetch
// is done, because the driver holds addresses inside its elements.
std::shared_ptr<TRowStore> Run(const TConnectionContext& Connection, const QString& Sql, std::vector<TBound>& Values) {
  TStmt stmt(Connection);
  const QString text = Sql;
  stmt.Check(SQLPrepareW(stmt.Get(), W(text), SQL_NTS));
  for (std::size_t i = 0; i < Values.size(); ++i) BindParameter(stmt, static_cast<SQLUSMALLINT>(i + 1), Values[i]);
  stmt.Check(SQLExecute(stmt.Get()));
  return FetchFirstResult(stmt);
}

}  // namespace

std::shared_ptr<TRowStore> TOdbcDriver::ExecParams(const QString& Sql, const std::vector<QVariant>& Values) {
  std::vector<TBound> bound;
  for (const QVariant& value : Values) bound.emplace_back(value);
  return Run(FHandles->Connection, Sql, bound);
}

std::shared_ptr<TRowStore> TOdbcDriver::ExecProc(const QString& ProcedureName, const TParameters& Params) {
  QStringList names;
  std::vector<TBound> bound;
  for (int i = 0; i < Params.Count(); ++i) {
    const TParameter& parameter = Params.Items(i);
    // Only input and input-output parameters are named and bound; output-only ones are skipped, so
    // names and bound stay paired in order.
    if (parameter.Direction() != pdInput && parameter.Direction() != pdInputOutput) continue;
    names << parameter.Name();
    TBound value(parameter.TypedValue());
    value.DeclaredType = parameter.DataType();
    value.DeclaredSize = parameter.Size();
    bound.push_back(std::move(value));
  }
  return Run(FHandles->Connection, TSqlServerOdbc::ProcedureCall(ProcedureName, names), bound);
}

// Lists driver names as the driver manager reports them, with SQL_FETCH_FIRST and then
// SQL_FETCH_NEXT until a call stops succeeding. If no environment can be allocated, the list is
// empty.
QStringList InstalledOdbcDrivers() {
  QStringList drivers;
  SQLHENV env = SQL_NULL_HENV;
  if (!Ok(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) return drivers;
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLWCHAR name[512];
  SQLWCHAR attributes[2048];
  SQLSMALLINT nameLength = 0;
  SQLSMALLINT attributesLength = 0;
  SQLUSMALLINT direction = SQL_FETCH_FIRST;
  while (Ok(SQLDriversW(env, direction, name, 512, &nameLength, attributes, 2048, &attributesLength))) {
    // The length is capped at 511, so a name longer than the buffer is read only as far as the
    // buffer holds.
    drivers << QString::fromUtf16(reinterpret_cast<const char16_t*>(name), std::min<qsizetype>(nameLength, 511));
    direction = SQL_FETCH_NEXT;
  }
  SQLFreeHandle(SQL_HANDLE_ENV, env);
  return drivers;
}
