/*
 * Builds the data for the schedule tests and reads back what they produce. MakeReportDb writes a
 * scratch SQLite file whose procedures table holds the SELECT that TReport opens as sp1. Draw runs
 * ExcelDraw over sp1 inside a run context of its own, recording cursors and message boxes and
 * strictly checking any saved workbook. ReadWorkbook and LostTemplateTexts run openpyxl scripts
 * through Python and parse the JSON they print.
 */
#include "tests/report/ScheduleFixture.h"

#include "platform/base/Exception.h"
#include "platform/base/MessageService.h"
#include "platform/base/Screen.h"
#include "report/DatabaseContract.h"
#include "report/ExcelCore.h"
#include "report/PlainScheduleYear.h"
#include "report/ScheduleLayout.h"
#include "tests/support/HostSystem.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WorkbookCheck.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace ScheduleFixture {

namespace {

// Quotes a string as an SQL literal, doubling single quotes, so O'Brien becomes 'O''Brien';
// nullptr gives the bare NULL.
QString Text(const char* Value) {
  if (!Value) return u"NULL"_s;
  return u"'"_s + QString::fromUtf8(Value).replace(u"'"_s, u"''"_s) + u"'"_s;
}
QString Number(std::optional<int> Value) { return Value ? QString::number(*Value) : u"NULL"_s; }

// A failure is a test expectation, not an abort, so later statements still run; sqlite's error
// text goes with the failure and is then freed.
void Exec(sqlite3* Db, const QString& Sql) {
  char* error = nullptr;
  const int rc = sqlite3_exec(Db, Sql.toUtf8().constData(), nullptr, nullptr, &error);
  EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
}

// The report's columns in the order of the box table, seq aside; MakeReportDb selects these, less
// the omitted one.
const QStringList Columns{u"VrfDate"_s,  u"VrfInterval"_s, u"IdN"_s,     u"CA"_s,   u"VrfType"_s, u"Sid"_s,
                          u"Sub"_s,      u"MIname"_s,      u"MItype"_s,  u"LocN"_s, u"Limits"_s,  u"PrecisClass"_s,
                          u"VrfDateF"_s, u"RemPeriod"_s,   u"RemName"_s, u"Extra"_s};

// Reads the active sheet into JSON: every cell's value and format on every row, and the merges.
const QString DumpScript =
    uR"py(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.active
def text(v):
    if v is None: return ""
    if isinstance(v, bool): return "?" + str(v)
    if isinstance(v, (int, float)): return "#" + (str(int(v)) if float(v).is_integer() else repr(v))
    return str(v)
def fmt(c):
    b = c.border
    s = "".join(k for k, side in (("L", b.left), ("R", b.right), ("T", b.top), ("B", b.bottom)) if side is not None and side.style)
    a = c.alignment
    f = ("b" if c.font is not None and c.font.b else "") + ("c" if a.horizontal == "center" else "") + ("s" if a.shrink_to_fit else "") + ("w" if a.wrap_text else "") + ("t" if a.vertical == "top" else "")
    return s + "|" + f
out = {"max_row": ws.max_row, "cells": {}, "formats": {},
       "merged": sorted(str(m) for m in ws.merged_cells.ranges)}
for r in range(1, ws.max_row + 2):
    out["cells"][str(r)] = [text(ws.cell(r, c).value) for c in range(1, 22)]
    out["formats"][str(r)] = [fmt(ws.cell(r, c)) for c in range(1, 22)]
print(json.dumps(out, ensure_ascii=False))
)py"_s;

// Turns a JSON object keyed by row-number strings into a map from row to cell strings; a cell that
// is not a string becomes empty.
QMap<int, QStringList> Rows(const QJsonObject& Object) {
  QMap<int, QStringList> rows;
  for (auto it = Object.begin(); it != Object.end(); ++it) {
    QStringList cells;
    for (const QJsonValue& cell : it.value().toArray()) cells << cell.toString();
    rows.insert(it.key().toInt(), cells);
  }
  return rows;
}

}  // namespace

QString MakeReportDb(const QTemporaryDir& Dir, const std::vector<TBoxRow>& Rows, const QString& Omit) {
  const QString path = Dir.filePath(u"report.db"_s);
  // Removing an old file first lets one folder be reused: sqlite3_open would otherwise reopen it,
  // and CREATE TABLE would fail on the tables already there.
  QFile::remove(path);
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
  Exec(db,
       u"CREATE TABLE procedures (name TEXT PRIMARY KEY, body TEXT NOT NULL);"
       "CREATE TABLE box (seq INTEGER PRIMARY KEY, VrfDate TEXT, VrfInterval INTEGER, IdN INTEGER, CA TEXT,"
       " VrfType TEXT, Sid INTEGER, Sub TEXT, MIname TEXT, MItype TEXT, LocN INTEGER, Limits TEXT,"
       " PrecisClass TEXT, VrfDateF TEXT, RemPeriod INTEGER, RemName TEXT, Extra TEXT);"_s);
  int seq = 0;
  for (const TBoxRow& row : Rows) {
    const QString id = QString::number(row.IdN);
    const QString vrfDateF =
        row.VrfDate ? Text((u"15."_s + QString::fromUtf8(row.VrfDate)).toUtf8().constData()) : u"NULL"_s;
    // seq alone fills %1, then the eleven values fill %2 to %12 in order; id fills both %4 slots,
    // so IdN 5 gives MItype 'T5' and LocN 1005.
    Exec(
        db,
        u"INSERT INTO box VALUES (%1, %2, %3, %4, 'ЦСМ', %5, %6, %7, %8, 'T%4', %9, '0-10', '1,5', %10, %11, %12, 'zzz');"_s
            .arg(++seq)
            .arg(Text(row.VrfDate), Number(row.VrfInterval), id, Text(row.VrfType), Number(row.Sid), Text(row.Sub),
                 Text(row.MIname), QString::number(1000 + row.IdN), vrfDateF, Number(row.RemPeriod),
                 Text(row.RemName)));
  }
  QStringList select = Columns;
  select.removeAll(Omit);
  Exec(db, u"INSERT INTO procedures VALUES ('rprt_get_PPR_box', 'SELECT %1 FROM box ORDER BY seq');"_s.arg(
               select.join(u", "_s)));
  sqlite3_close(db);
  return path;
}

TReport::TReport(const QString& DbPath) {
  // The login prompt is off so Open never asks for credentials; the connection is opened before
  // sp1 is bound to it and opened.
  Connection.SetConnectionString(u"Data Source=sqlite;Initial Catalog="_s + DbPath);
  Connection.SetLoginPrompt(false);
  Connection.Open();
  sp1.SetConnection(&Connection);
  sp1.SetProcedureName(DatabaseContract::ReportProcedure.toString());
  sp1.Open();
}

// Reads columns 8 to 19 (H to S) of Row, with month 1 in column 8. Non-empty cells are joined as
// month=value, so values in J and P give 3=<J>,9=<P>.
QString TSheetDump::Due(int Row) const {
  QStringList due;
  for (int month = 1; month <= 12; ++month) {
    const QString value = Cell(Row, 7 + month);
    if (!value.isEmpty()) due << QString::number(month) + u'=' + value;
  }
  return due.join(u',');
}

// The start row of a range is read from the digits after its leading column letters, so B11:U11
// gives 11 and is kept when From is 11 or less.
QStringList TSheetDump::MergedFrom(int From) const {
  QStringList merged;
  for (const QString& range : Merged) {
    qsizetype digit = 0;
    while (digit < range.size() && !range[digit].isDigit()) ++digit;
    if (range.mid(digit).section(u':', 0, 0).toInt() >= From) merged << range;
  }
  return merged;
}

TSheetDump ReadWorkbook(const QString& Path) {
  TSheetDump dump;
  const TestSupport::ProcessResult result = TestSupport::RunPython(DumpScript, {Path});
  // A non-zero exit leaves every other field at its default and puts the reason in Error.
  if (result.ExitCode != 0) {
    dump.Error = u"openpyxl could not read "_s + Path + u": "_s + result.Stderr;
    return dump;
  }
  const QJsonObject json = QJsonDocument::fromJson(result.Stdout.toUtf8()).object();
  dump.MaxRow = json.value(u"max_row"_s).toInt();
  dump.Cells = Rows(json.value(u"cells"_s).toObject());
  dump.Formats = Rows(json.value(u"formats"_s).toObject());
  for (const QJsonValue& range : json.value(u"merged"_s).toArray()) dump.Merged << range.toString();
  return dump;
}

// Compares PPR.xltx beside the executable with the workbook at Path. The script finds the first
// row holding #body# and skips the #body# and #year# placeholders. A text above that row must
// stand in its own cell; one at or below it may stand in any cell on its row or later.
QStringList LostTemplateTexts(const QString& Path) {
  const TestSupport::ProcessResult result = TestSupport::RunPython(
      uR"py(
import json, sys, openpyxl
template, out = openpyxl.load_workbook(sys.argv[1]).active, openpyxl.load_workbook(sys.argv[2]).active
texts = [(c.row, c.column, c.value) for row in template.iter_rows() for c in row if isinstance(c.value, str)]
body = [r for r, c, v in texts if "#body#" in v][0]
found = {}
for row in out.iter_rows():
    for c in row:
        if isinstance(c.value, str): found.setdefault(c.value, []).append(c.row)
lost = []
for r, c, v in texts:
    if "#body#" in v or "#year#" in v: continue
    kept = out.cell(r, c).value == v if r < body else any(x >= r for x in found.get(v, []))
    if not kept: lost.append("%s%d: %s" % (openpyxl.utils.get_column_letter(c), r, v))
print(json.dumps({"lost": lost, "count": len(texts)}, ensure_ascii=False))
)py"_s,
      {TestSupport::ProgramDir() + u"/PPR.xltx"_s, Path});
  // A template with no #body# text also makes the script fail, so that case comes back here as one
  // entry.
  if (result.ExitCode != 0) return {u"openpyxl could not read "_s + Path + u": "_s + result.Stderr};
  const QJsonObject json = QJsonDocument::fromJson(result.Stdout.toUtf8()).object();
  // Fewer than 10 template texts comes back as one entry, so a nearly empty template cannot pass
  // with nothing lost.
  if (json.value(u"count"_s).toInt() < 10) return {u"the template holds too few texts: "_s + result.Stdout};
  QStringList lost;
  for (const QJsonValue& text : json.value(u"lost"_s).toArray()) lost << text.toString();
  return lost;
}

// The run context covers the whole call, so ExcelDraw writes to run.Output with Factory's engine.
// The cursor hook is cleared before returning, so later cursor changes do not reach the finished
// run.
TRun Draw(TDataSet& sp1, const QString& Year, const QTemporaryDir& Dir, TSheetApplicationFactory Factory) {
  TRun run;
  run.Output = Dir.filePath(u"schedule.xlsx"_s);
  TRunContext context;
  context.OutputFile = run.Output;
  context.SheetFactory = std::move(Factory);
  const TRunScope scope(context);
  // Never a desktop application, whatever the runner passes on.
  qputenv("PPR_OPEN_COMMAND", TestSupport::ExitCommand(0).toUtf8());
  TMessageRecorder messages;
  Screen().OnCursorChange = [&run](TCursor Cursor) {
    run.Cursors << (Cursor == crHourGlass ? u"hourglass"_s : Cursor == crDefault ? u"default"_s : u"other"_s);
  };
  // An Exception is caught, so Outcome stays None and its message goes to Error; the messages and
  // the saved file are still gathered afterwards.
  try {
    run.Outcome = ExcelDraw(sp1, TPlainScheduleYear(Year));
  } catch (const Exception& error) {
    run.Error = error.Message();
  }
  Screen().OnCursorChange = nullptr;
  run.LastSaved = context.LastSavedPath;
  for (const TMessageBox& box : messages.Shown) run.Messages << box.Caption + u": "_s + box.Text;
  run.Saved = QFileInfo::exists(run.Output);
  if (run.Saved) ExpectStrictWorkbook(run.Output);
  return run;
}

}  // namespace ScheduleFixture
