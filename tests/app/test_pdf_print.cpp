// What counts as a printed PDF, and how long LibreOffice gets to print one.
#include "app/PdfPrint.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Each row is written to a file and judged by IsWholePdf. The accepted rows open with the %PDF-
// header and end at %%EOF followed only by blanks and line ends, even 100,000 bytes past the
// header. A cut body, plain text, a marker without the header, text after the marker and an empty
// file are refused.
TEST(PdfPrint, AWholePdfRunsFromItsHeaderToItsEndMarker) {
  struct Row {
    const char* Name;
    QByteArray Bytes;
    bool Whole;
  } rows[] = {
      {"header to end marker", "%PDF-1.6\n1 0 obj\n<<>>\nendobj\n%%EOF\n", true},
      {"blanks and line ends after the marker", "%PDF-1.4\n%%EOF \r\n\n\t", true},
      {"the end marker far from a large body", "%PDF-1.4\n" + QByteArray(100000, 'x') + "\n%%EOF\n", true},
      {"cut short", "%PDF-1.4\n1 0 obj\n<</Type /Cat", false},
      {"an error text", "Error: source file could not be loaded\n", false},
      {"the marker without the header", "1 0 obj\n%%EOF\n", false},
      {"text after the marker", "%PDF-1.4\n%%EOF\ngarbage", false},
      {"empty", "", false},
  };
  QTemporaryDir dir;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    // The row's name is also its file name, so every name must be distinct and usable as a file
    // name.
    const QString path = dir.filePath(QString::fromLatin1(row.Name));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(row.Bytes);
    f.close();
    EXPECT_EQ(IsWholePdf(path), row.Whole);
  }
  // A file that is not there counts as no PDF rather than as an error.
  EXPECT_FALSE(IsWholePdf(dir.filePath(u"absent.pdf"_s)));
}

TEST(PdfPrint, TheTimeCapGrowsWithTheWorkbookOrIsGiven) {
  struct Row {
    const char* Given;  // PPR_PDF_TIMEOUT, nullptr: not set
    qint64 Bytes;
    int Seconds;
  } rows[] = {
      {nullptr, 0, 120},       {nullptr, (1 << 20) - 1, 120},
      {nullptr, 3 << 20, 300}, {"7", 50 << 20, 7},
      {"0", 0, 120},           {"-5", 0, 120},
      {"soon", 2 << 20, 240},  {"", 0, 120},
  };
  // qgetenv gives a null array when the variable is unset, so the saved value lets the end of the
  // test tell unset from set-empty and leave the environment as other tests found it.
  const QByteArray saved = qgetenv("PPR_PDF_TIMEOUT");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Given ? row.Given : "not set");
    if (row.Given)
      qputenv("PPR_PDF_TIMEOUT", row.Given);
    else
      qunsetenv("PPR_PDF_TIMEOUT");
    // A positive given value wins even for 50 MiB. 0, -5, an unreadable word and an empty value
    // fall back to the size: 120 s below 1 MiB, 240 s at 2 MiB, 300 s at 3 MiB.
    EXPECT_EQ(PdfTimeoutSeconds(row.Bytes), row.Seconds);
  }
  if (saved.isNull())
    qunsetenv("PPR_PDF_TIMEOUT");
  else
    qputenv("PPR_PDF_TIMEOUT", saved);
}

}  // namespace
