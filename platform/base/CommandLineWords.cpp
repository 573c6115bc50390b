/*
 * Splits a command line into words with their spans in the text, cuts chosen words out by those
 * spans, and quotes a word with the escapes the splitter undoes.
 */
#include "platform/base/CommandLineWords.h"

namespace {
bool IsBlank(QChar C) { return C == u' ' || C == u'\t'; }
}  // namespace

QList<TCommandLineWord> SplitCommandLine(QStringView CommandLine) {
  QList<TCommandLineWord> words;
  const qsizetype n = CommandLine.size();
  qsizetype i = 0;
  {
    // The program path: no escapes, a quoted one ends at the next mark.
    TCommandLineWord path{{}, 0, 0};
    // A leading mark makes everything up to the next mark part of the path, blanks included, and
    // text after the closing mark up to a blank still joins it: "a b"c gives a bc.
    if (n > 0 && CommandLine[0] == u'"') {
      i = 1;
      while (i < n && CommandLine[i] != u'"') path.Text += CommandLine[i++];
      if (i < n) ++i;
    }
    while (i < n && !IsBlank(CommandLine[i])) path.Text += CommandLine[i++];
    path.End = i;
    words << path;
  }
  for (;;) {
    while (i < n && IsBlank(CommandLine[i])) ++i;
    if (i >= n) break;
    TCommandLineWord word{{}, i, i};
    bool quoted = false;
    while (i < n && (quoted || !IsBlank(CommandLine[i]))) {
      if (CommandLine[i] == u'\\') {
        qsizetype slashes = 0;
        while (i < n && CommandLine[i] == u'\\') ++slashes, ++i;
        // Backslashes count only before a mark: four then a mark give two and toggle quoting,
        // while three then a mark give one and a literal mark.
        if (i < n && CommandLine[i] == u'"') {
          word.Text += QString(slashes / 2, u'\\');
          if (slashes % 2 == 1) {
            word.Text += u'"';
            ++i;
          }
        } else {
          word.Text += QString(slashes, u'\\');
        }
        continue;
      }
      if (CommandLine[i] == u'"') {
        // Inside a quoted part a doubled mark gives one literal mark and quoting stays on.
        if (quoted && i + 1 < n && CommandLine[i + 1] == u'"') {
          word.Text += u'"';
          i += 2;
          continue;
        }
        quoted = !quoted;
        ++i;
        continue;
      }
      word.Text += CommandLine[i++];
    }
    word.End = i;
    words << word;
  }
  return words;
}

QString WithoutWords(QStringView CommandLine, const QList<TCommandLineWord>& Words, const QList<qsizetype>& Indexes) {
  QString kept;
  qsizetype from = 0;  // the text not yet copied starts here
  // Word 0, the path, is never taken out because k starts at 1, and an index past the last word
  // matches nothing.
  for (qsizetype k = 1; k < Words.size(); ++k) {
    if (!Indexes.contains(k)) continue;
    // The blanks before the word go with it.
    qsizetype start = Words[k].Begin;
    while (start > Words[k - 1].End && IsBlank(CommandLine[start - 1])) --start;
    kept += CommandLine.mid(from, start - from);
    from = Words[k].End;
  }
  kept += CommandLine.mid(from);
  return kept;
}

QString QuoteWord(const QString& Word) {
  // An empty word is quoted as "" so that it does not vanish between blanks.
  if (!Word.isEmpty() && !Word.contains(u' ') && !Word.contains(u'\t') && !Word.contains(u'"')) return Word;
  QString quoted(1, u'"');
  qsizetype slashes = 0;
  for (const QChar c : Word) {
    // Backslashes wait until the next character shows whether a mark follows: a\"b becomes
    // "a\\\"b".
    if (c == u'\\') {
      ++slashes;
      continue;
    }
    // Backslashes before a mark are doubled, and the mark gets one of its own.
    quoted += QString(c == u'"' ? slashes * 2 + 1 : slashes, u'\\');
    slashes = 0;
    quoted += c;
  }
  // Before the closing mark, too.
  quoted += QString(slashes * 2, u'\\');
  quoted += u'"';
  return quoted;
}
