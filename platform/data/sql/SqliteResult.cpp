/*
 * Turns a prepared SQLite statement's result into a TRowStore and turns SQLite failures into
 * exceptions. FetchSqliteRows names the fields from the result columns and seeds their kinds from
 * the declared types through AffinityOf. It then steps to the end, converting each cell by its
 * storage class and appending each row as it comes. SettleTypes runs once, after the last row.
 * ThrowSqliteError is the fallback for a Fail that returns.
 */
#include "platform/data/sql/SqliteResult.h"

#include "platform/base/Exception.h"
#include "platform/data/cursor/RowStore.h"
#include "platform/data/cursor/TextInterner.h"

#include <sqlite3.h>
#include <QByteArray>
#include <QString>

#include <new>

using namespace Qt::StringLiterals;

namespace {

// SQLite's type affinity rules, applied to the declared type of a column.
TFieldType AffinityOf(const char* DeclType) {
  // A column with no declared type, such as an expression, gets ftUnknown.
  if (!DeclType) return ftUnknown;
  const QByteArray decl = QByteArray(DeclType).toUpper();
  // The checks run in this order, so "INT" wins first: "FLOATING POINT" contains INT and gives
  // ftLargeint, not ftFloat.
  if (decl.contains("INT")) return ftLargeint;
  if (decl.contains("CHAR") || decl.contains("CLOB") || decl.contains("TEXT")) return ftWideString;
  if (decl.contains("BLOB")) return ftBlob;
  if (decl.contains("REAL") || decl.contains("FLOA") || decl.contains("DOUB")) return ftFloat;
  return ftUnknown;
}

}  // namespace

void ThrowSqliteError(sqlite3* Db) {
  if (sqlite3_errcode(Db) == SQLITE_NOMEM) throw std::bad_alloc();
  throw Exception(QString::fromUtf8(sqlite3_errmsg(Db)));
}

std::shared_ptr<TRowStore> FetchSqliteRows(sqlite3_stmt* Statement, const std::function<void(int)>& Fail) {
  const int columns = sqlite3_column_count(Statement);
  std::vector<TFieldDef> fields(static_cast<std::size_t>(columns));
  for (int c = 0; c < columns; ++c) {
    fields[static_cast<std::size_t>(c)].Name = QString::fromUtf8(sqlite3_column_name(Statement, c));
    fields[static_cast<std::size_t>(c)].DataType = AffinityOf(sqlite3_column_decltype(Statement, c));
  }
  // The declared types serve until the values settle them; each row goes into the store as it comes,
  // so a large result is never held twice.
  auto store = std::make_shared<TRowStore>(std::move(fields));
  std::vector<TTextInterner> texts(static_cast<std::size_t>(columns));
  // One row buffer is reused, and every cell is overwritten on each row, NULL included, so no
  // value carries over from the previous row.
  std::vector<QVariant> row(static_cast<std::size_t>(columns));
  for (;;) {
    const int rc = sqlite3_step(Statement);
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) {
      Fail(rc);
      // If Fail returns, the connection's last error is thrown here, so a failed step never ends
      // the loop as if the rows were done.
      ThrowSqliteError(sqlite3_db_handle(Statement));  // Fail did not throw
    }
    for (int c = 0; c < columns; ++c) {
      QVariant& value = row[static_cast<std::size_t>(c)];
      switch (sqlite3_column_type(Statement, c)) {
      case SQLITE_INTEGER:
        // Integers are always read as 64-bit qlonglong, even in a column declared INT.
        value = static_cast<qlonglong>(sqlite3_column_int64(Statement, c));
        break;
      case SQLITE_FLOAT:
        value = sqlite3_column_double(Statement, c);
        break;
      case SQLITE_TEXT:
        // The byte count is taken after sqlite3_column_text, so it measures the UTF-8 text just
        // fetched.
        value = texts[static_cast<std::size_t>(c)].FromUtf8(
            reinterpret_cast<const char*>(sqlite3_column_text(Statement, c)), sqlite3_column_bytes(Statement, c));
        break;
      case SQLITE_BLOB: {
        const void* data = sqlite3_column_blob(Statement, c);
        // A zero-length blob becomes an empty QByteArray, not a null QVariant; only SQL NULL
        // reaches the default branch.
        value = QByteArray(static_cast<const char*>(data), sqlite3_column_bytes(Statement, c));
        break;
      }
      default:
        value = QVariant();
        break;
      }
    }
    store->AppendRow(row);
  }
  store->SettleTypes();
  return store;
}
