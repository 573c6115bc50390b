// Cell values written by us and read back by openpyxl, and the template's values read by us.
#include "platform/sheet/Workbook.h"
#include "platform/sheet/Worksheet.h"
#include "tests/platform/sheet/SheetFixture.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace SheetFixture;
using namespace Qt::StringLiterals;

namespace {

// Each cell of the first rows as [type name, value]; dates in ISO form.
const QString DumpCells = QStringLiteral(
    "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
    "out = {}\n"
    "for row in ws.iter_rows(min_row=1, max_row=6, max_col=8):\n"
    "    for c in row:\n"
    "        v = c.value\n"
    "        if v is None: continue\n"
    "        out[c.coordinate] = [type(v).__name__, v.isoformat() if hasattr(v, 'isoformat') else v]\n"
    "print(json.dumps(out))\n");

}  // namespace

TEST(WorksheetValues, EveryKindOfValueReadsBackInOpenpyxl) {
  if (!TestSupport::HaveOpenpyxl()) GTEST_SKIP() << "openpyxl is not installed";
  QTemporaryDir dir;
  TBook book;
  book.Rows =
      Row(1, {Text("A1", "kept"), Text("B1", "cleared by empty text"), Text("C1", "cleared by null"), Number("D1", 7)});
  book.Write(dir.filePath(QStringLiteral("in.xltx")));
  auto workbook = TWorkbook::Load(dir.filePath(QStringLiteral("in.xltx")));
  auto sheet = workbook->ActiveSheet();
  sheet->SetValue(1, 2, QString());
  sheet->SetValue(1, 3, QVariant());
  const QVariant row[] = {QStringLiteral("a&b<c>\"d\""),
                          QStringLiteral(" leading space"),
                          QStringLiteral("Ёлка №1"),
                          42,
                          2.5,
                          true,
                          QDate(2024, 3, 15),
                          QDateTime(QDate(2024, 3, 15), QTime(13, 30))};
  sheet->SetRowValues(2, 1, row, std::size(row));
  sheet->SetValue(3, 1, qlonglong{-9000000000});
  sheet->SetValue(3, 2, false);
  const QString out = dir.filePath(QStringLiteral("out.xlsx"));
  workbook->SaveAs(out);

  const QJsonObject cells = ReadWithOpenpyxl(out, DumpCells).toObject();
  const QJsonObject expected{
      {u"A1"_s, QJsonArray{u"str"_s, u"kept"_s}},
      {u"D1"_s, QJsonArray{u"int"_s, 7}},
      {u"A2"_s, QJsonArray{u"str"_s, u"a&b<c>\"d\""_s}},
      {u"B2"_s, QJsonArray{u"str"_s, u" leading space"_s}},
      {u"C2"_s, QJsonArray{u"str"_s, u"Ёлка №1"_s}},
      {u"D2"_s, QJsonArray{u"int"_s, 42}},
      {u"E2"_s, QJsonArray{u"float"_s, 2.5}},
      {u"F2"_s, QJsonArray{u"bool"_s, true}},
      {u"G2"_s, QJsonArray{u"datetime"_s, u"2024-03-15T00:00:00"_s}},
      {u"H2"_s, QJsonArray{u"datetime"_s, u"2024-03-15T13:30:00"_s}},
      {u"A3"_s, QJsonArray{u"int"_s, qint64{-9000000000}}},
      {u"B3"_s, QJsonArray{u"bool"_s, false}},
  };
  EXPECT_EQ(Json(cells), Json(expected));
}

TEST(WorksheetValues, TemplateValuesReadAsTheirTypes) {
  QTemporaryDir dir;
  TBook book;
  book.Rows = Row(2, {Text("A2", "inline"), Number("B2", 3), Number("C2", 0.25), "<c r=\"D2\" t=\"b\"><v>1</v></c>",
                      "<c r=\"E2\"><f>B2*2</f><v>6</v></c>", "<c r=\"F2\" s=\"1\"/>"});
  book.Write(dir.filePath(QStringLiteral("in.xltx")));
  auto sheet = TWorkbook::Load(dir.filePath(QStringLiteral("in.xltx")))->ActiveSheet();
  EXPECT_EQ(sheet->Value(2, 1), QVariant(QStringLiteral("inline")));
  EXPECT_EQ(sheet->Value(2, 2), QVariant(qlonglong{3}));
  EXPECT_EQ(sheet->Value(2, 3), QVariant(0.25));
  EXPECT_EQ(sheet->Value(2, 4), QVariant(true));
  EXPECT_EQ(sheet->Value(2, 5), QVariant(QStringLiteral("6")));  // a formula gives its cached value
  EXPECT_FALSE(sheet->Value(2, 6).isValid());
  EXPECT_EQ(sheet->CellStyle(2, 6), 1u);
  EXPECT_FALSE(sheet->Value(9, 9).isValid());
}

TEST(WorksheetValues, SharedStringsOfTheTemplateKeepTheirIndexesAndRichText) {
  if (!TestSupport::HaveOpenpyxl()) GTEST_SKIP() << "openpyxl is not installed";
  QTemporaryDir dir;
  TBook book;
  // As a spreadsheet application writes a template: texts in the shared strings, one of them rich.
  book.SharedStrings =
      "<si><t>#year#</t></si>"
      "<si><r><rPr><b/></rPr><t>Жирный</t></r><r><t xml:space=\"preserve\"> и обычный</t></r></si>"
      "<si><t>#body#</t></si>";
  book.Rows = Row(2, {Shared("A2", 0), Shared("B2", 1)}) + Row(4, {Shared("A4", 2)});
  const QString in = dir.filePath(u"sst.xltx"_s), out = dir.filePath(u"sst.xlsx"_s);
  book.Write(in);
  auto workbook = TWorkbook::Load(in);
  auto sheet = workbook->ActiveSheet();
  ASSERT_TRUE(sheet->Find(u"#BODY#"_s));
  EXPECT_EQ(sheet->Find(u"#body#"_s)->Row, 4);
  EXPECT_EQ(sheet->Value(2, 2), QVariant(u"Жирный и обычный"_s));
  sheet->SetValue(2, 1, u"2024"_s);
  sheet->SetValue(4, 1, u"Жирный и обычный"_s);  // the same text as the rich entry, written plain
  workbook->SaveAs(out);
  const QJsonObject cells = ReadWithOpenpyxl(out, DumpCells).toObject();
  EXPECT_EQ(Json(cells), Json(QJsonObject{{u"A2"_s, QJsonArray{u"str"_s, u"2024"_s}},
                                          {u"B2"_s, QJsonArray{u"str"_s, u"Жирный и обычный"_s}},
                                          {u"A4"_s, QJsonArray{u"str"_s, u"Жирный и обычный"_s}}}));
  // The rich entry is kept as it was written; the plain text got an entry of its own.
  const QByteArray strings = PartBytes(out, u"xl/sharedStrings.xml"_s);
  EXPECT_TRUE(strings.contains("<r><rPr><b/></rPr><t>Жирный</t></r>"));
  EXPECT_TRUE(strings.contains("<si><t>Жирный и обычный</t></si>"));
}

// A template cell's rich text (runs with their own weight, size and colour) comes back with its runs when
// the cell is left alone, whether the template kept it in the shared strings or inline in the cell, and
// also when rows inserted above it move it down. Its plain text is what a search sees.
TEST(WorksheetValues, RichTextOfTheTemplateComesBackWithItsRuns) {
  const std::string runs =
      "<r><rPr><b/><sz val=\"14\"/><color rgb=\"FFFF0000\"/><rFont val=\"Arial\"/></rPr><t>Срок</t></r>"
      "<r><rPr><i/><sz val=\"9\"/></rPr><t xml:space=\"preserve\"> поверки #note#</t></r>";
  struct TCase {
    const char* Name;
    std::string Strings;  // the shared strings part's entries
    std::string Cell;     // the cell A2
  };
  const TCase cases[] = {
      {"a shared string with runs", "<si>" + runs + "</si>", Shared("A2", 0)},
      {"an inline string with runs", "", "<c r=\"A2\" t=\"inlineStr\"><is>" + runs + "</is></c>"},
      {"an inline string with runs beside shared strings", "<si><t>Срок поверки #note#</t></si>",
       "<c r=\"A2\" t=\"inlineStr\"><is>" + runs + "</is></c>"},
  };
  // The runs of the cell that holds the text, as [text, bold, italic, size, colour], read from the XML.
  const QString script = QStringLiteral(
      "import sys, json, zipfile, xml.etree.ElementTree as ET\n"
      "ns = '{http://schemas.openxmlformats.org/spreadsheetml/2006/main}'\n"
      "z = zipfile.ZipFile(sys.argv[1])\n"
      "sst = [si for si in ET.fromstring(z.read('xl/sharedStrings.xml')).findall(ns + 'si')] "
      "if 'xl/sharedStrings.xml' in z.namelist() else []\n"
      "out = {}\n"
      "for c in ET.fromstring(z.read('xl/worksheets/sheet1.xml')).iter(ns + 'c'):\n"
      "    node = sst[int(c.find(ns + 'v').text)] if c.get('t') == 's' else c.find(ns + 'is')\n"
      "    if node is None: continue\n"
      "    runs = []\n"
      "    for r in node.findall(ns + 'r'):\n"
      "        p = r.find(ns + 'rPr'); g = lambda k: p.find(ns + k) if p is not None else None\n"
      "        runs.append([r.find(ns + 't').text, g('b') is not None, g('i') is not None,\n"
      "                     g('sz').get('val') if g('sz') is not None else None,\n"
      "                     g('color').get('rgb') if g('color') is not None else None])\n"
      "    out[c.get('r')] = runs if runs else node.find(ns + 't').text\n"
      "print(json.dumps(out))\n");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    QTemporaryDir dir;
    TBook book;
    book.SharedStrings = c.Strings;
    book.Rows = "<row r=\"2\">" + c.Cell + "</row>" + Row(3, {Text("A3", "#body#")});
    const QString in = dir.filePath(u"rich.xltx"_s), out = dir.filePath(u"rich.xlsx"_s);
    book.Write(in);
    auto workbook = TWorkbook::Load(in);
    auto sheet = workbook->ActiveSheet();
    const auto note = sheet->Find(u"#NOTE#"_s);
    ASSERT_TRUE(note);
    EXPECT_EQ(note->Row, 2);
    EXPECT_EQ(sheet->Value(2, 1), QVariant(u"Срок поверки #note#"_s));
    sheet->InsertRow(1);                              // the rich cell moves to A3, the anchor to A4
    sheet->SetValue(4, 1, u"Срок поверки #note#"_s);  // the same text written plain
    sheet->SetValue(5, 1, u"new"_s);
    workbook->SaveAs(out);
    const QJsonArray expectedRuns{QJsonArray{u"Срок"_s, true, false, u"14"_s, u"FFFF0000"_s},
                                  QJsonArray{u" поверки #note#"_s, false, true, u"9"_s, QJsonValue()}};
    EXPECT_EQ(Json(ReadWithOpenpyxl(out, script)),
              Json(QJsonObject{{u"A3"_s, expectedRuns}, {u"A4"_s, u"Срок поверки #note#"_s}, {u"A5"_s, u"new"_s}}));
  }
}
