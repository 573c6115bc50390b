// Which SQL Server driver a connection takes when PPR_ODBC_DRIVER names none: the first of the
// platform's preferred drivers that is installed, compared ignoring case, else the first preferred.
#include "platform/data/sql/SqlServerOdbc.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Names used both as the preferred list and as installed drivers in the cases below.
const QString k18 = u"ODBC Driver 18 for SQL Server"_s;
const QString k17 = u"ODBC Driver 17 for SQL Server"_s;
const QString kOld = u"SQL Server"_s;

// The order of the preferred list decides, not the order drivers are installed in; names match
// whole and without regard to case, and the preferred spelling is returned.
TEST(SqlServerOdbc, ChooseDriverTakesTheFirstPreferredThatIsInstalled) {
  const QStringList preferred{k18, k17, kOld};
  struct {
    const char* Name;
    QStringList Installed;
    QString Chosen;
  } cases[] = {
      {"nothing installed: the first preferred, so that the error names it", {}, k18},
      {"only other drivers", {u"SQLite3"_s, u"FreeTDS"_s}, k18},
      {"driver 17 alone", {u"SQLite3"_s, k17}, k17},
      {"both, the older listed first: the newer", {k17, kOld, k18}, k18},
      {"the old driver alone", {kOld}, kOld},
      {"another spelling of the name: the preferred spelling", {u"odbc driver 17 FOR sql server"_s}, k17},
      {"a name that only starts like a preferred one is another driver", {u"SQL Server Native Client 11.0"_s}, k18},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(TSqlServerOdbc::ChooseDriver(preferred, c.Installed), c.Chosen);
  }
  // With no preferred drivers the result is a null QString.
  EXPECT_EQ(TSqlServerOdbc::ChooseDriver({}, {k18}), QString()) << "no preferred driver: none";
}

TEST(SqlServerOdbc, ThePlatformPrefersSomeDriver) {
  const QStringList preferred = TSqlServerOdbc::PreferredDrivers();
  ASSERT_FALSE(preferred.isEmpty());
  // With nothing installed the first preferred driver comes back, so a failed connection names it.
  EXPECT_EQ(TSqlServerOdbc::ChooseDriver(preferred, {}), preferred.first());
}

}  // namespace
