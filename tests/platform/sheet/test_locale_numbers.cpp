// Numbers in the workbook under locales whose decimal separator is a comma. The program runs under the
// user's locale (Qt sets it from the environment); there the C library reads "1.5" as 1 and writes
// 26.4 as "26,4", and the workbook must not notice.
#include "platform/sheet/Workbook.h"
#include "platform/sheet/Worksheet.h"
#include "platform/sheet/XmlAppend.h"
#include "tests/platform/sheet/SheetFixture.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <clocale>
#include <cmath>
#include <optional>

using namespace SheetFixture;
using namespace Qt::StringLiterals;

namespace {

const char* const CommaLocales[] = {"ru_RU.UTF-8", "tr_TR.UTF-8"};

// Whether Scope set Name, and Name writes the decimal separator it should: a comma, a point in C.
::testing::AssertionResult Took(const TestSupport::TLocaleScope& Scope, const char* Name) {
  if (!Scope.Ok()) return ::testing::AssertionFailure() << Name << " is missing: scripts/setup.sh generates it";
  const std::string point = std::localeconv()->decimal_point, expected = std::string(Name) == "C" ? "." : ",";
  if (point != expected)
    return ::testing::AssertionFailure() << Name << " writes \"" << point << "\" for a decimal point";
  return ::testing::AssertionSuccess();
}

// A template whose numbers all have fractions: values, the normal font (10.5 pt), the default row
// height (13.2 pt: a line), column widths, a custom row height, margins. Row 3's text takes two lines
// of column A (10.9 wide, 10.15 for text: "aaaaa bbbb" | "ccc"), row 4's one line.
TBook FractionBook() {
  TBook book;
  book.Head =
      "<sheetFormatPr defaultRowHeight=\"13.2\"/>"
      "<cols><col min=\"1\" max=\"1\" width=\"10.9\" customWidth=\"1\"/>"
      "<col min=\"2\" max=\"2\" width=\"4.75\" customWidth=\"1\"/></cols>";
  book.Rows = Row(1, {Number("A1", 1.5), Number("B1", 0.25), Number("C1", -2.5e-7)}) +
              Row(2, {Text("A2", "x")}, " ht=\"26.4\" customHeight=\"1\"") + Row(3, {Text("A3", "aaaaa bbbb ccc")}) +
              Row(4, {Text("A4", "aaaaa bbbb")});
  book.Tail =
      "<pageMargins left=\"0.25\" right=\"0.3\" top=\"0.75\" bottom=\"0.5\" header=\"0.3\" footer=\"0.3\"/>"
      "<pageSetup paperSize=\"9\" scale=\"85\" orientation=\"landscape\"/>";
  book.ExtraParts = {{"xl/styles.xml",
                      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                      "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                      "<fonts count=\"1\"><font><sz val=\"10.5\"/><name val=\"Arial\"/></font></fonts>"
                      "<fills count=\"1\"><fill><patternFill patternType=\"none\"/></fill></fills>"
                      "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
                      "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
                      "</cellStyleXfs><cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
                      "borderId=\"0\" xfId=\"0\"/></cellXfs>"
                      "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
                      "</styleSheet>"}};
  return book;
}

struct TRoundTrip {
  QVariant A1, B1, C1;
  std::optional<double> Row2;
  std::string SheetXml;
};

// What the engine reads of the template, and the sheet it saves after writing a number and wrapping
// column A's text.
TRoundTrip RoundTrip(const QString& In, const QString& Out) {
  TRoundTrip trip;
  auto workbook = TWorkbook::Load(In);
  auto sheet = workbook->ActiveSheet();
  trip.A1 = sheet->Value(1, 1);
  trip.B1 = sheet->Value(1, 2);
  trip.C1 = sheet->Value(1, 3);
  trip.Row2 = sheet->RowHeight(2);
  sheet->SetValue(1, 4, 0.125);
  sheet->SetWrapText({2, 1, 4, 1}, true);
  workbook->SaveAs(Out);
  trip.SheetXml = PartBytes(Out, u"xl/worksheets/sheet1.xml"_s).toStdString();
  return trip;
}

class LocaleNumbers : public ::testing::TestWithParam<const char*> {};

TEST_P(LocaleNumbers, ATemplateRoundTripsAsInTheCLocale) {
  if (!TestSupport::HaveOpenpyxl()) GTEST_SKIP() << "openpyxl is not installed";
  QTemporaryDir dir;
  const QString in = dir.filePath(u"in.xltx"_s), plainOut = dir.filePath(u"c.xlsx"_s),
                out = dir.filePath(u"local.xlsx"_s);
  FractionBook().Write(in);
  TRoundTrip plain, local;
  {
    TestSupport::TLocaleScope c("C");
    ASSERT_TRUE(Took(c, "C"));
    plain = RoundTrip(in, plainOut);
  }
  {
    TestSupport::TLocaleScope scope(GetParam());
    ASSERT_TRUE(Took(scope, GetParam()));
    local = RoundTrip(in, out);
  }
  EXPECT_EQ(local.A1, QVariant(1.5));
  EXPECT_EQ(local.B1, QVariant(0.25));
  EXPECT_EQ(local.C1, QVariant(-2.5e-7));
  EXPECT_EQ(local.Row2, std::optional<double>(26.4));
  EXPECT_EQ(local.SheetXml, plain.SheetXml) << "the same sheet as under the C locale";

  const QJsonObject got =
      ReadWithOpenpyxl(out,
                       u"ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                       "m = ws.page_margins\n"
                       "print(json.dumps({'values': [ws[c].value for c in ('A1', 'B1', 'C1', 'D1')],\n"
                       "  'widths': [ws.column_dimensions[c].width for c in 'AB'],\n"
                       "  'heights': [ws.row_dimensions[r].height for r in (2, 3, 4)],\n"
                       "  'margins': [m.left, m.right, m.top, m.bottom, m.header, m.footer],\n"
                       "  'scale': ws.page_setup.scale}))\n"_s)
          .toObject();
  EXPECT_EQ(Json(got[u"values"_s]), Json(QJsonArray{1.5, 0.25, -2.5e-7, 0.125}));
  EXPECT_EQ(Json(got[u"widths"_s]), Json(QJsonArray{10.9, 4.75}));
  // Row 3: two lines of 13.2 pt; row 4 needs one and gets no height of its own.
  EXPECT_EQ(Json(got[u"heights"_s]), Json(QJsonArray{26.4, 26.4, QJsonValue()}));
  EXPECT_EQ(Json(got[u"margins"_s]), Json(QJsonArray{0.25, 0.3, 0.75, 0.5, 0.3, 0.3}));
  EXPECT_EQ(got[u"scale"_s].toInt(), 85);
}

INSTANTIATE_TEST_SUITE_P(CommaLocales, LocaleNumbers, ::testing::ValuesIn(CommaLocales),
                         [](const ::testing::TestParamInfo<const char*>& Info) {
                           return std::string(Info.param).substr(0, 5);
                         });

// ReadNumber under a comma locale and in C: strtod's reading in the C locale.
TEST(LocaleNumbers, ReadNumberReadsAsTheCLocaleDoes) {
  struct TCase {
    const char* Text;
    double Expected;
  };
  const TCase cases[] = {
      {"1.5", 1.5},
      {"0.25", 0.25},
      {"-26.4", -26.4},
      {"  26.4", 26.4},  // leading blanks, as strtod skips them
      {"+2.5", 2.5},
      {"1.5E3", 1500},
      {"2.5e-7", 2.5e-7},
      {"12.75\"", 12.75},  // stops at what is no number
      {"1,5", 1},          // a comma ends the number, whatever the locale writes
      {"", 0},
      {"abc", 0},
      {"+-1", 0},
      {"1e400", HUGE_VAL},
      {"-1e400", -HUGE_VAL},
      {"1e-400", 0},
      {"0.0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "00000000000000000000000000000000000000000000000000000000000000000000000001",
       0},
  };
  for (const char* locale : {"C", CommaLocales[0], CommaLocales[1]}) {
    TestSupport::TLocaleScope scope(locale);
    ASSERT_TRUE(Took(scope, locale));
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(locale) + ": \"" + c.Text + "\"");
      EXPECT_EQ(ReadNumber(c.Text), c.Expected);
    }
  }
}

}  // namespace
