/*
 * Reads database waiting times, in whole seconds, from environment variables. It falls back to the
 * given default and throws on anything unreadable or out of range.
 */
#include "platform/data/sql/DatabaseTimeouts.h"

#include "platform/base/Exception.h"

#include <QString>

using namespace Qt::StringLiterals;

namespace TDatabaseTimeouts {

int Seconds(const char* Variable, int Default) {
  const QString text = qEnvironmentVariable(Variable).trimmed();
  if (text.isEmpty()) return Default;
  // Digits only: no sign, no unit, no fraction; the length check keeps the number within an int.
  bool digits = text.size() <= 9;
  for (const QChar c : text) digits = digits && c >= u'0' && c <= u'9';
  // Nine digits at most keep toInt within range, and anything else becomes -1 so that one check
  // refuses it: " 90 " gives 90, while "+5" and "90000" throw.
  const int seconds = digits ? text.toInt() : -1;
  if (seconds < 0 || seconds > MaxSeconds)
    throw Exception(Format(u"Переменная окружения %s: «%s» не является числом секунд от 0 до %s"_s,
                           {QString::fromLatin1(Variable), text, QString::number(MaxSeconds)}));
  return seconds;
}

int Login() { return Seconds("PPR_LOGIN_TIMEOUT", DefaultLogin); }
int Query() { return Seconds("PPR_QUERY_TIMEOUT", DefaultQuery); }
int SqliteBusy() { return Seconds("PPR_SQLITE_BUSY_TIMEOUT", DefaultSqliteBusy); }

}  // namespace TDatabaseTimeouts
