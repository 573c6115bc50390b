// Range formats as openpyxl reads them, and the sharing of the cell formats they make.
#include "platform/base/Exception.h"
#include "platform/sheet/Workbook.h"
#include "platform/sheet/Worksheet.h"
#include "tests/platform/sheet/SheetFixture.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <functional>

using namespace SheetFixture;
using namespace Qt::StringLiterals;

namespace {

// For each cell of B2:D4, the sides ("LRTB") that have a thin border.
const QString BorderSides =
    u"ws = openpyxl.load_workbook(sys.argv[1]).active\n"
    "out = {}\n"
    "for row in ws['B2:D4']:\n"
    "    for c in row:\n"
    "        b = c.border\n"
    "        out[c.coordinate] = ''.join(k for k, s in (('L', b.left), ('R', b.right),"
    " ('T', b.top), ('B', b.bottom)) if s.style == 'thin')\n"
    "print(json.dumps(out))\n"_s;

// Writes a fresh template with text in B2 and C2, loads it, lets the caller format the active
// sheet, and saves it beside the template as Name.xlsx. Distinct names keep the cases of one test
// from reading each other's files.
QString SaveFormatted(const QTemporaryDir& Dir, const QString& Name, const std::function<void(TWorksheet&)>& Format) {
  TBook book;
  book.Rows = Row(2, {Text("B2", "x"), Text("C2", "y")});
  const QString in = Dir.filePath(Name + u".xltx"_s), out = Dir.filePath(Name + u".xlsx"_s);
  book.Write(in);
  auto workbook = TWorkbook::Load(in);
  Format(*workbook->ActiveSheet());
  workbook->SaveAs(out);
  return out;
}

}  // namespace

TEST(WorksheetFormat, EachBorderIndexDrawsItsLinesOnly) {
  if (!TestSupport::HaveOpenpyxl()) GTEST_SKIP() << "openpyxl is not installed";
  QTemporaryDir dir;
  // TCellRect is first row, first column, last row, last column, as the merge below shows ({5, 2,
  // 5, 6} reads back as B5:F5). So {2, 2, 4, 4} is B2:D4.
  const TCellRect body{2, 2, 4, 4};
  struct TCase {
    const char* Name;
    std::vector<TBorderIndex> Indexes;
    QJsonObject Expected;  // hand-worked for B2:D4
  };
  // The nine arguments are the cells in reading order: row 2 from B to D, then row 3, then row 4.
  const auto all = [](const char* b2, const char* c2, const char* d2, const char* b3, const char* c3, const char* d3,
                      const char* b4, const char* c4, const char* d4) {
    return QJsonObject{
        {u"B2"_s, QString::fromUtf8(b2)}, {u"C2"_s, QString::fromUtf8(c2)}, {u"D2"_s, QString::fromUtf8(d2)},
        {u"B3"_s, QString::fromUtf8(b3)}, {u"C3"_s, QString::fromUtf8(c3)}, {u"D3"_s, QString::fromUtf8(d3)},
        {u"B4"_s, QString::fromUtf8(b4)}, {u"C4"_s, QString::fromUtf8(c4)}, {u"D4"_s, QString::fromUtf8(d4)}};
  };
  // Inside indexes draw only the lines between cells, and each line is seen from both sides. With
  // the verticals between B|C and C|D, B gets R, C gets LR and D gets L in every row, and no outer
  // side is set.
  const TCase cases[] = {
      {"left edge", {TBorderIndex::EdgeLeft}, all("L", "", "", "L", "", "", "L", "", "")},
      {"bottom edge", {TBorderIndex::EdgeBottom}, all("", "", "", "", "", "", "B", "B", "B")},
      {"inside vertical", {TBorderIndex::InsideVertical}, all("R", "LR", "L", "R", "LR", "L", "R", "LR", "L")},
      {"inside horizontal", {TBorderIndex::InsideHorizontal}, all("B", "B", "B", "TB", "TB", "TB", "T", "T", "T")},
      {"the body's frame: all six",
       {TBorderIndex::InsideVertical, TBorderIndex::InsideHorizontal, TBorderIndex::EdgeLeft, TBorderIndex::EdgeTop,
        TBorderIndex::EdgeBottom, TBorderIndex::EdgeRight},
       all("LRTB", "LRTB", "LRTB", "LRTB", "LRTB", "LRTB", "LRTB", "LRTB", "LRTB")},
  };
  // Each case saves to its own file, named 1, 2, and so on.
  int n = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const QString out = SaveFormatted(dir, QString::number(++n), [&](TWorksheet& sheet) {
      for (TBorderIndex index : c.Indexes) sheet.SetBorder(body, index, TLineStyle::Continuous);
    });
    EXPECT_EQ(Json(ReadWithOpenpyxl(out, BorderSides)), Json(c.Expected));
  }
}

// Checks five formats at once: wrap on B2:C3, shrink on C3 alone, bold and centring on B5:F5, and
// the merge of that same range with values in two of its cells.
TEST(WorksheetFormat, WrapShrinkBoldCentreAndMergeReadBack) {
  if (!TestSupport::HaveOpenpyxl()) GTEST_SKIP() << "openpyxl is not installed";
  QTemporaryDir dir;
  const QString out = SaveFormatted(dir, u"fmt"_s, [](TWorksheet& sheet) {
    sheet.SetWrapText({2, 2, 3, 3}, true);
    sheet.SetShrinkToFit({3, 3, 3, 3}, true);
    sheet.SetBold({5, 2, 5, 6}, true);
    sheet.SetHorizontalAlignment({5, 2, 5, 6}, THorizontalAlignment::Center);
    sheet.SetValue(5, 2, u"Цех №1"_s);
    // D5 lies inside the merged range, so the value written here must read back empty, while B5,
    // the top-left cell, keeps its own.
    sheet.SetValue(5, 4, u"lost in the merge"_s);
    sheet.Merge({5, 2, 5, 6});
  });
  const QJsonObject got = ReadWithOpenpyxl(out,
                                           u"ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                                           "print(json.dumps({\n"
                                           " 'wrap': [ws[a].alignment.wrap_text for a in ('B2','C3','D2')],\n"
                                           " 'shrink': [ws[a].alignment.shrink_to_fit for a in ('B2','C3')],\n"
                                           " 'bold': [ws[a].font.b for a in ('B5','B2')],\n"
                                           " 'align': ws['B5'].alignment.horizontal,\n"
                                           " 'merges': [str(m) for m in ws.merged_cells.ranges],\n"
                                           " 'B5': ws['B5'].value, 'D5': ws['D5'].value}))\n"_s)
                              .toObject();
  // openpyxl gives null for a flag never set, so D2, outside the wrapped range, reads null rather
  // than false.
  EXPECT_EQ(Json(got[u"wrap"_s]), Json(QJsonArray{true, true, QJsonValue()}));
  EXPECT_EQ(Json(got[u"shrink"_s]), Json(QJsonArray{QJsonValue(), true}));
  EXPECT_EQ(Json(got[u"bold"_s]), Json(QJsonArray{true, false}));  // the merged cells beyond B5 read as plain
  EXPECT_EQ(got[u"align"_s].toString(), u"center"_s);
  EXPECT_EQ(Json(got[u"merges"_s]), Json(QJsonArray{u"B5:F5"_s}));
  EXPECT_EQ(got[u"B5"_s].toString(), u"Цех №1"_s);
  EXPECT_TRUE(got[u"D5"_s].isNull());
}

// The body {2, 1, 1001, 20} is rows 2 to 1001 by columns A to T, 1000 × 20 = 20,000 cells. Cells
// differ only in which sides are framed (corner, edge or inside) and all are wrapped. The bounds
// fail both when no format is added and when formats grow with the number of cells.
TEST(WorksheetFormat, FormatsAreSharedNotMadePerCell) {
  QTemporaryDir dir;
  const QString out = SaveFormatted(dir, u"share"_s, [](TWorksheet& sheet) {
    const TCellRect body{2, 1, 1001, 20};
    for (TBorderIndex index : {TBorderIndex::InsideVertical, TBorderIndex::InsideHorizontal, TBorderIndex::EdgeLeft,
                               TBorderIndex::EdgeTop, TBorderIndex::EdgeBottom, TBorderIndex::EdgeRight})
      sheet.SetBorder(body, index, TLineStyle::Continuous);
    sheet.SetWrapText(body, true);
  });
  const QString styles = QString::fromUtf8(PartBytes(out, u"xl/styles.xml"_s));
  // Cuts the text between the first "<cellXfs" and the following "</cellXfs>" and counts the "<xf
  // " openings there. Entries under cellStyleXfs do not match "<cellXfs" and are not counted.
  const qsizetype xfs = styles.section(u"<cellXfs"_s, 1).section(u"</cellXfs>"_s, 0, 0).count(u"<xf "_s);
  // 20,000 framed cells: the fixture's two formats plus a handful of derived ones, whatever the row count.
  EXPECT_GT(xfs, 2);
  EXPECT_LT(xfs, 40);
}

// The template already merges B2:C2. Merging C2:E2 overlaps it only in part, so it throws. A2:D3
// holds it whole, so the old merge is dropped and only the new one remains.
TEST(WorksheetFormat, OverlappingMergeFailsAndAContainedOneIsReplaced) {
  QTemporaryDir dir;
  TBook book;
  book.Tail = "<mergeCells count=\"1\"><mergeCell ref=\"B2:C2\"/></mergeCells>";
  book.Write(dir.filePath(u"m.xltx"_s));
  auto sheet = TWorkbook::Load(dir.filePath(u"m.xltx"_s))->ActiveSheet();
  EXPECT_THROW(sheet->Merge({2, 3, 2, 5}), Exception);
  sheet->Merge({2, 1, 3, 4});
  ASSERT_EQ(sheet->MergedRanges().size(), 1u);
  EXPECT_EQ(sheet->MergedRanges()[0], (TCellRect{2, 1, 3, 4}));
}

// A cell that did not exist takes its row's format (a row with customFormat) or else its column's, whether
// a value or a format change makes it, as a spreadsheet application gives it; a cell that exists keeps its own.
TEST(WorksheetFormat, NewCellsTakeTheirRowsOrColumnsFormat) {
  if (!TestSupport::HaveOpenpyxl()) GTEST_SKIP() << "openpyxl is not installed";
  QTemporaryDir dir;
  // Style index 1 on columns B:C and on rows 6 and 7 refers to this format.
  TBook book;  // format 1: the bold font and a medium left border
  book.Head = "<cols><col min=\"2\" max=\"3\" width=\"9\" customWidth=\"1\" style=\"1\"/></cols>";
  // Row 6 has s with customFormat, row 7 has s without it, and B4 already exists with its own
  // default format.
  book.Rows = Row(4, {Text("B4", "own")}) + Row(6, {}, " s=\"1\" customFormat=\"1\"") + Row(7, {}, " s=\"1\"");
  const QString in = dir.filePath(u"formats.xltx"_s), out = dir.filePath(u"formats.xlsx"_s);
  book.Write(in);
  auto workbook = TWorkbook::Load(in);
  TWorksheet& sheet = *workbook->ActiveSheet();
  sheet.SetValue(2, 2, u"x"_s);
  sheet.SetValue(2, 4, u"x"_s);
  const QVariant values[] = {1, 2, 3, 4};
  // This writes A3:D3 in one call. B3 and C3 fall in the formatted columns, while A3 and D3 do
  // not.
  sheet.SetRowValues(3, 1, values, 4);
  sheet.SetValue(4, 2, u"y"_s);
  // C5 does not exist before this call, so the format change itself creates it in column C.
  sheet.SetWrapText({5, 3, 5, 3}, true);
  sheet.SetValue(6, 5, u"x"_s);
  sheet.SetValue(7, 5, u"x"_s);
  // Verified at 615: the cell keeps style 0, so no cell was made.
  sheet.SetValue(8, 2, QString());  // clearing a cell that does not exist makes none
  struct TCase {
    const char* Cell;
    int Row, Col;
    bool Bold;
  };
  const TCase cases[] = {
      {"B2: a value in a formatted column", 2, 2, true},
      {"D2: a value beside it", 2, 4, false},
      {"A3: a row written in one pass", 3, 1, false},
      {"B3", 3, 2, true},
      {"C3", 3, 3, true},
      {"D3", 3, 4, false},
      {"B4: a cell of the template keeps its own format", 4, 2, false},
      {"C5: a cell made by a format change", 5, 3, true},
      {"E6: a row with its own format", 6, 5, true},
      {"E7: a row's s without customFormat gives nothing", 7, 5, false},
  };
  // A non-zero CellStyle counts as bold because the fixture's only other format is index 1. The
  // cells are checked in memory here, then again through openpyxl after the save.
  for (const TCase& c : cases)
    EXPECT_EQ(sheet.CellStyle(c.Row, c.Col) != 0, c.Bold) << c.Cell << ": format " << sheet.CellStyle(c.Row, c.Col);
  EXPECT_EQ(sheet.CellStyle(8, 2), 0u);
  workbook->SaveAs(out);
  QString cells;
  // Each case name starts with its cell reference, so the first two characters build the list
  // "B2,D2,A3,…".
  for (const TCase& c : cases) cells += QString::fromLatin1(c.Cell).left(2) + u',';
  cells.chop(1);
  // sys.argv[2] in the script is replaced by a quoted literal of that list, so the script needs
  // only the saved file's path as its argument.
  const QJsonObject got =
      ReadWithOpenpyxl(out,
                       u"ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                       "print(json.dumps({a: [bool(ws[a].font.b), bool(ws[a].alignment.wrap_text)]"
                       " for a in sys.argv[2].split(',')}))\n"_s.replace(u"sys.argv[2]"_s, u"'"_s + cells + u"'"_s))
          .toObject();
  for (const TCase& c : cases) {
    const QString cell = QString::fromLatin1(c.Cell).left(2);
    EXPECT_EQ(got[cell].toArray()[0].toBool(), c.Bold) << c.Cell;
  }
  // C5 must be both bold from its column and wrapped from the format change that created it.
  EXPECT_TRUE(got[u"C5"_s].toArray()[1].toBool()) << "the format change itself applies on top";
}
