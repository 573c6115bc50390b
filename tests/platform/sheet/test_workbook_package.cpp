// The package: untouched parts stay byte for byte, a template becomes a workbook, a save never replaces a
// file nor leaves a half-written one, and broken inputs are named in the message.
#include "platform/base/Exception.h"
#include "platform/sheet/Workbook.h"
#include "platform/sheet/Worksheet.h"
#include "tests/platform/sheet/SheetFixture.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace SheetFixture;
using namespace Qt::StringLiterals;

// Builds a template whose A2 holds a placeholder, writes 2024 over it and saves. The extra custom
// part must keep its exact bytes and the root relationships must be copied unchanged. The content
// types must switch the main part from template to workbook, and the workbook relationships must
// point at the shared strings part.
TEST(WorkbookPackage, UntouchedPartsStayAsTheyWereAndTheTemplateBecomesAWorkbook) {
  QTemporaryDir dir;
  TBook book;
  book.Rows = Row(2, {Text("A2", "#year#")});
  // The double space, the padded attribute and the indented text make any re-serialisation by the
  // save change the bytes, so the comparison below would fail.
  const std::string note = "<?xml version=\"1.0\"?>\n<note  keep=\"spacing\" >\n  as written\n</note>\n";
  book.ExtraParts = {{"docProps/custom-note.xml", note}};
  const QString in = dir.filePath(u"in.xltx"_s), out = dir.filePath(u"out.xlsx"_s);
  book.Write(in);
  auto workbook = TWorkbook::Load(in);
  workbook->ActiveSheet()->SetValue(2, 1, u"2024"_s);
  workbook->SaveAs(out);
  EXPECT_EQ(PartBytes(out, u"docProps/custom-note.xml"_s), QByteArray::fromStdString(note));
  EXPECT_EQ(PartBytes(out, u"_rels/.rels"_s), PartBytes(in, u"_rels/.rels"_s));
  const QByteArray types = PartBytes(out, u"[Content_Types].xml"_s);
  EXPECT_TRUE(types.contains("spreadsheetml.sheet.main+xml"));
  EXPECT_FALSE(types.contains("template.main+xml"));
  EXPECT_TRUE(types.contains("/xl/sharedStrings.xml"));  // the strings part we added is declared
  EXPECT_TRUE(PartBytes(out, u"xl/_rels/workbook.xml.rels"_s).contains("sharedStrings.xml"));
  // openpyxl is only a cross-check by a separate reader; without it the package checks above still
  // run.
  if (TestSupport::HaveOpenpyxl()) {
    const auto got =
        ReadWithOpenpyxl(out, u"print(json.dumps(openpyxl.load_workbook(sys.argv[1]).active['A2'].value))"_s);
    EXPECT_EQ(got.toString(), u"2024"_s);
  }
}

// A template and a workbook as input must both come out with the template main content type when
// TFileKind::Template is asked for. So the kind follows the requested output, not the input.
TEST(WorkbookPackage, SavedAsATemplateTheMainPartIsATemplates) {
  struct TCase {
    const char* Name;
    bool FromTemplate;
  } cases[] = {{"from a template", true}, {"from a workbook", false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    QTemporaryDir dir;
    TBook book;
    book.Template = c.FromTemplate;
    // Both cases use the same extensionless name "in", so the only difference between them is
    // book.Template.
    book.Write(dir.filePath(u"in"_s));
    auto workbook = TWorkbook::Load(dir.filePath(u"in"_s));
    const QString out = dir.filePath(u"out.xltx"_s);
    workbook->SaveAs(out, TWorkbook::TFileKind::Template);
    const QByteArray types = PartBytes(out, u"[Content_Types].xml"_s);
    EXPECT_TRUE(types.contains("spreadsheetml.template.main+xml")) << types.toStdString();
    EXPECT_FALSE(types.contains("spreadsheetml.sheet.main+xml"));
    if (TestSupport::HaveOpenpyxl()) {
      EXPECT_TRUE(ReadWithOpenpyxl(out, u"print(json.dumps(openpyxl.load_workbook(sys.argv[1]).template))"_s).toBool());
    }
  }
}

// Saving over an existing file must fail with that path in the message and leave its bytes
// untouched. A target in a folder that does not exist must fail with its path too.
TEST(WorkbookPackage, SaveNeverReplacesAFileNorLeavesAPartialOne) {
  QTemporaryDir dir;
  TBook book;
  book.Write(dir.filePath(u"in.xltx"_s));
  auto workbook = TWorkbook::Load(dir.filePath(u"in.xltx"_s));
  const QString existing = dir.filePath(u"user.xlsx"_s);
  {
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("the user's own file");
  }
  const QString message = MessageOf([&] { workbook->SaveAs(existing); });
  EXPECT_TRUE(message.contains(existing)) << message.toStdString();
  QFile file(existing);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("the user's own file"));

  const QString missingFolder = dir.filePath(u"no/such/folder/out.xlsx"_s);
  EXPECT_TRUE(MessageOf([&] { workbook->SaveAs(missingFolder); }).contains(missingFolder));
  // Hidden files are listed as well, so a leftover temporary file whose name starts with a dot
  // would appear here and fail the check.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
            (QStringList{u"in.xltx"_s, u"user.xlsx"_s}));
}

// Each broken input must give a message with both its path and a phrase that tells which kind of
// failure it was.
TEST(WorkbookPackage, BrokenInputsFailWithTheFileNamed) {
  QTemporaryDir dir;
  // The lambda returns the full path so it can be used inline in the case table. The QFile closes
  // when the lambda returns, before any Load reads the file.
  auto write = [&](const QString& Name, const QByteArray& Bytes) {
    QFile file(dir.filePath(Name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Bytes);
    return dir.filePath(Name);
  };
  // The fixture's workbook part is replaced by one with an empty root, giving a package that opens
  // as a zip but lists no sheets.
  TBook noSheets;
  noSheets.ExtraParts = {
      {"xl/workbook.xml", "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"/>"}};
  noSheets.Write(dir.filePath(u"nosheets.xltx"_s));
  TBook badXml;
  // The styles part stops inside an open element, so its XML never ends; the message must name
  // this part.
  badXml.ExtraParts = {{"xl/styles.xml", "<styleSheet><fonts>"}};
  badXml.Write(dir.filePath(u"badxml.xltx"_s));
  struct TCase {
    const char* Name;
    QString Path;
    QString Says;
  };
  // write runs while the table is built, so every file exists before the loop. The third entry
  // reuses the file written for the second and checks the other half of the same message.
  const TCase cases[] = {
      {"missing", dir.filePath(u"absent.xltx"_s), u"не найден"_s},
      // libzip's reason comes inside a Russian sentence, its own text after it.
      {"not a zip", write(u"text.xltx"_s, "just text"), u"Не удалось открыть книгу"_s},
      {"not a zip, said in Russian", dir.filePath(u"text.xltx"_s), u": это не zip-архив ("_s},
      {"binary 97-2003", write(u"old.xlt"_s, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + "rest"),
       u"двоичном"_s},
      {"no sheets", dir.filePath(u"nosheets.xltx"_s), u"нет листов"_s},
      {"damaged part", dir.filePath(u"badxml.xltx"_s), u"xl/styles.xml"_s},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const QString message = MessageOf([&] { TWorkbook::Load(c.Path); });
    EXPECT_TRUE(message.contains(c.Path)) << message.toStdString();
    EXPECT_TRUE(message.contains(c.Says)) << message.toStdString();
  }
}
