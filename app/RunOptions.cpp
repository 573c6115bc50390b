#include "app/RunOptions.h"

#include "app/HostSwitches.h"
#include "platform/base/CommandLineWords.h"
#include "platform/base/SiteFolder.h"

#include <QDir>
#include <QMap>
#include <QRegularExpression>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

const QStringList kFlags{u"batch"_s, u"demo"_s, u"help"_s, u"version"_s};
const QStringList kValued{u"output"_s, u"year"_s, u"types"_s, u"states"_s, u"subdivs"_s, u"list"_s, u"template"_s};
const QStringList kTreeNames{u"types"_s, u"states"_s, u"subdivs"_s};
// The short forms users expect from other programs.
const QMap<QString, QString> kShortOptions{
    {u"-h"_s, u"help"_s}, {u"-?"_s, u"help"_s}, {u"/?"_s, u"help"_s}, {u"-V"_s, u"version"_s}};

std::optional<TTreeSelection> ReadList(const QString& Option, const QString& Value, QString& Error) {
  TTreeSelection selection;
  if (Value == u"all"_s) {
    selection.All = true;
    return selection;
  }
  static const QRegularExpression id(u"^[+-]?[0-9]{1,10}$"_s);
  selection.Ids = Value.split(u',');
  for (const QString& item : selection.Ids)
    if (!id.match(item).hasMatch()) {
      Error = u"--%1: «%2» — не all и не номера через запятую"_s.arg(Option, Value);
      return std::nullopt;
    }
  return selection;
}

// The batch output's accepted forms; anything else (standard output, x.csv) would get a workbook under
// a name that promises something else.
QString OutputError(const QString& Output) {
  if (Output == u"-"_s) return u"--output -: в стандартный вывод график не пишется; укажите FILE.xlsx или FILE.pdf"_s;
  if (!Output.endsWith(u".xlsx"_s, Qt::CaseInsensitive) && !Output.endsWith(u".pdf"_s, Qt::CaseInsensitive))
    return u"--output «%1»: имя должно оканчиваться на .xlsx (книга) или .pdf (PDF)"_s.arg(Output);
  return {};
}

}  // namespace

const QStringList& ValuedOptionNames() { return kValued; }

int TreeIndexOfName(const QString& Name) { return static_cast<int>(kTreeNames.indexOf(Name)); }

TRunOptions ParseRunOptions(const QStringList& Arguments) {
  TRunOptions o;
  QMap<QString, QString> given;  // option name -> value ("" for a flag)
  QString error;
  bool ours = false;          // any option of ours given: then every other argument must be the host's
  bool endOfOptions = false;  // after "--"
  QString stray;              // the first argument before "--" that is neither a switch nor its value
  bool inPassword = false;    // between /RepUserPass and the next switch name
  QString afterSwitch;        // the switch name the previous argument went to the host as (not as a value), or ""
  for (qsizetype i = 0; i < Arguments.size(); ++i) {
    const QString& arg = Arguments[i];
    const QString switchName = std::exchange(afterSwitch, QString());
    if (i == 0) {
      o.HostArguments << arg;
      o.HostArgumentIndexes << i;
      continue;
    }
    // A switch's value even when it reads like a switch name or an option: the rebuild quotes it.
    if (!switchName.isEmpty()) {
      o.HostArguments << arg;
      o.HostArgumentIndexes << i;
      if (switchName == PasswordSwitch) o.SecretArguments << i;
      continue;
    }
    const bool isSwitch = IsHostSwitchName(arg);
    if (endOfOptions || isSwitch || (!arg.startsWith(u'-') && !kShortOptions.contains(arg))) {
      o.HostArguments << arg;
      o.HostArgumentIndexes << i;
      if (isSwitch) {
        inPassword = arg == PasswordSwitch;
        afterSwitch = arg;
      } else {
        if (inPassword) o.SecretArguments << i;
        if (!endOfOptions && stray.isEmpty()) stray = arg;
      }
      continue;
    }
    if (arg == u"--"_s) {
      ours = endOfOptions = true;
      continue;
    }
    const QString shortName = kShortOptions.value(arg);
    if (!shortName.isEmpty()) {
      ours = true;
      given.insert(shortName, QString());
      continue;
    }
    if (!arg.startsWith(u"--"_s)) {
      // "-x": a host value never starts so outside a switch's value; with our options it is a mistake.
      o.HostArguments << arg;
      o.HostArgumentIndexes << i;
      if (inPassword) o.SecretArguments << i;
      if (stray.isEmpty()) stray = arg;
      continue;
    }
    ours = true;
    const qsizetype eq = arg.indexOf(u'=');
    const QString name = arg.mid(2, eq < 0 ? -1 : eq - 2);
    std::optional<QString> value;
    if (eq >= 0) value = arg.mid(eq + 1);
    if (kFlags.contains(name)) {
      if (value && error.isEmpty()) error = u"--%1 не принимает значения"_s.arg(name);
    } else if (kValued.contains(name)) {
      if (!value && i + 1 < Arguments.size()) value = Arguments[++i];
      if (!value && error.isEmpty()) error = u"--%1 требует значения"_s.arg(name);
    } else if (error.isEmpty()) {
      error = u"неизвестный параметр %1"_s.arg(name.isEmpty() ? arg : u"--"_s + name);
      continue;
    }
    if (given.contains(name) && error.isEmpty()) error = u"--%1 указан дважды"_s.arg(name);
    given.insert(name, value.value_or(QString()));
  }
  // Without options of ours the whole argv is the host's, as a host writes it; with them, a word the
  // host switches do not account for is a mistake in the script, not a part of some value.
  if (ours && error.isEmpty() && !stray.isEmpty())
    error =
        stray.startsWith(u'-') && stray.size() > 1
            ? u"неизвестный параметр %1"_s.arg(stray)
            : u"лишний аргумент «%1»: он не параметр программы и не значение ключа хоста (ключи хоста после --)"_s.arg(
                  stray);

  o.Demo = given.contains(u"demo"_s);
  if (given.contains(u"help"_s)) {
    o.Mode = TRunMode::Help;
    return o;
  }
  if (given.contains(u"version"_s)) {
    o.Mode = TRunMode::Version;
    return o;
  }
  const bool batch = given.contains(u"batch"_s);
  const bool list = given.contains(u"list"_s);
  o.Mode = batch ? TRunMode::Batch : list ? TRunMode::List : TRunMode::Window;
  if (error.isEmpty() && batch && list) error = u"--batch и --list несовместимы"_s;
  if (error.isEmpty() && !batch)
    for (const QString& name : {u"output"_s, u"year"_s, u"types"_s, u"states"_s, u"subdivs"_s, u"template"_s})
      if (given.contains(name)) {
        error = u"--%1 относится к запуску с --batch"_s.arg(name);
        break;
      }
  if (error.isEmpty() && batch && given.value(u"output"_s).isEmpty()) error = u"для --batch нужен --output FILE"_s;
  o.Output = given.value(u"output"_s);
  if (error.isEmpty() && batch) error = OutputError(o.Output);
  o.Template = given.value(u"template"_s);
  if (error.isEmpty() && given.contains(u"template"_s) && o.Template.isEmpty())
    error = u"--template требует имени файла"_s;
  if (error.isEmpty() && list) {
    o.ListTree = TreeIndexOfName(given.value(u"list"_s));
    if (o.ListTree < 0) error = u"--list: types, states или subdivs, а не «%1»"_s.arg(given.value(u"list"_s));
  }
  if (given.contains(u"year"_s)) {
    o.Year = given.value(u"year"_s);
    // The year field holds 4 characters; a longer text would be cut there, so it is refused here.
    if (error.isEmpty() && o.Year->size() > 4) error = u"--year «%1» длиннее 4 символов поля года"_s.arg(*o.Year);
  }
  for (int t = 0; t < 3 && error.isEmpty(); ++t)
    if (given.contains(kTreeNames[t]))
      o.Selections[static_cast<size_t>(t)] = ReadList(kTreeNames[t], given.value(kTreeNames[t]), error);
  o.UsageError = error;
  return o;
}

QString HostCommandLine(const QStringList& Arguments) {
  return RebuildCommandLine(ParseRunOptions(Arguments).HostArguments);
}

QString HostCommandText(const TRunOptions& Options, const QString& NativeText) {
  if (NativeText.isEmpty()) return RebuildCommandLine(Options.HostArguments);
  const QList<TCommandLineWord> words = SplitCommandLine(NativeText);
  // The host writes every value in quotation marks, and its reading skips the first character after
  // the blank as the opening mark. A value typed bare (in cmd, or passed on by PowerShell, which drops
  // the marks around a value without blanks) would lose its first letter: such a line is read from
  // its words, as where no text is kept.
  for (const qsizetype i : Options.HostArgumentIndexes)
    if (i + 1 < words.size() && IsHostSwitchName(words[i].Text) && NativeText.at(words[i + 1].Begin) != u'"')
      return RebuildCommandLine(Options.HostArguments);
  QList<qsizetype> ours;
  for (qsizetype i = 1; i < words.size(); ++i)
    if (!Options.HostArgumentIndexes.contains(i)) ours << i;
  return ours.isEmpty() ? NativeText : WithoutWords(NativeText, words, ours);
}

QString UsageText() {
  const QString site = QDir::toNativeSeparators(SiteFolder() + u"/PPR.xltx"_s);
  return uR"(Использование (usage):
  ppr-schedule HOST-SWITCHES               окно (the window)
  ppr-schedule --batch --output FILE [--year TEXT] [--types LIST] [--states LIST] [--subdivs LIST] [--template FILE] HOST-SWITCHES
  ppr-schedule --list types|states|subdivs HOST-SWITCHES
  ppr-schedule --demo [--batch ...] [--list ...]
                                           демонстрационная база вместо ключей хоста (the bundled demo database)
  ppr-schedule --help | -h | -? | /?       эта справка (this help)
  ppr-schedule --version | -V              версия (the version)

HOST-SWITCHES  %2
LIST           all или номера через запятую (как их печатает --list): отмечены ровно эти записи;
               в дереве, которое не названо, не отмечено ничего
               (all, or ids separated by commas: exactly those entries; a tree not named has none checked)
--year         текст поля года, не длиннее 4 символов; по умолчанию текущий год
               (the year field's text, at most 4 characters; default: the current year)
--output       FILE.xlsx — книга, FILE.pdf — PDF (нужен LibreOffice); существующий файл не перезаписывается
               (a workbook or a PDF; an existing file is never replaced)
--template     бланк формы; без него: $PPR_TEMPLATE, затем %1, затем PPR.xltx рядом с программой
               (the form to fill; without it: $PPR_TEMPLATE, the site file, the shipped one)
--             дальше только ключи хоста (everything after it is the host's)
Коды завершения (exit codes): 0 файл записан, путь в stdout (written); 1 иное сообщение (any other
message); 2 ошибка в командной строке (usage error); 3 нет данных для выбора (no data for the selection)
)"_s.arg(site, HostSwitchesUsage());
}
