#pragma once
// How long the program waits on a database, in seconds, each changed by an environment variable:
//   PPR_LOGIN_TIMEOUT        15   SQL Server: to answer the login (ADO's own connection default)
//   PPR_QUERY_TIMEOUT       300   SQL Server: to answer one statement; a report that takes longer is
//                                 taken for a server that stopped answering
//   PPR_SQLITE_BUSY_TIMEOUT   5   SQLite: for another connection's lock on the file to go
// A value is a whole number of seconds from 0 to 86400, blanks around it allowed; 0 is no limit
// (for SQLite: a lock fails at once). Unset or blank gives the default. Anything else is refused
// before any connection is tried, naming the variable, so that a mistyped setting is never passed
// over: "Переменная окружения %s: «%s» не является числом секунд от 0 до 86400".
//   qputenv("PPR_LOGIN_TIMEOUT", "5"); TDatabaseTimeouts::Login() == 5

namespace TDatabaseTimeouts {

inline constexpr int DefaultLogin = 15;
inline constexpr int DefaultQuery = 300;
inline constexpr int DefaultSqliteBusy = 5;
inline constexpr int MaxSeconds = 86400;

int Seconds(const char* Variable, int Default);
int Login();       // PPR_LOGIN_TIMEOUT
int Query();       // PPR_QUERY_TIMEOUT
int SqliteBusy();  // PPR_SQLITE_BUSY_TIMEOUT

}  // namespace TDatabaseTimeouts
