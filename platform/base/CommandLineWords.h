#pragma once
// Splitting a Windows command line into its words by the rules of the C runtime, keeping where each
// word stands in the text, so that words can be taken out of the text and the rest kept as written.
//
// The program path ends at the first blank or tab, or, when it starts with a quotation mark, at the
// next one (no escapes in it). In every later word: 2n backslashes before a quotation mark give n
// backslashes and the mark opens or closes a quoted part; 2n+1 give n and a literal mark; "" inside a
// quoted part gives one mark; other backslashes stay as they are; blanks and tabs outside a quoted
// part end the word.
//   SplitCommandLine(u"C:\\p.exe /RepSqlServer \"my srv\"") -> {C:\p.exe, /RepSqlServer, my srv}
#include <QList>
#include <QString>
#include <QStringView>

struct TCommandLineWord {
  QString Text;     // the word as the program receives it
  qsizetype Begin;  // where it stands in the command line: [Begin, End)
  qsizetype End;
};

QList<TCommandLineWord> SplitCommandLine(QStringView CommandLine);

// CommandLine with the words at Indexes (positions in SplitCommandLine's result, not 0) taken out, each
// with the blanks before it; the rest stays exactly as written.
QString WithoutWords(QStringView CommandLine, const QList<TCommandLineWord>& Words, const QList<qsizetype>& Indexes);

// Word as one word of a Windows command line, so that SplitCommandLine gives it back unchanged: as it
// stands when it has no blank, tab or quotation mark and is not empty, else quoted with the marks and
// the backslashes before them escaped.
QString QuoteWord(const QString& Word);
