// On Windows the driver taken without PPR_ODBC_DRIVER is Microsoft's newest that is installed.
#include "platform/data/sql/SqlServerOdbc.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(SqlServerOdbc, MicrosoftsDriversNewestFirst) {
  EXPECT_EQ(TSqlServerOdbc::PreferredDrivers(),
            (QStringList{u"ODBC Driver 18 for SQL Server"_s, u"ODBC Driver 17 for SQL Server"_s, u"SQL Server"_s}));
}

}  // namespace
