#pragma once
// Reads every row of a prepared SQLite statement into a row store. Column kinds come from the
// declared type where there is one (INTEGER columns whose values all fit 32 bits become ftInteger,
// else ftLargeint), otherwise from the values. A failing step is handed to Fail with SQLite's code;
// Fail throws.
#include <functional>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;
class TRowStore;

std::shared_ptr<TRowStore> FetchSqliteRows(sqlite3_stmt* Statement, const std::function<void(int)>& Fail);

// Throws the connection's last error: an Exception with SQLite's text, or std::bad_alloc when SQLite
// ran out of memory, so that the stage that ran short says so in its own words, as for our own
// allocations.
[[noreturn]] void ThrowSqliteError(sqlite3* Db);
