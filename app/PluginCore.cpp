/*
 * Turns the host's command-line text into the run's connection settings, one value per row of the
 * HostSwitches table, and judges whether those settings are enough to connect. ParseCommandLine
 * chains the steps for the window start: it takes the process's text with the program's own
 * options removed, reads it, checks it, and on failure shows a message and exits at once.
 * DemoConnectionSettings is the source used in place of the host's text.
 */
#include "app/PluginCore.h"

#include "app/RunOptions.h"
#include "platform/base/MessageService.h"
#include "platform/base/Process.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>

TConnectionSettings ReadCommandLine(const QString& CommandLine) {
  TConnectionSettings settings;
  QString r = CommandLine;
  for (std::size_t i = 0; i < HostSwitches.size(); ++i) {
    const THostSwitch& row = HostSwitches[i];
    const qsizetype at = r.indexOf(row.Name, 0, Qt::CaseSensitive);
    // When the name is absent, r keeps its last position, so the skip below counts from the
    // previous switch, or from the start.
    if (at >= 0) r = r.mid(at);
    // The value starts after the name, one separator and the opening quotation mark.
    const qsizetype skip = row.Name.size() + 2;
    QString v = r.size() > skip ? r.mid(skip) : QString();
    // It ends before the next switch's name (the last value runs to the end).
    if (i + 1 < HostSwitches.size()) {
      const qsizetype end = v.indexOf(HostSwitches[i + 1].Name, 0, Qt::CaseSensitive);
      if (end >= 0) v.truncate(end);
    }
    // For "/RepSqlServer \"srv\" /RepDBSource ..." the skip is 15, the cut above leaves `srv" `,
    // and this cut leaves srv.
    const qsizetype quote = v.lastIndexOf(u'"');
    if (quote >= 0) v.truncate(quote);
    settings.*row.Field = v;
  }
  return settings;
}

bool IsParameterListComplete(const TConnectionSettings& Settings) {
  return !(Settings.UserLogin.isEmpty() || Settings.DBSource.isEmpty() || Settings.SqlServer.isEmpty() ||
           Settings.UserLogin == Settings.SqlServer);
}

QString ProcessHostCommandLine() { return HostCommandText(ParseRunOptions(ProcessArguments()), NativeCommandLine()); }

TConnectionSettings DemoConnectionSettings() {
  return {QStringLiteral("sqlite"), ExecutableFolder() + QStringLiteral("/demo.db"), QStringLiteral("demo"), QString(),
          QString()};
}

QString IncompleteParametersText() { return QStringLiteral("Не полный список параметров."); }
QString ApplicationClosingCaption() { return QStringLiteral("Приложение будет закрыто"); }

TConnectionSettings ParseCommandLine() {
  TConnectionSettings settings = ReadCommandLine(ProcessHostCommandLine());
  if (IsParameterListComplete(settings)) return settings;
  MessageService().Show(
      {IncompleteParametersText(), ApplicationClosingCaption(), TMessageIcon::Warning, TMessageButtons::Ok, false});
  // No normal shutdown: nothing else exists yet that would need one.
  std::fflush(nullptr);
  std::_Exit(0);
}
