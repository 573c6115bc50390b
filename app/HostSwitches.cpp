#include "app/HostSwitches.h"

bool IsHostSwitchName(QStringView Argument) {
  for (const THostSwitch& s : HostSwitches)
    if (Argument == s.Name) return true;
  return false;
}

QString HostSwitchesUsage() {
  QStringList words;
  for (const THostSwitch& s : HostSwitches) words << s.Name.toString() + u" \"" + s.Placeholder + u'"';
  return words.join(u' ');
}

QString RebuildCommandLine(const QStringList& Arguments) {
  QString text;
  bool afterSwitch = false;
  for (qsizetype i = 0; i < Arguments.size(); ++i) {
    const QString& arg = Arguments[i];
    if (i == 0) {
      text = arg;
      continue;
    }
    text += u' ';
    // A value that reads like a switch name stays a value: left bare it would be found as the switch.
    const bool isSwitch = !afterSwitch && IsHostSwitchName(arg);
    text += isSwitch ? arg : u'"' + arg + u'"';
    afterSwitch = isSwitch;
  }
  return text;
}
