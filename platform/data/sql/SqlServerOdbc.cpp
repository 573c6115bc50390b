/*
 * Builds what a SQL Server ODBC connection needs: a driver name, a connection string and the text
 * of a procedure call. DefaultDriver takes PPR_ODBC_DRIVER, or else picks from the platform's list
 * through ChooseDriver. DriverConnectionString wraps every value through Quote and appends
 * PPR_ODBC_OPTIONS last. ProcedureCall turns parameter names into named markers.
 */
#include "platform/data/sql/SqlServerOdbc.h"

#include "platform/data/sql/OdbcDriver.h"

using namespace Qt::StringLiterals;

namespace TSqlServerOdbc {

QString DefaultDriver() {
  const QString configured = qEnvironmentVariable("PPR_ODBC_DRIVER").trimmed();
  if (!configured.isEmpty()) return configured;
  const QStringList preferred = PreferredDrivers();
  // One choice needs no look at the driver manager's list.
  return preferred.size() == 1 ? preferred.first() : ChooseDriver(preferred, InstalledOdbcDrivers());
}

// Preferred order wins over installed order: Preferred {A, B} with Installed {b, a} gives A. An
// empty Installed gives Preferred's first, and an empty Preferred gives an empty string.
QString ChooseDriver(const QStringList& Preferred, const QStringList& Installed) {
  for (const QString& driver : Preferred)
    if (Installed.contains(driver, Qt::CaseInsensitive)) return driver;
  return Preferred.value(0);
}

QString Quote(const QString& Value) {
  QString doubled = Value;
  // Doubling keeps a value from closing its braces early: "a}b" becomes {a}}b}.
  doubled.replace(u"}"_s, u"}}"_s);
  return u'{' + doubled + u'}';
}

QString DriverConnectionString(const TConnectionParams& Params, const QString& Driver) {
  const bool freeTds = Driver.compare(u"FreeTDS"_s, Qt::CaseInsensitive) == 0;
  QString server = Params.Server;
  QString port;
  if (freeTds) {
    // FreeTDS takes the port as its own key; SQL Server's "host,port" form is split for it.
    const qsizetype comma = server.lastIndexOf(u',');
    // Requiring comma > 0 leaves ",1433" whole as Server, while "srv,1433" gives Server srv and
    // Port 1433.
    if (comma > 0) {
      port = server.mid(comma + 1).trimmed();
      server = server.left(comma).trimmed();
    }
  }
  QString text = u"Driver="_s + Quote(Driver) + u";Server="_s + Quote(server);
  if (!port.isEmpty()) text += u";Port="_s + Quote(port);
  text +=
      u";Database="_s + Quote(Params.Database) + u";UID="_s + Quote(Params.Login) + u";PWD="_s + Quote(Params.Password);
  if (freeTds) text += u";TDS_Version=7.4;ClientCharset=UTF-8"_s;
  const QString options = qEnvironmentVariable("PPR_ODBC_OPTIONS").trimmed();
  // A leading ';' in the options is used as given rather than doubled, and the options always
  // follow every built key.
  if (!options.isEmpty()) text += (options.startsWith(u';') ? QString() : u";"_s) + options;
  return text;
}

QString ProcedureCall(const QString& ProcedureName, const QStringList& ParameterNames) {
  QStringList assignments;
  // "a" and "@a" both give "@a=?", and an empty name list gives just "exec NAME" with no trailing
  // space.
  for (const QString& name : ParameterNames) assignments << (name.startsWith(u'@') ? name : u'@' + name) + u"=?"_s;
  QString call = u"exec "_s + ProcedureName;
  if (!assignments.isEmpty()) call += u' ' + assignments.join(u", "_s);
  return call;
}

}  // namespace TSqlServerOdbc
