// The embedded engine on real SQLite files, and the report database contract.
#include "platform/base/Exception.h"
#include "platform/data/ado/ADOConnection.h"
#include "platform/data/ado/ADOStoredProc.h"
#include "platform/data/sql/SqliteDriver.h"
#include "tests/platform/data/DataFixtures.h"
#include "tests/support/ExpectMessage.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <QFile>

using namespace Qt::StringLiterals;
using namespace DataFixtures;

using DataFixtures::TScopedVariable;
using DataFixtures::TSqliteLock;
using TestSupport::MessageOf;

namespace {

// Puts the file path in Initial Catalog and the server in Data Source; the tests pass sqlite,
// SQLite and SQLITE as the server and each reaches the file, so the name matches without regard to
// case.
QString ConnectionStringFor(const QString& Path, const QString& Server = u"sqlite"_s) {
  return u"Provider=SQLOLEDB.1;Persist Security Info=True;Password=secret;User ID=someone;Initial Catalog="_s + Path +
         u";Data Source="_s + Server;
}

class SqliteTest : public ::testing::Test {
protected:
  // The report file: a procedures table mapping a name to a body of SQL, which exec and stored
  // procedures run, and table t with a row of typed values, a row of NULLs and a row of empty and
  // zero values; column d has no declared type, so it holds the text x and the integer 12.
  void SetUp() override {
    ASSERT_TRUE(FDir.isValid());
    FPath = MakeSqliteFile(FDir, u"report.db"_s,
                           uR"sql(
      CREATE TABLE procedures (name TEXT PRIMARY KEY, body TEXT NOT NULL);
      CREATE TABLE t (i INTEGER, big INTEGER, r REAL, s TEXT, b BLOB, d);
      INSERT INTO t VALUES (42, 5000000000, 2.5, 'Лаборатория №1', x'00FF10', 'x');
      INSERT INTO t VALUES (NULL, NULL, NULL, NULL, NULL, NULL);
      INSERT INTO t VALUES (-7, 1, 0.0, '', x'', 12);
      INSERT INTO procedures VALUES ('Echo', 'SELECT ?1 AS a, ?2 AS b, typeof(?2) AS tb, ?3 AS c');
      INSERT INTO procedures VALUES ('Named',
        'SELECT hex(@MiTypesArray) AS h, typeof(@MiTypesArray) AS th, @year AS y, typeof(@year) AS ty,
                typeof(@SubDivsArray) AS ts, length(@MMStateArray) AS lm');
      INSERT INTO procedures VALUES ('Writer', 'DELETE FROM t');
      INSERT INTO procedures VALUES ('Two', 'SELECT 1; SELECT 2');
      CREATE TABLE lookup (id INTEGER PRIMARY KEY, fname TEXT, parentid INTEGER);
      INSERT INTO lookup VALUES (1, 'Цех № 2', -1), (2, 'Участок Б', 1), (3, 'участок а', 1), (4, 'Цех № 1', -1),
                                (5, 'Участок Б', 4), (6, NULL, 4);
      INSERT INTO procedures VALUES ('rprt_com_get_loockups',
        'SELECT id, fname, parentid FROM lookup WHERE ?1 = ''tSubDivs'' ORDER BY id');
    )sql"_s);
    FConnection.SetConnectionString(ConnectionStringFor(FPath));
    FConnection.SetLoginPrompt(false);
    // Opened here, so each test starts connected to a fresh file.
    FConnection.Open();
  }

  // Opens a query on the fixture's connection for the given SQL and returns it open.
  std::unique_ptr<TADOQuery> Query(const QString& Sql) { return DataFixtures::OpenQuery(FConnection, Sql); }

  // Returns the message of whatever opening the query throws.
  QString ErrorOf(const QString& Sql) {
    return MessageOf([&] { Query(Sql); });
  }

  // Declared before the connection, so the directory outlives it and is removed only after the
  // file is closed.
  QTemporaryDir FDir;
  QString FPath;
  TADOConnection FConnection;
};

}  // namespace

TEST_F(SqliteTest, FetchesEveryRowWithItsTypesAndNulls) {
  auto q = Query(u"SELECT i, big, r, s, b, d FROM t ORDER BY rowid"_s);
  EXPECT_EQ(q->RecordCount(), 3);
  EXPECT_EQ(q->FieldByName(u"i"_s).DataType(), ftInteger);
  // A column's type follows its values: big holds 5000000000, which does not fit 32 bits.
  EXPECT_EQ(q->FieldByName(u"big"_s).DataType(), ftLargeint) << "a value beyond 32 bits";
  EXPECT_EQ(q->FieldByName(u"r"_s).DataType(), ftFloat);
  EXPECT_EQ(q->FieldByName(u"s"_s).DataType(), ftWideString);
  EXPECT_EQ(q->FieldByName(u"b"_s).DataType(), ftBlob);
  EXPECT_EQ(q->FieldByName(u"i"_s).Value(), QVariant(42));
  EXPECT_EQ(q->FieldByName(u"big"_s).Value(), QVariant(5000000000LL));
  EXPECT_EQ(q->FieldByName(u"r"_s).Value(), QVariant(2.5));
  EXPECT_EQ(q->FieldByName(u"s"_s).AsString(), u"Лаборатория №1"_s);
  EXPECT_EQ(q->FieldByName(u"b"_s).Value(), QVariant(QByteArray("\x00\xff\x10", 3)));
  EXPECT_EQ(q->FieldByName(u"d"_s).AsString(), u"x"_s);
  q->Next();
  for (const char* name : {"i", "big", "r", "s", "b", "d"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(q->FieldByName(QString::fromLatin1(name)).IsNull());
  }
  // A NULL in a column settled as integer still reads back typed as int.
  EXPECT_EQ(q->FieldByName(u"i"_s).Value().typeId(), QMetaType::Int);
  q->Next();
  EXPECT_EQ(q->FieldByName(u"i"_s).AsInteger(), -7);
  EXPECT_FALSE(q->FieldByName(u"s"_s).IsNull()) << "empty text is not NULL";
  EXPECT_FALSE(q->FieldByName(u"b"_s).IsNull()) << "an empty blob is not NULL";
  // Column d mixes the text x and the integer 12, and the integer reads back as the text 12.
  EXPECT_EQ(q->FieldByName(u"d"_s).AsString(), u"12"_s);

  // A column of mixed kinds (SQLite allows it) is still found by each kind of value.
  EXPECT_TRUE(q->Locate(u"d"_s, u"X"_s));
  // Row 1 holds x, so the text X matched it without regard to case.
  EXPECT_EQ(q->RecNo(), 1);
  // The integer 12 finds the integer in the same column, on row 3.
  EXPECT_TRUE(q->Locate(u"d"_s, 12));
  EXPECT_EQ(q->RecNo(), 3);
  // A NULL key finds the row whose d is NULL.
  EXPECT_TRUE(q->Locate(u"d"_s, QVariant()));
  EXPECT_EQ(q->RecNo(), 2);
  // A text key finds an integer value equal to it as text.
  EXPECT_TRUE(q->Locate(u"big"_s, u"5000000000"_s));
  EXPECT_EQ(q->RecNo(), 1);
}

// By id the lookup rows are: 1 top, 2 and 3 under 1, 4 top, 5 and 6 under 4, with 6 named NULL. A
// clone reads the same rows yet filters, sorts and moves on its own.
TEST_F(SqliteTest, ALookupFromAFileFiltersSortsAndClones) {
  auto q = Query(u"exec rprt_com_get_loockups 'tSubDivs'"_s);
  ASSERT_EQ(q->RecordCount(), 6);
  std::unique_ptr<TCustomADODataSet> clone(q->NewInstance());
  clone->Clone(*q, ltReadOnly);
  clone->SetFilter(u"parentid=4"_s);
  clone->SetFiltered(true);
  EXPECT_EQ(Ids(*clone), u"5,6"_s);
  q->Locate(u"id"_s, 3);
  const TBookmark third = q->GetBookmark();
  // With parentid not -1 and sorted by fname: id 6 with NULL first, then id 3 'участок а', which
  // without regard to case comes before 'Участок Б', then ids 2 and 5, whose names are equal, in
  // row order.
  clone->SetSort(u"fname"_s);
  clone->SetFilter(u"parentid <> -1"_s);
  EXPECT_EQ(Ids(*clone), u"6,3,2,5"_s) << "NULL first, then without regard to case, equal names in row order";
  // A bookmark taken on the master works on the clone and finds the same row, id 3.
  clone->GotoBookmark(third);
  EXPECT_EQ(clone->FieldByName(u"fname"_s).AsString(), u"участок а"_s);
  EXPECT_EQ(q->FieldByName(u"id"_s).AsInteger(), 3) << "the master did not move";
  EXPECT_EQ(q->RecordCount(), 6);
  EXPECT_TRUE(q->Filter().isEmpty());
}

TEST_F(SqliteTest, TextInAnIntegerColumnStaysText) {
  // The query text holds three statements and the rows come from the SELECT at the end. The column
  // is declared INTEGER, yet SQLite keeps 'abc' as text, and so does the store.
  auto q = Query(u"CREATE TABLE u (i INTEGER); INSERT INTO u VALUES (1), ('abc'); SELECT i FROM u ORDER BY rowid"_s);
  EXPECT_EQ(q->FieldByName(u"i"_s).DataType(), ftInteger);
  EXPECT_EQ(q->FieldByName(u"i"_s).Value(), QVariant(1));
  q->Next();
  EXPECT_EQ(q->FieldByName(u"i"_s).Value(), QVariant(u"abc"_s));
}

// The procedure name is found without regard to case and with a dbo. prefix dropped; a doubled
// quote in a literal reads as one, a bare number is bound as an integer, a quoted one as text, and
// an N prefix is accepted. Arguments not given are NULL, which AsString reads as empty: with one
// argument typeof(?2) is null.
TEST_F(SqliteTest, ExecRunsAProcedureBodyWithItsLiterals) {
  struct {
    const char* Sql;
    const char* A;
    const char* B;
    const char* TypeOfB;
    const char* C;
  } cases[] = {
      {"exec Echo 'tMiTypes'", "tMiTypes", "", "null", ""},
      {"EXEC echo 'it''s, ok', 42", "it's, ok", "42", "integer", ""},
      {"  exec ECHO 'Цех', -3 , 'x';  ", "Цех", "-3", "integer", "x"},
      {"execute dbo.Echo N'a', '12'", "a", "12", "text", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Sql);
    auto q = Query(QString::fromUtf8(c.Sql));
    EXPECT_EQ(q->FieldByName(u"a"_s).AsString(), QString::fromUtf8(c.A));
    EXPECT_EQ(q->FieldByName(u"b"_s).AsString(), QString::fromUtf8(c.B));
    EXPECT_EQ(q->FieldByName(u"tb"_s).AsString(), QString::fromUtf8(c.TypeOfB));
    EXPECT_EQ(q->FieldByName(u"c"_s).AsString(), QString::fromUtf8(c.C));
  }
}

TEST_F(SqliteTest, StoredProcedureBindsDeclaredParametersByName) {
  TADOStoredProc sp;
  sp.SetConnection(&FConnection);
  // Lower case here while the row says Named: the name matches without regard to case.
  sp.SetProcedureName(u"named"_s);
  sp.Parameters().CreateParameter(u"@MiTypesArray"_s, ftBlob, pdInput, 2147483647);
  sp.Parameters().CreateParameter(u"@MMStateArray"_s, ftBlob, pdInput, 2147483647);
  sp.Parameters().CreateParameter(u"@SubDivsArray"_s, ftBlob, pdInput, 2147483647);
  sp.Parameters().CreateParameter(u"@year"_s, ftString, pdInput, 4);
  // Eight bytes the body hands back through hex(), so the check reads 0000000500000102.
  sp.Parameters()
      .ParamByName(u"@MiTypesArray"_s)
      .LoadFromStream(QByteArray("\x00\x00\x00\x05\x00\x00\x01\x02", 8), ftBlob);
  // ParamByName matches without regard to case. An empty blob goes as a zero-length value, not
  // NULL, so length gives 0.
  sp.Parameters().ParamByName(u"@mmstatearray"_s).LoadFromStream(QByteArray(), ftBlob);
  sp.Parameters().ParamByName(u"@year"_s).SetValue(u"2013"_s);
  sp.Open();
  EXPECT_EQ(sp.FieldByName(u"h"_s).AsString(), u"0000000500000102"_s);
  EXPECT_EQ(sp.FieldByName(u"th"_s).AsString(), u"blob"_s);
  EXPECT_EQ(sp.FieldByName(u"y"_s).AsString(), u"2013"_s);
  EXPECT_EQ(sp.FieldByName(u"ty"_s).AsString(), u"text"_s) << "the year goes as text, not a number";
  EXPECT_EQ(sp.FieldByName(u"ts"_s).AsString(), u"null"_s) << "a parameter without a value is NULL";
  EXPECT_EQ(sp.FieldByName(u"lm"_s).AsInteger(), 0);
  sp.Close();
  // An integer now, for a parameter declared ftString; it still goes as the text 2014.
  sp.Parameters().ParamByName(u"@year"_s).SetValue(2014);
  sp.Open();
  EXPECT_EQ(sp.FieldByName(u"y"_s).AsString(), u"2014"_s);
  EXPECT_EQ(sp.FieldByName(u"ty"_s).AsString(), u"text"_s) << "a text parameter sends text whatever it was given";
  EXPECT_EQ(sp.FieldByName(u"h"_s).AsString(), u"0000000500000102"_s) << "parameters keep their values";

  EXPECT_EQ(MessageOf([&] { sp.Parameters().ParamByName(u"@nope"_s); }), u"Parameter '@nope' not found"_s);
}

// Each four bytes of the blob are one big-endian signed element: 00000005 is 5 and 00000102 is
// 1*256+2 = 258, while 1280 is not in it. FFFFFFFF is -1, so 4294967295 does not match; a NULL on
// either side, an empty blob and a trailing part of an element all give 0.
TEST_F(SqliteTest, IdArrayContainsReadsBigEndianSigned32BitElements) {
  struct {
    const char* Array;
    const char* Id;
    int Expected;
  } cases[] = {
      {"x'0000000500000102'", "5", 1},
      {"x'0000000500000102'", "258", 1},
      {"x'0000000500000102'", "6", 0},
      {"x'0000000500000102'", "1280", 0},  // 00 00 05 00 would be little-endian misreading
      {"x'FFFFFFFF'", "-1", 1},
      {"x'FFFFFFFF'", "4294967295", 0},
      {"x'7FFFFFFF80000000'", "2147483647", 1},
      {"x'7FFFFFFF80000000'", "-2147483648", 1},
      {"x'00000005'", "NULL", 0},
      {"NULL", "5", 0},
      {"x''", "0", 0},
      {"x'000000050000'", "0", 0},  // a trailing part-element is not an element
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Array) + " " + c.Id);
    // The array and id go into the SQL as literals, so each case is one SELECT of the function.
    auto q = Query(u"SELECT idarray_contains("_s + QString::fromLatin1(c.Array) + u", "_s + QString::fromLatin1(c.Id) +
                   u") AS hit"_s);
    EXPECT_EQ(q->FieldByName(u"hit"_s).AsInteger(), c.Expected);
  }
}

// Writer's body is a DELETE and Two's holds two statements: both are refused before running, as
// the row count of t at the end, still 3, confirms.
TEST_F(SqliteTest, ErrorsSayWhatWentWrong) {
  EXPECT_EQ(ErrorOf(u"exec nosuch 'a'"_s), u"Procedure 'nosuch' not found"_s);
  EXPECT_EQ(ErrorOf(u"exec Echo 'a', 'b', 'c', 'd'"_s), u"Procedure 'Echo' has too many arguments specified"_s);
  EXPECT_EQ(ErrorOf(u"exec Writer"_s), u"Procedure 'Writer': its body must be one SELECT statement"_s);
  EXPECT_EQ(ErrorOf(u"exec Two"_s), u"Procedure 'Two': its body must be one SELECT statement"_s);
  EXPECT_EQ(ErrorOf(u"exec Echo 'unterminated"_s), u"Invalid exec statement 'exec Echo 'unterminated'"_s);
  EXPECT_EQ(ErrorOf(u"SELECT * FROM nosuch"_s), u"no such table: nosuch"_s);
  auto q = Query(u"SELECT 1 AS one"_s);
  EXPECT_EQ(MessageOf([&] { q->FieldByName(u"two"_s); }), u"Field 'two' not found"_s);
  EXPECT_EQ(Query(u"SELECT count(*) AS n FROM t"_s)->FieldByName(u"n"_s).AsInteger(), 3)
      << "the refused procedure wrote nothing";
}

// A missing path is refused rather than created, and no file is left behind; a file that is not
// SQLite fails with SQLite's own reason.
TEST(SqliteConnection, AMissingFileIsAnErrorAndIsNotCreated) {
  QTemporaryDir dir;
  const QString missing = dir.filePath(u"missing.db"_s);
  TADOConnection connection;
  connection.SetConnectionString(ConnectionStringFor(missing, u"SQLite"_s));
  EXPECT_EQ(MessageOf([&] { connection.Open(); }),
            u"Cannot open database '"_s + missing + u"': the file does not exist"_s);
  EXPECT_FALSE(connection.Connected());
  EXPECT_FALSE(QFile::exists(missing));

  const QString notADatabase = dir.filePath(u"text.db"_s);
  QFile file(notADatabase);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("this is not a database, only some text that is long enough to be read as a header\n");
  file.close();
  connection.SetConnectionString(ConnectionStringFor(notADatabase, u"SQLITE"_s));
  EXPECT_EQ(MessageOf([&] { connection.Open(); }),
            u"Cannot open database '"_s + notADatabase + u"': file is not a database"_s);
}

// A query with neither a connection nor a connection string cannot open; given a closed
// connection, opening the query opens the connection too.
TEST(SqliteConnection, QueryOpensItsConnectionAndNeedsOne) {
  QTemporaryDir dir;
  const QString path = MakeSqliteFile(dir, u"a.db"_s, u"CREATE TABLE x (v); INSERT INTO x VALUES (1);"_s);
  TADOConnection connection;
  // Server name and file path given directly instead of a connection string, the other two values
  // left empty.
  connection.SetParams({u"sqlite"_s, path, QString(), QString()});
  TADOQuery q;
  EXPECT_EQ(MessageOf([&] { q.Open(); }), u"Missing Connection or ConnectionString"_s);
  q.SetConnection(&connection);
  q.SetSQL(u"SELECT v FROM x"_s);
  q.Open();
  EXPECT_TRUE(connection.Connected());
  EXPECT_EQ(q.FieldByName(u"v"_s).AsInteger(), 1);
  connection.Close();
  EXPECT_EQ(q.FieldByName(u"v"_s).AsInteger(), 1) << "fetched rows stay after the connection closes";

  TADOQuery given;
  // Rows handed in directly, with no connection or SQL.
  given.OpenOnRows({{u"v"_s, ftInteger}}, {{7}});
  given.Close();
  given.Open();
  EXPECT_EQ(given.FieldByName(u"v"_s).AsInteger(), 7) << "reopens on the rows it was given";
  given.Close();
  given.SetConnection(&connection);
  given.SetSQL(u"SELECT v FROM x"_s);
  given.Open();
  EXPECT_EQ(given.FieldByName(u"v"_s).AsInteger(), 1) << "a statement set afterwards runs";
}

namespace {

// What a report run does on an SQLite file, each from a connection of its own: open it, run a
// lookup through "exec", run the stored procedure. Each returns a row count.
enum class TRunStep { Open, ExecLookup, StoredProcedure };

struct TLockCase {
  const char* Name;
  TRunStep Step;
};

// One case per step; each lock test runs every step.
constexpr TLockCase LockCases[] = {
    {"open", TRunStep::Open},
    {"exec lookup", TRunStep::ExecLookup},
    {"stored procedure", TRunStep::StoredProcedure},
};

class SqliteLockTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Two procedures: the lookup returns both rows for any non-empty argument, and
    // rprt_get_PPR_box returns both rows together with @year.
    FPath = MakeSqliteFile(FDir, u"locked.db"_s,
                           uR"sql(
      CREATE TABLE procedures (name TEXT PRIMARY KEY, body TEXT NOT NULL);
      CREATE TABLE lookup (id INTEGER PRIMARY KEY, fname TEXT, parentid INTEGER);
      INSERT INTO lookup VALUES (1, 'Цех № 1', -1), (2, 'Участок', 1);
      INSERT INTO procedures VALUES ('rprt_com_get_loockups', 'SELECT id, fname, parentid FROM lookup WHERE ?1 <> ''''');
      INSERT INTO procedures VALUES ('rprt_get_PPR_box', 'SELECT id, @year AS y FROM lookup');
    )sql"_s);
  }

  // Opens the connection first where the step is not the opening itself, then takes the lock.
  int Run(TRunStep Step, std::chrono::milliseconds Hold) {
    TADOConnection connection;
    connection.SetConnectionString(ConnectionStringFor(FPath));
    if (Step != TRunStep::Open) connection.Open();
    // The lock object lives until Run returns, so it is in place for the whole of RunOn.
    const TSqliteLock lock(FPath, Hold);
    return RunOn(connection, Step);
  }

  // Runs one step on the connection and returns its row count, 2 from the lookup table in each
  // case; -1 is reached only for a value outside the three steps.
  static int RunOn(TADOConnection& connection, TRunStep Step) {
    switch (Step) {
    case TRunStep::Open:
      connection.Open();
      // For Open, connecting is the step under the lock; a plain SELECT then counts the rows.
      return DataFixtures::OpenQuery(connection, u"SELECT * FROM lookup"_s)->RecordCount();
    case TRunStep::ExecLookup:
      return DataFixtures::OpenQuery(connection, u"exec rprt_com_get_loockups 'tSubDivs'"_s)->RecordCount();
    // The stored-procedure path, with the parameter declared and set before opening.
    case TRunStep::StoredProcedure: {
      TADOStoredProc sp;
      sp.SetConnection(&connection);
      sp.SetProcedureName(u"rprt_get_PPR_box"_s);
      sp.Parameters().CreateParameter(u"@year"_s, ftString, pdInput, 4);
      sp.Parameters().ParamByName(u"@year"_s).SetValue(u"2024"_s);
      sp.Open();
      return sp.RecordCount();
    }
    }
    return -1;
  }

  QTemporaryDir FDir;
  QString FPath;
};

}  // namespace

TEST_F(SqliteLockTest, AShortLockIsWaitedFor) {
  // Another process commits while the report reads: the read waits for the lock (5 s by default).
  const TScopedVariable busy("PPR_SQLITE_BUSY_TIMEOUT", nullptr);
  for (const TLockCase& c : LockCases) {
    SCOPED_TRACE(c.Name);
    int rows = -1;
    const QString message = MessageOf([&] { rows = Run(c.Step, std::chrono::milliseconds(300)); });
    EXPECT_EQ(message, TestSupport::NoErrorMessage);
    EXPECT_EQ(rows, 2);
  }
}

TEST_F(SqliteLockTest, ALockHeldBeyondTheTimeoutIsReportedAsALock) {
  // The lock is held far beyond the one second allowed (it goes when the run has failed).
  const TScopedVariable busy("PPR_SQLITE_BUSY_TIMEOUT", "1");
  for (const TLockCase& c : LockCases) {
    SCOPED_TRACE(c.Name);
    // With 1 s allowed and the lock held 60 s, each step must fail with the lock message naming
    // the file, the time and the variable, followed by SQLite's text.
    const QString message = MessageOf([&] { Run(c.Step, std::chrono::seconds(60)); });
    EXPECT_EQ(message, u"База данных «"_s + FPath +
                           u"» заблокирована другим процессом: блокировка не снята за 1 с (PPR_SQLITE_BUSY_TIMEOUT). "
                           u"SQLite: database is locked"_s);
    EXPECT_FALSE(message.contains(u"not found"_s)) << "a lock is never a missing procedure";
  }
}

TEST_F(SqliteLockTest, AHostCommittingOneTransactionAfterAnotherDoesNotStarveTheReport) {
  // The host holds the lock 50 ms at a time with gaps of 0.3 ms. SQLite's own busy time-out sleeps
  // ever longer between tries (up to 100 ms): some 30 tries in the 2 s allowed, which mostly all
  // miss the gaps; trying each millisecond finds one within a few of them.
  const TScopedVariable busy("PPR_SQLITE_BUSY_TIMEOUT", "2");
  for (const TLockCase& c : LockCases) {
    SCOPED_TRACE(c.Name);
    TADOConnection connection;
    connection.SetConnectionString(ConnectionStringFor(FPath));
    // Connected before the host starts writing, as in Run, so the host's locks fall on the step
    // itself.
    if (c.Step != TRunStep::Open) connection.Open();
    // Holds the lock 50 ms at a time with gaps of 0.3 ms between, as the comment above describes.
    const DataFixtures::TSqliteBusyWriter host(FPath, std::chrono::milliseconds(50), std::chrono::microseconds(300));
    std::this_thread::sleep_for(std::chrono::milliseconds(10));  // the host is writing
    int rows = -1;
    const QString message = MessageOf([&] { rows = RunOn(connection, c.Step); });
    EXPECT_EQ(message, TestSupport::NoErrorMessage);
    EXPECT_EQ(rows, 2);
    EXPECT_GT(host.Commits(), 0) << "the host did write meanwhile";
  }
}

TEST_F(SqliteLockTest, AProcedureRunReadsOneSnapshot) {
  // The procedure is looked up and then run: two statements, one snapshot. A writer that commits
  // between them (here from the trace hook, as the body's statement starts) is not seen by the run.
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(FPath.toUtf8().constData(), &db), SQLITE_OK);
    // In WAL mode the writer can commit while the reader's read transaction is still open, so the
    // commit lands mid-run instead of waiting or failing.
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  TADOConnection connection;
  connection.SetConnectionString(ConnectionStringFor(FPath));
  connection.Open();
  // A second, raw connection to the same file, which commits on its own.
  sqlite3* writer = nullptr;
  ASSERT_EQ(sqlite3_open(FPath.toUtf8().constData(), &writer), SQLITE_OK);
  struct THook {
    sqlite3* Writer;
    int Commits = 0;
  } hook{writer};
  // The connection's driver is taken to be the SQLite driver, for its raw handle, on which the
  // trace hook is set.
  sqlite3* reader = static_cast<TSqliteDriver&>(connection.Driver()).Handle();
  sqlite3_trace_v2(
      reader, SQLITE_TRACE_STMT,
      [](unsigned, void* context, void* statement, void*) -> int {
        auto* state = static_cast<THook*>(context);
        const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
        // Fires only as the procedure body, which starts with SELECT id, fname, begins; the insert
        // adds row 3 through the writer and counts the commit.
        if (sql && QByteArray(sql).startsWith("SELECT id, fname") &&
            sqlite3_exec(state->Writer, "INSERT INTO lookup VALUES (3, 'Новый', -1)", nullptr, nullptr, nullptr) ==
                SQLITE_OK)
          ++state->Commits;
        return 0;
      },
      &hook);
  const int rows = DataFixtures::OpenQuery(connection, u"exec rprt_com_get_loockups 'tSubDivs'"_s)->RecordCount();
  // The hook is removed before the writer closes and before the next run, so the second run
  // neither inserts again nor reaches a closed handle.
  sqlite3_trace_v2(reader, 0, nullptr, nullptr);
  sqlite3_close(writer);
  EXPECT_EQ(hook.Commits, 1) << "the writer committed between the lookup and the body";
  EXPECT_EQ(rows, 2) << "the body reads the snapshot in which its procedure was found";
  EXPECT_EQ(DataFixtures::OpenQuery(connection, u"exec rprt_com_get_loockups 'tSubDivs'"_s)->RecordCount(), 3)
      << "the next run sees the new row";
}
