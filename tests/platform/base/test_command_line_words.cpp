// A Windows command line split by the C runtime's rules, words taken out of it with the rest kept as
// written, and a word quoted so that the split gives it back: the host's text on Windows is read
// through these, so each rule has its hard case here.
#include "platform/base/CommandLineWords.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// Keeps only each word's unescaped text and drops its Begin and End, so a split can be compared
// with a plain list of strings.
QStringList Texts(const QList<TCommandLineWord>& Words) {
  QStringList texts;
  for (const TCommandLineWord& word : Words) texts << word.Text;
  return texts;
}

// Each case gives a line and the words the split must yield. The first word is the program path,
// which the cases show is read without backslash escapes. Later words follow the rules that count
// backslashes before a mark.
TEST(CommandLineWords, SplitFollowsTheCRuntimesRules) {
  struct {
    const char* Name;
    QString Line;
    QStringList Words;
  } cases[] = {
      {"plain words", uR"(p.exe a b)"_s, {u"p.exe"_s, u"a"_s, u"b"_s}},
      {"blanks and tabs between words, and after the last", u"p  a\t \tb  "_s, {u"p"_s, u"a"_s, u"b"_s}},
      {"a quoted program path with a blank",
       uR"("C:\Program Files\ppr\ppr-schedule.com" /x)"_s,
       {uR"(C:\Program Files\ppr\ppr-schedule.com)"_s, u"/x"_s}},
      {"the program path knows no escapes: a backslash before its closing mark stays",
       uR"("C:\dir\" a)"_s,
       {uR"(C:\dir\)"_s, u"a"_s}},
      {"an unquoted program path ends at the first blank", uR"(C:\a\b.exe\ x)"_s, {uR"(C:\a\b.exe\)"_s, u"x"_s}},
      {"a quoted word with blanks", uR"(p "a b" c)"_s, {u"p"_s, u"a b"_s, u"c"_s}},
      {"a quoted part inside a word",
       uR"(p /RepDBSource="C:\My Data\x.db")"_s,
       {u"p"_s, uR"(/RepDBSource=C:\My Data\x.db)"_s}},
      {"backslashes not before a mark stay", uR"(p C:\dir\\x\)"_s, {u"p"_s, uR"(C:\dir\\x\)"_s}},
      {"2n+1 backslashes and a mark: n and a literal mark", uR"(p a\\\"b)"_s, {u"p"_s, uR"(a\"b)"_s}},
      {"one backslash and a mark: a literal mark", uR"(p \"a\")"_s, {u"p"_s, uR"("a")"_s}},
      {"2n backslashes and a mark: n, and the mark opens a quoted part", uR"(p a\\"b c")"_s, {u"p"_s, uR"(a\b c)"_s}},
      {"a quoted trailing backslash doubled", uR"(p "C:\out dir\\" next)"_s, {u"p"_s, uR"(C:\out dir\)"_s, u"next"_s}},
      {"two marks inside a quoted part give one and stay quoted",
       uR"(p "a""b c" d)"_s,
       {u"p"_s, uR"(a"b c)"_s, u"d"_s}},
      {"an empty word", uR"(p "" x)"_s, {u"p"_s, u""_s, u"x"_s}},
      {"two empty words at the end", uR"(p "" "")"_s, {u"p"_s, u""_s, u""_s}},
      {"an unclosed quote runs to the end", uR"(p "a b)"_s, {u"p"_s, u"a b"_s}},
      {"Cyrillic", uR"(p /RepDBSource "База данных №1")"_s, {u"p"_s, u"/RepDBSource"_s, u"База данных №1"_s}},
      {"nothing but the program", u"p.exe"_s, {u"p.exe"_s}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The line itself is printed on failure, because the case name alone does not show which
    // escapes were in it.
    EXPECT_EQ(Texts(SplitCommandLine(c.Line)), c.Words) << c.Line.toStdString();
  }
}

TEST(CommandLineWords, EachWordKnowsWhereItStands) {
  // The tab is joined in on its own because a raw literal would keep a backslash and t as two
  // characters. The line holds four words, and the last is an empty quoted one.
  const QString line = uR"("C:\p q\r.exe"  ab)"_s + u'\t' + uR"("c d"e  "")"_s;
  const QList<TCommandLineWord> words = SplitCommandLine(line);
  ASSERT_EQ(words.size(), 4);
  const QStringList written{uR"("C:\p q\r.exe")"_s, u"ab"_s, uR"("c d"e)"_s, uR"("")"_s};
  for (qsizetype i = 0; i < words.size(); ++i) {
    SCOPED_TRACE(i);
    // Begin and End index the original line, with End exclusive, so each range covers the word as
    // written, quotes included. For example, "c d"e spans six characters.
    EXPECT_EQ(line.mid(words[i].Begin, words[i].End - words[i].Begin), written[i]);
  }
}

// Indexes name words of the split to drop. The cases show that a dropped word takes the blanks
// before it with it, while the blanks after it stay with the next word. Index 0 is ignored.
TEST(CommandLineWords, WithoutWordsKeepsTheRestAsWritten) {
  struct {
    const char* Name;
    QString Line;
    QList<qsizetype> Indexes;
    QString Kept;
  } cases[] = {
      {"one option", uR"(p.exe --demo /RepSqlServer "s")"_s, {1}, uR"(p.exe /RepSqlServer "s")"_s},
      {"an option and its quoted value",
       uR"(p --output "C:\out dir\a.xlsx" /RepSqlServer  "s  t")"_s,
       {1, 2},
       uR"(p /RepSqlServer  "s  t")"_s},
      {"the last word, with the blanks before it", u"p /a x \t--batch"_s, {3}, u"p /a x"_s},
      {"blanks after a taken word stay with what follows", u"p --batch   /a"_s, {1}, u"p   /a"_s},
      {"words apart", uR"(p --batch /a "v w" --year 2024 /b)"_s, {1, 4, 5}, uR"(p /a "v w" /b)"_s},
      {"nothing taken", uR"(p  "a"  b)"_s, {}, uR"(p  "a"  b)"_s},
      {"the program path is never taken", uR"("C:\p q.exe" a)"_s, {0}, uR"("C:\p q.exe" a)"_s},
      {"an empty word", uR"(p "" --demo x)"_s, {2}, uR"(p "" x)"_s},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(WithoutWords(c.Line, SplitCommandLine(c.Line), c.Indexes), c.Kept) << c.Line.toStdString();
  }
}

TEST(CommandLineWords, AQuotedWordSplitsBackToItself) {
  const QStringList words{
      u"plain"_s,
      u""_s,
      u" "_s,
      u"a b"_s,
      u"a\tb"_s,
      uR"(a"b)"_s,
      uR"(")"_s,
      uR"("")"_s,
      uR"(\")"_s,
      uR"(a\b)"_s,
      uR"(a\)"_s,
      uR"(a\\)"_s,
      uR"(a b\)"_s,
      uR"(a b\\)"_s,
      uR"(a\\"b)"_s,
      uR"(C:\Program Files\ppr\)"_s,
      uR"(\\server\share\)"_s,
      u"Кириллица и пробел"_s,
      uR"(/RepDBSource="C:\My Data\")"_s,
  };
  // All at once, as StartOpener writes a command line, and each alone after the program path.
  QString line = u"p.exe"_s;
  // Every quoted word follows a single blank, so one line carries all the words at once.
  for (const QString& word : words) line += u' ' + QuoteWord(word);
  QStringList split = Texts(SplitCommandLine(line));
  ASSERT_FALSE(split.isEmpty());
  // The program path is removed before comparing, so only the quoted words remain; they must come
  // back in order and unchanged.
  split.removeFirst();
  EXPECT_EQ(split, words) << line.toStdString();
  for (const QString& word : words) {
    SCOPED_TRACE(word.toStdString());
    // Alone, each word is also the last on the line, so a trailing backslash or an empty word
    // meets the end of the line rather than a following blank.
    EXPECT_EQ(Texts(SplitCommandLine(QString(u"p.exe "_s + QuoteWord(word)))), (QStringList{u"p.exe"_s, word}));
  }
}

TEST(CommandLineWords, AWordThatNeedsNoQuotesStaysAsItIs) {
  for (const QString& word : {u"plain"_s, uR"(C:\dir\x.xlsx)"_s, uR"(a\)"_s, u"Кириллица"_s}) {
    SCOPED_TRACE(word.toStdString());
    EXPECT_EQ(QuoteWord(word), word);
  }
  // An empty word still needs two marks; written bare, it would be nothing but blanks, and the
  // split drops those.
  EXPECT_EQ(QuoteWord(u""_s), uR"("")"_s);
  EXPECT_EQ(QuoteWord(uR"(C:\out dir\)"_s), uR"("C:\out dir\\")"_s);
}

}  // namespace
