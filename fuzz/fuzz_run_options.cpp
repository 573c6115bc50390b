// The scripted-run options over any argv (ParseRunOptions, HostCommandLine, ReadCommandLine).
// Every argv: no crash, argv[0] stays the host's. Then argv made as a host and a script would
// make it: the five switches each followed by a value, with our options put before, between and after
// them (each option whole: a valued one with its value). Our options must all come out and every
// switch keep its value, whatever the value reads like (an option, a switch name); read back from the
// rebuilt text the values are the ones passed, unless a value holds the next switch's name, which the
// host's reader cuts at.
#include "app/PluginCore.h"
#include "app/RunOptions.h"
#include "fuzz/FuzzInput.h"

#include <array>
#include <cstdlib>

namespace {

// The host's switch names, from the program's own table.
const std::array<QString, 5> kSwitchNames = [] {
  std::array<QString, 5> names;
  for (std::size_t i = 0; i < names.size(); ++i) names[i] = HostSwitches[i].Name.toString();
  return names;
}();

void Check(bool Holds) {
  if (!Holds) std::abort();
}

// One of our options made from Text, as the arguments it takes: "--Text", and when Text names an option
// that takes a value and carries none ("=..."), that value as the next argument. An empty Text makes
// none: a bare "--" ends the options, and what follows it is the host's by rule.
QStringList Option(const QString& Text, const QString& Value) {
  if (Text.isEmpty()) return {};
  const QString option = QStringLiteral("--") + Text;
  if (!Text.contains(u'=') && ValuedOptionNames().contains(Text)) return {option, Value};
  return {option};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const QStringList parts = FuzzTexts(Data, Size);

  // Any argv at all.
  const TRunOptions any = ParseRunOptions(parts);
  Check(any.HostArguments.value(0) == parts.value(0));
  (void)ReadCommandLine(HostCommandLine(parts));

  // parts: argv[0], the five values, then option texts; each option text's first character picks the
  // gap it goes into (0 before the first switch ... 5 after the last value) and is dropped.
  std::array<QStringList, 6> gaps;
  for (qsizetype i = 6; i < parts.size(); ++i) {
    const QString& text = parts[i];
    if (text.isEmpty()) continue;
    const auto gap = static_cast<std::size_t>(text.front().unicode() % 6);
    gaps[gap] << Option(text.mid(1), parts.value(i + 1 < parts.size() ? i + 1 : 1));
  }
  QStringList arguments{parts.value(0)};
  QStringList host{parts.value(0)};
  arguments << gaps[0];
  for (int s = 0; s < 5; ++s) {
    const QStringList pair{kSwitchNames[static_cast<std::size_t>(s)], parts.value(s + 1)};
    arguments << pair << gaps[static_cast<std::size_t>(s + 1)];
    host << pair;
  }
  const TRunOptions o = ParseRunOptions(arguments);
  Check(o.HostArguments == host);  // every option out, every switch with its own value

  bool readable = true;
  for (const QString& name : kSwitchNames) readable = readable && !parts.value(0).contains(name);
  for (int s = 0; s < 4; ++s)
    readable = readable && !parts.value(s + 1).contains(kSwitchNames[static_cast<std::size_t>(s + 1)]);
  const TConnectionSettings back = ReadCommandLine(HostCommandLine(arguments));
  if (readable)
    Check(back.SqlServer == parts.value(1) && back.DBSource == parts.value(2) && back.UserLogin == parts.value(3) &&
          back.UserPass == parts.value(4) && back.ExtraData == parts.value(5));
  return 0;
}
