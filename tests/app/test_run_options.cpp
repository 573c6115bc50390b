// The program's own options: which run, its values, what is left for the host's command line, and
// every usage error, read from argv as a script would write it.
#include "app/PluginCore.h"
#include "app/RunOptions.h"
#include "platform/base/CommandLineWords.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Five host switches, each followed by its value, in the order the usage shows them. Behind Args
// the program path shifts them by one, so the /RepUserPass value, empty here, sits at argv index
// 8.
const QStringList kHost{u"/RepSqlServer"_s, u"sqlite"_s, u"/RepDBSource"_s, u"/d/demo.db"_s,
                        u"/RepUserLogin"_s, u"demo"_s,   u"/RepUserPass"_s, u""_s,
                        u"/RepExtraData"_s, u""_s};

// Builds an argv as a script writes it: the program path, then our options, then the host's words.
QStringList Args(const QStringList& Ours, const QStringList& Host = kHost) {
  return QStringList{u"/opt/ppr-schedule"_s} + Ours + Host;
}

TEST(RunOptions, RunsAndTheirValues) {
  // Year is nullopt when --year is absent and an empty string when it is given empty, and it is
  // kept as typed without checks. ListTree is -1 when nothing is listed, 0 for types and 2 for
  // subdivisions.
  struct Row {
    const char* Name;
    QStringList Arguments;
    TRunMode Mode;
    bool Demo;
    QString Output;
    std::optional<QString> Year;
    int ListTree;
  } rows[] = {
      {"host switches only: the window", Args({}), TRunMode::Window, false, {}, std::nullopt, -1},
      {"demo window", {u"p"_s, u"--demo"_s}, TRunMode::Window, true, {}, std::nullopt, -1},
      {"batch", Args({u"--batch"_s, u"--output"_s, u"out.xlsx"_s}), TRunMode::Batch, false, u"out.xlsx"_s, std::nullopt,
       -1},
      {"batch, values after =", Args({u"--batch"_s, u"--output=a b.pdf"_s, u"--year=2027"_s}), TRunMode::Batch, false,
       u"a b.pdf"_s, u"2027"_s, -1},
      {"options after the host switches",
       QStringList{u"p"_s} + kHost + QStringList{u"--batch"_s, u"--output"_s, u"o.xlsx"_s}, TRunMode::Batch, false,
       u"o.xlsx"_s, std::nullopt, -1},
      {"year as typed", Args({u"--batch"_s, u"--output"_s, u"o.xlsx"_s, u"--year"_s, u"20-1"_s}), TRunMode::Batch,
       false, u"o.xlsx"_s, u"20-1"_s, -1},
      {"empty year", Args({u"--batch"_s, u"--output"_s, u"o.xlsx"_s, u"--year"_s, u""_s}), TRunMode::Batch, false,
       u"o.xlsx"_s, u""_s, -1},
      {"list subdivisions", Args({u"--list"_s, u"subdivs"_s}), TRunMode::List, false, {}, std::nullopt, 2},
      {"demo list types", {u"p"_s, u"--demo"_s, u"--list"_s, u"types"_s}, TRunMode::List, true, {}, std::nullopt, 0},
      {"help wins", Args({u"--batch"_s, u"--help"_s}), TRunMode::Help, false, {}, std::nullopt, -1},
      {"version", {u"p"_s, u"--version"_s}, TRunMode::Version, false, {}, std::nullopt, -1},
      {"-h", {u"p"_s, u"-h"_s}, TRunMode::Help, false, {}, std::nullopt, -1},
      {"-?", {u"p"_s, u"-?"_s}, TRunMode::Help, false, {}, std::nullopt, -1},
      {"/?", {u"p"_s, u"/?"_s}, TRunMode::Help, false, {}, std::nullopt, -1},
      {"-h beside host switches", Args({u"-h"_s}), TRunMode::Help, false, {}, std::nullopt, -1},
      {"-V", {u"p"_s, u"-V"_s}, TRunMode::Version, false, {}, std::nullopt, -1},
      {"upper-case PDF", Args({u"--batch"_s, u"--output"_s, u"O.PDF"_s}), TRunMode::Batch, false, u"O.PDF"_s,
       std::nullopt, -1},
      {"-- ends our options", Args({u"--demo"_s, u"--"_s}), TRunMode::Window, true, {}, std::nullopt, -1},
      {"after -- a host word may look like an option",
       {u"p"_s, u"--batch"_s, u"--output"_s, u"o.xlsx"_s, u"--"_s, u"/RepSqlServer"_s, u"s"_s, u"--help"_s, u"-x"_s},
       TRunMode::Batch,
       false,
       u"o.xlsx"_s,
       std::nullopt,
       -1},
  };
  // Every row must parse without a usage error. That includes --help beside a --batch that has no
  // --output, and every word after -- left to the host even when it reads like --help or -x.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    const TRunOptions o = ParseRunOptions(row.Arguments);
    EXPECT_EQ(o.UsageError, QString());
    EXPECT_EQ(o.Mode, row.Mode);
    EXPECT_EQ(o.Demo, row.Demo);
    EXPECT_EQ(o.Output, row.Output);
    EXPECT_EQ(o.Year, row.Year);
    EXPECT_EQ(o.ListTree, row.ListTree);
  }
}

TEST(RunOptions, SelectionLists) {
  // Selections is indexed like ListTree, 0 for types and 2 for subdivisions. A tree that is not
  // named stays empty, all sets All, and a list keeps its ids as text in the given order, a
  // negative one included.
  const TRunOptions o = ParseRunOptions(
      Args({u"--batch"_s, u"--output"_s, u"o.xlsx"_s, u"--types"_s, u"all"_s, u"--subdivs"_s, u"3,7,-2"_s}));
  ASSERT_EQ(o.UsageError, QString());
  ASSERT_TRUE(o.Selections[0].has_value());
  EXPECT_TRUE(o.Selections[0]->All);
  EXPECT_FALSE(o.Selections[1].has_value()) << "a tree not named has nothing checked";
  ASSERT_TRUE(o.Selections[2].has_value());
  EXPECT_FALSE(o.Selections[2]->All);
  EXPECT_EQ(o.Selections[2]->Ids, (QStringList{u"3"_s, u"7"_s, u"-2"_s}));
}

// Stray words are refused here because an option of ours is present, and -- counts as ours. The
// same kind of word among the host's switches alone is accepted, as the whole-command-line test
// below shows. ALL is matched by case, and - is refused with a message naming the FILE.xlsx form.
TEST(RunOptions, UsageErrors) {
  struct Row {
    const char* Name;
    QStringList Arguments;
    const char16_t* Names;  // what the error must name
  } rows[] = {
      {"unknown option", Args({u"--batch"_s, u"--output"_s, u"o.xlsx"_s, u"--colour"_s}), u"--colour"},
      {"missing value at the end", {u"p"_s, u"--batch"_s, u"--output"_s}, u"--output"},
      {"batch without output", Args({u"--batch"_s, u"--year"_s, u"2027"_s}), u"--output"},
      {"batch with an empty output", Args({u"--batch"_s, u"--output="_s}), u"--output"},
      {"flag with a value", Args({u"--batch=1"_s, u"--output"_s, u"o.xlsx"_s}), u"--batch"},
      {"option twice", Args({u"--batch"_s, u"--output"_s, u"o.xlsx"_s, u"--year"_s, u"1"_s, u"--year"_s, u"2"_s}),
       u"--year"},
      {"year of 5 characters", Args({u"--batch"_s, u"--output"_s, u"o.xlsx"_s, u"--year"_s, u"20271"_s}), u"20271"},
      {"list of something else", Args({u"--list"_s, u"years"_s}), u"years"},
      {"batch and list", Args({u"--batch"_s, u"--output"_s, u"o.xlsx"_s, u"--list"_s, u"types"_s}), u"--list"},
      {"output without batch", Args({u"--output"_s, u"o.xlsx"_s}), u"--output"},
      {"selection without batch", Args({u"--list"_s, u"types"_s, u"--types"_s, u"1"_s}), u"--types"},
      {"id that is no number", Args({u"--batch"_s, u"--output"_s, u"o.xlsx"_s, u"--states"_s, u"1,x"_s}), u"1,x"},
      {"empty item in a list", Args({u"--batch"_s, u"--output"_s, u"o.xlsx"_s, u"--subdivs"_s, u"3,,7"_s}), u"3,,7"},
      {"ALL is not all", Args({u"--batch"_s, u"--output"_s, u"o.xlsx"_s, u"--types"_s, u"ALL"_s}), u"ALL"},
      {"output to standard output", Args({u"--batch"_s, u"--output"_s, u"-"_s}), u"FILE.xlsx"},
      {"output neither xlsx nor pdf", Args({u"--batch"_s, u"--output"_s, u"x.csv"_s}), u"x.csv"},
      {"output without an extension", Args({u"--batch"_s, u"--output"_s, u"schedule"_s}), u".pdf"},
      {"output named .xlsx only", Args({u"--batch"_s, u"--output"_s, u"dir.xlsx/"_s}), u".xlsx"},
      {"template without batch", Args({u"--list"_s, u"types"_s, u"--template"_s, u"f.xltx"_s}), u"--template"},
      {"empty template", Args({u"--batch"_s, u"--output"_s, u"o.xlsx"_s, u"--template="_s}), u"--template"},
      {"unknown short option beside ours", Args({u"--batch"_s, u"--output"_s, u"o.xlsx"_s, u"-x"_s}), u"-x"},
      {"stray word beside ours", Args({u"--batch"_s, u"--output"_s, u"o.xlsx"_s, u"stray"_s}), u"stray"},
      {"stray word beside --demo", {u"p"_s, u"--demo"_s, u"stray"_s}, u"stray"},
      {"stray word between switch values", {u"p"_s, u"/RepSqlServer"_s, u"s"_s, u"w"_s, u"--demo"_s}, u"«w»"},
      {"stray word before --", {u"p"_s, u"word"_s, u"--"_s, u"/RepSqlServer"_s, u"s"_s}, u"word"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    const TRunOptions o = ParseRunOptions(row.Arguments);
    // Only the word the message must name is checked; for «w» that includes the marks around the
    // stray word.
    EXPECT_TRUE(o.UsageError.contains(QString::fromUtf16(row.Names))) << o.UsageError.toStdString();
    EXPECT_FALSE(o.UsageError.contains(u'\n')) << "one line";
  }
}

// HostCommandLine drops our options together with their values and rebuilds the rest: the program
// word bare, every other word in double quotes, one blank between. A lone -x is no option of ours,
// so it stays, quoted.
TEST(RunOptions, OurOptionsAreTakenOutOfTheHostText) {
  struct Row {
    const char* Name;
    QStringList Arguments;
    QString HostText;  // worked out by hand from the rebuild rule
  } rows[] = {
      {"options first",
       {u"/opt/ppr"_s, u"--batch"_s, u"--output"_s, u"o.xlsx"_s, u"/RepSqlServer"_s, u"s v"_s},
       uR"(/opt/ppr /RepSqlServer "s v")"_s},
      {"options between switches",
       {u"p"_s, u"/RepSqlServer"_s, u"s"_s, u"--year=2027"_s, u"/RepDBSource"_s, u"d"_s, u"--demo"_s},
       uR"(p /RepSqlServer "s" /RepDBSource "d")"_s},
      {"a value that begins with -- stays the host's",
       {u"p"_s, u"/RepUserPass"_s, u"--secret"_s, u"/RepExtraData"_s, u"--batch"_s},
       uR"(p /RepUserPass "--secret" /RepExtraData "--batch")"_s},
      {"single dash is no option", {u"p"_s, u"/RepSqlServer"_s, u"s"_s, u"-x"_s}, uR"(p /RepSqlServer "s" "-x")"_s},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(HostCommandLine(row.Arguments), row.HostText);
  }
  // The value after a switch is never read as an option, so the host's password cannot start a batch run.
  EXPECT_EQ(ParseRunOptions({u"p"_s, u"/RepUserPass"_s, u"--batch"_s}).Mode, TRunMode::Window);
  // Only a switch standing as a switch takes the next argument as its value: after a value that reads
  // like a switch name, or after our own option's value, an option is ours again.
  const TRunOptions afterValue = ParseRunOptions({u"p"_s, u"/RepUserPass"_s, u"/RepUserLogin"_s, u"--demo"_s});
  // /RepUserPass takes /RepUserLogin as its value, so /RepUserLogin is no switch and the --demo
  // after it is ours.
  EXPECT_TRUE(afterValue.Demo);
  EXPECT_EQ(afterValue.HostArguments, (QStringList{u"p"_s, u"/RepUserPass"_s, u"/RepUserLogin"_s}));
  // --output takes /RepSqlServer as its value, --year 2027 is ours, and only the later
  // /RepSqlServer s goes to the host.
  const TRunOptions afterOption = ParseRunOptions(
      {u"p"_s, u"--batch"_s, u"--output"_s, u"/RepSqlServer"_s, u"--year"_s, u"2027"_s, u"/RepSqlServer"_s, u"s"_s});
  EXPECT_EQ(afterOption.Output, u"/RepSqlServer"_s);
  EXPECT_EQ(afterOption.Year, u"2027"_s);
  EXPECT_EQ(afterOption.HostArguments, (QStringList{u"p"_s, u"/RepSqlServer"_s, u"s"_s}));
  // -h as the password's value is not the help option, so the run stays a window.
  EXPECT_EQ(ParseRunOptions({u"p"_s, u"/RepUserPass"_s, u"-h"_s}).Mode, TRunMode::Window);
}

TEST(RunOptions, WithoutOptionsOfOursTheWholeCommandLineIsTheHosts) {
  // A word the host split off a value, or one that looks like a short option, stays host text.
  const QStringList args{u"p"_s, u"/RepSqlServer"_s, u"s"_s, u"x"_s, u"-x"_s, u"/RepDBSource"_s, u"d"_s};
  const TRunOptions o = ParseRunOptions(args);
  EXPECT_EQ(o.UsageError, QString());
  EXPECT_EQ(o.Mode, TRunMode::Window);
  // HostArguments is the argv unchanged, program word and stray words included.
  EXPECT_EQ(o.HostArguments, args);
  // After -- as well, whatever is there.
  const TRunOptions after = ParseRunOptions({u"p"_s, u"--demo"_s, u"--"_s, u"x"_s, u"--batch"_s});
  EXPECT_EQ(after.UsageError, QString());
  // --demo and -- are removed, and x and --batch after -- stay behind the program word.
  EXPECT_EQ(after.HostArguments, (QStringList{u"p"_s, u"x"_s, u"--batch"_s}));
}

TEST(RunOptions, TheTemplateOption) {
  // --template and its value leave the host's arguments just as --output=o.xlsx does.
  const TRunOptions o = ParseRunOptions(Args({u"--batch"_s, u"--output=o.xlsx"_s, u"--template"_s, u"my form.xltx"_s}));
  EXPECT_EQ(o.UsageError, QString());
  EXPECT_EQ(o.Template, u"my form.xltx"_s);
  EXPECT_EQ(o.HostArguments, QStringList{u"/opt/ppr-schedule"_s} + kHost);
}

// SecretArguments holds the argv indexes of the /RepUserPass value's words. They run from the word
// after the switch, even one that looks like an option, up to the next host switch, an option of
// ours or the end. So with -- at index 2, the words a and b sit at 4 and 5.
TEST(RunOptions, ThePasswordsArgumentsAreKnownByTheirIndex) {
  struct Row {
    const char* Name;
    QStringList Arguments;
    QList<qsizetype> Secret;
  } rows[] = {
      {"one value", {u"p"_s, u"/RepUserLogin"_s, u"l"_s, u"/RepUserPass"_s, u"pw"_s, u"/RepExtraData"_s, u"e"_s}, {4}},
      {"an empty value too", Args({}), {8}},
      {"a value that looks like an option", {u"p"_s, u"--demo"_s, u"/RepUserPass"_s, u"--batch"_s}, {3}},
      {"split into words up to the next switch",
       {u"p"_s, u"/RepUserPass"_s, u"a"_s, u"b"_s, u"c"_s, u"/RepExtraData"_s, u"e"_s},
       {2, 3, 4}},
      {"after --", {u"p"_s, u"--demo"_s, u"--"_s, u"/RepUserPass"_s, u"a"_s, u"b"_s}, {4, 5}},
      {"options between the words are not the password",
       {u"p"_s, u"/RepUserPass"_s, u"a"_s, u"--demo"_s, u"/RepExtraData"_s, u"e"_s},
       {2}},
      {"no password switch", {u"p"_s, u"/RepSqlServer"_s, u"s"_s}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(ParseRunOptions(row.Arguments).SecretArguments, row.Secret);
  }
}

// Where the system keeps the command line as one text (Windows), the host's text is that text with our
// options' words taken out and everything else exactly as the host wrote it: quotes, blanks, Cyrillic.
TEST(RunOptions, HostCommandTextKeepsTheHostsOwnText) {
  // With a native text, the words of our options are cut out and the rest is kept as written,
  // double blanks included. When any host value is bare, the line is rebuilt by HostCommandLine's
  // rule instead, whether or not options of ours are present.
  struct Row {
    const char* Name;
    QString Native;
    QString Host;
  } rows[] = {
      {"one option", uR"(p.exe --demo /RepSqlServer "s")"_s, uR"(p.exe /RepSqlServer "s")"_s},
      {"a scripted run with blanks and Cyrillic in the values",
       uR"("C:\Program Files\ppr\ppr-schedule.com" --batch --output "C:\out dir.xlsx" --year 2027 /RepSqlServer "srv, 1433" /RepDBSource "База данных" /RepUserLogin "u" /RepUserPass "p w" /RepExtraData "")"_s,
       uR"("C:\Program Files\ppr\ppr-schedule.com" /RepSqlServer "srv, 1433" /RepDBSource "База данных" /RepUserLogin "u" /RepUserPass "p w" /RepExtraData "")"_s},
      {"options after the switches, values after =", uR"(p /RepSqlServer "s" --output=o.xlsx --batch)"_s,
       uR"(p /RepSqlServer "s")"_s},
      {"after --, every word is the host's", uR"(p --batch --output o.xlsx -- /RepDBSource "a" --help)"_s,
       uR"(p /RepDBSource "a" --help)"_s},
      {"none of our options: the text as it came", uR"(p  /RepSqlServer   "a"  )"_s, uR"(p  /RepSqlServer   "a"  )"_s},
      // A value typed bare (cmd, or PowerShell dropping the marks) would lose its first letter to the
      // host's reading: the line is rebuilt from its words instead.
      {"a bare value", u"p.exe --batch /RepSqlServer sqlite /RepDBSource x.db"_s,
       uR"(p.exe /RepSqlServer "sqlite" /RepDBSource "x.db")"_s},
      {"a bare switch's value that reads like an option", u"p --batch /RepUserPass --output --output o.xlsx"_s,
       uR"(p /RepUserPass "--output")"_s},
      {"a bare value without any option of ours", uR"(p /RepSqlServer s /RepDBSource "d")"_s,
       uR"(p /RepSqlServer "s" /RepDBSource "d")"_s},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    QStringList words;
    // The words come from SplitCommandLine, so the parse sees the argv that the native text stands
    // for.
    for (const TCommandLineWord& word : SplitCommandLine(row.Native)) words << word.Text;
    EXPECT_EQ(HostCommandText(ParseRunOptions(words), row.Native), row.Host);
  }
}

// What the mend is for: the values, not only the text.
TEST(RunOptions, BareValuesAreReadWhole) {
  // The bare values sqlite, x.db and u pass through the mended text, and ReadCommandLine must give
  // each of them back in full.
  const QString native = u"p.exe --batch --output o.xlsx /RepSqlServer sqlite /RepDBSource x.db /RepUserLogin u"_s;
  QStringList words;
  for (const TCommandLineWord& word : SplitCommandLine(native)) words << word.Text;
  const TConnectionSettings read = ReadCommandLine(HostCommandText(ParseRunOptions(words), native));
  EXPECT_EQ(read.SqlServer, u"sqlite"_s);
  EXPECT_EQ(read.DBSource, u"x.db"_s);
  EXPECT_EQ(read.UserLogin, u"u"_s);
}

TEST(RunOptions, HostCommandTextWithoutANativeTextIsRebuiltFromTheArguments) {
  const QStringList args = Args({u"--batch"_s, u"--output"_s, u"o.xlsx"_s});
  // An empty native text falls back to the rebuild from argv, so --output and its value are gone
  // from the result as well.
  EXPECT_EQ(HostCommandText(ParseRunOptions(args), QString()), HostCommandLine(args));
  EXPECT_FALSE(HostCommandLine(args).contains(u"--output"_s));
}

}  // namespace

// The usage's HOST-SWITCHES line names the five switches in kHost's order, each with a one-letter
// placeholder in quotes.
TEST(RunOptions, TheUsageShowsTheHostSwitchesInTheHostsOrder) {
  EXPECT_TRUE(UsageText().contains(
      u"\nHOST-SWITCHES  /RepSqlServer \"S\" /RepDBSource \"D\" /RepUserLogin \"L\" /RepUserPass \"P\" /RepExtraData \"E\"\n"_s))
      << UsageText().toStdString();
}
