// Framing and merging the body, read back by openpyxl from the saved workbook.
#include "tests/report/ExcelCoreFixture.h"
#include "tests/support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <string>
#include <vector>

using namespace ExcelCore;
using namespace SheetFixture;
using namespace Qt::StringLiterals;

namespace {

// For the cells named on the command line: thin sides ("LRTB"), wrap and shrink flags.
const QString CellFormats =
    u"ws = openpyxl.load_workbook(sys.argv[1]).active\n"
    "out = {}\n"
    "for a in sys.argv[2].split(','):\n"
    "    c = ws[a]; b = c.border\n"
    "    out[a] = [''.join(k for k, s in (('L', b.left), ('R', b.right), ('T', b.top),"
    " ('B', b.bottom)) if s.style == 'thin'), bool(c.alignment.wrap_text),"
    " bool(c.alignment.shrink_to_fit)]\n"
    "print(json.dumps(out))\n"_s;

QJsonObject Formats(const QString& Path, const QString& Cells) {
  const auto result = TestSupport::RunPython(u"import sys, json, openpyxl\n"_s + CellFormats, {Path, Cells});
  EXPECT_EQ(result.ExitCode, 0) << result.Stderr.toStdString();
  return QJsonDocument::fromJson(result.Stdout.toUtf8()).object();
}

QJsonArray F(const char* Sides, bool Wrap, bool Shrink) { return QJsonArray{QString::fromLatin1(Sides), Wrap, Shrink}; }

// From the anchor on: Rows rows numbered 1, 2, ... in a three-position buffer, framed, handed over and
// released, as the schedule writes its body.
void WriteNumberedBodyAndShow(int Rows) {
  CreateRowBuffer(3);
  for (int i = 0; i < Rows; ++i) {
    SetBufferCell(0, i + 1);
    WriteRowBuffer();
    InsertRowBelow();
    NextRow();
  }
  DrawBodyBorders();
  ShowWorkbook();
  ReleaseExcel();
}

}  // namespace

TEST_F(TExcelCoreTest, BodiesOfZeroOneAndTwoRowsAreFramedAsWorkedOut) {
  if (!TestSupport::HaveOpenpyxl()) GTEST_SKIP() << "openpyxl is not installed";
  struct TCase {
    const char* Name;
    int Rows;
    QJsonObject Expected;  // anchor A5, buffer of 3: the body is A5:C(4 + Rows)
  };
  const TCase cases[] = {
      // No row: Bottom is the row above the anchor, so rows 4 and 5 are framed, inner horizontals included.
      {"zero rows",
       0,
       {{u"A4"_s, F("LRTB", true, false)},
        {u"C5"_s, F("LRTB", true, false)},
        {u"A3"_s, F("", false, false)},
        {u"A6"_s, F("", false, false)}}},
      // One row: no inner horizontal line, nothing above or below it touched.
      {"one row",
       1,
       {{u"A5"_s, F("LRTB", true, false)},
        {u"B5"_s, F("LRTB", true, false)},
        {u"A4"_s, F("", false, false)},
        {u"A6"_s, F("", false, false)}}},
      {"two rows",
       2,
       {{u"A5"_s, F("LRTB", true, false)},
        {u"C6"_s, F("LRTB", true, false)},
        {u"D5"_s, F("", false, false)},
        {u"A7"_s, F("", false, false)}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TBook book;
    book.Rows = Row(5, {Text("A5", "#body#")});
    const QString out = OutputTo(QString::fromLatin1(c.Name) + u".xlsx"_s);
    OpenExcel(PlaceTemplate(book));
    StartBody(u"#body#"_s);
    WriteNumberedBodyAndShow(c.Rows);
    QStringList cells = c.Expected.keys();
    EXPECT_EQ(Json(Formats(out, cells.join(u','))), Json(c.Expected));
  }
}

TEST_F(TExcelCoreTest, MergeMarkedRowsWithoutMarkersOnlyShrinksAndStopsAfterNMarkers) {
  if (!TestSupport::HaveOpenpyxl()) GTEST_SKIP() << "openpyxl is not installed";
  const QString script =
      u"ws = openpyxl.load_workbook(sys.argv[1]).active\n"
      "print(json.dumps({'merges': sorted(str(m) for m in ws.merged_cells.ranges),\n"
      " 'shrink': [bool(ws.cell(r, 1).alignment.shrink_to_fit) for r in range(1, 7)],\n"
      " 'C12': ws['C12'].value, 'B3': [ws['B3'].value, ws['B3'].font.b,"
      " ws['B3'].alignment.horizontal]}))\n"_s;
  {
    SCOPED_TRACE("no marker");
    TBook book;
    book.Rows = Row(3, {Text("A3", "#body#")});
    const QString out = OutputTo(u"nomarker.xlsx"_s);
    OpenExcel(PlaceTemplate(book));
    StartBody(u"#body#"_s);
    CreateRowBuffer(3);
    SetBufferCell(1, u"row"_s);
    WriteRowBuffer();
    InsertRowBelow();
    NextRow();
    MergeMarkedRows(2, 18);
    ShowWorkbook();
    ReleaseExcel();
    const QJsonObject got = ReadWithOpenpyxl(out, script).toObject();
    EXPECT_EQ(Json(got[u"merges"_s]), Json(QJsonArray{}));
    // Shrink-to-fit on the anchor column from the row above the anchor to the row after the body.
    EXPECT_EQ(Json(got[u"shrink"_s]), Json(QJsonArray{false, true, true, true, false, false}));
  }
  {
    SCOPED_TRACE("markers beyond N");
    // Two marked body rows and three markers further down; N = CurRow - BodyTop + 1 = 5 - 2 + 1 = 4.
    TBook book;
    book.Rows = Row(3, {Text("A3", "#body#")}) + Row(10, {Text("C10", "#merge#")}) + Row(11, {Text("C11", "#merge#")}) +
                Row(12, {Text("C12", "#merge#")});
    const QString out = OutputTo(u"beyond.xlsx"_s);
    OpenExcel(PlaceTemplate(book));
    StartBody(u"#body#"_s);
    CreateRowBuffer(20);
    for (int i = 0; i < 2; ++i) {
      SetBufferCell(1, QStringLiteral("Цех %1").arg(i + 1));
      SetBufferCell(2, u"#merge#"_s);
      SetBufferCell(3, u"stale"_s);  // emptied before the merge
      WriteRowBuffer();
      NextRow();
    }
    MergeMarkedRows(2, 18);
    ShowWorkbook();
    ReleaseExcel();
    const QJsonObject got = ReadWithOpenpyxl(out, script).toObject();
    EXPECT_EQ(Json(got[u"merges"_s]), Json(QJsonArray{u"B10:U10"_s, u"B11:U11"_s, u"B3:U3"_s, u"B4:U4"_s}));
    EXPECT_EQ(got[u"C12"_s].toString(), u"#merge#"_s);
    EXPECT_EQ(Json(got[u"B3"_s]), Json(QJsonArray{u"Цех 1"_s, true, u"center"_s}));
  }
}

// Rows are sheet rows however far down the body lies: the frame and the merges reach past row 65,535,
// where a 16-bit row number would wrap to the top of the sheet.
TEST_F(TExcelCoreTest, BodiesPastRow65535AreFramedWhole) {
  if (!TestSupport::HaveOpenpyxl()) GTEST_SKIP() << "openpyxl is not installed";
  struct TCase {
    const char* Name;
    int AnchorRow;
    int Rows;
    QJsonObject Expected;  // buffer of 3: the body is A<anchor>:C<anchor + Rows - 1>
  };
  const TCase cases[] = {
      {"a body that crosses row 65,536",
       65534,
       4,
       {{u"A65534"_s, F("LRTB", true, false)},
        {u"C65535"_s, F("LRTB", true, false)},
        {u"B65536"_s, F("LRTB", true, false)},
        {u"C65537"_s, F("LRTB", true, false)},
        {u"A65533"_s, F("", false, false)},
        {u"A65538"_s, F("", false, false)},
        {u"A2"_s, F("", false, false)}}},
      {"an anchor below row 65,536",
       70000,
       3,
       {{u"A70000"_s, F("LRTB", true, false)},
        {u"C70002"_s, F("LRTB", true, false)},
        {u"A69999"_s, F("", false, false)},
        {u"A70003"_s, F("", false, false)},
        {u"A4465"_s, F("", false, false)}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string anchor = "A" + std::to_string(c.AnchorRow);
    TBook book;
    book.Rows = Row(c.AnchorRow, {Text(anchor, "#body#")});
    const QString out = OutputTo(QString::number(c.AnchorRow) + u".xlsx"_s);
    OpenExcel(PlaceTemplate(book));
    StartBody(u"#body#"_s);
    EXPECT_EQ(BodyTop, c.AnchorRow - 1);
    WriteNumberedBodyAndShow(c.Rows);
    EXPECT_EQ(Json(Formats(out, c.Expected.keys().join(u','))), Json(c.Expected));
  }
}

TEST_F(TExcelCoreTest, HeaderRowsPastRow65535AreMergedAndEmptied) {
  if (!TestSupport::HaveOpenpyxl()) GTEST_SKIP() << "openpyxl is not installed";
  // Eleven header rows from row 65,530 to 65,540, each with the previous row's values in D and E.
  constexpr int First = 65530, Last = 65540;
  TBook book;
  book.Rows = Row(First, {Text("A" + std::to_string(First), "#body#")});
  const QString out = OutputTo(u"merged.xlsx"_s);
  OpenExcel(PlaceTemplate(book));
  StartBody(u"#body#"_s);
  CreateRowBuffer(20);
  for (int r = First; r <= Last; ++r) {
    SetBufferCell(1, QStringLiteral("Цех %1").arg(r));
    SetBufferCell(2, u"#merge#"_s);
    SetBufferCell(3, u"stale"_s);
    SetBufferCell(4, r);
    WriteRowBuffer();
    NextRow();
  }
  MergeMarkedRows(2, 18);
  ShowWorkbook();
  ReleaseExcel();
  const QJsonObject got =
      ReadWithOpenpyxl(
          out,
          QStringLiteral("ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                         "rows = range(%1, %2 + 1)\n"
                         "print(json.dumps({'merges': sorted(str(m) for m in ws.merged_cells.ranges),\n"
                         " 'left': [[r, [ws.cell(r, c).value for c in range(3, 22) if ws.cell(r, c).value"
                         " is not None]] for r in rows if any(ws.cell(r, c).value is not None"
                         " for c in range(3, 22))],\n"
                         " 'bold': all(ws.cell(r, 2).font.b for r in rows),\n"
                         " 'shrink': [r for r in range(%1 - 2, %2 + 3) if ws.cell(r, 1).alignment.shrink_to_fit]}))\n")
              .arg(First)
              .arg(Last))
          .toObject();
  QStringList merges;
  for (int r = First; r <= Last; ++r) merges << QStringLiteral("B%1:U%1").arg(r);
  merges.sort();
  QJsonArray shrink;
  for (int r = First - 1; r <= Last + 1; ++r) shrink.append(r);
  EXPECT_EQ(Json(got[u"merges"_s]), Json(QJsonArray::fromStringList(merges)));
  EXPECT_EQ(Json(got[u"left"_s]), Json(QJsonArray{})) << "no marker and no stale value stays in a header row";
  EXPECT_TRUE(got[u"bold"_s].toBool());
  EXPECT_EQ(Json(got[u"shrink"_s]), Json(shrink));
}

// A body may end on the sheet's last row: it is framed and merged like any other. One row more cannot be
// written nor inserted, and fails with the engine's message naming the row, so the schedule stops there.
TEST_F(TExcelCoreTest, ABodyEndingOnTheSheetsLastRowIsMergedAndOneRowMoreFails) {
  constexpr int First = MaxSheetRow - 4;
  {
    SCOPED_TRACE("header rows down to the last row");
    TBook book;
    book.Rows = Row(First, {Text("A" + std::to_string(First), "#body#")});
    OpenExcel(PlaceTemplate(book));
    StartBody(u"#body#"_s);
    EXPECT_EQ(BodyTop, First - 1);
    CreateRowBuffer(20);
    for (int r = First; r <= MaxSheetRow; ++r) {
      SetBufferCell(1, QStringLiteral("Цех %1").arg(r));
      SetBufferCell(2, u"#merge#"_s);
      SetBufferCell(5, u"stale"_s);
      WriteRowBuffer();
      NextRow();
    }
    EXPECT_EQ(CurRow, MaxSheetRow + 1);
    DrawBodyBorders();
    MergeMarkedRows(2, 18);
    std::vector<std::string> merges;
    for (const TCellRect& merge : ExcelSheet->MergedRanges()) merges.push_back(RectName(merge));
    std::sort(merges.begin(), merges.end());
    std::vector<std::string> expected;
    for (int r = First; r <= MaxSheetRow; ++r) expected.push_back("B" + std::to_string(r) + ":U" + std::to_string(r));
    EXPECT_EQ(merges, expected);
    EXPECT_FALSE(ExcelSheet->Value(MaxSheetRow, 3).isValid());
    EXPECT_FALSE(ExcelSheet->Value(MaxSheetRow, 6).isValid());
    EXPECT_NE(ExcelSheet->CellStyle(MaxSheetRow, 20), 0u) << "the last row is framed";
    ReleaseExcel();
  }
  {
    SCOPED_TRACE("an instrument row on the last row");
    TBook book;
    book.Rows = Row(MaxSheetRow - 1, {Text("A" + std::to_string(MaxSheetRow - 1), "#body#")});
    OpenExcel(PlaceTemplate(book));
    StartBody(u"#body#"_s);
    CreateRowBuffer(20);
    SetBufferCell(0, 1);
    WriteRowBuffer();
    InsertRowBelow();
    NextRow();
    SetBufferCell(0, 2);
    WriteRowBuffer();
    const QString past = u"строка "_s + QString::number(MaxSheetRow + 1);
    const QString insert = MessageOf([] { InsertRowBelow(); });
    EXPECT_TRUE(insert.contains(past)) << insert.toStdString();
    NextRow();
    const QString write = MessageOf([] { WriteRowBuffer(); });
    EXPECT_TRUE(write.contains(past)) << write.toStdString();
  }
}
