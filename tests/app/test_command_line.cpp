#include "app/PluginCore.h"
#include "app/RunOptions.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The five values in the order of the host's switches, so that a case states them in one line.
using TValues = std::array<QString, 5>;

TValues ValuesOf(const TConnectionSettings& Settings) {
  return {Settings.SqlServer, Settings.DBSource, Settings.UserLogin, Settings.UserPass, Settings.ExtraData};
}

// The five switches as a host passes them in argv, each followed by its value.
QStringList SwitchArguments(const TValues& Values) {
  const QString names[5] = {u"/RepSqlServer"_s, u"/RepDBSource"_s, u"/RepUserLogin"_s, u"/RepUserPass"_s,
                            u"/RepExtraData"_s};
  QStringList arguments;
  for (size_t i = 0; i < Values.size(); ++i) arguments << names[i] << Values[i];
  return arguments;
}

struct ReadRow {
  const char* Name;
  QString CommandLine;
  TValues Values;
  bool Complete;
};

// Expected values worked out by hand from the reading rule (skip = name length + 2, cut before the
// next switch name, then before the last quotation mark).
const ReadRow kReadRows[] = {
    {"host's form",
     uR"(C:\ppr.exe /RepSqlServer "srv" /RepDBSource "db" /RepUserLogin "user" /RepUserPass "pw" /RepExtraData "x")"_s,
     {u"srv"_s, u"db"_s, u"user"_s, u"pw"_s, u"x"_s},
     true},
    {"value with blanks",
     uR"(p /RepSqlServer "my server" /RepDBSource "d b" /RepUserLogin "u" /RepUserPass "" /RepExtraData "")"_s,
     {u"my server"_s, u"d b"_s, u"u"_s, u""_s, u""_s},
     true},
    {"quotation mark inside a value",
     uR"(p /RepSqlServer "a "big" srv" /RepDBSource "db" /RepUserLogin "u" /RepUserPass "p" /RepExtraData "e")"_s,
     {uR"(a "big" srv)"_s, u"db"_s, u"u"_s, u"p"_s, u"e"_s},
     true},
    {"Cyrillic values",
     uR"(p /RepSqlServer "сервер" /RepDBSource "база" /RepUserLogin "кто" /RepUserPass "пароль" /RepExtraData "")"_s,
     {u"сервер"_s, u"база"_s, u"кто"_s, u"пароль"_s, u""_s},
     true},
    {"unquoted value loses its first character",
     uR"(p /RepSqlServer srv /RepDBSource "db" /RepUserLogin "u" /RepUserPass "p" /RepExtraData "e")"_s,
     {u"rv "_s, u"db"_s, u"u"_s, u"p"_s, u"e"_s},
     true},
    {"two blanks keep the opening quotation mark",
     uR"(p /RepSqlServer  "srv" /RepDBSource "db" /RepUserLogin "u" /RepUserPass "p" /RepExtraData "e")"_s,
     {uR"("srv)"_s, u"db"_s, u"u"_s, u"p"_s, u"e"_s},
     true},
    {"lower-case switch is not found",
     uR"(app /repsqlserver "srv" /RepDBSource "db" /RepUserLogin "u" /RepUserPass "p" /RepExtraData "e")"_s,
     {uR"(er "srv)"_s, u"db"_s, u"u"_s, u"p"_s, u"e"_s},
     true},
    {"last value ends at the last quotation mark",
     uR"(p /RepSqlServer "s" /RepDBSource "d" /RepUserLogin "u" /RepUserPass "p" /RepExtraData "a" b "c" tail)"_s,
     {u"s"_s, u"d"_s, u"u"_s, u"p"_s, uR"(a" b "c)"_s},
     true},
    {"value holding the next switch name is cut there",
     uR"(p /RepSqlServer "x/RepDBSourcey" /RepDBSource "db" /RepUserLogin "u" /RepUserPass "p" /RepExtraData "e")"_s,
     {u"x"_s, uR"( /RepDBSource "db)"_s, u"u"_s, u"p"_s, u"e"_s},
     true},
    {"login equal to server",
     uR"(p /RepSqlServer "same" /RepDBSource "db" /RepUserLogin "same" /RepUserPass "p" /RepExtraData "e")"_s,
     {u"same"_s, u"db"_s, u"same"_s, u"p"_s, u"e"_s},
     false},
    {"empty database",
     uR"(p /RepSqlServer "s" /RepDBSource "" /RepUserLogin "u" /RepUserPass "p" /RepExtraData "e")"_s,
     {u"s"_s, u""_s, u"u"_s, u"p"_s, u"e"_s},
     false},
    {"empty login",
     uR"(p /RepSqlServer "s" /RepDBSource "d" /RepUserLogin "" /RepUserPass "p" /RepExtraData "e")"_s,
     {u"s"_s, u"d"_s, u""_s, u"p"_s, u"e"_s},
     false},
    {"no switches, long text",
     u"/usr/bin/ppr-schedule --help me"_s,
     {u"hedule --help me"_s, u"chedule --help me"_s, u"hedule --help me"_s, u"chedule --help me"_s,
      u"hedule --help me"_s},
     false},
    {"no switches, at most 15 characters", u"/usr/bin/ppr-sc"_s, {u""_s, u"c"_s, u""_s, u"c"_s, u""_s}, false},
    {"missing password switch",
     uR"(p /RepSqlServer "s" /RepDBSource "d" /RepUserLogin "u" /RepExtraData "e")"_s,
     {u"s"_s, u"d"_s, uR"(u" /RepExtraData "e)"_s, uR"("u)"_s, u"e"_s},
     true},
};

TEST(ReadCommandLine, TableOfHostTexts) {
  for (const ReadRow& row : kReadRows) {
    SCOPED_TRACE(row.Name);
    const TConnectionSettings s = ReadCommandLine(row.CommandLine);
    EXPECT_EQ(ValuesOf(s), row.Values);
    EXPECT_EQ(IsParameterListComplete(s), row.Complete);
  }
}

TEST(RebuildCommandLine, SwitchesAsTheyStandOtherArgumentsQuoted) {
  const struct {
    const char* Name;
    QStringList Arguments;
    QString Rebuilt;
  } rows[] = {
      {"switches and values",
       {u"/opt/ppr-schedule"_s, u"/RepSqlServer"_s, u"my server"_s, u"/RepDBSource"_s, u"/data/demo.db"_s},
       uR"(/opt/ppr-schedule /RepSqlServer "my server" /RepDBSource "/data/demo.db")"_s},
      // Only the exact names are switches: a lower-case one is quoted like a value and so not found.
      {"lower-case switch", {u"p"_s, u"/repsqlserver"_s, u""_s}, uR"(p "/repsqlserver" "")"_s},
      {"the program alone", {u"p"_s}, u"p"_s},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(RebuildCommandLine(row.Arguments), row.Rebuilt);
  }
}

TEST(RebuildCommandLine, ArgvRoundTripsThroughTheReader) {
  const TValues values[] = {
      {u"srv"_s, u"/var/lib/ppr/demo.db"_s, u"user"_s, u"pw"_s, u"extra"_s},
      {u"my server"_s, u"база данных"_s, u"кто"_s, u""_s, u""_s},
      {u"a\"b"_s, u"db"_s, u"u"_s, u"p\"q\"r"_s, u"x y \""_s},
  };
  for (const TValues& v : values) {
    const QStringList argv = QStringList{u"/usr/bin/ppr-schedule"_s} + SwitchArguments(v);
    SCOPED_TRACE(argv.join(u' ').toStdString());
    EXPECT_EQ(ValuesOf(ReadCommandLine(RebuildCommandLine(argv))), v);
  }
}

// A host value that is literally a switch name stays that value: argv as a host passes it (the five
// switches in order, our options around them), through the same path as a run (HostCommandLine, then
// the reader). Where the reader gets other values, they are worked out by hand.
TEST(RebuildCommandLine, ValueEqualToASwitchNameStaysAValue) {
  const struct {
    const char* Name;
    TValues Passed;
    QStringList Before = {};           // our options before the host's switches
    QStringList After = {};            // and after them
    std::optional<TValues> Read = {};  // none: the values passed
    bool Complete = true;
  } rows[] = {
      {"password equal to an earlier switch", {u"s"_s, u"d"_s, u"u"_s, u"/RepSqlServer"_s, u"e"_s}},
      {"login equal to an earlier switch", {u"s"_s, u"d"_s, u"/RepDBSource"_s, u"pw"_s, u"e"_s}},
      {"server equal to a later switch", {u"/RepExtraData"_s, u"d"_s, u"u"_s, u""_s, u"e"_s}},
      {"extra value equal to a switch, options around it",
       {u"s"_s, u"d"_s, u"u"_s, u""_s, u"/RepUserLogin"_s},
       {u"--demo"_s},
       {u"--list"_s, u"types"_s}},
      {"a value equal to its own switch", {u"/RepSqlServer"_s, u"d"_s, u"u"_s, u"/RepUserPass"_s, u"e"_s}},
      // The reader cuts a value at the next switch's name, so this database cannot be passed at all; it
      // must stop the run (empty database) rather than hand on parts of the switch names as values.
      {"database equal to the next switch",
       {u"s"_s, u"/RepUserLogin"_s, u"u"_s, u"pw"_s, u"e"_s},
       {},
       {},
       TValues{u"s"_s, u""_s, uR"(/RepUserLogin "u)"_s, u"pw"_s, u"e"_s},
       false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    const QStringList argv = QStringList{u"p"_s} + row.Before + SwitchArguments(row.Passed) + row.After;
    const TConnectionSettings s = ReadCommandLine(HostCommandLine(argv));
    EXPECT_EQ(ValuesOf(s), row.Read.value_or(row.Passed));
    EXPECT_EQ(IsParameterListComplete(s), row.Complete);
  }
}

}  // namespace
