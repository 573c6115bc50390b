// The identification record as Windows keeps it: the version resource of the windowed program and of its
// console twin, read without running them by a reader that is not ours (python3-pefile): Russian
// (0x0419), code page 1251, the record's keys and the ones Windows shows for every program.
#include "Version.h"
#include "tests/support/IdentificationRecord.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVariantMap>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The string table of File's version resource, its language block and its translation, as JSON.
QJsonObject ReadVersionResource(const QString& File) {
  const auto read = TestSupport::RunPython(
      uR"PY(
import json, sys, pefile
pe = pefile.PE(sys.argv[1], fast_load=True)
pe.parse_data_directories(directories=[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_RESOURCE"]])
tables, translation = [], None
for info in pe.FileInfo[0]:
    if info.Key == b"StringFileInfo":
        tables += [{"block": t.LangID.decode(), "strings": {k.decode(): v.decode() for k, v in t.entries.items()}}
                   for t in info.StringTable]
    if info.Key == b"VarFileInfo":
        translation = info.Var[0].entry[b"Translation"]
print(json.dumps({"tables": tables, "translation": translation}, ensure_ascii=False))
)PY"_s,
      {File});
  EXPECT_EQ(read.ExitCode, 0) << read.Stderr.toStdString();
  return QJsonDocument::fromJson(read.Stdout.toUtf8()).object();
}

TEST(Binary, TheVersionResourceHoldsTheIdentificationRecord) {
  for (const QString& name : {u"ppr-schedule.exe"_s, u"ppr-schedule.com"_s}) {
    SCOPED_TRACE(name.toStdString());
    const QJsonObject got = ReadVersionResource(TestSupport::ProgramDir() + u'/' + name);
    EXPECT_EQ(got[u"translation"_s].toString(), u"0x0419 0x04e3"_s) << "Russian, code page 1251";
    const QJsonArray tables = got[u"tables"_s].toArray();
    ASSERT_EQ(tables.size(), 1);
    EXPECT_EQ(tables[0][u"block"_s].toString(), u"041904E3"_s);
    // The record, and the keys Windows shows for every program.
    QVariantMap expected{
        {u"CompanyName"_s, u"ppr-schedule authors"_s},
        {u"ProductName"_s, u"График ППР на год"_s},
        {u"ProductVersion"_s, u"" PPR_VERSION ""_s},
        {u"LegalCopyright"_s, u"© 2026 ppr-schedule authors"_s},
        {u"OriginalFilename"_s, name},
    };
    const QMap<QString, QString> record = TestSupport::IdentificationRecord();
    for (auto it = record.begin(); it != record.end(); ++it) expected.insert(it.key(), it.value());
    EXPECT_EQ(tables[0][u"strings"_s].toObject().toVariantMap(), expected);
  }
}

}  // namespace
