/*
 * Helpers shared by the data tests. They open lookups and queries from rows or SQL, provide a data
 * link that logs the notices it gets, build SQLite files from a script, and set an environment
 * variable for a scope. There is also a loopback server that speaks just enough TDS to log in and
 * then answers each batch or procedure call except one whose bytes contain a given text. Two more
 * helpers hold SQLite write locks from threads. The server, lock and writer each start a thread in
 * the constructor and share stop and progress flags with the test thread. Their destructors set
 * the stop flag and join before closing sockets or the database.
 */
#include "tests/platform/data/DataFixtures.h"

#include "platform/data/cursor/DataSet.h"
#include "tests/support/HostSystem.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <map>

using namespace Qt::StringLiterals;

namespace DataFixtures {

std::unique_ptr<TADOQuery> OpenLookup(std::initializer_list<TLookupRow> Rows) {
  std::vector<std::vector<QVariant>> rows;
  // Each row becomes id, parentid and the caption decoded from UTF-8, in the order of the three
  // columns declared below.
  for (const TLookupRow& row : Rows) rows.push_back({row.Id, row.ParentId, QString::fromUtf8(row.Caption)});
  auto query = std::make_unique<TADOQuery>();
  query->OpenOnRows({{u"id"_s, ftInteger}, {u"parentid"_s, ftInteger}, {u"fname"_s, ftWideString}}, rows);
  return query;
}

void TRecordingLink::ActiveChanged() { Events << u"active"_s; }
void TRecordingLink::DataSetChanged() {
  Events << u"changed"_s;
  TDataLink::DataSetChanged();
}
void TRecordingLink::DataSetScrolled(int Distance) { Events << u"scrolled "_s + QString::number(Distance); }
void TRecordingLink::RecordChanged(TField* Field) {
  Events << (Field ? u"record "_s + Field->FieldName() : u"record"_s);
}

std::unique_ptr<TADOQuery> OpenQuery(TADOConnection& Connection, const QString& Sql) {
  auto q = std::make_unique<TADOQuery>();
  q->SetConnection(&Connection);
  q->SetSQL(Sql);
  q->Open();
  return q;
}

QString MakeSqliteFile(const QTemporaryDir& Dir, const QString& Name, const QString& Sql) {
  const QString path = Dir.filePath(Name);
  sqlite3* db = nullptr;
  // EXPECT is used rather than ASSERT because ASSERT only works in functions returning void. A
  // failure is recorded and the path is still returned.
  EXPECT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
  char* error = nullptr;
  const int rc = sqlite3_exec(db, Sql.toUtf8().constData(), nullptr, nullptr, &error);
  EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
  return path;
}

QString Ids(TDataSet& DataSet, const QString& KeyField) {
  QStringList ids;
  // Walks from First to Eof, leaving the cursor past the last record; records keyed 1, 2 and 5
  // give "1,2,5".
  for (DataSet.First(); !DataSet.Eof(); DataSet.Next()) ids << DataSet.FieldByName(KeyField).AsString();
  return ids.join(u',');
}

// Both the old value and whether it was set are kept, so a variable that was set to an empty
// string is put back as set rather than removed. A null Value unsets the variable for the scope.
TScopedVariable::TScopedVariable(const char* Name, const char* Value)
    : FName(Name), FSaved(qgetenv(Name)), FWasSet(qEnvironmentVariableIsSet(Name)) {
  if (Value)
    qputenv(Name, Value);
  else
    qunsetenv(Name);
}

TScopedVariable::~TScopedVariable() {
  if (FWasSet)
    qputenv(FName, FSaved);
  else
    qunsetenv(FName);
}

TSilentServer::TSilentServer(std::chrono::milliseconds Guard, const QString& SilentOn)
    : FSilentOn(reinterpret_cast<const char*>(SilentOn.utf16()), SilentOn.size() * 2) {
  FListener = TestSupport::ListenOnLoopback(FPort);
  EXPECT_GE(FListener, 0);
  // The thread gets its own deadline, Guard after now. A client still connected when the deadline
  // passes marks the guard as fired.
  FThread = std::thread([this, deadline = std::chrono::steady_clock::now() + Guard] { Serve(deadline); });
}

TSilentServer::~TSilentServer() {
  FStop = true;
  FThread.join();
  TestSupport::CloseSocket(FListener);
}

bool TSilentServer::HungUpFirst() const {
  while (!FHungUp && !FFinished) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // Polls until a client has closed its end or the serving loop has ended. Returns true only when
  // a client hung up and the deadline did not end the loop with clients still open.
  return FHungUp && !FGuardFired;
}

namespace {

// One TDS packet: type, status "end of message", length with the 8-byte header, no SPID, packet 1.
QByteArray TdsPacket(char Type, const QByteArray& Payload) {
  // The length field is two bytes, high byte first, and counts the 8-byte header: a 13-byte DONE
  // token gives 21, sent as 0x00 0x15.
  const int length = static_cast<int>(Payload.size()) + 8;
  QByteArray packet;
  packet.append(Type).append('\x01').append(static_cast<char>(length >> 8)).append(static_cast<char>(length & 0xff));
  packet.append(QByteArray("\x00\x00\x01\x00", 4));
  return packet + Payload;
}

// The pre-login answer: VERSION (6 bytes) and ENCRYPTION "not supported", so the login goes in clear.
QByteArray PreloginAnswer() {
  return QByteArray(
      "\x00\x00\x0b\x00\x06"
      "\x01\x00\x11\x00\x01"
      "\xff"
      "\x0f\x00\x07\xd0\x00\x00"
      "\x02",
      18);
}

// DONE: final, no count (status, command, 8-byte row count).
QByteArray DoneToken() { return QByteArray("\xfd\x00\x00\x00\x00", 5) + QByteArray(8, '\0'); }

// LOGINACK: SQL interface, TDS 7.4, program name "x", version 15.0.0.0.
QByteArray LoginAck() {
  const QByteArray body("\x01\x74\x00\x00\x04\x01x\x00\x0f\x00\x00\x00", 12);
  // The token byte comes first, then the body's length as two bytes low first (12 then 0), then
  // the body.
  return QByteArray("\xad", 1) + static_cast<char>(body.size()) + '\0' + body;
}

}  // namespace

void TSilentServer::Answer(TestSupport::TSocket Client, QByteArray& Received) const {
  // A message is its packets up to the one marked "end of message".
  qsizetype end = 0;
  QByteArray message;
  // Packets are taken while at least a header's worth of bytes remains. Each length is read from
  // bytes 2 and 3, high byte first, and bit 0 of the status byte marks the last packet of a
  // message.
  while (Received.size() - end >= 8) {
    const int length =
        (static_cast<unsigned char>(Received[end + 2]) << 8) | static_cast<unsigned char>(Received[end + 3]);
    // A short or partial packet leaves every unconsumed byte in Received, to be completed by a
    // later read.
    if (length < 8 || Received.size() - end < length) return;
    message += Received.mid(end + 8, length - 8);
    const bool last = Received[end + 1] & 1;
    const char type = Received[end];
    end += length;
    // Payloads of earlier packets gather in message until the last one arrives. For example,
    // packets of 20 and 30 bytes with statuses 0 and 1 give a 34-byte message and leave end at 50.
    if (!last) continue;
    QByteArray answer;
    if (type == 0x12)  // pre-login
      answer = PreloginAnswer();
    else if (type == 0x10)  // login
      answer = LoginAck() + DoneToken();
    else if ((type == 0x01 || type == 0x03) && !message.contains(FSilentOn))  // SQL batch, procedure call
      answer = DoneToken();
    // Any other type, or a batch or call holding the silent text, gets no answer; this is how the
    // server stays silent on the chosen request.
    if (!answer.isEmpty()) {
      const QByteArray packet = TdsPacket(4, answer);
      EXPECT_EQ(TestSupport::Send(Client, packet.constData(), packet.size()), packet.size());
    }
    // Only a fully handled message is cut from the buffer, so end and message start over for the
    // next one.
    Received.remove(0, end);
    end = 0;
    message.clear();
  }
}

void TSilentServer::Serve(std::chrono::steady_clock::time_point Deadline) {
  using TestSupport::TSocket;
  std::vector<TSocket> clients;
  std::map<TSocket, QByteArray> received;
  while (!FStop && std::chrono::steady_clock::now() < Deadline) {
    // The listener is always at index 0, so from index 1 on, ready and sockets refer to clients;
    // the list is rebuilt on each pass.
    std::vector<TSocket> sockets{FListener};
    sockets.insert(sockets.end(), clients.begin(), clients.end());
    // The wait has a timeout, so the stop flag and the deadline are checked again even when
    // nothing arrives.
    const std::vector<bool> ready = TestSupport::WaitReadable(sockets, 20);
    if (ready[0]) {
      const TSocket client = TestSupport::AcceptClient(FListener);
      if (client >= 0) {
        clients.push_back(client);
        ++FAccepted;
      }
    }
    // What the client sends is read, and answered only as said above; an end of stream means it gave up.
    for (std::size_t i = 1; i < sockets.size(); ++i) {
      if (!ready[i]) continue;
      char buffer[4096];
      if (const auto got = TestSupport::Receive(sockets[i], buffer, sizeof buffer); got > 0) {
        // With no silent text the server reads every request but answers none.
        if (FSilentOn.isEmpty()) continue;
        received[sockets[i]].append(buffer, static_cast<qsizetype>(got));
        Answer(sockets[i], received[sockets[i]]);
        continue;
      }
      // A read of zero or less counts as the client hanging up, and its socket and buffer are
      // dropped. Erasing it from clients does not disturb the loop, which walks the copy in
      // sockets.
      FHungUp = true;
      received.erase(sockets[i]);
      TestSupport::CloseSocket(sockets[i]);
      std::erase(clients, sockets[i]);
    }
  }
  FGuardFired = !FStop && !clients.empty();
  for (TSocket client : clients) TestSupport::CloseSocket(client);
  // Set last, so a caller released by it in HungUpFirst already sees the final value of the guard
  // flag.
  FFinished = true;
}

TSqliteLock::TSqliteLock(const QString& Path, std::chrono::milliseconds Hold) {
  EXPECT_EQ(sqlite3_open(Path.toUtf8().constData(), &FDb), SQLITE_OK);
  // The exclusive transaction begins here, before the constructor returns, so the lock is held
  // when the test goes on. The thread only ends it with COMMIT after Hold has passed or when
  // stopped.
  EXPECT_EQ(sqlite3_exec(FDb, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(FDb);
  FThread = std::thread([this, until = std::chrono::steady_clock::now() + Hold] {
    while (!FStop && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    sqlite3_exec(FDb, "COMMIT", nullptr, nullptr, nullptr);
  });
}

TSqliteLock::~TSqliteLock() {
  FStop = true;
  FThread.join();
  sqlite3_close(FDb);
}

TSqliteBusyWriter::TSqliteBusyWriter(const QString& Path, std::chrono::milliseconds Hold,
                                     std::chrono::microseconds Gap) {
  EXPECT_EQ(sqlite3_open(Path.toUtf8().constData(), &FDb), SQLITE_OK);
  sqlite3_busy_timeout(FDb, 10000);  // the writer itself waits for the reader's snapshot to end
  EXPECT_EQ(sqlite3_exec(FDb, "CREATE TABLE IF NOT EXISTS hostlog (v)", nullptr, nullptr, nullptr), SQLITE_OK);
  FThread = std::thread([this, Hold, Gap] {
    while (!FStop) {
      // A failed BEGIN is retried at once. Otherwise each pass holds the write lock for Hold,
      // commits and rests for Gap, and FCommits counts only the commits that succeeded.
      if (sqlite3_exec(FDb, "BEGIN EXCLUSIVE; INSERT INTO hostlog VALUES (1)", nullptr, nullptr, nullptr) != SQLITE_OK)
        continue;
      std::this_thread::sleep_for(Hold);
      if (sqlite3_exec(FDb, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) ++FCommits;
      std::this_thread::sleep_for(Gap);
    }
  });
}

TSqliteBusyWriter::~TSqliteBusyWriter() {
  FStop = true;
  FThread.join();
  // The loop checks the stop flag only at its top, so after the join it has finished a pass; the
  // rollback closes a transaction left open if the last COMMIT failed.
  sqlite3_exec(FDb, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(FDb);
}

}  // namespace DataFixtures
