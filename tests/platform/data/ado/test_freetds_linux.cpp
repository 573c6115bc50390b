// FreeTDS as the Linux build's SQL Server driver: chosen without PPR_ODBC_DRIVER, and what it read from
// the quoted connection string, as its own log (TDSDUMP, read from the process's environment) shows.
#include "platform/data/ado/ADOConnection.h"
#include "platform/data/sql/SqlServerOdbc.h"
#include "tests/platform/data/DataFixtures.h"
#include "tests/support/ExpectMessage.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

using TestSupport::MessageOf;

TEST(SqlServerOdbc, FreeTdsIsTheDriverHere) {
  EXPECT_EQ(TSqlServerOdbc::PreferredDrivers(), QStringList{u"FreeTDS"_s});
}

TEST(SqlServerOdbc, AnyOtherDataSourceGoesToFreeTdsWithItsQuotedSettings) {
  // Port 1 on the loopback refuses at once. FreeTDS's own log (TDSDUMP) shows what it read from
  // the quoted connection string: host, port, protocol and client charset.
  QTemporaryDir dir;
  const QString log = dir.filePath(u"tds.log"_s);
  const QByteArray savedDriver = qgetenv("PPR_ODBC_DRIVER");
  qunsetenv("PPR_ODBC_DRIVER");
  qputenv("TDSDUMP", QFile::encodeName(log));
  TADOConnection connection;
  connection.SetConnectionString(
      DataFixtures::HostConnectionString(u"p}w;Port=2"_s, u"sa"_s, u"/tmp/nosuch.db"_s, u"127.0.0.1,1"_s));
  {
    const QString message = MessageOf([&] { connection.Open(); });
    EXPECT_TRUE(message.startsWith(u"ODBC connection failed: [FreeTDS]"_s)) << message.toStdString();
  }
  qunsetenv("TDSDUMP");
  if (!savedDriver.isNull()) qputenv("PPR_ODBC_DRIVER", savedDriver);
  QFile file(log);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "FreeTDS wrote no log";
  const QString text = QString::fromUtf8(file.readAll());
  EXPECT_TRUE(text.contains(u"Connecting with protocol version 7.4"_s));
  EXPECT_TRUE(text.contains(u"Connecting to 127.0.0.1 port 1\n"_s)) << "a password holding ;Port=2 changed nothing";
  EXPECT_TRUE(text.contains(u"client charset \"UTF-8\""_s));
}
