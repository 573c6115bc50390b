#pragma once
// Fixtures for the dataset tests: a lookup-shaped query over rows given inline, a link that
// records the notifications it gets, and a scratch SQLite file written with SQLite's own API.
#include "platform/data/ado/ADOConnection.h"
#include "platform/data/ado/ADOQuery.h"
#include "platform/data/cursor/DataLink.h"
#include "platform/data/cursor/Field.h"
#include "tests/support/HostSystem.h"

#include <QStringList>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

struct sqlite3;

namespace DataFixtures {

// The connection string a host passes for SQL Server (the provider's keys; the server may be "sqlite").
inline QString HostConnectionString(const QString& Pass, const QString& Login, const QString& Db,
                                    const QString& Server) {
  return QStringLiteral("Provider=SQLOLEDB.1;Persist Security Info=True;Password=") + Pass +
         QStringLiteral(";User ID=") + Login + QStringLiteral(";Initial Catalog=") + Db +
         QStringLiteral(";Data Source=") + Server;
}

// (id, parentid, fname) rows as an open TADOQuery.
struct TLookupRow {
  int Id;
  int ParentId;
  const char* Caption;
};
std::unique_ptr<TADOQuery> OpenLookup(std::initializer_list<TLookupRow> Rows);

// Sql's result on Connection as an open query.
std::unique_ptr<TADOQuery> OpenQuery(TADOConnection& Connection, const QString& Sql);

// Records "active", "changed", "scrolled N", "record", "record FIELD".
class TRecordingLink : public TDataLink {
public:
  QStringList Events;

protected:
  void ActiveChanged() override;
  void DataSetChanged() override;
  void DataSetScrolled(int Distance) override;
  void RecordChanged(TField* Field) override;
};

// A new SQLite file in Dir made by running Sql with the sqlite3 C API; returns its path.
QString MakeSqliteFile(const QTemporaryDir& Dir, const QString& Name, const QString& Sql);

// Keys of every row of the view, in order, as "1,2,3".
QString Ids(TDataSet& DataSet, const QString& KeyField = QStringLiteral("id"));

// Sets (or, with a null Value, removes) an environment variable for its lifetime.
class TScopedVariable {
public:
  TScopedVariable(const char* Name, const char* Value);
  TScopedVariable(const TScopedVariable&) = delete;
  TScopedVariable& operator=(const TScopedVariable&) = delete;
  ~TScopedVariable();

private:
  const char* FName;
  QByteArray FSaved;
  bool FWasSet;
};

// A TCP listener on 127.0.0.1 that accepts every connection and never sends a byte, as a server
// that hangs. So that a client without a time-out cannot hang the test, the listener drops every
// connection it holds once Guard has passed.
//
// Given SilentOn, it first plays SQL Server's part of a TDS 7.4 login (pre-login without encryption,
// the login acknowledged) and answers every request with an empty result, except a request whose
// text holds SilentOn, which it reads and never answers, as a server that stops answering mid-work.
class TSilentServer {
public:
  explicit TSilentServer(std::chrono::milliseconds Guard, const QString& SilentOn = QString());
  TSilentServer(const TSilentServer&) = delete;
  TSilentServer& operator=(const TSilentServer&) = delete;
  ~TSilentServer();

  int Port() const { return FPort; }
  int Accepted() const { return FAccepted; }
  // Waits until the client has hung up or the guard has dropped it, and says whether the client was first.
  bool HungUpFirst() const;

private:
  void Serve(std::chrono::steady_clock::time_point Deadline);
  // Answers the client's complete messages in Received (TDS packets) and drops them from it.
  void Answer(TestSupport::TSocket Client, QByteArray& Received) const;
  QByteArray FSilentOn;  // UTF-16LE, as TDS carries text; empty: answer nothing at all
  TestSupport::TSocket FListener = -1;
  int FPort = 0;
  std::atomic<int> FAccepted{0};
  std::atomic<bool> FHungUp{false};
  std::atomic<bool> FGuardFired{false};
  std::atomic<bool> FFinished{false};
  std::atomic<bool> FStop{false};
  std::thread FThread;
};

// A second connection to an SQLite file that holds an exclusive lock on it (BEGIN EXCLUSIVE), as
// another process writing, and gives it up after Hold (or when destroyed).
class TSqliteLock {
public:
  TSqliteLock(const QString& Path, std::chrono::milliseconds Hold);
  TSqliteLock(const TSqliteLock&) = delete;
  TSqliteLock& operator=(const TSqliteLock&) = delete;
  ~TSqliteLock();

private:
  sqlite3* FDb = nullptr;
  std::atomic<bool> FStop{false};
  std::thread FThread;
};

// A second connection that writes to an SQLite file in one transaction after another, as a busy
// host: each holds the exclusive lock for Hold, with a gap of Gap between them, until destroyed.
class TSqliteBusyWriter {
public:
  TSqliteBusyWriter(const QString& Path, std::chrono::milliseconds Hold, std::chrono::microseconds Gap);
  TSqliteBusyWriter(const TSqliteBusyWriter&) = delete;
  TSqliteBusyWriter& operator=(const TSqliteBusyWriter&) = delete;
  ~TSqliteBusyWriter();
  int Commits() const { return FCommits; }

private:
  sqlite3* FDb = nullptr;
  std::atomic<int> FCommits{0};
  std::atomic<bool> FStop{false};
  std::thread FThread;
};

}  // namespace DataFixtures
