#pragma once
// The host's five switches, in the order a host writes them, and the rebuild of its command-line text
// from argv. The one table every reader of the host's switches uses: the command-line reader
// (PluginCore.h), the program's own options (RunOptions.h), the usage text and the fuzz targets.
//
// Calls go one way: PluginCore -> RunOptions -> HostSwitches.
#include "platform/base/RunContext.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>

struct THostSwitch {
  QStringView Name;                     // "/RepSqlServer"
  QString TConnectionSettings::*Field;  // where its value goes
  QStringView Placeholder;              // its value in the usage text
};

inline constexpr std::array<THostSwitch, 5> HostSwitches{{
    {u"/RepSqlServer", &TConnectionSettings::SqlServer, u"S"},
    {u"/RepDBSource", &TConnectionSettings::DBSource, u"D"},
    {u"/RepUserLogin", &TConnectionSettings::UserLogin, u"L"},
    {u"/RepUserPass", &TConnectionSettings::UserPass, u"P"},
    {u"/RepExtraData", &TConnectionSettings::ExtraData, u"E"},
}};

// The switch whose value is the password (masked in the process list once read).
inline constexpr QStringView PasswordSwitch = HostSwitches[3].Name;

// True when Argument is exactly one of the five switch names (case-sensitive).
bool IsHostSwitchName(QStringView Argument);

// The five switches with their placeholders as the usage shows them:
// /RepSqlServer "S" /RepDBSource "D" /RepUserLogin "L" /RepUserPass "P" /RepExtraData "E"
QString HostSwitchesUsage();

// The command line as one text, as a Windows host would have written it. Our argv comes already
// split; it is joined back as: the program path as it stands, then for each argument one blank and
// either the argument as it stands when it is exactly one of the five switch names and does not
// follow one (the argument right after a switch name is always its value), or the argument enclosed
// in double quotation marks.
//   {"/opt/ppr-schedule", "/RepSqlServer", "my server"} -> /opt/ppr-schedule /RepSqlServer "my server"
//   {"p", "/RepUserPass", "/RepSqlServer"}              -> p /RepUserPass "/RepSqlServer"
QString RebuildCommandLine(const QStringList& Arguments);
