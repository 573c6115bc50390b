// Reading the connection string, and what reaches SQL Server's ODBC driver (as text: no server here).
#include "platform/base/Exception.h"
#include "platform/data/ado/ADOConnection.h"
#include "platform/data/ado/ADOStoredProc.h"
#include "platform/data/sql/ConnectionParams.h"
#include "platform/data/sql/DatabaseTimeouts.h"
#include "platform/data/sql/SqlServerOdbc.h"
#include "tests/platform/data/DataFixtures.h"
#include "tests/support/ExpectMessage.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

using DataFixtures::TScopedVariable;
using TestSupport::MessageOf;

// HostConnectionString joins the four values without any quoting. So in the "password naming every
// key" case the string carries each key twice. Each case still requires Parse to hand back exactly
// what the host passed: empty values, '=' and ';', blanks and Cyrillic included.
TEST(ConnectionString, NoValueCanChangeAnotherKey) {
  struct {
    const char* Name;
    QString Server, Db, Login, Pass;
  } cases[] = {
      {"plain", u"srv01\\SQLEXPRESS"_s, u"Metrology"_s, u"report"_s, u"p@ss"_s},
      {"empty password", u"srv"_s, u"db"_s, u"sa"_s, u""_s},
      {"password naming another catalog", u"srv"_s, u"db"_s, u"sa"_s, u";Initial Catalog=x"_s},
      {"password naming every key", u"srv"_s, u"db"_s, u"sa"_s, u"a;User ID=b;Initial Catalog=c;Data Source=d"_s},
      {"values with blanks and Cyrillic", u"сервер 1"_s, u"База ППР"_s, u"Иванов И.И."_s, u"пароль с пробелом"_s},
      {"equals signs and semicolons", u"srv"_s, u"db=1"_s, u"a=b"_s, u"=;=;"_s},
      {"sqlite path", u"sqlite"_s, u"/srv/data/demo.db"_s, u""_s, u""_s},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TConnectionParams params =
        TConnectionParams::Parse(DataFixtures::HostConnectionString(c.Pass, c.Login, c.Db, c.Server));
    EXPECT_EQ(params.Server, c.Server);
    EXPECT_EQ(params.Database, c.Db);
    EXPECT_EQ(params.Login, c.Login);
    EXPECT_EQ(params.Password, c.Pass);
  }
}

// A string in another layout is read as plain key=value pairs. "SQLite" here and "sqlite" in the
// host cases both count as SQLite, while "sqlite-host" does not. So the whole server name must
// match, and a prefix is not enough.
TEST(ConnectionString, OtherLayoutsAreReadAsPairs) {
  const TConnectionParams params = TConnectionParams::Parse(u"Data Source=SQLite;Initial Catalog=/tmp/a.db"_s);
  EXPECT_TRUE(params.IsSqlite());
  EXPECT_EQ(params.Database, u"/tmp/a.db"_s);
  EXPECT_TRUE(params.Login.isEmpty());
  EXPECT_FALSE(TConnectionParams::Parse(DataFixtures::HostConnectionString(u""_s, u"sa"_s, u"db"_s, u"sqlite-host"_s))
                   .IsSqlite());
}

// The password holds '}' and ";Server=" text. Every value is wrapped in braces with each '}'
// doubled, so p}w;Server=evil becomes {p}}w;Server=evil} and stays one PWD value. For FreeTDS a
// "host,port" server is split into Server and Port, and TDS_Version and ClientCharset are
// appended. The other driver gets the server whole, comma included. A server without a comma gets
// no Port key, and an empty password gives PWD={}.
TEST(SqlServerOdbc, DriverConnectionStringQuotesEveryValue) {
  const TConnectionParams params{u"db.example.org,1433"_s, u"Metrology"_s, u"report"_s, u"p}w;Server=evil"_s};
  EXPECT_EQ(TSqlServerOdbc::DriverConnectionString(params, u"FreeTDS"_s),
            u"Driver={FreeTDS};Server={db.example.org};Port={1433};Database={Metrology};UID={report};"
            u"PWD={p}}w;Server=evil};TDS_Version=7.4;ClientCharset=UTF-8"_s);
  EXPECT_EQ(TSqlServerOdbc::DriverConnectionString(params, u"ODBC Driver 18 for SQL Server"_s),
            u"Driver={ODBC Driver 18 for SQL Server};Server={db.example.org,1433};Database={Metrology};"
            u"UID={report};PWD={p}}w;Server=evil}"_s);
  EXPECT_EQ(TSqlServerOdbc::DriverConnectionString({u"srv\\INST"_s, u"db"_s, u"sa"_s, u""_s}, u"FreeTDS"_s),
            u"Driver={FreeTDS};Server={srv\\INST};Database={db};UID={sa};PWD={};TDS_Version=7.4;ClientCharset=UTF-8"_s);
}

// DefaultDriver takes PPR_ODBC_DRIVER as given when it is set. When it is unset, the driver must
// be one of PreferredDrivers. The variable is restored by hand at the end: a null saved value is
// treated as unset and removed again.
TEST(SqlServerOdbc, DriverComesFromTheEnvironment) {
  const QByteArray saved = qgetenv("PPR_ODBC_DRIVER");
  qunsetenv("PPR_ODBC_DRIVER");
  // Without the variable one of the platform's own (FreeTDS here, Microsoft's drivers on Windows).
  EXPECT_TRUE(TSqlServerOdbc::PreferredDrivers().contains(TSqlServerOdbc::DefaultDriver()))
      << TSqlServerOdbc::DefaultDriver().toStdString();
  qputenv("PPR_ODBC_DRIVER", "ODBC Driver 18 for SQL Server");
  EXPECT_EQ(TSqlServerOdbc::DefaultDriver(), u"ODBC Driver 18 for SQL Server"_s);
  if (saved.isNull())
    qunsetenv("PPR_ODBC_DRIVER");
  else
    qputenv("PPR_ODBC_DRIVER", saved);
}

// Each name becomes "@name=?" in list order. A name without '@' gets one ("year" gives "@year"),
// and an empty list leaves only "exec p".
TEST(SqlServerOdbc, ProcedureCallNamesEachParameter) {
  EXPECT_EQ(TSqlServerOdbc::ProcedureCall(u"rprt_get_PPR_box"_s,
                                          {u"@MiTypesArray"_s, u"@MMStateArray"_s, u"@SubDivsArray"_s, u"year"_s}),
            u"exec rprt_get_PPR_box @MiTypesArray=?, @MMStateArray=?, @SubDivsArray=?, @year=?"_s);
  EXPECT_EQ(TSqlServerOdbc::ProcedureCall(u"p"_s, {}), u"exec p"_s);
}

// The guard is 20 s against a 1 s login timeout. HungUpFirst therefore separates a driver that
// enforced the timeout from one only stopped by the guard.
TEST(SqlServerOdbc, ASilentServerIsGivenUpAfterTheLoginTimeoutAndNamed) {
  // The listener accepts and never answers, as a hung server; its guard drops the connection after
  // 20 s, so a client that waits for ever ends there, with the listener's drop as its error.
  DataFixtures::TSilentServer silent(std::chrono::seconds(20));
  // FreeTDS, the driver there is here (on Windows under Wine, too: odbc32 hands it to the host's).
  const TScopedVariable driver("PPR_ODBC_DRIVER", "FreeTDS");
  const TScopedVariable login("PPR_LOGIN_TIMEOUT", "1");
  const QString server = u"127.0.0.1,"_s + QString::number(silent.Port());
  TADOConnection connection;
  connection.SetConnectionString(DataFixtures::HostConnectionString(u"p"_s, u"sa"_s, u"db"_s, server));
  const QString message = MessageOf([&] { connection.Open(); });
  // Exactly one accepted connection shows the timeout came from a server that was reached but
  // stayed silent.
  EXPECT_EQ(silent.Accepted(), 1) << "the connection reached the listener";
  EXPECT_TRUE(silent.HungUpFirst()) << "the driver gave up before the listener's guard dropped it";
  // The expected prefix embeds the server text exactly as it was passed, port included.
  EXPECT_TRUE(message.startsWith(u"Сервер «"_s + server + u"» не ответил за 1 с"_s)) << message.toStdString();
  EXPECT_TRUE(message.contains(u"PPR_LOGIN_TIMEOUT"_s)) << message.toStdString();
  EXPECT_TRUE(message.contains(u"[FreeTDS][SQL Server]Timeout expired"_s)) << "the driver's text stays";
  EXPECT_FALSE(connection.Connected());
}

// With SilentOn, the listener completes the login and answers other requests with empty results.
// It swallows only the request whose UTF-16LE text contains the procedure name, so the query
// timeout, not the login, is what ends the call.
TEST(SqlServerOdbc, AStatementTheServerNeverAnswersEndsAfterTheQueryTimeoutAndNamed) {
  // The listener logs the client in and then never answers the report procedure. FreeTDS, its time
  // out reached, sends a cancel and waits as long again for it before it gives up the connection.
  DataFixtures::TSilentServer silent(std::chrono::seconds(20), u"rprt_get_PPR_box"_s);
  const TScopedVariable driver("PPR_ODBC_DRIVER", "FreeTDS");
  const TScopedVariable query("PPR_QUERY_TIMEOUT", "1");
  const QString server = u"127.0.0.1,"_s + QString::number(silent.Port());
  TADOConnection connection;
  connection.SetConnectionString(DataFixtures::HostConnectionString(u"p"_s, u"sa"_s, u"db"_s, server));
  // Without a successful login the rest would only measure a login failure, so the test stops
  // here.
  ASSERT_EQ(MessageOf([&] { connection.Open(); }), TestSupport::NoErrorMessage) << "the login is answered";
  TADOStoredProc sp;
  sp.SetConnection(&connection);
  sp.SetProcedureName(u"rprt_get_PPR_box"_s);
  // The blob parameter is declared with the largest int size and then given 4 bytes. The string
  // parameter is sized to fit "2024".
  sp.Parameters().CreateParameter(u"@MiTypesArray"_s, ftBlob, pdInput, 2147483647);
  sp.Parameters().CreateParameter(u"@year"_s, ftString, pdInput, 4);
  sp.Parameters().ParamByName(u"@MiTypesArray"_s).LoadFromStream(QByteArray("\x00\x00\x00\x05", 4), ftBlob);
  sp.Parameters().ParamByName(u"@year"_s).SetValue(u"2024"_s);
  // The query message, unlike the login one, puts the variable name in parentheses and follows it
  // with a colon and the driver's text.
  const QString message = MessageOf([&] { sp.Open(); });
  EXPECT_TRUE(silent.HungUpFirst()) << "the driver gave up before the listener's guard dropped it";
  EXPECT_TRUE(message.startsWith(u"Сервер «"_s + server + u"» не ответил на запрос за 1 с (PPR_QUERY_TIMEOUT): "_s))
      << message.toStdString();
  EXPECT_TRUE(message.contains(u"[FreeTDS][SQL Server]Timeout expired"_s)) << "the driver's text stays";
  EXPECT_FALSE(sp.Active());
}

// Seconds trims blanks. Unset, empty or blank values give the default (7 here). Only unsigned
// decimal digits from 0 to 86400 pass: " 12 " gives 12. A sign, fraction, suffix, letters, 86401,
// or a number past any integer range is refused. The message quotes the trimmed text.
TEST(DatabaseTimeouts, SecondsComeFromTheVariableOrTheDefault) {
  struct {
    const char* Value;  // nullptr: the variable is not set
    int Expected;       // -1: refused
  } cases[] = {
      {nullptr, 7},  {"", 7},    {"  ", 7},   {"12", 12},  {" 12 ", 12}, {"0", 0},   {"86400", 86400},
      {"86401", -1}, {"-1", -1}, {"1.5", -1}, {"15s", -1}, {"abc", -1},  {"+5", -1}, {"99999999999999999999", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Value ? c.Value : "(unset)");
    // A null value removes the variable for this case only. The destructor puts the previous state
    // back before the next case.
    const TScopedVariable variable("PPR_TEST_TIMEOUT", c.Value);
    if (c.Expected >= 0) {
      EXPECT_EQ(TDatabaseTimeouts::Seconds("PPR_TEST_TIMEOUT", 7), c.Expected);
    } else {
      EXPECT_EQ(MessageOf([&] { TDatabaseTimeouts::Seconds("PPR_TEST_TIMEOUT", 7); }),
                u"Переменная окружения PPR_TEST_TIMEOUT: «"_s + QString::fromUtf8(c.Value).trimmed() +
                    u"» не является числом секунд от 0 до 86400"_s);
    }
  }
  // With all three variables removed, the built-in defaults are 15 s for login, 300 s for queries
  // and 5 s for SQLite busy waits.
  const TScopedVariable unset("PPR_LOGIN_TIMEOUT", nullptr), unsetQuery("PPR_QUERY_TIMEOUT", nullptr),
      unsetBusy("PPR_SQLITE_BUSY_TIMEOUT", nullptr);
  EXPECT_EQ(TDatabaseTimeouts::Login(), 15);
  EXPECT_EQ(TDatabaseTimeouts::Query(), 300);
  EXPECT_EQ(TDatabaseTimeouts::SqliteBusy(), 5);
}

// A malformed timeout must stop Open before any connection is tried. The expected message is the
// variable's alone, with no driver or SQLite text after it. Connected stays false.
TEST(DatabaseTimeouts, ABadValueStopsTheConnectionBeforeItIsTried) {
  struct {
    const char* Variable;
    const char* Server;
  } cases[] = {
      {"PPR_LOGIN_TIMEOUT", "127.0.0.1,1"},
      {"PPR_QUERY_TIMEOUT", "127.0.0.1,1"},
      {"PPR_SQLITE_BUSY_TIMEOUT", "sqlite"},
  };
  QTemporaryDir dir;
  // A real file is created, so the SQLite case can fail only on the busy-timeout variable. The Db
  // argument carries its path.
  const QString path = DataFixtures::MakeSqliteFile(dir, u"a.db"_s, u"CREATE TABLE x (v);"_s);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Variable);
    const TScopedVariable bad(c.Variable, "15 s");
    TADOConnection connection;
    connection.SetConnectionString(
        DataFixtures::HostConnectionString(u""_s, u"sa"_s, path, QString::fromLatin1(c.Server)));
    EXPECT_EQ(MessageOf([&] { connection.Open(); }), u"Переменная окружения "_s + QString::fromLatin1(c.Variable) +
                                                         u": «15 s» не является числом секунд от 0 до 86400"_s);
    EXPECT_FALSE(connection.Connected());
  }
}
